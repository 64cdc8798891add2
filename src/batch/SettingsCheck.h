#pragma once
#include <QString>

#include "config/RunSettings.h"

// The settings that the converter would refuse for every image, or that
// no image could be written with, checked once before a run writes
// anything. Each fault is one line naming the setting (as the
// configuration window captions it, with its tab) and the values it takes;
// an empty text when the run may start. Only the passes that are ticked
// are looked at.
QString RefusedSettings(const TRunSettings& settings);
