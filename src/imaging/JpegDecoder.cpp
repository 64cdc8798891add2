#include "imaging/JpegDecoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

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
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    JSAMPROW* rows = nullptr; // one pointer per output row
};

// Thousands of tiny progressive scans make a small file cost minutes;
// libjpeg calls this between its input steps.
void LimitScans(j_common_ptr common)
{
    auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number <= kMaxJpegScans)
        return;
    auto* errors = reinterpret_cast<JpegErrorManager*>(common->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d progressive scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
}

void ReadHeaderStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, s.data, static_cast<unsigned long>(s.size));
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

void ReadRowsStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    j_decompress_ptr cinfo = &s.cinfo;
    while (cinfo->output_scanline < cinfo->output_height) {
        JDIMENSION left = cinfo->output_height - cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, s.rows + cinfo->output_scanline, left) == 0)
            break; // cannot happen with an in-memory source; guards the loop
    }
}

void FinishStep(void* context)
{
    auto& s = *static_cast<DecodeSession*>(context);
    jpeg_finish_decompress(&s.cinfo);
}

// Adobe writes CMYK (and YCCK, which libjpeg turns into CMYK) inverted:
// 255 means no ink. Other writers store ink amounts as they are.
void CmykToRgb(Image& image, bool inverted)
{
    std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    std::uint8_t* p = image.pixels.data();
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
    image.channels = 3;
    image.pixels.resize(count * 3);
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

Status Failure(const DecodeSession& s)
{
    if (s.errors.pub.msg_code == JERR_OUT_OF_MEMORY)
        return NotEnoughMemory(s.cinfo.image_width, s.cinfo.image_height);
    return Status::Error(std::string("JPEG: ") + s.errors.message);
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
    return Status::Error("JPEG: " + std::to_string(fileSize) + " bytes cannot hold a picture of " +
                         std::to_string(cinfo.image_width) + " x " + std::to_string(cinfo.image_height) + " pixels");
}

Status Decode(DecodeSession& s, DecodeScale scale, Decoded& out)
{
    j_decompress_ptr cinfo = &s.cinfo;
    cinfo->err = InstallJpegErrors(s.errors);
    if (!RunGuarded(s.errors.jump, ReadHeaderStep, &s))
        return Failure(s);

    if (Status size = CheckDecodeSize("JPEG", cinfo->image_width, cinfo->image_height); !size)
        return size;
    if (Status room = CheckRoomForData(*cinfo, s.size); !room)
        return room;

    out.orientation = ReadExifOrientation(FindJpegExif(cinfo->marker_list));
    cinfo->scale_num = static_cast<unsigned>(std::clamp(scale.eighths, 1, 8));
    cinfo->scale_denom = 8;
    cinfo->out_color_space = OutputColorSpace(cinfo->jpeg_color_space);
    cinfo->dct_method = JDCT_ISLOW;
    if (!RunGuarded(s.errors.jump, StartStep, &s))
        return Failure(s);

    Image& image = out.image;
    image.width = int(cinfo->output_width);
    image.height = int(cinfo->output_height);
    image.channels = cinfo->output_components;
    if (cinfo->scale_num != cinfo->scale_denom) {
        out.fullWidth = int(cinfo->image_width);
        out.fullHeight = int(cinfo->image_height);
    }
    std::vector<std::uint8_t*> rows;
    if (!AllocateRows(image, rows))
        return NotEnoughMemory(image.width, image.height);
    s.rows = rows.data();
    if (!RunGuarded(s.errors.jump, ReadRowsStep, &s))
        return Failure(s);
    // Saved markers belong to the image's memory pool, which finishing frees.
    out.metadata = CollectJpegMetadata(cinfo->marker_list);
    if (!RunGuarded(s.errors.jump, FinishStep, &s))
        return Failure(s);

    if (cinfo->out_color_space == JCS_CMYK)
        CmykToRgb(image, cinfo->saw_Adobe_marker);
    return Status::Ok();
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
        return Status::Error("JPEG: empty file");
    DecodeSession session;
    session.data = data.data();
    session.size = data.size();
    Status status = Status::Ok();
    try {
        status = Decode(session, scale, out);
    } catch (const std::bad_alloc&) { // the metadata's copies
        status = NotEnoughMemory(session.cinfo.image_width, session.cinfo.image_height);
    }
    jpeg_destroy_decompress(&session.cinfo);
    if (!status)
        out = Decoded{};
    return status;
}

} // namespace imaging
