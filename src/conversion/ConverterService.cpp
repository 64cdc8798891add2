#include "conversion/ConverterService.h"

#include <algorithm>

#include "system/AvailableMemory.h"
#include "system/ProcessorCount.h"

namespace {

constexpr std::uint64_t kMinMargin = std::uint64_t(256) << 20;
// Reading the machine's memory takes a dozen files, more than starting a
// converter costs; what it tells changes little within this time.
constexpr auto kBudgetLifetime = std::chrono::milliseconds(100);

} // namespace

int TConverterService::DefaultCapacity() { return sys::UsableProcessorCount(); }

std::uint64_t TConverterService::MachineMemoryBudget()
{
    const std::optional<sys::MemoryRoom> room = sys::AvailableMemory();
    if (!room)
        return UINT64_MAX;
    const std::uint64_t margin = std::max(kMinMargin, room->total / 16);
    return room->available > margin ? room->available - margin : 0;
}

TConverterService::TConverterService(CapacityRead capacity, MemoryBudget budget, std::string program, QObject* parent)
    : QObject(parent), readCapacity_(std::move(capacity)), readBudget_(std::move(budget)), program_(std::move(program))
{
    capacity_ = std::max(readCapacity_(), 1);
}

TConverterService::~TConverterService() = default;

void TConverterService::Attach(Member& pool)
{
    if (inFlight_ == 0)
        capacity_ = std::max(readCapacity_(), 1);
    pools_.push_back(&pool);
}

void TConverterService::Detach(Member& pool)
{
    std::erase(pools_, &pool);
    if (!pools_.empty())
        QMetaObject::invokeMethod(this, &TConverterService::OfferAll, Qt::QueuedConnection);
}

bool TConverterService::Fits(std::uint64_t memory) { return inFlight_ == 0 || reserved_ + memory <= Budget(); }

void TConverterService::Take(std::uint64_t memory)
{
    ++inFlight_;
    reserved_ += memory;
}

void TConverterService::GiveBack(std::uint64_t memory)
{
    --inFlight_;
    reserved_ -= memory;
    // Room given back during an offer (a job that could not start) goes
    // round once more, to the pools that were offered none.
    if (offering_)
        offerAgain_ = true;
}

std::uint64_t TConverterService::Budget()
{
    const auto now = std::chrono::steady_clock::now();
    if (!budgetReadAt_ || now - *budgetReadAt_ >= kBudgetLifetime) {
        budget_ = readBudget_();
        budgetReadAt_ = now;
    }
    return budget_;
}

void TConverterService::Offer(Member& asking)
{
    // An offer under way (a pool's job may process events, or submit) goes
    // round once more; the pool that asks may always fill itself, so that
    // none waits on an offer further down the stack.
    if (offering_) {
        offerAgain_ = true;
        asking.Fill();
        return;
    }
    // The one asking goes last, this time and the next.
    if (const auto at = std::find(pools_.begin(), pools_.end(), &asking); at != pools_.end())
        std::rotate(at, at + 1, pools_.end());
    OfferAll();
}

void TConverterService::OfferAll()
{
    if (offering_) {
        offerAgain_ = true;
        return;
    }
    offering_ = true;
    do {
        offerAgain_ = false;
        // A pool may go while another fills (a done that ends a build).
        const std::vector<Member*> pools = pools_;
        for (Member* pool : pools)
            if (std::find(pools_.begin(), pools_.end(), pool) != pools_.end())
                pool->Fill();
    } while (offerAgain_);
    offering_ = false;
}
