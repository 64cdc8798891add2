#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

#include <jpeglib.h>

#include "imaging/Metadata.h"

namespace imaging {

// Identifiers that start the payload of the metadata markers.
inline constexpr char kJpegExifId[] = "Exif\0";                      // APP1, 6 bytes with the NUL
inline constexpr char kJpegXmpId[] = "http://ns.adobe.com/xap/1.0/"; // APP1, 29 bytes with the NUL
inline constexpr char kJpegIccId[] = "ICC_PROFILE";                  // APP2, 12 bytes with the NUL

// The TIFF structure of the first APP1 Exif marker saved by libjpeg, or an
// empty span.
std::span<const std::uint8_t> FindJpegExif(jpeg_saved_marker_ptr markers);

// EXIF, XMP and the ICC profile found among the saved markers. An ICC
// profile whose chunks do not make a whole is left out.
Metadata CollectJpegMetadata(jpeg_saved_marker_ptr markers);

} // namespace imaging
