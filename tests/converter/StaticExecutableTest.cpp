// The build folder's nconvert is linked fully static, so that a run starts
// as fast as the system can start a process and the file alone runs
// anywhere: the executable does not ask for the dynamic loader, so no shared
// library is ever loaded into it. (The installed one links the system's
// shared libraries; the install tests check it.)
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TextFile.h"

namespace {

TEST(StaticExecutable, NconvertNeedsNoSharedLibrary)
{
    if (!NCONVERT_STATIC)
        GTEST_SKIP() << "this build links nconvert dynamically (sanitizers, no static archives, or "
                        "TAVELUNE_STATIC_CONVERTER off)";
    const testing_support::Bytes file = testing_support::ReadBytes(TAVELUNE_BIN_DIR "/nconvert");
    ASSERT_GE(file.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    ASSERT_EQ(header.e_phentsize, sizeof(Elf64_Phdr));
    ASSERT_LE(header.e_phoff + std::size_t(header.e_phnum) * sizeof(Elf64_Phdr), file.size());
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, file.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        EXPECT_NE(segment.p_type, PT_INTERP) << "nconvert asks for the dynamic loader";
    }
}

} // namespace
