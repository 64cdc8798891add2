#pragma once

// The converter's options a run adds to a pass's own, each given last
// before the source when chosen.
struct TConverterChoices {
    bool neverEnlarge = false; // -noenlarge
    bool keepDate = false;     // -keepdate: the output takes the source's times
    bool removeGps = false;    // -nogps: no GPS position in the output's metadata
};
