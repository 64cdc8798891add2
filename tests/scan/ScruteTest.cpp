#include "scan/Scrute.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"
#include "toolkit/Application.h"

namespace {

using testing_support::TempFolder;
using Log = std::vector<std::string>;

// The scanner pumps messages through the toolkit's application: one lives
// for the whole run.
class ToolkitApplication : public testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<tk::TApplication>(); }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<tk::TApplication> application_;
};
testing::Environment* const kToolkitApplication = testing::AddGlobalTestEnvironment(new ToolkitApplication);

// Runs a function at the next message pump, i.e. inside the running scan.
void AtNextPump(std::function<void()> call)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

// The scan has run for its pump interval: it pumps before its next entry.
void OutlastThePumpInterval()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(TScruteDossier::kPumpIntervalMs + 1));
}

// From a handler of the scan: runs a function at the pump that comes before
// the scan's next entry, as for a handler that takes that long.
void BeforeNextEntry(std::function<void()> call)
{
    AtNextPump(std::move(call));
    OutlastThePumpInterval();
}

// A scanner over a temporary folder whose events are written to a log as
// "begin", "end", "file <path>" and "folder <path>", paths relative to the
// folder.
class ScanTest : public testing::Test {
protected:
    ScanTest()
    {
        scanner.Dossier = temp.path();
        scanner.OnExecute = [this](tk::TComponent* sender) {
            EXPECT_EQ(sender, &scanner);
            log.push_back("begin");
        };
        scanner.OnFinExecute = [this](tk::TComponent* sender) {
            EXPECT_EQ(sender, &scanner);
            log.push_back("end");
        };
        scanner.OnFichier = [this](tk::TComponent* sender, std::string nom) {
            EXPECT_EQ(sender, &scanner);
            EXPECT_EQ(nom, scanner.CurrentFile);
            log.push_back("file " + Relative(nom));
            if (onFile)
                onFile(nom);
        };
        scanner.OnDossier = [this](tk::TComponent* sender, std::string nom) {
            EXPECT_EQ(sender, &scanner);
            log.push_back("folder " + Relative(nom));
            if (onFolder)
                onFolder(nom);
        };
    }

    std::string Relative(const std::string& path) const
    {
        const std::string prefix = temp.path() + "/";
        return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
    }

    // Runs a scan and gives its log.
    Log Scan()
    {
        log.clear();
        scanner.Execute();
        return log;
    }

    TempFolder temp;
    TScruteDossier scanner{nullptr};
    Log log;
    std::function<void(const std::string&)> onFile;   // extra work in OnFichier
    std::function<void(const std::string&)> onFolder; // extra work in OnDossier
};

TEST(ScruteDossier, StartsWithItsDefaults)
{
    TScruteDossier scanner(nullptr);
    EXPECT_EQ(scanner.Dossier, "/");
    EXPECT_EQ(scanner.Filtre, "*.*");
    EXPECT_TRUE(scanner.SousDossier);
    EXPECT_EQ(scanner.MaxPenetration, 10000);
    EXPECT_FALSE(scanner.OnFichier || scanner.OnDossier || scanner.OnExecute || scanner.OnFinExecute);
    EXPECT_FALSE(scanner.StopRequested);
    EXPECT_EQ(scanner.CurrentFile, "");
}

TEST(ScruteDossier, RunsWithNoEventAssigned)
{
    TempFolder temp;
    temp.file("a.jpg");
    temp.folder("sub");
    TScruteDossier scanner(nullptr);
    scanner.Dossier = temp.path();
    scanner.Execute();
    EXPECT_EQ(scanner.CurrentFile, "");
}

// --- What Filtre finds, in which order -------------------------------------

struct FiltreCase {
    const char* filtre;
    Log expected;
};

void PrintTo(const FiltreCase& c, std::ostream* os) { *os << "Filtre \"" << c.filtre << '"'; }

class FiltreTable : public ScanTest, public testing::WithParamInterface<FiltreCase> {};

TEST_P(FiltreTable, ReportsFilesByPatternThenWalksSubFolders)
{
    temp.file("b.tga");
    temp.file("a.JPG");
    temp.file("c.jpeg");
    temp.file("d.png");
    temp.folder("x.jpg");
    temp.file("x.jpg/inner.tga");
    scanner.Filtre = GetParam().filtre;
    EXPECT_EQ(Scan(), GetParam().expected);
    EXPECT_EQ(scanner.Filtre, GetParam().filtre);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FiltreTable,
    testing::Values(
        // patterns in the order given; a folder named x.jpg is walked, not reported
        FiltreCase{"*.jpg;*.jpeg;*.tga",
                   {"begin", "file a.JPG", "file c.jpeg", "file b.tga", "folder x.jpg", "file x.jpg/inner.tga", "end"}},
        FiltreCase{"*.tga;*.jpg;*.jpeg",
                   {"begin", "file b.tga", "file a.JPG", "file c.jpeg", "folder x.jpg", "file x.jpg/inner.tga", "end"}},
        // a file matching two patterns is reported once for each
        FiltreCase{"*.tga;b*", {"begin", "file b.tga", "file b.tga", "folder x.jpg", "file x.jpg/inner.tga", "end"}},
        // letter case is ignored
        FiltreCase{"A.jpg", {"begin", "file a.JPG", "folder x.jpg", "end"}},
        // an empty Filtre or empty pieces find nothing, folders are still walked
        FiltreCase{"", {"begin", "folder x.jpg", "end"}}, FiltreCase{";;", {"begin", "folder x.jpg", "end"}},
        FiltreCase{";*.png;;", {"begin", "file d.png", "folder x.jpg", "end"}},
        FiltreCase{"*.bmp", {"begin", "folder x.jpg", "end"}}));

TEST_F(ScanTest, SubtreeFollowsItsFolderAtOnce)
{
    temp.file("top.jpg");
    temp.folder("p");
    temp.file("p/p.jpg");
    temp.folder("p/deep");
    temp.file("p/deep/d.jpg");
    temp.folder("q");
    temp.file("q/q.jpg");
    const Log p = {"folder p", "file p/p.jpg", "folder p/deep", "file p/deep/d.jpg"};
    const Log q = {"folder q", "file q/q.jpg"};
    Log pThenQ = {"begin", "file top.jpg"};
    pThenQ.insert(pThenQ.end(), p.begin(), p.end());
    pThenQ.insert(pThenQ.end(), q.begin(), q.end());
    pThenQ.push_back("end");
    Log qThenP = {"begin", "file top.jpg"};
    qThenP.insert(qThenP.end(), q.begin(), q.end());
    qThenP.insert(qThenP.end(), p.begin(), p.end());
    qThenP.push_back("end");

    const Log got = Scan();
    EXPECT_TRUE(got == pThenQ || got == qThenP) << testing::PrintToString(got);
}

// The raw listing order of the file system is whatever its hashing gives;
// files and sub-folders come in the order a file manager shows them.
TEST_F(ScanTest, FilesAndSubFoldersComeInNameOrder)
{
    for (const char* name : {"IMG_10.jpg", "IMG_2.jpg", "img_1.JPG", "\xc3\xa9t\xc3\xa9.jpg", "Ecole.jpg", "z.tga"})
        temp.file(name);
    temp.folder("2019");
    for (const char* month : {"2019/03", "2019/01", "2019/10", "2019/2"}) {
        temp.folder(month);
        temp.file(std::string(month) + "/p.jpg");
    }
    scanner.Filtre = "*.jpg;*.tga";
    EXPECT_EQ(Scan(),
              (Log{"begin", "file Ecole.jpg", "file \xc3\xa9t\xc3\xa9.jpg", "file img_1.JPG", "file IMG_2.jpg",
                   "file IMG_10.jpg", "file z.tga", "folder 2019", "folder 2019/01", "file 2019/01/p.jpg",
                   "folder 2019/2", "file 2019/2/p.jpg", "folder 2019/03", "file 2019/03/p.jpg", "folder 2019/10",
                   "file 2019/10/p.jpg", "end"}));
}

// One read of a folder serves every pattern and its sub-folders: what a
// handler adds to a folder whose files are being reported waits for the next
// scan, while a folder not yet entered is read as it stands then.
TEST_F(ScanTest, EachFolderIsReadOnceAsItIsEntered)
{
    temp.file("a.jpg");
    temp.folder("s");
    scanner.Filtre = "*.jpg;*.tga";
    onFile = [this](const std::string& nom) {
        if (Relative(nom) != "a.jpg")
            return;
        temp.file("b.tga");
        temp.folder("t");
        temp.file("s/c.jpg");
    };
    EXPECT_EQ(Scan(), (Log{"begin", "file a.jpg", "folder s", "file s/c.jpg", "end"}));
    onFile = nullptr;
    EXPECT_EQ(Scan(), (Log{"begin", "file a.jpg", "file b.tga", "folder s", "file s/c.jpg", "folder t", "end"}));
}

TEST_F(ScanTest, TrailingSlashOfDossierIsIgnored)
{
    temp.folder("sub");
    temp.file("sub/a.jpg");
    temp.folder("sub/inner");
    temp.file("sub/inner/b.jpg");
    const Log expected = {"begin", "file sub/a.jpg", "folder sub/inner", "file sub/inner/b.jpg", "end"};
    for (const char* dossier : {"sub", "sub/"}) {
        scanner.Dossier = temp / dossier;
        EXPECT_EQ(Scan(), expected) << dossier;
    }
}

TEST(ScruteDossier, RootFolderFormsPathsWithOneSlash)
{
    // One listing of "/" only: no files asked for, no descent.
    TScruteDossier scanner(nullptr);
    scanner.Filtre = "";
    scanner.SousDossier = false;
    std::vector<std::string> folders;
    bool fileReported = false;
    scanner.OnDossier = [&](tk::TComponent*, std::string nom) { folders.push_back(nom); };
    scanner.OnFichier = [&](tk::TComponent*, std::string) { fileReported = true; };
    scanner.Execute();

    EXPECT_FALSE(fileReported);
    ASSERT_FALSE(folders.empty());
    for (const std::string& folder : folders) {
        EXPECT_EQ(folder.rfind('/'), 0u) << folder;
        EXPECT_GT(folder.size(), 1u);
    }
    struct stat tmp;
    if (lstat("/tmp", &tmp) == 0 && S_ISDIR(tmp.st_mode)) {
        EXPECT_NE(std::find(folders.begin(), folders.end(), "/tmp"), folders.end());
    }
}

TEST_F(ScanTest, HiddenOddlyNamedAndLinkedEntries)
{
    const std::string badName = "bad\xff\xfe.jpg"; // not valid UTF-8
    temp.file(".hidden.jpg");
    temp.file(badName);
    temp.folder(".hidden-folder");
    temp.file(".hidden-folder/in.jpg");
    temp.folder("real");
    temp.file("real/r.jpg");
    temp.link("file-link.jpg", temp / "real/r.jpg");
    temp.link("folder-link", temp / "real");
    temp.link("loop", temp.path());
    ASSERT_EQ(mkfifo((temp / "pipe.jpg").c_str(), 0644), 0);

    Log got = Scan();
    std::sort(got.begin(), got.end());
    Log expected = {
        "begin",
        "end",
        "file " + badName,
        "file .hidden-folder/in.jpg",
        "file .hidden.jpg",
        "file file-link.jpg",
        "file real/r.jpg",
        "folder .hidden-folder",
        "folder real",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
}

// --- How deep it goes -------------------------------------------------------

struct DepthCase {
    bool sousDossier;
    int maxPenetration;
    int deepestFileLevel;   // files reported from levels 0 to this
    int deepestFolderLevel; // folders announced from levels 1 to this
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << "SousDossier " << c.sousDossier << ", MaxPenetration " << c.maxPenetration;
}

class DepthTable : public ScanTest, public testing::WithParamInterface<DepthCase> {};

// A chain of folders d1/d2/d3/d4, one file on each of levels 0 to 4.
TEST_P(DepthTable, ListsLevelsUpToTheLimitAndAnnouncesOneMore)
{
    constexpr int levels = 4;
    std::string relative;
    std::vector<std::string> folderAt(levels + 1), fileAt(levels + 1);
    for (int level = 0; level <= levels; ++level) {
        if (level > 0) {
            relative += (level > 1 ? "/d" : "d") + std::to_string(level);
            temp.folder(relative);
            folderAt[level] = relative;
        }
        fileAt[level] = (relative.empty() ? "" : relative + "/") + "f" + std::to_string(level) + ".jpg";
        temp.file(fileAt[level]);
    }

    const DepthCase& c = GetParam();
    Log expected = {"begin"};
    for (int level = 0; level <= levels; ++level) {
        if (level > 0 && level <= c.deepestFolderLevel)
            expected.push_back("folder " + folderAt[level]);
        if (level <= c.deepestFileLevel)
            expected.push_back("file " + fileAt[level]);
    }
    expected.push_back("end");

    scanner.SousDossier = c.sousDossier;
    scanner.MaxPenetration = c.maxPenetration;
    EXPECT_EQ(Scan(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DepthTable,
                         testing::Values(DepthCase{false, 10000, 0, 1}, DepthCase{false, -1, 0, 1},
                                         DepthCase{false, 0, 0, 1}, DepthCase{true, 0, 0, 1}, DepthCase{true, 1, 1, 2},
                                         DepthCase{true, 2, 2, 3}, DepthCase{true, 3, 3, 4}, DepthCase{true, 4, 4, 4},
                                         DepthCase{true, 10000, 4, 4}, DepthCase{true, -1, 4, 4},
                                         DepthCase{true, -7, 4, 4}));

TEST(ScruteDossier, VeryDeepTreeIsWalkedToTheBottom)
{
    TempFolder temp;
    constexpr int depth = 2000;
    std::string folder = temp.path();
    for (int level = 1; level <= depth; ++level) {
        folder += "/d";
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << "level " << level;
    }
    const std::string bottom = folder + "/bottom.jpg";
    temp.file(bottom.substr(temp.path().size() + 1));

    TScruteDossier scanner(nullptr);
    scanner.Dossier = temp.path();
    scanner.MaxPenetration = -1;
    int folders = 0;
    std::vector<std::string> files;
    scanner.OnDossier = [&](tk::TComponent*, std::string) { ++folders; };
    scanner.OnFichier = [&](tk::TComponent*, std::string nom) { files.push_back(nom); };
    scanner.Execute();
    EXPECT_EQ(folders, depth);
    EXPECT_EQ(files, std::vector<std::string>{bottom});
}

// --- Settings read at the start, or at each folder --------------------------

TEST_F(ScanTest, ChangesDuringAScanWaitForTheNextOneExceptTheDepthLimit)
{
    temp.file("a.jpg");
    temp.folder("s");
    temp.file("s/b.jpg");
    temp.folder("s/t");
    temp.file("s/t/c.jpg");
    scanner.Filtre = "*.jpg";
    onFile = [this](const std::string&) {
        scanner.Filtre = "";
        scanner.SousDossier = false;
        scanner.Dossier = "/nowhere";
    };
    onFolder = [this](const std::string& nom) {
        if (Relative(nom) == "s/t")
            scanner.MaxPenetration = 1; // t is level 2: announced, not entered
    };
    EXPECT_EQ(Scan(), (Log{"begin", "file a.jpg", "folder s", "file s/b.jpg", "folder s/t", "end"}));
    EXPECT_EQ(Scan(), (Log{"begin", "end"}));
}

TEST_F(ScanTest, MissingOrUnreadableFoldersContributeNothing)
{
    temp.folder("locked");
    temp.file("locked/hidden-by-mode.jpg");
    temp.folder("open");
    temp.file("open/o.jpg");
    const bool modeDenies = geteuid() != 0; // root reads a folder whatever its mode
    if (modeDenies) {
        ASSERT_EQ(chmod((temp / "locked").c_str(), 0), 0);
    }
    Log got = Scan();
    chmod((temp / "locked").c_str(), 0755);
    std::sort(got.begin(), got.end());
    Log expected = {"begin", "end", "file open/o.jpg", "folder locked", "folder open"};
    if (!modeDenies)
        expected.insert(expected.begin() + 2, "file locked/hidden-by-mode.jpg");
    EXPECT_EQ(got, expected);

    scanner.Dossier = temp / "missing";
    EXPECT_EQ(Scan(), (Log{"begin", "end"}));
}

// --- CurrentFile ------------------------------------------------------------

TEST_F(ScanTest, CurrentFileIsTheFileBeingReportedAndStaysAfterTheScan)
{
    temp.folder("s");
    temp.file("s/a.jpg");
    temp.file("s/b.tga");
    scanner.Filtre = "*.jpg;*.tga";
    std::vector<std::string> names, folders;
    onFile = [&](const std::string&) {
        names.push_back(scanner.CurrentFileName());
        folders.push_back(scanner.CurrentFileFolder());
    };
    Scan();
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.tga"}));
    EXPECT_EQ(folders, (std::vector<std::string>{temp / "s/", temp / "s/"}));
    EXPECT_EQ(scanner.CurrentFile, temp / "s/b.tga");

    scanner.Filtre = "*.png"; // finds nothing, but the scan empties it first
    Scan();
    EXPECT_EQ(scanner.CurrentFile, "");
}

struct SplitCase {
    const char* currentFile;
    const char* name;
    const char* folder;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.currentFile << '"'; }

class CurrentFileSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(CurrentFileSplit, NameAndFolderMeetAtTheLastSlash)
{
    TScruteDossier scanner(nullptr);
    scanner.CurrentFile = GetParam().currentFile;
    EXPECT_EQ(scanner.CurrentFileName(), GetParam().name);
    EXPECT_EQ(scanner.CurrentFileFolder(), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentFileSplit,
                         testing::Values(SplitCase{"/a/b/c.jpg", "c.jpg", "/a/b/"}, SplitCase{"/c.jpg", "c.jpg", "/"},
                                         SplitCase{"/a/b:c.jpg", "b:c.jpg", "/a/"}, // ":" is an ordinary character here
                                         SplitCase{"c.jpg", "c.jpg", ""}, SplitCase{"", "", ""}));

// --- Stop requests ----------------------------------------------------------

struct StopCase {
    const char* where;
    Log expected;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << "stop " << c.where; }

class StopTable : public ScanTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopTable, NothingMoreIsReportedAndTheEndComesOnce)
{
    temp.file("a.jpg");
    temp.file("a.tga");
    temp.folder("s");
    temp.file("s/b.jpg");
    scanner.Filtre = "*.jpg;*.tga";
    const std::string where = GetParam().where;
    bool asked = false;
    auto stopOnce = [&] {
        if (!asked)
            scanner.StopRequested = true;
        asked = true;
    };
    // From a handler that takes the pump interval, also show whether the scan
    // pumps once more before it ends.
    auto stopAndMarkPump = [&] {
        if (!asked)
            BeforeNextEntry([this] { log.push_back("pump"); });
        stopOnce();
    };
    if (where == "in OnFichier")
        onFile = [&](const std::string&) { stopAndMarkPump(); };
    else if (where == "in OnDossier")
        onFolder = [&](const std::string&) { stopAndMarkPump(); };
    else if (where == "from the pump before the first file")
        scanner.OnExecute = [&](tk::TComponent*) {
            log.push_back("begin");
            AtNextPump(stopOnce);
        };
    else if (where == "from the pump after the first file")
        onFile = [&](const std::string&) { BeforeNextEntry(stopOnce); };
    EXPECT_EQ(Scan(), GetParam().expected);
    EXPECT_TRUE(scanner.StopRequested);
    QCoreApplication::processEvents(); // a marker the scan did not pump for

    // The request is cleared by the next scan, which runs to its end.
    EXPECT_EQ(Scan(), (Log{"begin", "file a.jpg", "file a.tga", "folder s", "file s/b.jpg", "end"}));
    QCoreApplication::processEvents(); // run what the second scan queued, while `asked` lives
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopTable,
    testing::Values(StopCase{"in OnFichier", {"begin", "file a.jpg", "end"}},
                    StopCase{"in OnDossier", {"begin", "file a.jpg", "file a.tga", "folder s", "pump", "end"}},
                    StopCase{"from the pump before the first file", {"begin", "end"}},
                    StopCase{"from the pump after the first file", {"begin", "file a.jpg", "end"}}));

// However short the entries, a scan pumps once it has run for its interval:
// a request queued meanwhile, a stop or a click in a window, is heard within
// that time. Each file's report here takes a millisecond.
TEST_F(ScanTest, AStopQueuedDuringTheScanIsHeardWithinThePumpInterval)
{
    for (int i = 0; i < 40; ++i)
        temp.file("f" + std::to_string(100 + i) + ".jpg");
    int reported = 0;
    onFile = [&](const std::string&) {
        if (++reported == 1)
            AtNextPump([this] { scanner.StopRequested = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const Log got = Scan();
    EXPECT_EQ(got.back(), "end");
    EXPECT_LE(reported, TScruteDossier::kPumpIntervalMs) << "files reported after the pump was due";
}

// A handler run by the pump of a scan asks it to stop and starts another.
class NestedScan : public ScanTest {
protected:
    void SetUp() override
    {
        temp.folder("old");
        temp.file("old/a.jpg");
        temp.file("old/b.tga");
        temp.folder("old/sub");
        temp.file("old/sub/c.jpg");
        temp.folder("new");
        temp.file("new/x.jpg");
        temp.file("new/y.tga");
        temp.folder("new/sub");
        temp.file("new/sub/z.jpg");
        scanner.Dossier = temp / "old";
        scanner.Filtre = "*.jpg;*.tga";
    }

    // During the report of old/a.jpg, queue a new scan of "new".
    void StartNewScanFromThePump(bool stopFirst)
    {
        onFile = [this, stopFirst](const std::string& nom) {
            if (Relative(nom) != "old/a.jpg")
                return;
            BeforeNextEntry([this, stopFirst] {
                if (stopFirst)
                    scanner.StopRequested = true;
                scanner.Dossier = temp / "new";
                scanner.Execute();
            });
        };
    }

    const Log newScan = {"begin", "file new/x.jpg", "file new/y.tga", "folder new/sub", "file new/sub/z.jpg", "end"};
};

TEST_F(NestedScan, StopThenNewScanEndsTheInterruptedOneForGood)
{
    StartNewScanFromThePump(true);
    Log expected = {"begin", "file old/a.jpg"};
    expected.insert(expected.end(), newScan.begin(), newScan.end());
    expected.push_back("end");
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(scanner.CurrentFile, temp / "new/sub/z.jpg");
}

TEST_F(NestedScan, NewScanWithoutStopLetsTheInterruptedOneGoOn)
{
    StartNewScanFromThePump(false);
    Log expected = {"begin", "file old/a.jpg"};
    expected.insert(expected.end(), newScan.begin(), newScan.end());
    expected.insert(expected.end(), {"file old/b.tga", "folder old/sub", "file old/sub/c.jpg", "end"});
    EXPECT_EQ(Scan(), expected);
}

TEST_F(NestedScan, StopDuringTheNewScanEndsBoth)
{
    StartNewScanFromThePump(true);
    onFolder = [this](const std::string& nom) {
        if (Relative(nom) == "new/sub")
            scanner.StopRequested = true;
    };
    Log expected = {"begin",          "file old/a.jpg", "begin", "file new/x.jpg",
                    "file new/y.tga", "folder new/sub", "end",   "end"};
    EXPECT_EQ(Scan(), expected);
}

} // namespace
