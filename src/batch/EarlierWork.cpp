#include "batch/EarlierWork.h"

#include <optional>

#include "imaging/RunMark.h"
#include "system/NameTaken.h"
#include "system/PathParts.h"

namespace {

using imaging::RunMark;

// The mark says the picture was made from the file `from`, as it stands now.
bool MadeFrom(const RunMark& mark, const std::string& from, const struct stat& fromNow)
{
    return mark.from == sys::NameOf(from) && imaging::MarkNamesFileState(mark, fromNow);
}

} // namespace

TLargeImageWork LargeImageWorkFor(const std::string& source, const struct stat& sourceNow, const std::string& output,
                                  bool removesSource)
{
    if (const std::optional<RunMark> own = imaging::ReadRunMark(source); own && own->kind == RunMark::Kind::LargeImage)
        return TLargeImageWork::Done;
    if (output == source)
        return TLargeImageWork::ToDo;
    const std::optional<RunMark> result = imaging::ReadRunMark(output);
    if (!result || result->kind != RunMark::Kind::LargeImage || !MadeFrom(*result, source, sourceNow))
        return TLargeImageWork::ToDo;
    return removesSource ? TLargeImageWork::SourceLeftToRemove : TLargeImageWork::Done;
}

TThumbnailWork ThumbnailWorkFor(const std::string& thumbnail, const std::string& from, const struct stat& fromNow)
{
    if (!sys::NameTakenForNewFile(thumbnail))
        return TThumbnailWork::ToMake;
    const std::optional<RunMark> mark = imaging::ReadRunMark(thumbnail);
    if (!mark || mark->kind != RunMark::Kind::Thumbnail)
        return TThumbnailWork::NameTaken;
    if (mark->from == sys::NameOf(from))
        return MadeFrom(*mark, from, fromNow) ? TThumbnailWork::Done : TThumbnailWork::Outdated;
    // The picture is a large image made from the very file the thumbnail
    // was made of (b.jpg from b.jpeg, both listed): one thumbnail serves.
    const std::optional<RunMark> picture = imaging::ReadRunMark(from);
    if (picture && picture->kind == RunMark::Kind::LargeImage && picture->from == mark->from)
        return TThumbnailWork::Done;
    return TThumbnailWork::NameTaken;
}
