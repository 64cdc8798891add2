#pragma once
#include <string>

namespace tk {

// One row of a report list: a caption and one sub-item, kept as the bytes
// they were given (file names need not be valid UTF-8).
struct TListRow {
    std::string Caption;
    std::string SubItem;
};

} // namespace tk
