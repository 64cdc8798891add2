// A converter that does no pixel work: it writes one byte at the path that
// follows "-o" and ends. Timing the batch run with it leaves what the run
// itself adds to each conversion.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-o") == 0) {
            std::FILE* out = std::fopen(argv[i + 1], "wb");
            if (!out || std::fputc('x', out) == EOF || std::fclose(out) != 0)
                return 1;
            return 0;
        }
    return 2;
}
