#include "imaging/JpegEncoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include <jerror.h>

#include "imaging/CodecGuard.h"
#include "imaging/IccProfile.h"
#include "imaging/JpegErrors.h"
#include "imaging/JpegMarkers.h"
#include "imaging/OutOfMemory.h"

namespace imaging {
namespace {

// From this quality on, chroma keeps full resolution (4:4:4); below it,
// chroma is halved both ways (4:2:0), which the eye rarely notices and
// which makes the file about a third smaller.
constexpr int kFullChromaQuality = 90;

constexpr unsigned kMaxMarkerPayload = 65533;

// A libjpeg destination that writes straight into the caller's vector.
struct VectorDestination {
    jpeg_destination_mgr pub; // first member: libjpeg hands back a pointer to it
    std::vector<std::uint8_t>* out = nullptr;
};

// Everything libjpeg touches lives here, as plain data, so that the steps
// below can run under RunGuarded.
struct EncodeSession {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    const Image* image = nullptr;
    const Metadata* metadata = nullptr;
    bool writeIcc = false;
    int quality = 75;
    std::uint8_t* scratch = nullptr; // one row, for images with alpha
    VectorDestination destination{};
};

bool ResizeNoThrow(std::vector<std::uint8_t>& bytes, std::size_t size) noexcept
{
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

VectorDestination& DestinationOf(j_compress_ptr cinfo) { return *reinterpret_cast<VectorDestination*>(cinfo->dest); }

void MakeRoom(j_compress_ptr cinfo, std::size_t used, std::size_t size)
{
    std::vector<std::uint8_t>& out = *DestinationOf(cinfo).out;
    if (!ResizeNoThrow(out, size))
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    cinfo->dest->next_output_byte = out.data() + used;
    cinfo->dest->free_in_buffer = size - used;
}

void InitDestination(j_compress_ptr cinfo)
{
    // About a quarter of a byte per pixel fits most photos at usual qualities.
    std::size_t pixels = std::size_t(cinfo->image_width) * cinfo->image_height;
    MakeRoom(cinfo, 0, std::max<std::size_t>(16384, pixels / 4));
}

boolean GrowDestination(j_compress_ptr cinfo)
{
    std::size_t used = DestinationOf(cinfo).out->size(); // libjpeg filled all of it
    MakeRoom(cinfo, used, used * 2);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    std::vector<std::uint8_t>& out = *DestinationOf(cinfo).out;
    out.resize(out.size() - cinfo->dest->free_in_buffer);
}

void WriteMarkerWithId(j_compress_ptr cinfo, int code, const char* id, std::size_t idLength,
                       const std::vector<std::uint8_t>& payload)
{
    if (payload.empty() || idLength + payload.size() > kMaxMarkerPayload)
        return; // absent, or too large for one marker: left out
    jpeg_write_m_header(cinfo, code, static_cast<unsigned>(idLength + payload.size()));
    for (std::size_t i = 0; i < idLength; ++i)
        jpeg_write_m_byte(cinfo, static_cast<unsigned char>(id[i]));
    for (std::uint8_t byte : payload)
        jpeg_write_m_byte(cinfo, byte);
}

// Composites one row with alpha over white, keeping the colour channels.
void FlattenRow(const std::uint8_t* in, int width, int channels, std::uint8_t* out)
{
    int colours = channels - 1;
    for (int x = 0; x < width; ++x, in += channels, out += colours) {
        unsigned alpha = in[colours];
        for (int c = 0; c < colours; ++c)
            out[c] = static_cast<std::uint8_t>((in[c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
}

// Whether the profile goes into the JPEG. Bytes that are no profile header
// travel as they are; a profile of another colour space would make
// colour-managed viewers misread the samples.
bool ProfileFits(const std::vector<std::uint8_t>& icc, bool grey)
{
    if (icc.empty())
        return false;
    const std::string space = IccColourSpace(icc);
    return space.empty() || space == (grey ? "GRAY" : "RGB ");
}

void EncodeStep(void* context)
{
    auto& s = *static_cast<EncodeSession*>(context);
    j_compress_ptr cinfo = &s.cinfo;
    const Image& image = *s.image;
    jpeg_create_compress(cinfo);
    cinfo->dest = &s.destination.pub;
    cinfo->image_width = static_cast<JDIMENSION>(image.width);
    cinfo->image_height = static_cast<JDIMENSION>(image.height);
    bool grey = image.channels <= 2;
    cinfo->input_components = grey ? 1 : 3;
    cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, s.quality, TRUE);
    cinfo->optimize_coding = TRUE;
    cinfo->dct_method = JDCT_ISLOW;
    if (!grey && s.quality >= kFullChromaQuality) {
        cinfo->comp_info[0].h_samp_factor = 1;
        cinfo->comp_info[0].v_samp_factor = 1;
    }
    jpeg_start_compress(cinfo, TRUE);

    const Metadata& metadata = *s.metadata;
    if (!metadata.runMark.empty())
        jpeg_write_marker(cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(metadata.runMark.data()),
                          static_cast<unsigned>(metadata.runMark.size()));
    WriteMarkerWithId(cinfo, JPEG_APP0 + 1, kJpegExifId, sizeof kJpegExifId, metadata.exif);
    WriteMarkerWithId(cinfo, JPEG_APP0 + 1, kJpegXmpId, sizeof kJpegXmpId, metadata.xmp);
    if (s.writeIcc)
        jpeg_write_icc_profile(cinfo, metadata.icc.data(), static_cast<unsigned>(metadata.icc.size()));

    while (cinfo->next_scanline < cinfo->image_height) {
        const std::uint8_t* in = image.row(static_cast<int>(cinfo->next_scanline));
        JSAMPROW row = const_cast<JSAMPROW>(in); // libjpeg only reads it
        if (image.hasAlpha()) {
            FlattenRow(in, image.width, image.channels, s.scratch);
            row = s.scratch;
        }
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
}

} // namespace

Status EncodeJpeg(const Image& image, int quality, const Metadata& metadata, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (image.width < 1 || image.height < 1 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() < image.stride() * image.height)
        return Status::Error(Failure::JpegInvalidToEncode);
    if (image.width > JPEG_MAX_DIMENSION || image.height > JPEG_MAX_DIMENSION)
        return Status::Error(Failure::JpegTooLarge);
    if (metadata.icc.size() > 255u * (kMaxMarkerPayload - 14))
        return Status::Error(Failure::JpegIccTooLarge);

    std::vector<std::uint8_t> scratch;
    EncodeSession s;
    s.image = &image;
    s.metadata = &metadata;
    s.writeIcc = ProfileFits(metadata.icc, image.channels <= 2);
    s.quality = std::clamp(quality, 1, 100);
    try {
        if (image.hasAlpha())
            scratch.resize(static_cast<std::size_t>(image.width) * (image.channels - 1));
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(image.width, image.height);
    }
    s.scratch = scratch.data();
    s.destination.pub.init_destination = InitDestination;
    s.destination.pub.empty_output_buffer = GrowDestination;
    s.destination.pub.term_destination = TermDestination;
    s.destination.out = &out;
    s.cinfo.err = InstallJpegErrors(s.errors);
    bool written = RunGuarded(s.errors.jump, EncodeStep, &s);
    jpeg_destroy_compress(&s.cinfo);
    if (!written) {
        out.clear();
        if (s.errors.pub.msg_code == JERR_OUT_OF_MEMORY) // libjpeg's or our output buffer
            return NotEnoughMemory(image.width, image.height);
        return Status::Error(Failure::JpegLibrary, JpegLibraryFields(s.errors));
    }
    return Status::Ok();
}

} // namespace imaging
