#include "imaging/JpegErrors.h"

#include <iterator>

#include <jerror.h>

namespace imaging {
namespace {

[[noreturn]] void JumpWithMessage(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings that say nothing about the picture's data being damaged. Stray
// bytes between segments (junk in the header, padding before a restart or
// end marker) are skipped without costing a pixel; damaged entropy-coded
// data shows up as a bad code, a premature marker or a premature end.
bool IsHarmlessWarning(int code)
{
    return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_EXTRANEOUS_DATA;
}

void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && !IsHarmlessWarning(cinfo->err->msg_code))
        JumpWithMessage(cinfo);
}

// The names of libjpeg's message codes, in the order of their numbers.
#define JMESSAGE(code, string) #code,
const char* const kMessageNames[] = {
#include <jerror.h>
};
#undef JMESSAGE

} // namespace

std::vector<std::string> JpegLibraryFields(const JpegErrorManager& errors)
{
    const int code = errors.pub.msg_code;
    const bool known = code >= 0 && code < int(std::size(kMessageNames));
    return {known ? kMessageNames[code] : "", std::to_string(errors.pub.msg_parm.i[0]),
            std::to_string(errors.pub.msg_parm.i[1]), errors.message};
}

jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& errors)
{
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpWithMessage;
    errors.pub.emit_message = OnMessage;
    errors.message[0] = '\0';
    return &errors.pub;
}

} // namespace imaging
