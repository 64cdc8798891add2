#pragma once

// Starts this desktop's system-information program: the first of
// hardinfo2, hardinfo, kinfocenter and xfce4-about found in $PATH. False
// when none is there or none could be started.
bool StartSystemInformation();
