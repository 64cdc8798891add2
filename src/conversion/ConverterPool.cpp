#include "conversion/ConverterPool.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEventLoop>

#include "conversion/MemoryNeed.h"

TConverterPool::TConverterPool(TConverterService& service, QObject* parent) : QObject(parent), service_(service)
{
    service_.Attach(*this);
}

TConverterPool::TConverterPool(int capacity, MemoryBudget budget, QObject* parent)
    : QObject(parent),
      ownService_(std::make_unique<TConverterService>([capacity] { return capacity; }, std::move(budget))),
      service_(*ownService_)
{
    service_.Attach(*this);
}

TConverterPool::~TConverterPool()
{
    steps_.WaitForAll();
    // Each child waits for its converter as it goes.
    for (Running& running : running_) {
        running.child.reset();
        service_.GiveBack(running.memory);
    }
    running_.clear();
    service_.Detach(*this);
}

void TConverterPool::Submit(TConverterJob job)
{
    if (cancelled_)
        return;
    waiting_.push_back({std::move(job), std::nullopt});
    busy_ = true;
    service_.Offer(*this);
}

void TConverterPool::SetPaused(bool paused)
{
    paused_ = paused;
    service_.Offer(*this);
}

void TConverterPool::Cancel()
{
    cancelled_ = true;
    waiting_.clear();
    CheckIdle();
}

void TConverterPool::Fill()
{
    // A job's beforeStart or done may process events, or submit: the fill
    // under way then goes round once more rather than start a second one.
    if (filling_) {
        fillAgain_ = true;
        return;
    }
    filling_ = true;
    do {
        fillAgain_ = false;
        while (StartNext()) {}
    } while (fillAgain_);
    filling_ = false;
    CheckIdle();
}

bool TConverterPool::StartNext()
{
    if (paused_ || cancelled_ || service_.Full())
        return false;
    // The files of the jobs passed over: a later job that meets one of
    // them waits too, so jobs on one file keep their order.
    TPathClaims passed;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (!it->keys)
            it->keys = TPathClaims::KeysOf(it->job.writes);
        if (claims_.Meets(*it->keys) || passed.Meets(*it->keys)) {
            passed.Claim(*it->keys);
            continue;
        }
        if (!it->job.memoryNeed) {
            std::vector<std::string> arguments = it->job.arguments.Arguments();
            if (!it->job.estimateSource.empty() && !arguments.empty())
                arguments.back() = it->job.estimateSource;
            it->job.memoryNeed = MemoryNeedOf(arguments);
        }
        // The first job that may start and does not fit holds back those
        // after it, so a large one is not passed over for ever; alone it
        // always starts.
        if (!service_.Fits(*it->job.memoryNeed))
            return false;
        Queued next = std::move(*it);
        waiting_.erase(it);
        Start(std::move(next));
        return true;
    }
    return false;
}

void TConverterPool::Start(Queued next)
{
    // Its files and memory are taken before beforeStart runs, which may
    // process events.
    Running& running = running_.emplace_back();
    running.job = std::move(next.job);
    running.keys = std::move(*next.keys);
    running.memory = *running.job.memoryNeed;
    running.serial = nextSerial_++;
    claims_.Claim(running.keys);
    service_.Take(running.memory);
    const auto entry = std::prev(running_.end());

    TStartAnswer answer = running.job.beforeStart ? running.job.beforeStart() : TStartAnswer::Start();
    switch (answer.kind()) {
    case TStartAnswer::Kind::Refused: {
        TConverterJob job = GiveBack(entry);
        Finish(job, TConverterRun{false, -1, answer.reason()});
        return;
    }
    case TStartAnswer::Kind::NothingToConvert: {
        TConverterJob job = GiveBack(entry);
        TConverterRun notNeeded;
        notNeeded.needed = false;
        Finish(job, notNeeded);
        return;
    }
    case TStartAnswer::Kind::Start:
        break;
    }
    if (TStartAnswer::OffThreadStep step = answer.TakeStep()) {
        entry->stepUnderWay = true;
        steps_.Run(std::move(step),
                   [this, serial = entry->serial](std::string refusal) { Prepared(serial, std::move(refusal)); });
        return;
    }
    Launch(entry);
}

void TConverterPool::Prepared(std::uint64_t serial, std::string refusal)
{
    const auto entry =
        std::find_if(running_.begin(), running_.end(), [serial](const Running& r) { return r.serial == serial; });
    if (entry == running_.end())
        return; // dropped as no event loop could run any more
    entry->stepUnderWay = false;
    if (!refusal.empty()) {
        TConverterJob job = GiveBack(entry);
        Finish(job, TConverterRun{false, -1, std::move(refusal)});
    } else {
        // Paused or cancelled meanwhile, it starts all the same: it was
        // under way, and its steps have done their part of its work.
        Launch(entry);
    }
    service_.Offer(*this);
}

void TConverterPool::Launch(std::list<Running>::iterator entry)
{
    entry->child = std::make_unique<TConverterChild>(this);
    TConverterChild* child = entry->child.get();
    std::vector<int> passedFolders;
    if (entry->job.passedFolders)
        for (const sys::Descriptor& folder : *entry->job.passedFolders)
            passedFolders.push_back(folder.fd());
    if (!child->Start(entry->job.program, entry->job.arguments.Arguments(), std::move(passedFolders))) {
        const TConverterRun run = child->Result();
        TConverterJob job = GiveBack(entry);
        Finish(job, run);
        return;
    }
    connect(child, &TConverterChild::Ended, this, [this, child] { Ended(child); });
}

TConverterJob TConverterPool::GiveBack(std::list<Running>::iterator entry)
{
    claims_.Release(entry->keys);
    service_.GiveBack(entry->memory);
    TConverterJob job = std::move(entry->job);
    running_.erase(entry);
    return job;
}

void TConverterPool::Ended(TConverterChild* child)
{
    auto it =
        std::find_if(running_.begin(), running_.end(), [child](const Running& r) { return r.child.get() == child; });
    if (it == running_.end())
        return;
    const TConverterRun run = child->Result();
    // The child is inside its own signal: it goes once that has returned.
    it->child.release()->deleteLater();
    TConverterJob job = GiveBack(it);
    Finish(job, run);
    service_.Offer(*this);
}

void TConverterPool::Finish(TConverterJob& job, const TConverterRun& run)
{
    if (job.done)
        job.done(run);
}

void TConverterPool::CheckIdle()
{
    if (busy_ && Idle()) {
        busy_ = false;
        emit BecameIdle();
    }
}

void TConverterPool::WaitUntilIdle()
{
    while (!Idle()) {
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            connect(this, &TConverterPool::BecameIdle, &loop, &QEventLoop::quit);
            loop.exec();
            if (Idle())
                return;
        }
        // No event loop runs any more (a local loop returns at once once
        // the program is ending): nothing more starts, and each converter
        // under way is waited for in turn; a job whose step off the main
        // thread was under way is dropped once that has returned. (A job
        // whose beforeStart is itself waiting has no converter yet; it ends
        // with that wait.)
        Cancel();
        const auto withChild = [this] {
            return std::find_if(running_.begin(), running_.end(), [](const Running& r) { return r.child != nullptr; });
        };
        for (auto it = withChild(); it != running_.end(); it = withChild())
            it->child->WaitForEnd();
        steps_.WaitForAll();
        std::erase_if(running_, [this](const Running& r) {
            if (!r.stepUnderWay)
                return false;
            claims_.Release(r.keys);
            service_.GiveBack(r.memory);
            return true;
        });
        return;
    }
}
