#pragma once
#include <cstdint>
#include <vector>

#include "imaging/Filter.h"
#include "imaging/Image.h"
#include "imaging/ResampleWeights.h"
#include "imaging/Status.h"

namespace imaging {

// A resize that takes the source one row at a time, top to bottom, and
// holds no more of it than the rows its filter reaches at once: each output
// row is made as soon as the last source row it needs has come. The result
// is the same as Resize's, sample for sample.
//
// It filters down the rows first when it reduces the height of an opaque
// picture (the filter across the row then works on the output's rows only),
// across the row first otherwise; between the two passes the samples keep
// 16 bits, so rounding happens once. A picture with alpha is filtered
// premultiplied (see Premultiply.h), each row on its way in, and divided
// back on its way out.
class RowResize {
public:
    // Ready for the rows of a srcWidth x srcHeight picture of `channels`
    // channels, to make width x height into `out` (allocated here). Refuses
    // sizes out of range, and reports memory that runs out as
    // NotEnoughMemory(width, height).
    Status Start(int srcWidth, int srcHeight, int channels, int width, int height, Filter filter, Image& out);

    // The next source row (srcWidth * channels samples). Output rows are
    // written to `out` as they are made; all are there after the last row.
    // Rows beyond the source's height are ignored.
    void AddRow(const std::uint8_t* row);

private:
    void Store(const std::uint8_t* row, std::uint8_t* raw, std::uint16_t* finer);
    void MakeRow(const std::uint8_t* row);
    void MakeRowFromRing(int y);

    Image* out_ = nullptr;
    int srcWidth_ = 0, srcHeight_ = 0, channels_ = 0;
    bool alpha_ = false, across_ = false, down_ = false, downFirst_ = false;
    AxisWeights columns_, rows_;
    std::vector<int> readyAfter_; // output row y is made once this many rows came
    int received_ = 0, made_ = 0;

    // The source rows the filter down reaches, as they came (8-bit, when it
    // goes first) or filtered across and premultiplied (16-bit); row r is in
    // slot r % ringRows_.
    int ringRows_ = 0;
    std::size_t ringStride_ = 0;
    std::vector<std::uint8_t> raw_;
    std::vector<std::uint16_t> finer_;
    std::vector<std::uint16_t> premultiplied_; // one source row, with alpha
    std::vector<std::uint16_t> between_;       // one row between the two passes
    std::vector<const std::uint8_t*> rawTaps_;
    std::vector<const std::uint16_t*> finerTaps_;
};

} // namespace imaging
