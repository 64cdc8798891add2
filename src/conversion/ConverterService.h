#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "conversion/ConverterLocation.h"

// The program's converters: one capacity (the processors it may run on) and
// one memory budget for every pool made on it, so that the batch run and the
// thumbnail view, converting at the same time, together run no more
// converters and take no more memory than one of them alone may; and the
// one converter program they all run. Each pool
// keeps its own jobs, order, pause and cancel; the service counts the
// converters under way in all of them and their memory, and offers the room
// that frees to every pool in turn.
class TConverterService : public QObject {
    Q_OBJECT
public:
    // How many converters may run at once.
    using CapacityRead = std::function<int()>;
    // The bytes the converters under way and the next one may take together
    // at this moment.
    using MemoryBudget = std::function<std::uint64_t()>;

    // As many converters as the processors this program may run on.
    static int DefaultCapacity();
    // The machine's available memory (its control groups' limits included)
    // less a margin for everything else: a sixteenth of its memory, at least
    // 256 MiB. With nothing known, no limit.
    static std::uint64_t MachineMemoryBudget();

    // The capacity is read again as a pool comes while no converter is
    // under way: the processors the program may use count from then on.
    // `program` is the converter every job made for the service runs.
    explicit TConverterService(CapacityRead capacity = DefaultCapacity, MemoryBudget budget = MachineMemoryBudget,
                               std::string program = ConverterLocation(), QObject* parent = nullptr);
    ~TConverterService() override;
    TConverterService(const TConverterService&) = delete;
    TConverterService& operator=(const TConverterService&) = delete;

    const std::string& Program() const { return program_; }
    int Capacity() const { return capacity_; }
    int InFlight() const { return inFlight_; }

    // Each pool made on the service: offered room, it starts what it may.
    class Member {
    public:
        virtual void Fill() = 0;

    protected:
        ~Member() = default;
    };

    // For the pools made on it.
    void Attach(Member& pool);
    // A pool that goes, its converters ended and given back: the room they
    // had goes to the others at the next turn of the event loop.
    void Detach(Member& pool);
    // As many converters under way as the capacity.
    bool Full() const { return inFlight_ >= capacity_; }
    // Whether a converter that may take `memory` bytes fits in the budget
    // beside those under way; alone, it always does, so that every job gets
    // its turn.
    bool Fits(std::uint64_t memory);
    void Take(std::uint64_t memory);
    void GiveBack(std::uint64_t memory);
    // Lets every pool start what it may, `asking` last: room that frees goes
    // to the others first, so that none waits for another's last job.
    void Offer(Member& asking);

private:
    // The budget as last read, read again once it is 100 ms old.
    std::uint64_t Budget();
    void OfferAll();

    const CapacityRead readCapacity_;
    const MemoryBudget readBudget_;
    const std::string program_;
    int capacity_ = 1;
    std::uint64_t budget_ = 0;
    std::optional<std::chrono::steady_clock::time_point> budgetReadAt_;
    int inFlight_ = 0;
    std::uint64_t reserved_ = 0;
    std::vector<Member*> pools_;
    bool offering_ = false;
    bool offerAgain_ = false;
};
