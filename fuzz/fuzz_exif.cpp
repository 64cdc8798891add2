// libFuzzer driver for the EXIF rewrite. Besides the sanitizers' checks, a
// block that comes out is never larger than the one that went in, and
// rewriting it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "imaging/ExifRewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const imaging::ExifRewrite rewrite{640, 70000, (data[0] & 1) != 0};
    const std::span<const std::uint8_t> block(data + 1, size - 1);
    const std::vector<std::uint8_t> out = imaging::RewriteExif(block, rewrite);
    if (out.size() > block.size())
        std::abort();
    if (!out.empty() && imaging::RewriteExif(out, rewrite) != out)
        std::abort();
    return 0;
}
