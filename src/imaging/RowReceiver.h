#pragma once
#include <cstdint>

#include "imaging/Decoded.h"
#include "imaging/FitSize.h"
#include "imaging/Metadata.h"
#include "imaging/Status.h"

namespace imaging {

// What a decoder tells before the first row: the picture's rows as they
// will come (not yet turned upright), its full stored size (larger when it
// is decoded at a reduced scale), its EXIF orientation (1..8) and the
// metadata to carry over.
struct PictureRows {
    int width = 0;
    int height = 0;
    int channels = 0;
    Size stored;
    int orientation = 1;
};

// Where a decoder that works row by row hands its picture, as it goes.
class RowReceiver {
public:
    virtual ~RowReceiver() = default;

    // The scale to decode at, for a decoder that can shrink while decoding
    // (JPEG), from the header's stored size and orientation.
    virtual DecodeScale ScaleFor(Size stored, int orientation) = 0;

    // Before the first row. An error stops the decoder, which returns it.
    virtual Status Begin(const PictureRows& picture, Metadata metadata) = 0;

    // The next `count` rows, top to bottom, each width * channels samples,
    // one after the other. An error stops the decoder, which returns it.
    virtual Status Rows(const std::uint8_t* rows, int count) = 0;
};

} // namespace imaging
