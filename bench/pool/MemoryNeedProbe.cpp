// Prints the memory the pool reckons one converter run with these
// arguments may take, in kilobytes: `memory_need_probe -out jpeg ... photo.jpg`.
#include <iostream>
#include <string>
#include <vector>

#include "conversion/MemoryNeed.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::cout << MemoryNeedOf(arguments) / 1024 << "\n";
    return 0;
}
