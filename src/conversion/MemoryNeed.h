#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The memory one run of the converter with these arguments may take, from
// what they ask for ("-out", "-resize", "-ratio", "-colors") and the header
// of their source, the last argument.
std::uint64_t MemoryNeedOf(const std::vector<std::string>& arguments);
