#pragma once

// The two passes of a batch run, and the restore of the originals, which
// the progress window shows as the first.
enum class TPass { LargeImages, Thumbnails, Restore };
