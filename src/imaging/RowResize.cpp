#include "imaging/RowResize.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "imaging/FitSize.h"
#include "imaging/Limits.h"
#include "imaging/OutOfMemory.h"
#include "imaging/Premultiply.h"
#include "imaging/ResampleRow.h"

namespace imaging {
namespace {

// The two sides of `s` as a failure's fields, in front of `more`.
std::vector<std::string> Sides(Size s, std::vector<std::string> more = {})
{
    more.insert(more.begin(), {std::to_string(s.width), std::to_string(s.height)});
    return more;
}
std::uint64_t Pixels(Size s) { return std::uint64_t(s.width) * std::uint64_t(s.height); }

// The most the rows kept between the two passes may add up to (0 x 0 when
// one pass is enough): the source's height at the target's width when the
// filter across goes first, as it always does with alpha.
Size RowsBetween(Size src, Size target, bool alpha)
{
    if (alpha)
        return {target.width, src.height};
    if (target.width == src.width || target.height == src.height)
        return {};
    return target.height < src.height ? Size{src.width, target.height} : Size{target.width, src.height};
}

Status CheckSizes(Size src, Size target, int channels)
{
    if (channels < 1 || channels > 4)
        return Status::Error(Failure::UnsupportedChannelCount);
    if (src.width < 1 || src.height < 1)
        return Status::Error(Failure::EmptyPicture);
    const std::string limit = std::to_string(kMaxPixels);
    if (target.width < 1 || target.height < 1 || target.width > kMaxSide || target.height > kMaxSide)
        return Status::Error(Failure::TargetOutOfRange, Sides(target));
    if (Pixels(target) > kMaxPixels)
        return Status::Error(Failure::TargetTooLarge, Sides(target, {limit}));
    const bool alpha = channels == 2 || channels == 4;
    if (const Size between = RowsBetween(src, target, alpha); Pixels(between) > kMaxPixels)
        return Status::Error(Failure::IntermediateTooLarge, Sides(src, Sides(target, Sides(between, {limit}))));
    return Status::Ok();
}

// For each output row, how many source rows must have come before it can
// be made: the end of its taps, and of every row's before it, since rows
// are made in order.
std::vector<int> ReadyAfter(const AxisWeights& rows, int height)
{
    std::vector<int> ready(height);
    int end = 0;
    for (int y = 0; y < height; ++y)
        ready[y] = end = std::max(end, rows.first[y] + rows.count[y]);
    return ready;
}

// The slots the ring needs: the most rows, from an output row's first tap
// to the row it waits for, that must be kept at once.
int RingRows(const AxisWeights& rows, const std::vector<int>& ready)
{
    int most = 1;
    for (std::size_t y = 0; y < ready.size(); ++y)
        most = std::max(most, ready[y] - rows.first[y]);
    return most;
}

} // namespace

Status RowResize::Start(int srcWidth, int srcHeight, int channels, int width, int height, Filter filter, Image& out)
{
    if (Status sizes = CheckSizes({srcWidth, srcHeight}, {width, height}, channels); !sizes)
        return sizes;
    out_ = &out;
    srcWidth_ = srcWidth;
    srcHeight_ = srcHeight;
    channels_ = channels;
    alpha_ = channels == 2 || channels == 4;
    across_ = width != srcWidth;
    down_ = height != srcHeight;
    downFirst_ = !alpha_ && (!across_ || height < srcHeight);
    received_ = made_ = 0;
    try {
        out = Image{width, height, channels, {}};
        out.pixels.resize(out.stride() * height);
        if (across_)
            columns_ = ComputeAxisWeights(srcWidth, width, filter);
        const std::size_t srcStride = std::size_t(srcWidth) * channels;
        if (alpha_)
            premultiplied_.resize(srcStride);
        if (alpha_ && (across_ || down_))
            between_.resize(out.stride());
        else if (down_ && downFirst_ && across_)
            between_.resize(srcStride);
        if (down_) {
            rows_ = ComputeAxisWeights(srcHeight, height, filter);
            readyAfter_ = ReadyAfter(rows_, height);
            ringRows_ = RingRows(rows_, readyAfter_);
            ringStride_ = downFirst_ ? srcStride : out.stride();
            if (downFirst_)
                raw_.resize(ringStride_ * ringRows_);
            else
                finer_.resize(ringStride_ * ringRows_);
            rawTaps_.resize(rows_.taps);
            finerTaps_.resize(rows_.taps);
        }
    } catch (const std::bad_alloc&) {
        out = Image{};
        return NotEnoughMemory(width, height);
    }
    return Status::Ok();
}

void RowResize::AddRow(const std::uint8_t* row)
{
    if (received_ == srcHeight_)
        return;
    if (!down_) {
        ++received_;
        MakeRow(row);
        return;
    }
    const std::size_t slot = std::size_t(received_ % ringRows_) * ringStride_;
    Store(row, downFirst_ ? raw_.data() + slot : nullptr, downFirst_ ? nullptr : finer_.data() + slot);
    ++received_;
    while (made_ < out_->height && readyAfter_[made_] <= received_)
        MakeRowFromRing(made_++);
}

// A source row into the ring: as it is, or filtered across (premultiplied
// first when it has alpha).
void RowResize::Store(const std::uint8_t* row, std::uint8_t* raw, std::uint16_t* finer)
{
    if (raw) {
        std::memcpy(raw, row, ringStride_);
    } else if (!alpha_) {
        FilterAcross(row, finer, columns_, out_->width, channels_, kToFinerSamples);
    } else if (across_) {
        PremultiplyRow(row, premultiplied_.data(), srcWidth_, channels_);
        FilterAcross(premultiplied_.data(), finer, columns_, out_->width, channels_, kPremultipliedToPremultiplied);
    } else {
        PremultiplyRow(row, finer, srcWidth_, channels_);
    }
}

// The height is kept: each source row makes its output row at once.
void RowResize::MakeRow(const std::uint8_t* row)
{
    std::uint8_t* out = out_->row(made_++);
    if (!across_) {
        std::memcpy(out, row, out_->stride());
    } else if (!alpha_) {
        FilterAcross(row, out, columns_, out_->width, channels_, kToSamples);
    } else {
        PremultiplyRow(row, premultiplied_.data(), srcWidth_, channels_);
        FilterAcross(premultiplied_.data(), between_.data(), columns_, out_->width, channels_,
                     kPremultipliedToPremultiplied);
        UnpremultiplyRow(between_.data(), out, out_->width, channels_);
    }
}

// Output row y from the rows of the ring its taps reach.
void RowResize::MakeRowFromRing(int y)
{
    const int first = rows_.first[y], taps = rows_.count[y];
    const std::int16_t* weights = rows_.of(y);
    std::uint8_t* out = out_->row(y);
    for (int k = 0; k < taps; ++k) {
        const std::size_t slot = std::size_t((first + k) % ringRows_) * ringStride_;
        if (downFirst_)
            rawTaps_[k] = raw_.data() + slot;
        else
            finerTaps_[k] = finer_.data() + slot;
    }
    if (downFirst_ && !across_) {
        FilterDown(rawTaps_.data(), weights, taps, ringStride_, kToSamples, out);
    } else if (downFirst_) {
        FilterDown(rawTaps_.data(), weights, taps, ringStride_, kToFinerSamples, between_.data());
        FilterAcross(between_.data(), out, columns_, out_->width, channels_, kFromFinerSamples);
    } else if (!alpha_) {
        FilterDown(finerTaps_.data(), weights, taps, ringStride_, kFromFinerSamples, out);
    } else {
        FilterDown(finerTaps_.data(), weights, taps, ringStride_, kPremultipliedToPremultiplied, between_.data());
        UnpremultiplyRow(between_.data(), out, out_->width, channels_);
    }
}

} // namespace imaging
