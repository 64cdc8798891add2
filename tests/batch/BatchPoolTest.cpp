// The batch run with several conversions at once: a stand-in converter logs
// when each child starts and ends, and waits at a gate of its own (one FIFO
// per output name) until the test lets it end.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "BatchFixture.h"
#include "batch/BatchRun.h"
#include "batch/FenStatus.h"
#include "conversion/ConverterPool.h"
#include "support/StandInScript.h"
#include "support/TextFile.h"

namespace {

using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

constexpr int kAtOnce = 3;

// One line of the log: what happened to which output.
struct Event {
    std::string what; // "start", "end", "backup" (its backup existed at its start), "source"
    std::string output;
};

class BatchPool : public BatchFixture {
protected:
    void SetUp() override
    {
        BatchFixture::SetUp();
        capacity = kAtOnce;
        gates.folder("g");
        // $4 is the output, the last argument the source. A source named
        // "bad..." fails once let go.
        UseConverter(WriteStandInScript(
            tools, "logged",
            "out=\"$4\"; for src; do :; done\n"
            "name=$(basename \"$out\")\n"
            "echo \"start $name\" >> '" +
                log +
                "'\n"
                "[ -e \"$(dirname \"$src\")/Original_$(basename \"$src\")\" ] && echo \"backup $name\" >> '" +
                log +
                "'\n"
                "[ -e \"$src\" ] && echo \"source $name\" >> '" +
                log +
                "'\n"
                "[ -p '" +
                gates / "g/" + "'\"$name\" ] || mkfifo '" + gates / "g/" +
                "'\"$name\"\n"
                "timeout 30 cat '" +
                gates / "g/" +
                "'\"$name\" > /dev/null || exit 9\n"
                "case \"$src\" in *bad*) echo \"end $name\" >> '" +
                log +
                "'; echo 'cannot decode' >&2; exit 1;; esac\n"
                "printf x > \"$out\"\n"
                "echo \"end $name\" >> '" +
                log + "'\n"));
    }
    void TearDown() override { BatchFixture::TearDown(); }

    std::string Image(const std::string& name)
    {
        const std::string path = photos / name;
        std::ofstream(path) << "image " << name;
        List(photos.path(), name);
        return path;
    }
    std::vector<Event> Events() const
    {
        std::vector<Event> events;
        std::istringstream lines(::access(log.c_str(), F_OK) == 0 ? ReadText(log) : std::string());
        for (Event e; lines >> e.what >> e.output;)
            events.push_back(e);
        return events;
    }
    std::size_t Count(const std::string& what) const
    {
        const std::vector<Event> events = Events();
        return std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == what; });
    }
    // Lets the converter of one output end; false while it has not come to
    // its gate.
    bool Let(const std::string& output)
    {
        const std::string gate = gates / ("g/" + output);
        const int fd = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        ++let_[output];
        return true;
    }
    // A step that lets the converters not let yet end, once `started` have
    // started: those started by that moment, each as it comes to its gate
    // (those that start meanwhile wait for a later step).
    std::function<bool()> LetAllOnce(std::size_t started)
    {
        auto waiting = std::make_shared<std::optional<std::set<std::string>>>();
        return [this, started, waiting] {
            if (!*waiting) {
                if (Count("start") < started)
                    return false;
                std::map<std::string, int> notLet = let_;
                for (auto& [output, n] : notLet)
                    n = -n;
                for (const Event& e : Events())
                    notLet[e.output] += e.what == "start";
                waiting->emplace();
                for (const auto& [output, n] : notLet)
                    if (n > 0)
                        (*waiting)->insert(output);
            }
            std::erase_if(**waiting, [this](const std::string& output) { return Let(output); });
            return (*waiting)->empty();
        };
    }
    // The most conversions under way together, and whether one output was
    // ever written by two at once.
    std::pair<int, bool> MostAtOnce() const
    {
        int now = 0, most = 0;
        bool twice = false;
        std::map<std::string, int> byOutput;
        for (const Event& e : Events()) {
            if (e.what == "start") {
                most = std::max(most, ++now);
                twice |= ++byOutput[e.output] > 1;
            } else if (e.what == "end") {
                --now;
                --byOutput[e.output];
            }
        }
        return {most, twice};
    }

    TempFolder tools;
    TempFolder gates;
    const std::string log = tools / "log";
    std::map<std::string, int> let_; // times each output's converter was let go
};

TEST_F(BatchPool, RunsAsManyAtOnceAsItMayAndCountsEachEnd)
{
    settings.thumbnailsPass = false;
    for (int i = 1; i <= 7; ++i)
        Image("p" + std::to_string(i) + ".jpg");
    std::vector<std::pair<int, QString>> countsSeen;
    TraiterWith({
        [&] { return Count("start") == kAtOnce; },
        // Three under way, the fourth waits for a free place.
        [&] {
            EXPECT_EQ(Count("start"), std::size_t(kAtOnce));
            EXPECT_EQ(FStatus->Processed(), 0);
            return Let("p2.jpg");
        },
        [&] {
            // The window shows the counts it is told within 40 ms.
            if (FStatus->Processed() != 1 || Count("start") != 4 || FStatus->Label2->Caption() != DoneText(1))
                return false;
            countsSeen.push_back({FStatus->Processed(), FStatus->Label3->Caption()});
            return true;
        },
        LetAllOnce(4),
        [&] {
            if (FStatus->Processed() != 4 || FStatus->Label2->Caption() != DoneText(4))
                return false;
            countsSeen.push_back({FStatus->Processed(), FStatus->Label3->Caption()});
            return true;
        },
        LetAllOnce(7),
    });
    ASSERT_TRUE(AllStepsDone());
    EXPECT_EQ(MostAtOnce().first, kAtOnce);
    EXPECT_EQ(FStatus->Processed(), 7);
    EXPECT_EQ(countsSeen,
              (std::vector<std::pair<int, QString>>{{1, "Nombre d'image(s) restante(s) : 6"},
                                                    {4, "Nombre d'image(s) restante(s) : 3"}}));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(ReadText(photos / ("p" + std::to_string(i) + ".jpg")), "x");
}

TEST_F(BatchPool, PauseLetsTheRunningOnesEndAndStartsNoneUntilReprendre)
{
    settings.thumbnailsPass = false;
    for (int i = 1; i <= 6; ++i)
        Image("p" + std::to_string(i) + ".jpg");
    int turns = 0;
    TraiterWith({
        [&] {
            if (Count("start") != kAtOnce)
                return false;
            FStatus->Button2->Click(); // "Pause"
            return true;
        },
        LetAllOnce(kAtOnce),
        [&] {
            if (FStatus->Processed() != kAtOnce || ++turns < 20)
                return false;
            EXPECT_EQ(Count("start"), std::size_t(kAtOnce)) << "a conversion started during the pause";
            EXPECT_EQ(FStatus->Button2->Caption(), "Reprendre");
            FStatus->Button2->Click(); // "Reprendre"
            return true;
        },
        LetAllOnce(6),
    });
    ASSERT_TRUE(AllStepsDone());
    EXPECT_EQ(MostAtOnce().first, kAtOnce);
    EXPECT_EQ(FStatus->Processed(), 6);
}

TEST_F(BatchPool, AnnulerStartsNothingMoreAndTheRunEndsWithTheConversionsUnderWay)
{
    settings.backup = false;
    settings.large.format = TOutputFormat::Png;
    std::vector<std::string> sources;
    for (int i = 1; i <= 6; ++i)
        sources.push_back(Image("p" + std::to_string(i) + ".jpg"));
    TraiterWith({
        [&] {
            if (Count("start") != kAtOnce)
                return false;
            FStatus->Button1->Click(); // "Annuler"
            EXPECT_TRUE(mainWindow->Showing());
            EXPECT_FALSE(FStatus->Showing());
            EXPECT_TRUE(runGate.UnderWay());
            return true;
        },
        LetAllOnce(kAtOnce),
    });
    ASSERT_TRUE(AllStepsDone());
    EXPECT_FALSE(runGate.UnderWay());
    EXPECT_EQ(Count("start"), std::size_t(kAtOnce));
    // Each conversion under way ended whole, its source then removed; the
    // others were not touched.
    for (int i = 0; i < 6; ++i) {
        const std::string png = photos / ("p" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(Exists(sources[i]), i >= kAtOnce) << sources[i];
        EXPECT_EQ(Exists(png), i < kAtOnce) << png;
    }
    EXPECT_FALSE(Exists(photos / "thumbnail"));
}

// Each row's backup is there before its converter starts; a PNG row's
// source goes only once its own converter has ended well, and a row that
// fails keeps its source and loses the backup this run made.
TEST_F(BatchPool, EachRowsBackupComesBeforeItsConversionAndItsSourceGoesAfter)
{
    settings.large.format = TOutputFormat::Png;
    settings.thumbnailsPass = false;
    for (const char* name : {"a.jpg", "bad.jpg", "c.jpg", "d.jpg"})
        Image(name);
    TraiterWith({
        [&] {
            if (Count("start") != kAtOnce)
                return false;
            // The sources of the conversions under way are all still there.
            for (const char* name : {"a.jpg", "bad.jpg", "c.jpg"})
                EXPECT_TRUE(Exists(photos / name)) << name;
            return Let("c.png");
        },
        [&] {
            if (FStatus->Processed() != 1)
                return false;
            EXPECT_FALSE(Exists(photos / "c.jpg")) << "c's own conversion ended well";
            EXPECT_TRUE(Exists(photos / "a.jpg")) << "a's conversion is still under way";
            return true;
        },
        LetAllOnce(4),
    });
    ASSERT_TRUE(AllStepsDone());
    EXPECT_EQ(Count("backup"), 4u);
    EXPECT_EQ(Count("source"), 4u);
    EXPECT_EQ(Tree(photos.path()),
              (std::vector<std::string>{"Original_a.jpg", "Original_c.jpg", "Original_d.jpg", "a.png", "bad.jpg",
                                        "c.png", "d.png"}));
}

// Rows whose results meet: the later waits until the earlier has ended,
// and is then refused as the earlier wrote its file.
TEST_F(BatchPool, RowsWhoseOutputsMeetAreNeverUnderWayTogether)
{
    settings.backup = false;
    for (const char* name : {"a.jpeg", "a.tga", "b.jpg", "x.JPG", "x.jpg"})
        Image(name);
    std::vector<std::function<bool()>> steps;
    for (std::size_t started = 1; started <= 9; ++started)
        steps.push_back(LetAllOnce(started));
    TraiterWith(steps);
    const auto [most, twice] = MostAtOnce();
    EXPECT_FALSE(twice);
    EXPECT_LE(most, kAtOnce);
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains("a.tga (grande image) : une autre image de ce traitement vient d'écrire « a.jpg »"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("x.jpg (vignette) : une autre image de ce traitement vient d'écrire « TN-x.png »"))
        << errors[0].toStdString();
}

// Conversions that end in the reverse order of the rows: the box lists
// the failures in the order of the rows.
TEST_F(BatchPool, FailuresAreListedInTheOrderOfTheRows)
{
    settings.thumbnailsPass = false;
    settings.backup = false;
    for (const char* name : {"bad1.jpg", "bad2.jpg", "bad3.jpg"})
        Image(name);
    TraiterWith({
        [&] { return Count("start") == 3 && Let("bad3.jpg"); },
        [&] { return FStatus->Processed() == 1 && Let("bad2.jpg"); },
        [&] { return FStatus->Processed() == 2 && Let("bad1.jpg"); },
    });
    ASSERT_TRUE(AllStepsDone());
    const std::vector<QString> errors = ErrorTexts();
    ASSERT_EQ(errors.size(), 1u);
    const QStringList lines = errors[0].split('\n');
    ASSERT_EQ(lines.size(), 6) << errors[0].toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(lines[i + 2].startsWith(QString::fromStdString(photos / ("bad" + std::to_string(i) + ".jpg"))))
            << lines[i + 2].toStdString();
}

} // namespace
