#pragma once
#include <cstdint>
#include <string>

class TFMain;
class TFConfig;
class TFStatus;
class TFPreview;

// The four windows created at start-up; they live until the program ends.
extern TFMain* FMain;
extern TFConfig* FConfig;
extern TFStatus* FStatus;
extern TFPreview* FPreview;

// Run state shared by the windows; all zero, false or empty at start.
extern std::int32_t FoundCount; // rows added since the last scan began
extern bool ThumbsStale;        // the thumbnail previews no longer match the list
extern std::string ConverterPath;

// Back to the values of a fresh start (tests begin each case with this).
void ResetRunState();
