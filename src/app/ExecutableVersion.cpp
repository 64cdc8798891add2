// The version block the program's executable carries, read back from its
// file by the about window. Linked into the executable only, never into a
// library, so that a program without it shows no version.
#include "system/VersionBlock.h"

namespace {

constexpr std::uint32_t Words(std::uint32_t high, std::uint32_t low) { return high << 16 | low; }

constexpr std::uint32_t kFileVersionMS = Words(TAVELUNE_VERSION_MAJOR, TAVELUNE_VERSION_MINOR);
constexpr std::uint32_t kFileVersionLS = Words(TAVELUNE_VERSION_RELEASE, TAVELUNE_VERSION_BUILD);

// "used" keeps the block although nothing in the program refers to it.
[[gnu::used, gnu::section(".tavelune_version")]] const sys::FixedFileInfo kVersionBlock = {
    sys::kVersionSignature,
    sys::kVersionStructure,
    kFileVersionMS,
    kFileVersionLS,
    kFileVersionMS,
    kFileVersionLS,
    0x3F, // flags mask: every flag is meaningful
    0,    // flags: a release build
    0,    // operating system: none the format names
    0x1,  // file type: an application
    0,    // subtype
    0,    // date, not recorded
    0,
};

} // namespace
