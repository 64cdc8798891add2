/*
 * Adapts a source's metadata to the output picture block by block; empty blocks stay empty, and
 * the ICC profile passes through untouched.
 */
#include "imaging/OutputMetadata.h"

#include <utility>

#include "imaging/ExifRewrite.h"
#include "imaging/XmpGps.h"

namespace imaging {

Metadata OutputMetadata(Metadata source, Size size, bool removeGps)
{
    if (!source.exif.empty())
        source.exif = RewriteExif(source.exif, {size.width, size.height, removeGps});
    if (removeGps && !source.xmp.empty())
        source.xmp = XmpWithoutGps(source.xmp).value_or(std::vector<std::uint8_t>{});
    return source;
}

} // namespace imaging
