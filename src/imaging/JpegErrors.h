#pragma once
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace imaging {

// libjpeg error handling for our codecs: an error, or a warning that the
// data is corrupt, formats its message and jumps to `jump` (see
// RunGuarded). Other warnings and trace messages are ignored.
struct JpegErrorManager {
    jpeg_error_mgr pub; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // When the jump was ours, not libjpeg's: why.
    bool tooManyScans = false;
    int readError = 0; // errno of a failed read
};

// Fills `errors` and returns the pointer to store in cinfo.err.
jpeg_error_mgr* InstallJpegErrors(JpegErrorManager& errors);

} // namespace imaging
