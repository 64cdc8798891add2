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

// The scale, in eighths, at which a decoder that can shrink while decoding
// (JPEG, inside its inverse DCT) decodes: 8 is full size, 4 a half, 2 a
// quarter, 1 an eighth, each side rounded up. The caller chooses it; other
// decoders always decode at full size.
struct DecodeScale {
    int eighths = 8;
};

} // namespace imaging
