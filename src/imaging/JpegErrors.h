#pragma once
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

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

// The fields of a libjpeg failure: the name of its message code
// ("JERR_INPUT_EOF"), its first two numbers and its English text.
std::vector<std::string> JpegLibraryFields(const JpegErrorManager& errors);

} // namespace imaging
