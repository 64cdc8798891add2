#pragma once
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace testing_support {

namespace detail {

// The low word of a system call's argument.
constexpr std::size_t ArgumentWord(std::size_t index)
{
    return offsetof(seccomp_data, args) + index * sizeof(std::uint64_t)
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        + 4
#endif
        ;
}

inline bool Install(sock_filter* program, std::size_t length)
{
    const sock_fprog filter{static_cast<unsigned short>(length), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

} // namespace detail

// From now on, for this process and the programs it starts, no file system
// makes unnamed files: open with O_TMPFILE fails with EOPNOTSUPP, as it does
// on file systems without them. False when the filter cannot be installed.
inline bool RefuseUnnamedFiles()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, detail::ArgumentWord(2)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE & ~O_DIRECTORY, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return detail::Install(program, sizeof program / sizeof program[0]);
}

// From now on, for this process and the programs it starts, every file
// system behaves as a memory card's FAT or exFAT through FUSE does: no
// unnamed files (O_TMPFILE: EOPNOTSUPP), no hard links (link, linkat:
// EPERM), no rename that refuses to replace (renameat2 with flags: EINVAL)
// and no permission bits (fchmod: ENOSYS). False when the filter cannot be
// installed.
inline bool BehaveAsAMemoryCard()
{
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 8, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_link, 7, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fchmod, 7, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, detail::ArgumentWord(4)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 6, 5),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, detail::ArgumentWord(2)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE & ~O_DIRECTORY, 4, 3),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
    };
    return detail::Install(program, sizeof program / sizeof program[0]);
}

} // namespace testing_support
