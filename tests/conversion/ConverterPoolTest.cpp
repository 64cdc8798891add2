#include "conversion/ConverterPool.h"

#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "conversion/StandInConverter.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"

namespace {

using testing_support::ConverterGate;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteStandInScript;

// Jobs of a stand-in converter that notes its start and its end in a log
// and, between the two, waits at the gate of its job (when it has one),
// which the test opens.
class ConverterPoolTest : public testing::Test {
protected:
    ConverterPoolTest()
        : converter(WriteStandInScript(folder, "converter",
                                       "echo \"start $1\" >> '" + folder / "log" +
                                           "'\n"
                                           "[ -p \"$2\" ] && cat \"$2\" > /dev/null\n"
                                           "echo \"end $1\" >> '" +
                                           folder / "log" + "'"))
    {
    }

    // Job `id`, waiting at its own gate when gated; it writes `writes`.
    TConverterJob Job(int id, bool gated, std::vector<std::string> writes = {}, std::uint64_t memory = 1)
    {
        if (gated)
            gates.emplace(id, std::make_unique<ConverterGate>(folder, "gate" + std::to_string(id)));
        TConverterJob job;
        job.program = converter;
        job.arguments = TArgumentString().Setting(std::to_string(id)).Path(folder / ("gate" + std::to_string(id)));
        job.writes = std::move(writes);
        job.memoryNeed = memory;
        job.beforeStart = [this, id] {
            started.push_back(id);
            return TStartAnswer::Start();
        };
        job.done = [this, id](const TConverterRun& run) {
            EXPECT_TRUE(run.Succeeded()) << id << ": " << run.reason;
            ended.push_back(id);
            if (ended.size() >= endsAwaited)
                waiting.quit();
        };
        return job;
    }

    // Lets the converter of job `id` go on (it must have started) and
    // processes events until it has ended. Every converter started so far
    // has first noted its start: at idle priority on a busy machine, one
    // may be slow to, and would seem never to have run beside the others.
    void Release(int id)
    {
        WaitForStartsNoted();
        gates.at(id)->Release();
        WaitForEnds(ended.size() + 1);
    }
    void WaitForStartsNoted() const
    {
        const auto noted = [this] {
            const std::vector<std::string> lines = Lines();
            return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                       return line.starts_with("start");
                   })) >= started.size();
        };
        // A guard against a test that would hang, not a timing.
        for (int tries = 0; !noted(); ++tries) {
            if (tries == 12000) {
                ADD_FAILURE() << "a converter never noted its start";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void WaitForEnds(std::size_t count)
    {
        endsAwaited = count;
        if (ended.size() >= count)
            return;
        // A guard against a test that would hang, not a timing.
        QTimer::singleShot(60000, &waiting, [this] {
            ADD_FAILURE() << "no end came";
            waiting.quit();
        });
        waiting.exec();
    }

    // The largest number of converters the log shows running at once.
    int MostAtOnce() const
    {
        int now = 0, most = 0;
        for (const std::string& line : Lines())
            most = std::max(most, now += line.starts_with("start") ? 1 : -1);
        return most;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        if (::access((folder / "log").c_str(), F_OK) != 0)
            return lines; // no converter ran
        const std::string log = ReadText(folder / "log");
        for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(log.substr(at, end - at));
        return lines;
    }

    TempFolder folder;
    const std::string converter;
    std::map<int, std::unique_ptr<ConverterGate>> gates;
    std::vector<int> started, ended;
    std::size_t endsAwaited = 0;
    QEventLoop waiting;
};

TEST_F(ConverterPoolTest, RunsAsManyAtOnceAsItsCapacityAndNoMore)
{
    TConverterPool pool(3, [] { return UINT64_MAX; });
    for (int id = 0; id < 7; ++id)
        pool.Submit(Job(id, true));
    EXPECT_EQ(pool.InFlight(), 3);
    EXPECT_EQ(pool.Waiting(), 4u);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));

    // Each end starts the next job at once; the order of the ends is free.
    for (int id : {1, 0, 3, 2, 5, 4, 6}) {
        Release(id);
        EXPECT_EQ(pool.InFlight(), std::min<int>(3, 7 - static_cast<int>(ended.size())));
    }
    EXPECT_TRUE(pool.Idle());
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(MostAtOnce(), 3);
    EXPECT_EQ(Lines().size(), 14u);
}

TEST_F(ConverterPoolTest, PauseLetsThoseUnderWayEndAndStartsNoneUntilResumed)
{
    TConverterPool pool(2, [] { return UINT64_MAX; });
    for (int id = 0; id < 5; ++id)
        pool.Submit(Job(id, true));
    pool.SetPaused(true);
    Release(0);
    Release(1);
    EXPECT_EQ(pool.InFlight(), 0);
    EXPECT_EQ(pool.Waiting(), 3u);
    EXPECT_FALSE(pool.Idle());
    EXPECT_EQ(started, (std::vector<int>{0, 1}));

    pool.SetPaused(false);
    EXPECT_EQ(pool.InFlight(), 2);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    Release(2);
    Release(3);
    Release(4);
    EXPECT_TRUE(pool.Idle());
    EXPECT_EQ(MostAtOnce(), 2);
}

TEST_F(ConverterPoolTest, CancelStartsNothingMoreAndTellsWhenThoseUnderWayHaveEnded)
{
    TConverterPool pool(2, [] { return UINT64_MAX; });
    int idle = 0;
    QObject::connect(&pool, &TConverterPool::BecameIdle, [&] { ++idle; });
    for (int id = 0; id < 5; ++id)
        pool.Submit(Job(id, true));
    pool.Cancel();
    pool.Submit(Job(5, true));
    EXPECT_EQ(pool.Waiting(), 0u);
    EXPECT_EQ(pool.InFlight(), 2);
    EXPECT_FALSE(pool.Idle());
    EXPECT_EQ(idle, 0);

    gates.at(1)->Release();
    gates.at(0)->Release();
    pool.WaitUntilIdle();
    EXPECT_TRUE(pool.Idle());
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<int>{0, 1}));
}

TEST_F(ConverterPoolTest, JobsWhoseFilesMeetAreNeverUnderWayTogether)
{
    const std::string real = folder / "real";
    ASSERT_EQ(::mkdir(real.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(real.c_str(), (folder / "link").c_str()), 0);
    testing_support::WriteText(real + "/photo.jpg", "x");
    ASSERT_EQ(::link((real + "/photo.jpg").c_str(), (real + "/other name.jpg").c_str()), 0);
    struct Case {
        const char* first;
        const char* second;
        bool meet;
    };
    const Case cases[] = {
        {"real/a.jpg", "real/a.jpg", true},
        {"real/a.jpg", "real/A.JPG", true},              // one file where letter case is disregarded
        {"real/été.jpg", "real/ÉTÉ.jpg", true},          // beyond ASCII too
        {"link/b.jpg", "real/b.jpg", true},              // a folder reached through a link
        {"real/photo.jpg", "real/other name.jpg", true}, // two names of one file
        {"real/a.jpg", "real/b.jpg", false},
        {"real/a.jpg", "real/a.jpg.png", false},
    };
    int first = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        started.clear();
        ended.clear();
        const int second = first + 1, third = first + 2;
        TConverterPool pool(3, [] { return UINT64_MAX; });
        pool.Submit(Job(first, true, {folder / "real/unrelated.png", folder / c.first}));
        pool.Submit(Job(second, true, {folder / c.second}));
        pool.Submit(Job(third, true, {folder / "real/free.jpg"}));
        if (c.meet) {
            // The second waits for the first; the third goes past it.
            EXPECT_EQ(started, (std::vector<int>{first, third}));
            Release(first);
            EXPECT_EQ(started, (std::vector<int>{first, third, second}));
            Release(second);
        } else {
            EXPECT_EQ(started, (std::vector<int>{first, second, third}));
            Release(second);
            Release(first);
        }
        Release(third);
        EXPECT_TRUE(pool.Idle());
        first += 3;
    }
}

TEST_F(ConverterPoolTest, JobsOnOneFileKeepTheirOrder)
{
    // The second waits for the first on a.jpg; the third, on b.jpg, waits
    // behind the second though nothing under way writes b.jpg.
    TConverterPool pool(3, [] { return UINT64_MAX; });
    pool.Submit(Job(0, true, {folder / "a.jpg"}));
    pool.Submit(Job(1, true, {folder / "a.jpg", folder / "b.jpg"}));
    pool.Submit(Job(2, true, {folder / "b.jpg"}));
    pool.Submit(Job(3, true, {folder / "c.jpg"}));
    EXPECT_EQ(started, (std::vector<int>{0, 3}));
    Release(0);
    EXPECT_EQ(started, (std::vector<int>{0, 3, 1}));
    Release(1);
    EXPECT_EQ(started, (std::vector<int>{0, 3, 1, 2}));
    Release(2);
    Release(3);
}

TEST_F(ConverterPoolTest, MemoryBudgetLimitsHowManyRunAndOneTooLargeRunsAlone)
{
    struct Case {
        std::uint64_t budget;
        std::vector<std::uint64_t> needs;
        int mostAtOnce;
    };
    const Case cases[] = {
        {100, {60, 60, 60, 60}, 1},
        {100, {40, 40, 40, 40, 40}, 2},
        // More than the whole budget: alone, never stuck.
        {100, {30, 500, 30, 30}, 2},
        {100, {500, 500}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        ::unlink((folder / "log").c_str());
        started.clear();
        ended.clear();
        TConverterPool pool(3, [&] { return c.budget; });
        int most = 0;
        for (std::size_t id = 0; id < c.needs.size(); ++id) {
            TConverterJob job = Job(static_cast<int>(id), false, {}, c.needs[id]);
            job.beforeStart = [&] {
                most = std::max(most, pool.InFlight());
                return TStartAnswer::Start();
            };
            pool.Submit(std::move(job));
        }
        pool.WaitUntilIdle();
        EXPECT_EQ(ended.size(), c.needs.size());
        EXPECT_EQ(most, c.mostAtOnce);
        EXPECT_LE(MostAtOnce(), c.mostAtOnce);
    }
}

TEST_F(ConverterPoolTest, JobThatCannotStartEndsWithItsReason)
{
    TConverterPool pool(2, [] { return UINT64_MAX; });
    std::vector<TConverterRun> runs;
    TConverterJob refused = Job(0, false);
    refused.beforeStart = [] { return TStartAnswer::Refused("la copie de l'original a échoué"); };
    refused.done = [&](const TConverterRun& run) { runs.push_back(run); };
    pool.Submit(std::move(refused));
    TConverterJob missing = Job(1, false);
    missing.program = folder / "nconvert";
    missing.done = [&](const TConverterRun& run) { runs.push_back(run); };
    pool.Submit(std::move(missing));
    pool.WaitUntilIdle();

    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].started);
    EXPECT_EQ(runs[0].reason, "la copie de l'original a échoué");
    EXPECT_FALSE(runs[1].started);
    EXPECT_NE(runs[1].reason.find("ne démarre pas"), std::string::npos) << runs[1].reason;
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ConverterPoolTest, JobThatNeedsNoConverterEndsAsNotNeededAndNotAsAFailure)
{
    TConverterPool pool(2, [] { return UINT64_MAX; });
    std::vector<TConverterRun> runs;
    TConverterJob done = Job(0, false);
    done.beforeStart = [] { return TStartAnswer::NothingToConvert(); };
    done.done = [&](const TConverterRun& run) { runs.push_back(run); };
    pool.Submit(std::move(done));
    pool.WaitUntilIdle();

    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].needed);
    EXPECT_FALSE(runs[0].started);
    EXPECT_TRUE(runs[0].reason.empty()) << runs[0].reason;
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(pool.InFlight(), 0);
}

// A step of a job's start that waits for the disk (a backup's flushes) runs
// on a worker thread, which the test holds at a gate of its own.
class OffThreadStepTest : public ConverterPoolTest {
protected:
    // Job `id`, whose start first runs a step held at the gate; the step
    // answers `refusal`.
    TConverterJob SteppedJob(int id, std::string refusal = {})
    {
        TConverterJob job = Job(id, false);
        job.beforeStart = [this, id, refusal] {
            started.push_back(id);
            return TStartAnswer::Start([this, refusal] {
                stepThread = std::this_thread::get_id();
                gate.wait();
                stepReturned = true;
                return refusal;
            });
        };
        return job;
    }
    bool Ran(int id) const
    {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), "start " + std::to_string(id)) != lines.end();
    }

    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::thread::id stepThread;
    std::atomic<bool> stepReturned = false;
};

TEST_F(OffThreadStepTest, ItsConverterStartsOnlyOnceTheStepHasReturnedAndOthersGoOnMeanwhile)
{
    TConverterPool pool(2, [] { return UINT64_MAX; });
    pool.Submit(SteppedJob(0));
    pool.Submit(Job(1, false));
    // The step holds its job's place; the other job runs to its end.
    EXPECT_EQ(pool.InFlight(), 2);
    WaitForEnds(1);
    EXPECT_EQ(ended, (std::vector<int>{1}));
    EXPECT_FALSE(Ran(0));

    open.set_value();
    WaitForEnds(2);
    EXPECT_EQ(ended, (std::vector<int>{1, 0}));
    EXPECT_TRUE(Ran(0));
    EXPECT_NE(stepThread, std::this_thread::get_id());
    EXPECT_TRUE(pool.Idle());
}

TEST_F(OffThreadStepTest, AStepThatRefusesEndsTheJobWithItsReasonAndNoConverter)
{
    TConverterPool pool(1, [] { return UINT64_MAX; });
    std::vector<TConverterRun> runs;
    TConverterJob job = SteppedJob(0, "copie de l'original impossible : No space left on device");
    job.done = [&](const TConverterRun& run) { runs.push_back(run); };
    pool.Submit(std::move(job));
    pool.Submit(Job(1, false));
    open.set_value();
    WaitForEnds(1);

    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].started);
    EXPECT_TRUE(runs[0].needed);
    EXPECT_EQ(runs[0].reason, "copie de l'original impossible : No space left on device");
    EXPECT_FALSE(Ran(0));
    EXPECT_TRUE(Ran(1)) << "its place goes to the next job";
}

// As a converter under way at Cancel or at Pause ends as it would, a job
// whose step was under way goes on to its end: the step did its part.
TEST_F(OffThreadStepTest, CancelledOrPausedDuringTheStepTheJobGoesOnAndNothingAfterIt)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "paused");
        const int first = cancel ? 0 : 10;
        ended.clear();
        std::promise<void> reopened;
        open = std::move(reopened);
        gate = open.get_future().share();
        TConverterPool pool(2, [] { return UINT64_MAX; });
        pool.Submit(SteppedJob(first));
        pool.Submit(Job(first + 1, true));
        pool.Submit(Job(first + 2, false));
        if (cancel)
            pool.Cancel();
        else
            pool.SetPaused(true);
        open.set_value();
        WaitForEnds(1);
        EXPECT_EQ(ended, (std::vector<int>{first}));
        EXPECT_TRUE(Ran(first));
        Release(first + 1);
        EXPECT_FALSE(Ran(first + 2));
        EXPECT_EQ(pool.InFlight(), 0);
        pool.Cancel();
    }
}

TEST_F(OffThreadStepTest, APoolThatGoesWaitsForItsStepsFirst)
{
    std::thread opener;
    {
        TConverterPool pool(1, [] { return UINT64_MAX; });
        TConverterJob job = SteppedJob(0);
        job.done = [](const TConverterRun&) { ADD_FAILURE() << "the pool went before the job could end"; };
        pool.Submit(std::move(job));
        // Opened while the pool is going.
        opener = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            open.set_value();
        });
    }
    opener.join();
    EXPECT_TRUE(stepReturned);
    EXPECT_FALSE(Ran(0));
}

} // namespace

// ---- Pools on one converter service ---------------------------------------------

// Two pools on one service (the batch run's and the thumbnail view's, say)
// run together no more converters than its capacity; room that frees goes
// to the pool that waits for it rather than back to the one that had it,
// and each pool's pause and cancel are its own.
TEST_F(ConverterPoolTest, PoolsOnOneServiceShareItsCapacityAndTakeTheRoomThatFreesInTurn)
{
    TConverterService service([] { return 2; }, [] { return UINT64_MAX; });
    TConverterPool run(service), build(service);
    for (int id = 0; id < 4; ++id)
        run.Submit(Job(id, true));
    for (int id = 10; id < 13; ++id)
        build.Submit(Job(id, true));
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(build.InFlight(), 0);

    Release(0);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 10}));
    Release(10);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 10, 2}));

    // Paused, the run leaves the room it frees to the build; cancelled, it
    // drops only its own jobs.
    run.SetPaused(true);
    Release(1);
    Release(2);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 10, 2, 11, 12}));
    run.Cancel();
    EXPECT_FALSE(build.Cancelled());
    EXPECT_TRUE(run.Idle());
    Release(11);
    Release(12);
    EXPECT_TRUE(build.Idle());
    EXPECT_EQ(service.InFlight(), 0);
    EXPECT_EQ(MostAtOnce(), 2);
}

// The memory budget is one for the service: a job of another pool that
// would take it past the budget waits as one of the same pool would.
TEST_F(ConverterPoolTest, PoolsOnOneServiceShareItsMemoryBudget)
{
    TConverterService service([] { return 4; }, [] { return std::uint64_t(100); });
    TConverterPool run(service), build(service);
    run.Submit(Job(0, true, {}, 60));
    build.Submit(Job(10, true, {}, 60));
    build.Submit(Job(11, true, {}, 30));
    EXPECT_EQ(started, (std::vector<int>{0}));
    Release(0);
    EXPECT_EQ(started, (std::vector<int>{0, 10, 11}));
    Release(10);
    Release(11);
    EXPECT_EQ(MostAtOnce(), 2);
}

// A pool that goes with its converters under way (a build stopped as the
// program closes) gives their room to the others.
TEST_F(ConverterPoolTest, APoolThatGoesGivesItsRoomToTheOthers)
{
    TConverterService service([] { return 1; }, [] { return UINT64_MAX; });
    TConverterPool build(service);
    {
        TConverterPool run(service);
        run.Submit(Job(0, false));
        build.Submit(Job(10, false));
        EXPECT_EQ(started, (std::vector<int>{0}));
    }
    WaitForEnds(1);
    EXPECT_EQ(started, (std::vector<int>{0, 10}));
    EXPECT_EQ(MostAtOnce(), 1);
}
