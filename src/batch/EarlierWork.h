#pragma once
#include <sys/stat.h>

#include <string>

// What the marks of the files say an earlier run did for an image (see
// imaging::RunMark): a run recognises its own work by them, whatever the
// mode it ran in, so that it neither converts a picture twice nor takes a
// result for an original. Paths may reach the files through an open
// folder (sys::PathThrough).

// Pass 1 for the image at `source` (as `sourceNow` stands now), whose
// result is `output` (the source itself when it is rewritten in place).
enum class TLargeImageWork {
    ToDo,
    // The source is a picture pass 1 made, or its result is there, made from
    // it as it stands now.
    Done,
    // Its result (a PNG) is there, made from it as it stands now, but the
    // run that made it ended before it removed the source.
    SourceLeftToRemove,
};
TLargeImageWork LargeImageWorkFor(const std::string& source, const struct stat& sourceNow, const std::string& output,
                                  bool removesSource);

// Pass 2 for the thumbnail at `thumbnail`, of the picture at `from` (as
// `fromNow` stands now). A thumbnail of the file a large image was made
// from serves for that large image too.
enum class TThumbnailWork {
    // Nothing has the thumbnail's name.
    ToMake,
    Done,
    // A thumbnail of that picture made by a run stands there, from an older
    // state of it: it may be replaced.
    Outdated,
    // Something else has the name: it is not replaced.
    NameTaken,
};
TThumbnailWork ThumbnailWorkFor(const std::string& thumbnail, const std::string& from, const struct stat& fromNow);
