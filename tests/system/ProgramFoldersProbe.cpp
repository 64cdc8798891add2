// Prints where the program keeps its settings file and its preview cache,
// one per line, as seen from wherever this executable was copied to, and
// writes one setting into that settings file.
#include <cstdio>
#include <exception>

#include "system/ProfileFile.h"
#include "system/ProgramFolders.h"

int main()
{
    try {
        const std::string settings = sys::SettingsFilePath();
        sys::ProfileFile(settings).WriteString("FMain", "RadioButton2", "1");
        const std::string cache = sys::PreviewCacheFolder();
        std::printf("%s\n%s\n", settings.c_str(), cache.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 1;
    }
}
