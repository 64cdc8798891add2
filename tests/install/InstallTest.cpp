#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>

#include "support/FileMode.h"
#include "support/FolderNames.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::IsRealFolder;
using testing_support::ModeOf;
using testing_support::RunProgram;
using testing_support::TempFolder;
using testing_support::Tree;

const std::string kPath = "PATH=/usr/local/bin:/usr/bin:/bin";

using testing_support::ReadText;

// The [Desktop Entry] group as key -> value.
std::map<std::string, std::string> DesktopEntry(const std::string& path)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && line[0] != '#')
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// Width and height from a PNG's header chunk; {0, 0} if it is no PNG.
std::pair<int, int> PngSize(const std::string& path)
{
    const std::string bytes = ReadText(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto number = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        return value;
    };
    return {number(16), number(20)};
}

// One install into a temporary prefix, shared by the tests of this file.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        temp = new TempFolder;
        prefix = *temp / "prefix";
        // The component keeps this install's list of files apart from the
        // install_manifest.txt that a user's own install leaves.
        const auto result = RunProgram(
            {TAVELUNE_CMAKE, "--install", TAVELUNE_BUILD_DIR, "--prefix", prefix, "--component", "Unspecified"},
            {kPath});
        installStatus = result.exitCode;
        installOutput = new std::string(result.output);
    }
    static void TearDownTestSuite()
    {
        delete temp;
        delete installOutput;
    }
    void SetUp() override { ASSERT_EQ(installStatus, 0) << *installOutput; }

    static std::string At(const std::string& relative) { return prefix + "/" + relative; }

    static inline TempFolder* temp = nullptr;
    static inline std::string prefix;
    static inline int installStatus = -1;
    static inline std::string* installOutput = nullptr;
};

struct InstalledFile {
    const char* path;
    fs::file_type type;
    bool executable;
};

void PrintTo(const InstalledFile& file, std::ostream* os) { *os << file.path; }

class InstalledFiles : public Installed, public ::testing::WithParamInterface<InstalledFile> {};

TEST_P(InstalledFiles, AreWhereTheyShouldBe)
{
    const InstalledFile& f = GetParam();
    const fs::file_status status = fs::symlink_status(At(f.path));
    EXPECT_EQ(status.type(), f.type) << f.path;
    if (f.executable) {
        EXPECT_EQ(::access(At(f.path).c_str(), X_OK), 0) << f.path;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layout, InstalledFiles,
    ::testing::Values(InstalledFile{"lib/tavelune/tavelune", fs::file_type::regular, true},
                      InstalledFile{"lib/tavelune/nconvert", fs::file_type::regular, true},
                      InstalledFile{"lib/tavelune/installed", fs::file_type::regular, false},
                      InstalledFile{"bin/tavelune", fs::file_type::symlink, true},
                      InstalledFile{"share/applications/tavelune.desktop", fs::file_type::regular, false},
                      InstalledFile{"share/icons/hicolor/scalable/apps/tavelune.svg", fs::file_type::regular, false},
                      InstalledFile{"share/icons/hicolor/48x48/apps/tavelune.png", fs::file_type::regular, false},
                      InstalledFile{"share/icons/hicolor/256x256/apps/tavelune.png", fs::file_type::regular, false},
                      InstalledFile{"share/man/man1/tavelune.1.gz", fs::file_type::regular, false},
                      InstalledFile{"share/man/man1/nconvert.1.gz", fs::file_type::regular, false},
                      InstalledFile{"share/man/fr/man1/tavelune.1.gz", fs::file_type::regular, false},
                      InstalledFile{"share/man/fr/man1/nconvert.1.gz", fs::file_type::regular, false},
                      InstalledFile{"share/metainfo/org.example.tavelune.metainfo.xml", fs::file_type::regular, false},
                      InstalledFile{"share/doc/tavelune/copyright", fs::file_type::regular, false}),
    [](const auto& info) {
        std::string name = info.param.path;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(Installed, TheCommandStartsTheProgramInItsOwnFolder)
{
    // The program finds nconvert beside the file the command leads to.
    EXPECT_EQ(fs::canonical(At("bin/tavelune")), fs::canonical(At("lib/tavelune/tavelune")));
    // Installed, the program keeps its previews in the user's cache: no
    // temp/ folder beside it.
    EXPECT_EQ(Tree(At("lib/tavelune")), (std::vector<std::string>{"installed", "nconvert", "tavelune"}));
}

// The installed converter loads the system's codec libraries, so that their
// security updates reach it, and converts with them: PNG in (libpng, zlib),
// JPEG out (libjpeg), a PNG palette (libimagequant).
TEST_F(Installed, TheConverterUsesTheSystemsCodecLibraries)
{
    const auto libraries = RunProgram({"/usr/bin/ldd", At("lib/tavelune/nconvert")}, {kPath});
    EXPECT_EQ(libraries.exitCode, 0) << libraries.output;
    for (const char* library : {"libjpeg.so.", "libpng16.so.", "libz.so.", "libimagequant.so."}) {
        const std::size_t at = libraries.output.find(library);
        ASSERT_NE(at, std::string::npos) << library << " missing:\n" << libraries.output;
        const std::size_t arrow = libraries.output.find(" => /", at);
        EXPECT_LT(arrow, libraries.output.find('\n', at)) << library << " not found:\n" << libraries.output;
    }

    TempFolder out;
    const std::string icon = At("share/icons/hicolor/48x48/apps/tavelune.png");
    const auto jpeg =
        RunProgram({At("lib/tavelune/nconvert"), "-out", "jpeg", "-o", out / "icon.jpg", "-q", "80", icon}, {kPath});
    EXPECT_EQ(jpeg.exitCode, 0);
    EXPECT_EQ(ReadText(out / "icon.jpg").compare(0, 3, "\xff\xd8\xff"), 0);
    const auto png = RunProgram({At("lib/tavelune/nconvert"), "-out", "png", "-o", out / "icon.png", "-resize", "24",
                                 "24", "-colors", "16", icon},
                                {kPath});
    EXPECT_EQ(png.exitCode, 0);
    EXPECT_EQ(PngSize(out / "icon.png"), std::make_pair(24, 24));
    EXPECT_EQ(ReadText(out / "icon.png").at(25), 3) << "not a palette PNG";
}

// What a Debian packager runs on the installed files.
struct PackagerCheck {
    const char* name;
    std::vector<std::string> argv; // the tool, its options, then paths under the prefix
};

void PrintTo(const PackagerCheck& check, std::ostream* os) { *os << check.name; }

class PackagerChecks : public Installed, public ::testing::WithParamInterface<PackagerCheck> {};

TEST_P(PackagerChecks, Pass)
{
    std::vector<std::string> argv = GetParam().argv;
    if (::access(argv[0].c_str(), X_OK) != 0)
        GTEST_SKIP() << "needs " << argv[0] << " (scripts/setup installs it)";
    for (std::string& argument : argv)
        if (argument.rfind("lib/", 0) == 0 || argument.rfind("share/", 0) == 0)
            argument = At(argument);
    const auto result = RunProgram(argv, {kPath, "HOME=" + temp->path()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// Debian 12's own start-up files carry no control-flow protection marks, so
// no program linked there has them: hardening-check leaves that check out.
INSTANTIATE_TEST_SUITE_P(Tools, PackagerChecks,
                         ::testing::Values(PackagerCheck{"HardeningOfBothPrograms",
                                                         {"/usr/bin/hardening-check", "--nocfprotection",
                                                          "lib/tavelune/tavelune", "lib/tavelune/nconvert"}},
                                           PackagerCheck{"AppStreamFile",
                                                         {"/usr/bin/appstreamcli", "validate", "--no-net", "--strict",
                                                          "share/metainfo/org.example.tavelune.metainfo.xml"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Installed, TheIconsHaveTheirSizes)
{
    EXPECT_EQ(PngSize(At("share/icons/hicolor/48x48/apps/tavelune.png")), std::make_pair(48, 48));
    EXPECT_EQ(PngSize(At("share/icons/hicolor/256x256/apps/tavelune.png")), std::make_pair(256, 256));
    EXPECT_NE(ReadText(At("share/icons/hicolor/scalable/apps/tavelune.svg")).find("<svg"), std::string::npos);
}

TEST_F(Installed, TheMenuEntryValidatesAndOffersItselfForFolders)
{
    const std::string entry = At("share/applications/tavelune.desktop");
    const auto validation = RunProgram({"/usr/bin/desktop-file-validate", entry}, {kPath});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    EXPECT_EQ(validation.output, "");

    auto keys = DesktopEntry(entry);
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Exec"], "tavelune %f");
    EXPECT_EQ(keys["Icon"], "tavelune");
    EXPECT_EQ(keys["MimeType"], "inode/directory;");
    EXPECT_EQ(keys["Categories"], "Graphics;Photography;");
    EXPECT_EQ(keys["StartupWMClass"], "Tavelune");
    for (const char* key : {"Name", "GenericName", "Comment"}) {
        EXPECT_FALSE(keys[key].empty()) << key;
        EXPECT_FALSE(keys[std::string(key) + "[fr]"].empty()) << key;
    }
    EXPECT_NE(keys["GenericName"], keys["GenericName[fr]"]);
    EXPECT_NE(keys["Comment"], keys["Comment[fr]"]);
}

// Every file that names the version names the project's: the package's
// change log, the manual pages (English and French) and the AppStream file.
TEST(Version, IsTheSameEverywhere)
{
    const std::string version = TAVELUNE_VERSION;
    EXPECT_TRUE(ReadText(TAVELUNE_SOURCE_DIR "/debian/changelog").starts_with("tavelune (" + version + ") "));
    for (const char* page : {"tavelune.1", "nconvert.1", "tavelune.fr.1", "nconvert.fr.1"}) {
        const std::string text = ReadText(std::string(TAVELUNE_SOURCE_DIR "/data/") + page);
        EXPECT_NE(text.substr(0, text.find('\n')).find("\"Tavelune " + version + "\""), std::string::npos) << page;
    }
    EXPECT_NE(ReadText(TAVELUNE_SOURCE_DIR "/data/org.example.tavelune.metainfo.xml")
                  .find("<release version=\"" + version + "\""),
              std::string::npos);
}

TEST(Uninstall, RemovesWhatTheInstallPutAndKeepsTheUsersSettings)
{
    TempFolder temp;
    const std::string prefix = temp / "prefix";
    const std::vector<std::string> env{kPath, "HOME=" + temp.path(), "TMPDIR=" + temp.path()};
    ASSERT_EQ(
        RunProgram({TAVELUNE_CMAKE, "--install", TAVELUNE_BUILD_DIR, "--prefix", prefix, "--component", "Unspecified"},
                   env)
            .exitCode,
        0);
    // What others wrote there since, and what an older install, which kept
    // its files beside the program, left there.
    std::ofstream(prefix + "/lib/tavelune/tavelune.ini") << "[FMain]\r\n";
    fs::create_directory(prefix + "/lib/tavelune/temp");
    std::ofstream(prefix + "/lib/tavelune/temp/photo.jpg") << "preview";
    std::ofstream(prefix + "/share/applications/other.desktop") << "[Desktop Entry]\n";

    const auto result = RunProgram({TAVELUNE_SOURCE_DIR "/scripts/uninstall", prefix}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;

    std::set<std::string> files;
    for (const std::string& entry : Tree(prefix))
        if (!fs::is_directory(fs::symlink_status(prefix + "/" + entry)))
            files.insert(entry);
    EXPECT_EQ(files, (std::set<std::string>{"lib/tavelune/tavelune.ini", "share/applications/other.desktop"}));
    EXPECT_FALSE(fs::exists(prefix + "/lib/tavelune/temp"));
    EXPECT_FALSE(fs::exists(prefix + "/share/doc/tavelune"));
    EXPECT_TRUE(std::ranges::count(Tree(temp.path()), "prefix/share/applications"));
    // Nothing of the uninstall's own staging is left behind.
    for (const std::string& entry : Tree(temp.path()))
        EXPECT_EQ(entry.rfind("prefix", 0), 0u) << entry;
}

// Who runs the installed program, from what prefix.
enum class Runner {
    AnotherUser, // the prefix is root's (as /usr is) and read-only to them
    Root,        // the prefix made read-only (chmod -R a-w), which root may write all the same
    PrefixOwner, // a user's own prefix (as ~/.local), writable to them
};

struct InstalledRun {
    const char* name;
    Runner runner;
};

void PrintTo(const InstalledRun& run, std::ostream* os) { *os << run.name; }

// Adds (or takes away) the write bits of the prefix and of all it holds.
void SetWritable(const std::string& prefix, bool writable)
{
    constexpr auto bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), writable ? fs::perms::owner_write : bits, options);
    fs::permissions(prefix, writable ? fs::perms::owner_write : bits, options);
}

void ChangeOwner(const std::string& folder, uid_t user)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        EXPECT_EQ(::lchown(entry.path().c_str(), user, user), 0) << entry.path();
    EXPECT_EQ(::lchown(folder.c_str(), user, user), 0) << folder;
}

class InstalledRuns : public Installed, public ::testing::WithParamInterface<InstalledRun> {};

// The installed program under a real X server: it lists the folder it was
// given, its windows carry the class the menu entry names, SIGTERM ends it
// the usual way (settings saved), and whoever runs it, from whatever prefix,
// it wrote nothing but into the XDG folders.
TEST_P(InstalledRuns, WriteOnlyIntoTheUsersXdgFolders)
{
    if (::access("/usr/bin/xvfb-run", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0)
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs them)";
    const Runner runner = GetParam().runner;
    const bool root = ::geteuid() == 0;
    if (runner == Runner::Root && !root)
        GTEST_SKIP() << "needs root";
    TempFolder run;
    const std::string pictures = run / "a folder/with blanks";
    fs::create_directories(pictures);
    std::ofstream(pictures + "/photo.jpg") << "not decoded by a scan";
    for (const char* folder : {"home", "config", "cache", "runtime", "tmp"})
        run.folder(folder);
    ::chmod((run / "runtime").c_str(), 0700);
    const auto prefixBefore = Tree(prefix);

    // As root, the other runners are another user, to whom the run's folders
    // (and for PrefixOwner the prefix) are given.
    std::optional<uid_t> user;
    if (root && runner != Runner::Root) {
        user = 65534;
        ::chmod(run.path().c_str(), 0755);
        ChangeOwner(run.path(), *user);
        ::chmod(temp->path().c_str(), 0755);
        if (runner == Runner::PrefixOwner)
            ChangeOwner(prefix, *user);
    }
    if (runner == Runner::Root)
        SetWritable(prefix, false);
    if (runner == Runner::AnotherUser && !root)
        ::chmod(At("lib/tavelune").c_str(), 0555);

    // Waits for the end-of-scan box (the scan of the argument ran), prints
    // the class of its window, then asks the program to end.
    const std::string script = R"(
        "$1" "$2" & program=$!
        box=$(timeout 60 xdotool search --sync --name '^Information$' | head -n 1)
        if [ -z "$box" ]; then kill -KILL $program; echo "no box"; exit 3; fi
        xprop -id "$box" WM_CLASS
        kill -TERM $program
        wait $program
        echo "exit $?"
    )";
    const auto result =
        RunProgram({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", script, "sh",
                    At("bin/tavelune"), pictures},
                   {kPath, "HOME=" + run / "home", "XDG_CONFIG_HOME=" + run / "config",
                    "XDG_CACHE_HOME=" + run / "cache", "XDG_RUNTIME_DIR=" + run / "runtime", "TMPDIR=" + run / "tmp"},
                   user);
    if (runner == Runner::Root)
        SetWritable(prefix, true);
    ::chmod(At("lib/tavelune").c_str(), 0755);
    ::chmod(temp->path().c_str(), 0700);
    if (root)
        ChangeOwner(prefix, 0);

    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("\"tavelune\", \"" +
                                 DesktopEntry(At("share/applications/tavelune.desktop"))["StartupWMClass"] + "\""),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("exit 0"), std::string::npos) << result.output;

    EXPECT_EQ(Tree(prefix), prefixBefore);
    EXPECT_TRUE(Tree(run / "home").empty());
    // Closing saved the settings and emptied the preview cache, both in
    // folders of this user only.
    EXPECT_NE(ReadText(run / "config/tavelune/tavelune.ini").find("[FMain]"), std::string::npos);
    for (const std::string& folder : {run / "config/tavelune", run / "cache/tavelune/previews"}) {
        EXPECT_TRUE(IsRealFolder(folder)) << folder;
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }
    for (const std::string& entry : Tree(run / "config"))
        EXPECT_EQ(entry.rfind("tavelune", 0), 0u) << entry;
    // Beside the program's own folder, only the font library keeps a cache.
    for (const std::string& entry : Tree(run / "cache"))
        EXPECT_TRUE(entry.rfind("tavelune", 0) == 0 || entry.rfind("fontconfig", 0) == 0) << entry;
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledRuns,
                         ::testing::Values(InstalledRun{"ARootPrefixRunByAnotherUser", Runner::AnotherUser},
                                           InstalledRun{"AReadOnlyPrefixRunByRoot", Runner::Root},
                                           InstalledRun{"APrefixOfItsOwnUser", Runner::PrefixOwner}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
