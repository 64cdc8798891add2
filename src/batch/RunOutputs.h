#pragma once
#include <string>

#include "config/RunSettings.h"

// Where a batch run puts what it writes, and how a later scan knows those
// files again. Folders end in "/"; names are bytes as the file system
// holds them.

// The sub-folder of an image's folder that receives its thumbnail.
inline constexpr char kThumbnailFolderName[] = "thumbnail";

// The name's extension (from its last dot, dot included; empty without a
// dot) replaced by another one.
std::string WithExtension(const std::string& path, const std::string& extension);

// The file pass 1 writes for an image. A JPEG source whose extension is
// ".jpg" in any letter case ("DSC_0001.JPG") is rewritten in place under
// its own name; any other gets the format's extension, ".jpg" or ".png".
std::string LargeImageOutput(const std::string& source, TOutputFormat format);

// True when pass 1 removes the source once its result is whole: a PNG run
// of an image whose extension is not ".png" in some letter case.
bool RemovesSource(const std::string& source, TOutputFormat format);

// What a scan should leave out because a run wrote it: the backup copy of
// an image of the folder (the backup prefix, then the name of a file that
// is there, or whose PNG a run left in its place), and, inside a
// "thumbnail" folder, a file whose name begins with the thumbnail prefix.
// A photo whose name merely begins like the backup prefix is no product.
bool IsRunProduct(const std::string& folder, const std::string& name, const std::string& backupPrefix,
                  const std::string& thumbnailPrefix);
