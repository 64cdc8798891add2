#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. Paths are plain byte strings.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavelune-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a trailing "/".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Creates an empty file (and no folders on the way) at a relative path.
    std::string file(const std::string& relative) const
    {
        const std::string full = *this / relative;
        const int fd = ::open(full.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + full);
        ::close(fd);
        return full;
    }
    std::string folder(const std::string& relative) const
    {
        const std::string full = *this / relative;
        if (::mkdir(full.c_str(), 0755) != 0)
            throw std::runtime_error("cannot create folder " + full);
        return full;
    }
    // A symbolic link at a relative path pointing to target (taken as it is).
    std::string link(const std::string& relative, const std::string& target) const
    {
        const std::string full = *this / relative;
        if (::symlink(target.c_str(), full.c_str()) != 0)
            throw std::runtime_error("cannot create link " + full);
        return full;
    }

private:
    std::string path_;
};

} // namespace testing_support
