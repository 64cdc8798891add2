// Converts every file named on standard input (one path a line) through
// the converter pool: `pool_bench CONVERTER OUT_FOLDER CAPACITY OPTIONS...`
// (capacity 0: the processors this program may run on), each result
// written as OUT_FOLDER/<n>.jpg. Prints the wall time, this
// program's own CPU time per job (what the pool costs beside the converters)
// and the most converters it had under way at once.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "common/BenchSupport.h"
#include "conversion/ConverterPool.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: pool_bench CONVERTER OUT_FOLDER CAPACITY OPTIONS... < paths\n";
        return 2;
    }
    QCoreApplication application(argc, argv);
    const std::string converter = argv[1], out = argv[2];
    const int capacity = std::stoi(argv[3]);
    std::vector<std::string> options(argv + 4, argv + argc);
    std::vector<std::string> sources;
    for (std::string line; std::getline(std::cin, line);)
        sources.push_back(line);

    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = bench::OwnCpuSeconds();
    TConverterPool pool(capacity > 0 ? capacity : TConverterService::DefaultCapacity());
    int most = 0, failed = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string output = out + "/" + std::to_string(i) + ".jpg";
        TArgumentString arguments;
        for (const std::string& option : options)
            arguments.Setting(option);
        arguments.Setting("-o").Path(output).Path(sources[i]);
        TConverterJob job;
        job.program = converter;
        job.arguments = std::move(arguments);
        job.writes = {output};
        job.beforeStart = [&] {
            most = std::max(most, pool.InFlight());
            return TStartAnswer::Start();
        };
        job.done = [&](const TConverterRun& run) { failed += run.Succeeded() ? 0 : 1; };
        pool.Submit(std::move(job));
    }
    pool.WaitUntilIdle();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = bench::OwnCpuSeconds() - cpuStart;
    std::printf("%zu jobs, %d failed, %d at most at once: %.2f s, own CPU %.3f ms a job\n", sources.size(), failed,
                most, wall, 1000 * cpu / double(std::max<std::size_t>(sources.size(), 1)));
    return failed == 0 ? 0 : 1;
}
