#include "system/ProgramFolders.h"

#include <algorithm>
#include <cctype>

#include "system/ExecutablePath.h"

namespace sys {

namespace {
std::string g_settingsFileForTesting;
std::string g_previewCacheForTesting;
std::string g_converterForTesting;

std::string ExecutableName()
{
    const std::string path = ExecutablePath();
    return path.substr(path.rfind('/') + 1);
}

bool EndsWithExe(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".exe";
}
} // namespace

std::string SettingsFilePath()
{
    if (!g_settingsFileForTesting.empty())
        return g_settingsFileForTesting;
    std::string name = ExecutableName();
    if (EndsWithExe(name))
        name.resize(name.size() - 4);
    return ExecutableFolder() + name + ".ini";
}

std::string PreviewCacheFolder()
{
    if (!g_previewCacheForTesting.empty())
        return g_previewCacheForTesting;
    return ExecutableFolder() + "temp/";
}

std::string ConverterProgramPath()
{
    if (!g_converterForTesting.empty())
        return g_converterForTesting;
    return ExecutableFolder() + "nconvert";
}

void SetProgramFoldersForTesting(std::string settingsFile, std::string previewCacheFolder)
{
    g_settingsFileForTesting = std::move(settingsFile);
    g_previewCacheForTesting = std::move(previewCacheFolder);
}

void SetConverterForTesting(std::string converterPath) { g_converterForTesting = std::move(converterPath); }

} // namespace sys
