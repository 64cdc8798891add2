#include "converter/Convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "converter/AtomicWrite.h"
#include "imaging/DecodeAllocation.h"
#include "imaging/FitSize.h"
#include "imaging/ImageReader.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Orientation.h"
#include "imaging/OutOfMemory.h"
#include "imaging/OutputMetadata.h"
#include "imaging/PngEncoder.h"
#include "imaging/RowResize.h"
#include "imaging/RunMark.h"
#include "imaging/Sharpen.h"
#include "imaging/ShrinkOnLoad.h"
#include "system/PathParts.h"

namespace converter {
namespace {

using imaging::Size;
using imaging::Status;

Conversion OnSource(Status status) { return {std::move(status), false}; }
Conversion OnOutput(Status status) { return {std::move(status), true}; }

// Memory that ran out in a step on the picture is reported for the output
// picture, whatever size the step works at (the resize, before the picture
// is turned upright, has its sides swapped).
Status ForOutput(const Status& step, Size output)
{
    return imaging::IsOutOfMemory(step) ? imaging::NotEnoughMemory(output.width, output.height) : step;
}

Size Swapped(Size size) { return {size.height, size.width}; }

Size Upright(Size stored, int orientation)
{
    return imaging::OrientationSwapsAxes(orientation) ? Swapped(stored) : stored;
}

// The output size, for the upright picture of `upright` size.
Size TargetSize(const Options& options, Size upright)
{
    if (options.width == 0)
        return upright;
    const Size asked = options.keepRatio
        ? imaging::FitWithin(upright.width, upright.height, options.width, options.height)
        : Size{options.width, options.height};
    // A fitted size is either no larger than the picture on both sides or
    // no smaller on both: the smaller of each side keeps the proportions.
    if (options.neverEnlarge)
        return {std::min(asked.width, upright.width), std::min(asked.height, upright.height)};
    return asked;
}

Status Encode(const Options& options, const imaging::Image& image, const imaging::Metadata& metadata,
              std::vector<std::uint8_t>& out)
{
    if (options.format == OutputFormat::Jpeg)
        return imaging::EncodeJpeg(image, options.quality, metadata, out);
    const imaging::PngOptions png{options.colors, options.compressionLevel};
    return imaging::EncodePng(image, png, metadata, out);
}

// What the picture says of itself when a batch run asks for its mark: it
// was made from `source`, as that file stood when it was read.
imaging::RunMark MarkFor(imaging::RunMark::Kind kind, const std::string& path, const struct stat& source,
                         const imaging::Image& image)
{
    return {kind,        sys::NameOf(path), static_cast<std::uint64_t>(source.st_size), imaging::ModifiedNsOf(source),
            image.width, image.height};
}

// Takes the decoder's rows as they come into the picture to make, in the
// stored orientation: through the resize, or kept as they are when the
// size stays. Only the output picture is held whole. `picture` follows the
// size of the picture being made, for the message when an allocation
// throws.
class ConversionRows : public imaging::RowReceiver {
public:
    ConversionRows(const Options& options, Size& picture) : options_(options), picture_(picture) {}

    // A JPEG is decoded no larger than the output needs.
    imaging::DecodeScale ScaleFor(Size stored, int orientation) override
    {
        picture_ = stored;
        if (options_.width == 0 || stored.width <= 0 || stored.height <= 0)
            return {};
        const Size upright = Upright(stored, orientation);
        return imaging::ShrinkOnLoadScale(upright, TargetSize(options_, upright));
    }

    Status Begin(const imaging::PictureRows& rows, imaging::Metadata metadata) override
    {
        metadata_ = std::move(metadata);
        orientation_ = rows.orientation;
        stored_ = rows.stored;
        rowBytes_ = std::size_t(rows.width) * rows.channels;
        target_ = TargetSize(options_, Upright(rows.stored, rows.orientation));
        const Size storedTarget = imaging::OrientationSwapsAxes(orientation_) ? Swapped(target_) : target_;
        resizing_ = rows.width != storedTarget.width || rows.height != storedTarget.height;
        if (resizing_) {
            picture_ = target_;
            return ForOutput(resize_.Start(rows.width, rows.height, rows.channels, storedTarget.width,
                                           storedTarget.height, options_.filter, image_),
                             target_);
        }
        picture_ = {rows.width, rows.height};
        image_ = imaging::Image{rows.width, rows.height, rows.channels, {}};
        if (!imaging::AllocatePixels(image_))
            return imaging::NotEnoughMemory(rows.width, rows.height);
        return Status::Ok();
    }

    Status Rows(const std::uint8_t* rows, int count) override
    {
        for (int i = 0; i < count; ++i, rows += rowBytes_) {
            if (resizing_)
                resize_.AddRow(rows);
            else
                std::memcpy(image_.row(next_++), rows, rowBytes_);
        }
        return Status::Ok();
    }

    imaging::Image& image() { return image_; }
    imaging::Metadata& metadata() { return metadata_; }
    int orientation() const { return orientation_; }
    Size target() const { return target_; }
    // The source picture's own size, in the stored orientation.
    Size stored() const { return stored_; }

private:
    const Options& options_;
    Size& picture_;
    imaging::Metadata metadata_;
    int orientation_ = 1;
    Size stored_;
    Size target_;
    std::size_t rowBytes_ = 0; // of each row the decoder hands over
    bool resizing_ = false;
    imaging::RowResize resize_;
    imaging::Image image_;
    int next_ = 0;
};

// The steps of Convert.
Conversion ConvertSteps(const Options& options, Size& picture)
{
    // The source as it stands before it is read, for the mark and its date.
    struct stat source {};
    if ((options.mark || options.keepDate) && ::stat(options.source.c_str(), &source) != 0)
        return OnSource(Status::Error(imaging::Failure::SystemError, {std::to_string(errno)}));
    ConversionRows rows(options, picture);
    if (Status decode = imaging::DecodeFileRows(options.source, rows); !decode)
        return OnSource(decode);

    // The picture was resized in the stored orientation; the (smaller)
    // result is turned upright.
    imaging::Image& image = rows.image();
    const int orientation = rows.orientation();
    const Size target = rows.target();
    if (orientation != 1)
        if (Status turn = imaging::MakeUpright(image, orientation, image); !turn)
            return OnSource(ForOutput(turn, target));
    // A picture kept at its size keeps its pixels: sharpening it would only
    // add a halo, once more at every later run.
    const bool keptAsItIs = options.neverEnlarge && target == Upright(rows.stored(), orientation);
    if (options.sharpen && !keptAsItIs)
        if (Status sharpen = imaging::Sharpen(image); !sharpen)
            return OnSource(sharpen);
    rows.metadata() = imaging::OutputMetadata(std::move(rows.metadata()), target, options.removeGps);
    if (options.mark)
        rows.metadata().runMark = imaging::RunMarkText(MarkFor(*options.mark, options.source, source, image));

    std::vector<std::uint8_t> encoded;
    if (Status encode = Encode(options, image, rows.metadata(), encoded); !encode)
        return OnOutput(encode);
    const Placement placement = options.newOutput ? Placement::NewFileOnly : Placement::ReplaceTarget;
    if (Status write = WriteFileAtomically(options.output, encoded, placement, options.keepDate ? &source : nullptr);
        !write)
        return OnOutput(write);
    return {};
}

} // namespace

Conversion Convert(const Options& options)
{
    // The codecs and the resize report a failed allocation as a status; a
    // copy made on the way between them may still throw.
    Size picture;
    try {
        return ConvertSteps(options, picture);
    } catch (const std::bad_alloc&) {
        return OnSource(imaging::NotEnoughMemory(picture.width, picture.height));
    }
}

} // namespace converter
