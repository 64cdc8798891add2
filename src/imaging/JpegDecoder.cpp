#include "imaging/JpegDecoder.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/CodecGuard.h"
#include "imaging/DecodeAllocation.h"
#include "imaging/Exif.h"
#include "imaging/JpegErrors.h"
#include "imaging/JpegMarkers.h"
#include "imaging/Limits.h"
#include "imaging/OutOfMemory.h"

namespace imaging {
namespace {

// Everything libjpeg touches lives here, as plain data, so that the steps
// below can run under RunGuarded.
struct DecodeSession {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    jpeg_progress_mgr progress{};
    const std::uint8_t* data = nullptr; // the file in memory, or
    int fd = -1;                        // the file read as it goes
    std::size_t size = 0;
    jpeg_source_mgr fileSource{};
    std::uint8_t* buffer = nullptr; // kReadBytes, for the file read as it goes
    JSAMPROW* rows = nullptr;       // one pointer per row of a strip
    int rowsRead = 0;               // by the last step
};

// A strip of rows decoded at once, and the bytes of the file read at once.
constexpr int kStripRows = 16;
constexpr std::size_t kReadBytes = 64 * 1024;

DecodeSession& SessionOf(j_decompress_ptr cinfo) { return *static_cast<DecodeSession*>(cinfo->client_data); }

// The file source: the next bytes of the file; at its end (a truncated
// file), a warning, which the error manager makes an error, as libjpeg's
// memory source does.
boolean FillFromFile(j_decompress_ptr cinfo)
{
    DecodeSession& s = SessionOf(cinfo);
    ssize_t n = 0;
    do
        n = ::read(s.fd, s.buffer, kReadBytes);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        s.errors.readError = errno;
        std::longjmp(s.errors.jump, 1);
    }
    if (n == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s.buffer[0] = 0xFF;
        s.buffer[1] = JPEG_EOI;
        n = 2;
    }
    cinfo->src->next_input_byte = s.buffer;
    cinfo->src->bytes_in_buffer = static_cast<std::size_t>(n);
    return TRUE;
}

void SkipInFile(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    std::size_t left = static_cast<std::size_t>(count);
    while (left > cinfo->src->bytes_in_buffer) {
        left -= cinfo->src->bytes_in_buffer;
        FillFromFile(cinfo);
    }
    cinfo->src->next_input_byte += left;
    cinfo->src->bytes_in_buffer -= left;
}

void StartOrEndFile(j_decompress_ptr) {}

void UseFileSource(DecodeSession& s)
{
    s.fileSource.init_source = StartOrEndFile;
    s.fileSource.fill_input_buffer = FillFromFile;
    s.fileSource.skip_input_data = SkipInFile;
    s.fileSource.resync_to_restart = jpeg_resync_to_restart;
    s.fileSource.term_source = StartOrEndFile;
    s.cinfo.src = &s.fileSource;
}

// Thousands of tiny progressive scans make a small file cost minutes;
// libjpeg calls this between its input steps.
void LimitScans(j_common_ptr common)
{
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number <= kMaxJpegScans)
        return;
    auto* errors = reinterpret_cast<JpegErrorManager*>(common->err);
    errors->tooManyScans = true;
    std::longjmp(errors->jump, 1);
}

void ReadHeaderStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    jpeg_create_decompress(&s.cinfo);
    s.cinfo.client_data = &s;
    if (s.data)
        jpeg_mem_src(&s.cinfo, s.data, static_cast<unsigned long>(s.size));
    else
        UseFileSource(s);
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);
    s.progress.progress_monitor = LimitScans;
    s.cinfo.progress = &s.progress;
    jpeg_read_header(&s.cinfo, TRUE);
}

void StartStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    jpeg_start_decompress(&s.cinfo);
}

// The next strip: up to kStripRows rows (at least one: the sources here
// never suspend).
void ReadStripStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    j_decompress_ptr cinfo = &s.cinfo;
    const JDIMENSION left = cinfo->output_height - cinfo->output_scanline;
    s.rowsRead =
        static_cast<int>(jpeg_read_scanlines(cinfo, s.rows, std::min<JDIMENSION>(left, JDIMENSION(kStripRows))));
}

void FinishStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    jpeg_finish_decompress(&s.cinfo);
}

// Adobe writes CMYK (and YCCK, which libjpeg turns into CMYK) inverted:
// 255 means no ink. Other writers store ink amounts as they are. In place:
// `count` pixels of four bytes become as many of three.
void CmykToRgb(std::uint8_t* p, std::size_t count, bool inverted)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* cmyk = p + i * 4;
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        }
        std::uint8_t* rgb = p + i * 3; // never ahead of the CMYK read position
        rgb[0] = static_cast<std::uint8_t>((c * k + 127) / 255);
        rgb[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        rgb[2] = static_cast<std::uint8_t>((y * k + 127) / 255);
    }
}

J_COLOR_SPACE OutputColorSpace(J_COLOR_SPACE stored)
{
    switch (stored) {
    case JCS_GRAYSCALE:
        return JCS_GRAYSCALE;
    case JCS_CMYK:
    case JCS_YCCK:
        return JCS_CMYK;
    default:
        return JCS_RGB;
    }
}

Status SessionFailure(const DecodeSession& s)
{
    if (s.errors.pub.msg_code == JERR_OUT_OF_MEMORY)
        return NotEnoughMemory(s.cinfo.image_width, s.cinfo.image_height);
    if (s.errors.readError != 0)
        return Status::Error(Failure::JpegSystemError, {std::to_string(s.errors.readError)});
    if (s.errors.tooManyScans)
        return Status::Error(Failure::JpegTooManyScans, {std::to_string(kMaxJpegScans)});
    return Status::Error(Failure::JpegLibrary, JpegLibraryFields(s.errors));
}

// A few bytes whose frame header claims a huge picture would have its
// buffers made (and, progressive, its coefficients) before the data is
// found missing. With Huffman coding every block of a component in a scan
// costs at least one bit, and a valid file codes every block of at least one
// component, so the file must hold a bit per block of its smallest
// component. Arithmetic coding has no such floor and is not bounded here.
Status CheckRoomForData(const jpeg_decompress_struct& cinfo, std::size_t fileSize)
{
    if (cinfo.arith_code)
        return Status::Ok();
    std::uint64_t fewestBlocks = UINT64_MAX;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        fewestBlocks = std::min(fewestBlocks, std::uint64_t(c.width_in_blocks) * c.height_in_blocks);
    }
    if (std::uint64_t(fileSize) * 8 >= fewestBlocks)
        return Status::Ok();
    return Status::Error(
        Failure::JpegTooShort,
        {std::to_string(fileSize), std::to_string(cinfo.image_width), std::to_string(cinfo.image_height)});
}

Status Decode(DecodeSession& s, RowReceiver& receiver)
{
    j_decompress_ptr cinfo = &s.cinfo;
    cinfo->err = InstallJpegErrors(s.errors);
    if (!RunGuarded(s.errors.jump, ReadHeaderStep, &s))
        return SessionFailure(s);

    if (Status size = CheckDecodeSize("JPEG", cinfo->image_width, cinfo->image_height); !size)
        return size;
    if (Status room = CheckRoomForData(*cinfo, s.size); !room)
        return room;

    PictureRows picture;
    picture.stored = {int(cinfo->image_width), int(cinfo->image_height)};
    picture.orientation = ReadExifOrientation(FindJpegExif(cinfo->marker_list));
    const DecodeScale scale = receiver.ScaleFor(picture.stored, picture.orientation);
    cinfo->scale_num = static_cast<unsigned>(std::clamp(scale.eighths, 1, 8));
    cinfo->scale_denom = 8;
    cinfo->out_color_space = OutputColorSpace(cinfo->jpeg_color_space);
    cinfo->dct_method = JDCT_ISLOW;
    if (!RunGuarded(s.errors.jump, StartStep, &s))
        return SessionFailure(s);

    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    picture.width = int(cinfo->output_width);
    picture.height = int(cinfo->output_height);
    picture.channels = cmyk ? 3 : cinfo->output_components;
    // Saved markers belong to the image's memory pool, which finishing frees.
    if (Status begin = receiver.Begin(picture, CollectJpegMetadata(cinfo->marker_list)); !begin)
        return begin;

    const std::size_t stride = std::size_t(picture.width) * cinfo->output_components;
    std::vector<std::uint8_t> strip;
    std::vector<JSAMPROW> rows;
    try {
        strip.resize(stride * kStripRows);
        rows.resize(kStripRows);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(cinfo->image_width, cinfo->image_height);
    }
    for (int y = 0; y < kStripRows; ++y)
        rows[y] = strip.data() + stride * y;
    s.rows = rows.data();
    while (cinfo->output_scanline < cinfo->output_height) {
        if (!RunGuarded(s.errors.jump, ReadStripStep, &s))
            return SessionFailure(s);
        if (s.rowsRead == 0)
            return Status::Error(Failure::JpegNoRows); // a suspended source, which cannot happen here
        if (cmyk)
            CmykToRgb(strip.data(), std::size_t(picture.width) * s.rowsRead, cinfo->saw_Adobe_marker);
        if (Status rowsTaken = receiver.Rows(strip.data(), s.rowsRead); !rowsTaken)
            return rowsTaken;
    }
    if (!RunGuarded(s.errors.jump, FinishStep, &s))
        return SessionFailure(s);
    return Status::Ok();
}

// The whole picture, at the scale asked for.
class DecodedCollector : public RowReceiver {
public:
    DecodedCollector(DecodeScale scale, Decoded& out) : scale_(scale), out_(out) {}

    DecodeScale ScaleFor(Size, int) override { return scale_; }

    Status Begin(const PictureRows& picture, Metadata metadata) override
    {
        Image& image = out_.image;
        image = Image{picture.width, picture.height, picture.channels, {}};
        out_.orientation = picture.orientation;
        out_.metadata = std::move(metadata);
        if (picture.stored.width != picture.width || picture.stored.height != picture.height) {
            out_.fullWidth = picture.stored.width;
            out_.fullHeight = picture.stored.height;
        }
        if (!AllocatePixels(image))
            return NotEnoughMemory(image.width, image.height);
        return Status::Ok();
    }

    Status Rows(const std::uint8_t* rows, int count) override
    {
        const std::size_t bytes = out_.image.stride() * count;
        std::memcpy(out_.image.row(next_), rows, bytes);
        next_ += count;
        return Status::Ok();
    }

private:
    const DecodeScale scale_;
    Decoded& out_;
    int next_ = 0;
};

Status DecodeSessionRows(DecodeSession& session, RowReceiver& receiver)
{
    Status status = Status::Ok();
    try {
        status = Decode(session, receiver);
    } catch (const std::bad_alloc&) { // the metadata's copies
        status = NotEnoughMemory(session.cinfo.image_width, session.cinfo.image_height);
    }
    jpeg_destroy_decompress(&session.cinfo);
    return status;
}

} // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> data)
{
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

Status DecodeJpeg(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out)
{
    out = Decoded{};
    if (data.empty())
        return Status::Error(Failure::JpegEmpty);
    DecodeSession session;
    session.data = data.data();
    session.size = data.size();
    DecodedCollector collector(scale, out);
    Status status = DecodeSessionRows(session, collector);
    if (!status)
        out = Decoded{};
    return status;
}

Status DecodeJpegRows(const SourceFile& file, RowReceiver& receiver)
{
    if (file.size() == 0)
        return Status::Error(Failure::JpegEmpty);
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(kReadBytes);
    } catch (const std::bad_alloc&) {
        return Status::Error(Failure::NoMemoryToReadFile);
    }
    if (::lseek(file.descriptor(), 0, SEEK_SET) != 0)
        return Status::Error(Failure::JpegSystemError, {std::to_string(errno)});
    DecodeSession session;
    session.fd = file.descriptor();
    session.size = static_cast<std::size_t>(file.size());
    session.buffer = buffer.data();
    return DecodeSessionRows(session, receiver);
}

} // namespace imaging
