#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "conversion/ArgumentString.h"
#include "conversion/ConverterChild.h"
#include "conversion/ConverterService.h"
#include "conversion/OffThreadSteps.h"
#include "conversion/PathClaims.h"
#include "conversion/StartAnswer.h"
#include "system/Descriptor.h"

// One conversion for the pool.
struct TConverterJob {
    std::string program; // the converter, by its exact path
    TArgumentString arguments;
    // Every file the conversion writes or removes. Two jobs whose files
    // meet (TPathClaims) are never under way together, and they start in
    // the order they were submitted.
    std::vector<std::string> writes;
    // Bytes the converter may take; when not given, estimated from the
    // arguments and the source's header as the job comes to start.
    std::optional<std::uint64_t> memoryNeed;
    // The source as this program reaches it, for that estimate, where the
    // arguments name it through a passed folder.
    std::string estimateSource;
    // Runs just before the converter starts (the backup copy of the image,
    // say). Refused, no converter starts, and done receives a run that did
    // not start, with the reason; nothing to convert, done receives a run
    // that was not needed. A start's step off the main thread holds the
    // job's place until it has returned; the converter then starts unless
    // the step refuses (as above), even if the pool was paused or cancelled
    // meanwhile: the job was under way. Without beforeStart, the converter
    // starts at once.
    std::function<TStartAnswer()> beforeStart;
    // Folders the converter reaches as sys::ChildProcess::PassedFolderPath(0),
    // (1), ..., once beforeStart has opened them; held until the job is done.
    std::shared_ptr<std::vector<sys::Descriptor>> passedFolders;
    // Called once the converter has ended (or could not start) with how it
    // went; never for a job that Cancel dropped. It may submit, pause or
    // cancel.
    std::function<void(const TConverterRun&)> done;
};

// Runs converters side by side on a converter service: as many at once as
// the service's capacity, and never more than its memory budget allows,
// counting each converter under way (this pool's and the other pools' of
// the service) at its estimate; a job that needs more than the budget runs
// alone, so every job gets its turn. A job that does not fit waits, and the
// jobs after it wait behind it. Each converter's end arrives as an event of
// the event loop; nothing polls.
//
// The owner keeps its own order (of rows, of counts): completions come as
// the converters end.
class TConverterPool : public QObject, private TConverterService::Member {
    Q_OBJECT
public:
    using MemoryBudget = TConverterService::MemoryBudget;

    // On the program's converters, shared with the other pools made on them.
    explicit TConverterPool(TConverterService& service, QObject* parent = nullptr);
    // On converters of its own: `capacity` at once within `budget`.
    explicit TConverterPool(int capacity = TConverterService::DefaultCapacity(),
                            MemoryBudget budget = TConverterService::MachineMemoryBudget, QObject* parent = nullptr);
    // Waits for the converters still under way, without calling their done.
    ~TConverterPool() override;

    void Submit(TConverterJob job);
    // Paused, no job begins; those under way (a job whose step off the main
    // thread runs among them) go on to their end. Resuming fills the pool
    // again.
    void SetPaused(bool paused);
    // Drops every job that has not begun and begins none from now on
    // (Submit does nothing any more); the jobs under way end as they would.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

    int Capacity() const { return service_.Capacity(); }
    // This pool's converters under way.
    int InFlight() const { return static_cast<int>(running_.size()); }
    std::size_t Waiting() const { return waiting_.size(); }
    // Nothing under way and nothing left to start (paused with jobs left is
    // not idle).
    bool Idle() const { return running_.empty() && waiting_.empty(); }
    // Processes events until Idle. When no event loop can run any more (the
    // program is ending), it cancels and waits for the converters under way
    // without processing anything. Returns at once when Idle.
    void WaitUntilIdle();

signals:
    // Whenever the last converter under way has ended and nothing is left
    // to start.
    void BecameIdle();

private:
    struct Queued {
        TConverterJob job;
        std::optional<TPathClaims::Keys> keys; // taken when it first comes up
    };
    struct Running {
        TConverterJob job;
        TPathClaims::Keys keys;
        std::uint64_t memory = 0;
        std::uint64_t serial = 0; // tells a step's answer whose it is
        bool stepUnderWay = false;
        std::unique_ptr<TConverterChild> child; // none while its beforeStart or step runs
    };

    // Starts what may start now, in order, as the service offers room.
    void Fill() override;
    bool StartNext();
    void Start(Queued next);
    // The job's step off the main thread has returned.
    void Prepared(std::uint64_t serial, std::string refusal);
    void Launch(std::list<Running>::iterator entry);
    TConverterJob GiveBack(std::list<Running>::iterator entry);
    void Ended(TConverterChild* child);
    void Finish(TConverterJob& job, const TConverterRun& run);
    void CheckIdle();

    const std::unique_ptr<TConverterService> ownService_; // for a pool on converters of its own
    TConverterService& service_;
    std::deque<Queued> waiting_;
    std::list<Running> running_;
    TPathClaims claims_;
    std::uint64_t nextSerial_ = 0;
    bool paused_ = false;
    bool cancelled_ = false;
    bool busy_ = false; // something was submitted since the last BecameIdle
    bool filling_ = false;
    bool fillAgain_ = false;
    // Last: the steps still running are waited for before anything else of
    // the pool goes.
    TOffThreadSteps steps_{*this};
};
