#include "system/ProgramFolders.h"

#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/AsciiCase.h"
#include "system/ExecutablePath.h"
#include "system/PrivateFolder.h"
#include "system/XdgFolders.h"

namespace sys {

namespace {
std::string g_settingsFileForTesting;
std::string g_previewCacheForTesting;

// The folder name of the program under the XDG base folders.
constexpr const char* kProgramFolder = "tavelune";

std::string ExecutableName()
{
    const std::string path = ExecutablePath();
    return path.substr(path.rfind('/') + 1);
}

bool EndsWithExe(const std::string& name)
{
    return name.size() >= 4 && SameIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

bool HasInstalledMark(const std::string& folder)
{
    struct stat mark {};
    return ::fstatat(AT_FDCWD, (folder + kInstalledMark).c_str(), &mark, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(mark.st_mode);
}
} // namespace

bool RunsInstalled()
{
    // An executable whose folder cannot be told has nowhere beside it.
    const std::string folder = ExecutableFolder();
    return folder.empty() || HasInstalledMark(folder) || ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0;
}

std::string SettingsFilePath()
{
    if (!g_settingsFileForTesting.empty())
        return g_settingsFileForTesting;
    if (RunsInstalled())
        return MakePrivateFolder(XdgConfigHome(), {kProgramFolder}) + "tavelune.ini";
    std::string name = ExecutableName();
    if (EndsWithExe(name))
        name.resize(name.size() - 4);
    return ExecutableFolder() + name + ".ini";
}

std::string PreviewCacheFolder()
{
    if (!g_previewCacheForTesting.empty())
        return g_previewCacheForTesting;
    if (RunsInstalled())
        return MakePrivateFolder(XdgCacheHome(), {kProgramFolder, "previews"});
    // Beside the program: made again when it has gone (a copy of the
    // program alone, a cleaned folder).
    const std::string folder = ExecutableFolder() + "temp/";
    (void)::mkdir(folder.c_str(), 0777);
    return folder;
}

void SetProgramFoldersForTesting(std::string settingsFile, std::string previewCacheFolder)
{
    g_settingsFileForTesting = std::move(settingsFile);
    g_previewCacheForTesting = std::move(previewCacheFolder);
}

} // namespace sys
