#pragma once
#include <sys/stat.h>

#include <string>

#include "batch/RunRoot.h"
#include "system/Descriptor.h"

// A row's hold on its image for one conversion: its folder, reached from
// the chosen root without following a link (so that a folder swapped for a
// link during the run sends nothing elsewhere), and the image file itself,
// held against every other instance of the program for as long as the hold
// lives (two instances never work on one image at once).
class TRowHold {
public:
    // Reaches the row's folder from the root. Empty when it is reached;
    // otherwise why not, naming the folder as the user knows it.
    std::string Reach(const TRunRoot& root, const std::string& folder);
    // Holds the file `name` of the folder reached. Empty when it is held;
    // otherwise why not (HeldElsewhere() tells whether another instance
    // holds it).
    std::string Hold(const std::string& name);

    int Folder() const { return folder_.fd(); }
    // A path to an entry of the folder, through its descriptor.
    std::string At(const std::string& name) const;
    // The file held, as it stood when it was held.
    const struct stat& Held() const { return held_; }
    bool HeldElsewhere() const { return heldElsewhere_; }
    // The file held is still the one at its name, unchanged.
    bool Unchanged(const std::string& name) const;

private:
    sys::Descriptor folder_;
    sys::Descriptor lock_;
    struct stat held_ {};
    bool heldElsewhere_ = false;
};
