#include "state/RunState.h"

TFMain* FMain = nullptr;
TFConfig* FConfig = nullptr;
TFStatus* FStatus = nullptr;
TFPreview* FPreview = nullptr;

std::int32_t FoundCount = 0;
std::int32_t ProcessedCount = 0;
std::int32_t RemainingCount = 0;
bool PauseRequested = false;
bool CancelRequested = false;
bool ThumbsStale = false;
std::string ConverterPath;

void ResetRunState()
{
    FMain = nullptr;
    FConfig = nullptr;
    FStatus = nullptr;
    FPreview = nullptr;
    FoundCount = 0;
    ProcessedCount = 0;
    RemainingCount = 0;
    PauseRequested = false;
    CancelRequested = false;
    ThumbsStale = false;
    ConverterPath.clear();
}
