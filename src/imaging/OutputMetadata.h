#pragma once
#include "imaging/FitSize.h"
#include "imaging/Metadata.h"

namespace imaging {

// The metadata an output picture of `size` carries from its source: the
// EXIF rewritten for it (see RewriteExif), the XMP packet as it is or, when
// the GPS position is to go, without it (left out when it cannot be read
// well enough to tell), the ICC profile as it is.
Metadata OutputMetadata(Metadata source, Size size, bool removeGps);

} // namespace imaging
