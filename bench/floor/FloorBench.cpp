// The floor of a batch of conversions: what only decoding and encoding
// cost, in one process on `threads` threads, with nothing else of a
// conversion (no resize, no sharpening, no palette, nothing written, no
// process started per image). Each line of the list is
//   <box> jpeg <quality> <path>   decode, then encode the decoded picture
//   <box> decode <path>           decode only
// and a JPEG is decoded at the smallest DCT scale (1/8, 1/4, 1/2, 1) whose
// picture still covers <box> x <box> fitted, as `djpeg -scale` would be.
// Prints the wall time, and the bytes encoded so that nothing is optimised
// away.
//   floor_bench <threads> <list>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "imaging/FitSize.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/JpegHeader.h"
#include "imaging/ReadFile.h"

namespace {

struct Job {
    int box = 0;
    bool encode = false;
    int quality = 80;
    std::string path;
};

std::vector<Job> ReadJobs(const char* list)
{
    std::vector<Job> jobs;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Job job;
        std::string what;
        words >> job.box >> what;
        job.encode = what == "jpeg";
        if (job.encode)
            words >> job.quality;
        words >> std::ws;
        std::getline(words, job.path);
        if (!job.path.empty())
            jobs.push_back(job);
    }
    return jobs;
}

imaging::DecodeScale CoveringScale(const std::vector<std::uint8_t>& data, int box)
{
    const std::optional<imaging::JpegHeader> header = imaging::ReadJpegHeader(data);
    if (!header || header->stored.width <= 0)
        return {};
    const imaging::Size fitted = imaging::FitWithin(header->stored.width, header->stored.height, box, box);
    for (const int eighths : {1, 2, 4}) {
        const int w = (header->stored.width * eighths + 7) / 8, h = (header->stored.height * eighths + 7) / 8;
        if ((w >= fitted.width && h >= fitted.height) || (w >= fitted.height && h >= fitted.width))
            return {eighths};
    }
    return {};
}

// Bytes encoded by one job, or -1 when it failed.
long Run(const Job& job)
{
    std::vector<std::uint8_t> data;
    if (!imaging::ReadWholeFile(job.path, data))
        return -1;
    imaging::Decoded decoded;
    if (!imaging::DecodeJpeg(data, CoveringScale(data, job.box), decoded))
        return -1;
    if (!job.encode)
        return 0;
    std::vector<std::uint8_t> out;
    if (!imaging::EncodeJpeg(decoded.image, job.quality, {}, out))
        return -1;
    return long(out.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_bench <threads> <list>\n");
        return 2;
    }
    const int threads = std::max(1, std::atoi(argv[1]));
    const std::vector<Job> jobs = ReadJobs(argv[2]);
    std::atomic<std::size_t> next{0};
    std::atomic<long> bytes{0}, failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                const long made = Run(jobs[i]);
                if (made < 0)
                    ++failed;
                else
                    bytes += made;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("wall %.3f jobs %zu failed %ld bytes %ld\n", wall, jobs.size(), failed.load(), bytes.load());
    return failed == 0 ? 0 : 1;
}
