#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "system/FolderListing.h"

// File names in the order a file manager shows them: letter case and
// accents set aside (é sorts with e, "Été" with "ete"), and a run of digits
// compared by its value (IMG_2 before IMG_10). Names that are still equal
// then are ordered by their raw bytes, so the order is total and stable
// whatever the names hold: IMG_007 comes before IMG_07 and IMG_7 (a zero
// sorts before any other digit), "A.jpg" before "a.jpg". A name need not be
// valid UTF-8: a byte that starts no valid sequence stands for itself and
// sorts after every letter.

// The key of a name: two names are in order when their keys are, compared
// as bytes; equal keys leave the order to the raw bytes of the names.
std::string NameOrderKey(std::string_view name);

// Whether `a` comes before `b` (keys first, then the raw bytes).
bool NameBefore(std::string_view a, std::string_view b);

// Puts listed entries in that order, each key made once.
void SortByName(std::vector<sys::FolderEntry>& entries);
