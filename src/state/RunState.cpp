/*
 * Defines the shared window pointers and run values, with a reset that clears the pointers without
 * deleting the windows.
 */
#include "state/RunState.h"

TFMain* FMain = nullptr;
TFConfig* FConfig = nullptr;
TFStatus* FStatus = nullptr;
TFPreview* FPreview = nullptr;

std::int32_t FoundCount = 0;
bool ThumbsStale = false;
std::string ConverterPath;

void ResetRunState()
{
    FMain = nullptr;
    FConfig = nullptr;
    FStatus = nullptr;
    FPreview = nullptr;
    FoundCount = 0;
    ThumbsStale = false;
    ConverterPath.clear();
}
