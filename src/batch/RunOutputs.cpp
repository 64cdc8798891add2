/*
 * Derives output names from source names by text alone, and recognises earlier outputs by undoing
 * that naming and looking on the disk for the original.
 */
#include "batch/RunOutputs.h"

#include "system/AsciiCase.h"
#include "system/NameTaken.h"

namespace {

std::size_t NameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string Extension(const std::string& path)
{
    // A dot in a folder name does not count: in "/p.2/IMG" the last dot is at 2 and the name
    // starts at 5, so the extension is empty.
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < NameStart(path) ? std::string() : path.substr(dot);
}

// The last component of a folder given with its final "/".
std::string LastComponent(const std::string& folder)
{
    const std::string trimmed = folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder;
    return trimmed.substr(NameStart(trimmed));
}

} // namespace

std::string WithExtension(const std::string& path, const std::string& extension)
{
    return path.substr(0, path.size() - Extension(path).size()) + extension;
}

std::string LargeImageOutput(const std::string& source, TOutputFormat format)
{
    if (format == TOutputFormat::Png)
        return WithExtension(source, ".png");
    // "a.JPG" keeps its name, while "a.jpeg" and "a.tif" both give "a.jpg".
    return sys::AsciiLower(Extension(source)) == ".jpg" ? source : WithExtension(source, ".jpg");
}

bool RemovesSource(const std::string& source, TOutputFormat format)
{
    return format == TOutputFormat::Png && sys::AsciiLower(Extension(source)) != ".png";
}

bool IsRunProduct(const std::string& folder, const std::string& name, const std::string& backupPrefix,
                  const std::string& thumbnailPrefix)
{
    // An empty thumbnail prefix matches every name, so the whole content of a "thumbnail" folder
    // is then left out.
    if (LastComponent(folder) == kThumbnailFolderName && name.starts_with(thumbnailPrefix))
        return true;
    if (backupPrefix.empty() || !name.starts_with(backupPrefix) || name.size() == backupPrefix.size())
        return false;
    // With the prefix "orig_", "orig_a.jpg" is a product if "a.jpg" or "a.png" exists here. The
    // plain concatenation relies on `folder` ending in "/".
    const std::string original = folder + name.substr(backupPrefix.size());
    return sys::NameTaken(original) || sys::NameTaken(WithExtension(original, ".png"));
}
