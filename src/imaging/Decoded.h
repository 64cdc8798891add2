#pragma once
#include "Image.h"
#include "Metadata.h"

namespace imaging {

// What a decoder hands back: the pixels as stored in the file (not yet
// turned upright), the EXIF orientation (1..8, 1 when absent or invalid)
// and the metadata to carry over.
struct Decoded {
    Image image;
    int orientation = 1;
    Metadata metadata;
    // The stored size in the file, when the decoder shrank the picture on
    // load (image then holds fewer pixels); 0 x 0 for a full-size decode.
    int fullWidth = 0;
    int fullHeight = 0;
};

// The box the caller will fit the upright picture into, so that a decoder
// that can shrink while decoding (JPEG) decodes no larger than needed.
// 0 x 0 asks for full size.
struct TargetBox {
    int width = 0;
    int height = 0;
};

} // namespace imaging
