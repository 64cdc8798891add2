#include "batch/BatchRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include <QEventLoop>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include "batch/BackupCopy.h"
#include "batch/EarlierWork.h"
#include "batch/OutputGuard.h"
#include "batch/RowHold.h"
#include "batch/RunOutputs.h"
#include "conversion/ConverterPool.h"
#include "conversion/ConverterReason.h"
#include "system/AsciiCase.h"
#include "system/ChildProcess.h"
#include "system/FlushFolder.h"
#include "system/FolderBeneath.h"
#include "system/FolderListing.h"
#include "system/PathParts.h"
#include "system/RealFolder.h"
#include "system/WholeFile.h"
#include "toolkit/Application.h"

namespace {

// A converter that reported success has left a whole file at `at` (a path
// through the folder's descriptor): a regular file that is not empty.
// Empty when it has; otherwise what is wrong, naming the file as `shown`.
std::string ResultFault(const std::string& at, const std::string& shown)
{
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        return {};
    return "le convertisseur n'a écrit aucun fichier " + shown;
}

std::optional<TArgumentString> ArgumentsFor(const TPassSettings& settings, const std::string& output,
                                            const std::string& source)
{
    if (settings.format == TOutputFormat::Jpeg)
        return JpegArgumentString(output, settings.size, settings.quality, source, settings.choices);
    if (settings.format == TOutputFormat::Png)
        return PngArgumentString(output, settings.size, settings.colours, settings.compressionLevel, source,
                                 settings.choices);
    return std::nullopt;
}

const char* ExtensionOf(TOutputFormat format) { return format == TOutputFormat::Png ? ".png" : ".jpg"; }

// Why the row's "thumbnail" folder cannot receive its thumbnail, from the
// error of opening it as a real folder.
std::string ThumbnailFolderFault(int error)
{
    if (error == ELOOP)
        return std::string("« ") + kThumbnailFolderName + " » est un lien symbolique, pas un dossier";
    if (error == ENOTDIR)
        return std::string("« ") + kThumbnailFolderName + " » n'est pas un dossier";
    return std::string("dossier « ") + kThumbnailFolderName + " » inaccessible : " + std::strerror(error);
}

} // namespace

// One row's steps in one pass, from its converter's start to its end.
struct TBatchRun::RowWork {
    TRowHold hold;
    TBackupCopy backup;
    enum class Found { Work, Done, SourceLeftToRemove } found = Found::Work;
    // Why the row's steps stopped before its converter could start.
    std::string refusal;

    TStartAnswer Refuse(std::string why)
    {
        refusal = std::move(why);
        return TStartAnswer::Refused(refusal);
    }
    // What the pool is told once the row's own steps have gone through.
    TStartAnswer Answer() const
    {
        if (!refusal.empty())
            return TStartAnswer::Refused(refusal);
        return found == Found::Work ? TStartAnswer::Start() : TStartAnswer::NothingToConvert();
    }
};

struct TBatchRun::Failure {
    TPass pass;
    std::size_t row;
    std::string path;
    std::string reason;
    // Row by row, each row's passes in turn: the order of the lines.
    auto operator<=>(const Failure& other) const { return std::tie(row, pass) <=> std::tie(other.row, other.pass); }
};

TBatchRun::TBatchRun(std::vector<TBatchRow> rows, std::string root, TRunSettings settings,
                     TConverterService& converters)
    : rows_(std::move(rows)),
      root_(std::move(root)),
      request_(std::move(settings)),
      converters_(converters),
      total_(static_cast<int>(rows_.size())),
      folderList_(MakeFolderList(rows_)),
      alreadyDone_(rows_.size(), 0),
      passesEnded_(rows_.size(), 0)
{
    for (const TBatchRow& row : rows_)
        readName_.push_back(row.FileName);
    if (request_.largeImagesPass)
        passes_.push_back(TPass::LargeImages);
    if (request_.thumbnailsPass)
        passes_.push_back(TPass::Thumbnails);
}

TBatchRun::~TBatchRun() = default;

void TBatchRun::Start(bool paused)
{
    started_ = std::chrono::steady_clock::now();
    paused_ = paused;
    NextPass();
}

void TBatchRun::SetPaused(bool paused)
{
    paused_ = paused;
    if (pool_)
        pool_->SetPaused(paused);
}

void TBatchRun::Cancel()
{
    cancelled_ = true;
    if (pool_)
        pool_->Cancel();
    // A pass with nothing under way ends at once, at the next turn of the
    // event loop.
    QMetaObject::invokeMethod(this, &TBatchRun::PassIdle, Qt::QueuedConnection);
}

// Cancelled, or the program is ending (the main window was closed, by a
// terminate signal say): the run stops as "Annuler" stops it, rather than go
// on converting with no window left.
bool TBatchRun::Stopping() const
{
    const tk::TApplication* application = tk::Application();
    return cancelled_ || (application && application->Terminated());
}

// Each pass hands every row to a pool of converters, which runs as many at
// once as it may; a row's own steps come just before its converter starts
// (its folder reached from the root, its image held against other
// instances, what an earlier run did looked up, the checks, the backup) and
// once it has ended (the result checked, a PNG's source removed, the
// counts). Pass 2 begins once every conversion of pass 1 has ended, and
// reads what pass 1 left for each row.
void TBatchRun::NextPass()
{
    if (Stopping() || nextPass_ == passes_.size()) {
        End(!Stopping());
        return;
    }
    pass_ = passes_[nextPass_++];
    processed_ = 0;
    emit PassBegun(pass_, total_);
    if (pass_ == TPass::Thumbnails)
        MakeThumbnailFolders();
    FindLeftovers();
    std::vector<std::string> reads;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        reads.push_back(rows_[i].Folder + readName_[i]);
    guard_ = std::make_unique<TOutputGuard>(reads);
    pool_ = std::make_unique<TConverterPool>(converters_);
    pool_->SetPaused(paused_);
    // Queued: the pool may become idle inside a Submit (every row refused at
    // once), and goes only once that has returned.
    connect(pool_.get(), &TConverterPool::BecameIdle, this, &TBatchRun::PassIdle, Qt::QueuedConnection);
    for (std::size_t i = 0; i < rows_.size() && !pool_->Cancelled(); ++i)
        pool_->Submit(pass_ == TPass::LargeImages ? LargeImageJob(i) : ThumbnailJob(i));
    QMetaObject::invokeMethod(this, &TBatchRun::PassIdle, Qt::QueuedConnection);
}

void TBatchRun::PassIdle()
{
    if (ended_ || !pool_ || !pool_->Idle())
        return;
    if (Stopping()) {
        End(false);
        return;
    }
    // Paused with rows left: the pool is not idle, and waits for "Reprendre".
    emit PassEnded(pass_);
    NextPass();
}

void TBatchRun::End(bool completed)
{
    if (ended_)
        return;
    ended_ = true;
    MakeOutcome(completed);
    emit RunEnded();
}

void TBatchRun::Exec()
{
    if (!ended_) {
        QEventLoop loop;
        connect(this, &TBatchRun::RunEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (ended_)
        return;
    // No event loop runs any more (a local loop returns at once once the
    // program is ending): nothing more starts, and each converter under way
    // is waited for in turn.
    cancelled_ = true;
    if (pool_)
        pool_->WaitUntilIdle();
    End(false);
}

void TBatchRun::RowEnded(std::size_t index, const RowWork& work, std::string failure)
{
    ++passesEnded_[index];
    if (work.found == RowWork::Found::Done)
        ++alreadyDone_[index];
    else if (work.hold.HeldElsewhere())
        heldElsewhere_.insert(index);
    else if (!failure.empty())
        failures_.push_back({pass_, index, rows_[index].Folder + readName_[index], std::move(failure)});
    // An image that ends after "Annuler" is not counted; the window is
    // gone already.
    if (Stopping()) {
        pool_->Cancel();
        return;
    }
    ++processed_;
    emit ImageEnded(pass_, processed_, total_ - processed_);
}

TConverterJob TBatchRun::LargeImageJob(std::size_t index)
{
    const TBatchRow& row = rows_[index];
    const TPassSettings& settings = request_.large;
    const std::string outputName = LargeImageOutput(row.FileName, settings.format);
    const std::string passed = sys::ChildProcess::PassedFolderPath();

    TConverterJob job;
    job.program = converters_.Program();
    // The converter reaches the image's folder through the descriptor the
    // row opens just before it starts. A result of another name must be a
    // new file: nothing that appears there meanwhile is replaced.
    job.arguments = *ArgumentsFor(settings, passed + outputName, passed + row.FileName);
    job.arguments.OptionsBeforeSource(outputName == row.FileName ? " -mark large " : " -new -mark large ");
    job.estimateSource = row.Folder + row.FileName;
    job.writes = {row.Folder + outputName};
    if (request_.backup)
        job.writes.push_back(row.Folder + request_.backupPrefix + row.FileName);
    if (RemovesSource(row.FileName, settings.format))
        job.writes.push_back(row.Folder + row.FileName);
    job.passedFolders = std::make_shared<std::vector<sys::Descriptor>>();
    const auto work = std::make_shared<RowWork>();
    job.beforeStart = [this, index, work, folders = job.passedFolders] {
        TStartAnswer answer = StartLargeImage(index, work);
        folders->push_back(sys::Descriptor(::fcntl(work->hold.Folder(), F_DUPFD_CLOEXEC, 0)));
        return answer;
    };
    job.done = [this, index, work](const TConverterRun& run) {
        std::string failure = FinishLargeImage(index, *work, run.Succeeded(), run.reason);
        RowEnded(index, *work, std::move(failure));
    };
    return job;
}

// The row's steps up to its conversion; the backup, which waits for the
// disk, is made off the main thread, the converter starting once it stands.
TStartAnswer TBatchRun::StartLargeImage(std::size_t index, const std::shared_ptr<RowWork>& work)
{
    const TBatchRow& row = rows_[index];
    const std::string outputName = LargeImageOutput(row.FileName, request_.large.format);
    const std::string backupName = request_.backupPrefix + row.FileName;
    const bool removesSource = RemovesSource(row.FileName, request_.large.format);
    if (std::string fault = work->hold.Reach(root_, row.Folder); !fault.empty())
        return work->Refuse(std::move(fault));
    if (std::string fault = work->hold.Hold(row.FileName); !fault.empty())
        return work->Refuse(std::move(fault));
    const std::string source = work->hold.At(row.FileName);
    switch (LargeImageWorkFor(source, work->hold.Held(), work->hold.At(outputName), removesSource)) {
    case TLargeImageWork::Done:
        work->found = RowWork::Found::Done;
        return work->Answer();
    case TLargeImageWork::SourceLeftToRemove:
        // The result is whole; once the backup is known to hold the
        // original, the source goes, as the interrupted run would have done.
        work->found = RowWork::Found::SourceLeftToRemove;
        if (request_.backup)
            work->refusal = work->backup.Make(source, work->hold.At(""), backupName);
        return work->Answer();
    case TLargeImageWork::ToDo:
        break;
    }
    RemoveLeftovers(row.Folder, work->hold.Folder(), {outputName, backupName});
    if (std::string refusal = guard_->Refusal(index, work->hold.At(outputName), true); !refusal.empty())
        return work->Refuse(std::move(refusal));
    if (!request_.backup)
        return work->Answer();
    // The step touches only the row's own backup, which nothing else uses
    // until the pool hands the row back.
    return TStartAnswer::Start([work, source, folder = work->hold.At(""), backupName] {
        work->refusal = work->backup.Make(source, folder, backupName);
        return work->refusal;
    });
}

std::string TBatchRun::FinishLargeImage(std::size_t index, RowWork& work, bool succeeded, const std::string& reason)
{
    const std::string outputName = LargeImageOutput(rows_[index].FileName, request_.large.format);
    if (!work.refusal.empty())
        return work.refusal;
    switch (work.found) {
    case RowWork::Found::Done:
        return {};
    case RowWork::Found::SourceLeftToRemove:
        return RemoveReplacedSource(index, work, outputName);
    case RowWork::Found::Work:
        break;
    }
    std::string failure = succeeded ? ResultFault(work.hold.At(outputName), rows_[index].Folder + outputName)
                                    : FrenchConverterReason(reason, {rows_[index].Folder});
    if (!failure.empty()) {
        // The converter writes whole or not at all: the source is as it
        // was, and holds the original the backup would keep.
        work.backup.Undo();
        return failure;
    }
    guard_->Written(work.hold.At(outputName));
    if (RemovesSource(rows_[index].FileName, request_.large.format))
        return RemoveReplacedSource(index, work, outputName);
    return {};
}

// The PNG is whole and on the disk: its source may go, if it is still the
// file that was converted.
std::string TBatchRun::RemoveReplacedSource(std::size_t index, RowWork& work, const std::string& outputName)
{
    const std::string& name = rows_[index].FileName;
    if (!work.hold.Unchanged(name))
        return "« " + outputName + " » est écrit, mais « " + name + " » a changé depuis : il est gardé";
    const std::optional<TFileId> id = FileIdOf(work.hold.At(name));
    if (::unlinkat(work.hold.Folder(), name.c_str(), 0) != 0)
        return "« " + outputName + " » est écrit, mais l'original n'a pas pu être supprimé : " + std::strerror(errno);
    // Should the removal not reach the disk, the source is back after a
    // power cut beside its whole PNG, and the next run removes it again.
    (void)sys::FlushFolder(work.hold.Folder());
    readName_[index] = outputName;
    guard_->SourceRemoved(index, id);
    return {};
}

void TBatchRun::MakeThumbnailFolders()
{
    // One level only, in every folder that holds a listed image; a folder
    // that is there already is used as it is, once it proves a real folder.
    for (const std::string& folder : folderList_) {
        const sys::Descriptor at = root_.Open(folder);
        if (at.fd() < 0)
            continue; // each row of the folder says why
        if (::mkdirat(at.fd(), kThumbnailFolderName, 0777) == 0)
            // Its name on the disk before the thumbnails written into it.
            (void)sys::FlushFolder(at.fd());
        else if (errno != EEXIST)
            thumbnailFolderFaults_[folder] = std::string("impossible de créer le dossier « ") + kThumbnailFolderName +
                " » : " + std::strerror(errno);
    }
}

void TBatchRun::FindLeftovers()
{
    leftovers_.clear();
    for (const std::string& folder : folderList_) {
        const sys::Descriptor at = root_.Open(folder);
        if (at.fd() < 0)
            continue;
        std::string listed = sys::PathThrough(at.fd());
        std::string key = folder;
        if (pass_ == TPass::Thumbnails) {
            listed += std::string(kThumbnailFolderName) + "/";
            key += std::string(kThumbnailFolderName) + "/";
        }
        for (const sys::FolderEntry& entry : sys::ListFolder(listed + ".*"))
            if (std::string target = sys::HiddenNameTarget(entry.name);
                entry.kind == sys::EntryKind::File && !target.empty())
                leftovers_[key][std::move(target)].push_back(entry.name);
    }
}

// Removes what a power cut left of the files this row writes in the folder
// (its converter's or its backup's hidden files, by their own pattern only);
// the row holds its image, so no other instance writes them now.
void TBatchRun::RemoveLeftovers(const std::string& folder, int fd, const std::vector<std::string>& targets)
{
    const auto found = leftovers_.find(folder);
    if (found == leftovers_.end())
        return;
    bool removed = false;
    for (const std::string& target : targets) {
        const auto hidden = found->second.find(sys::HiddenNameTargetOf(target));
        if (hidden == found->second.end())
            continue;
        for (const std::string& entry : hidden->second)
            removed |= ::unlinkat(fd, entry.c_str(), 0) == 0;
    }
    if (removed)
        (void)sys::FlushFolder(fd);
}

TConverterJob TBatchRun::ThumbnailJob(std::size_t index)
{
    const TBatchRow& row = rows_[index];
    const TPassSettings& settings = request_.thumbnails;
    const std::string name = WithExtension(request_.thumbnailPrefix + row.FileName, ExtensionOf(settings.format));
    const std::string output = row.Folder + kThumbnailFolderName + "/" + name;

    TConverterJob job;
    job.program = converters_.Program();
    // The converter reads through the image folder's descriptor and writes
    // through the thumbnail folder's, which the row opens just before it
    // starts: a link planted in either's place later sends nothing
    // elsewhere.
    job.arguments = *ArgumentsFor(settings, sys::ChildProcess::PassedFolderPath(1) + name,
                                  sys::ChildProcess::PassedFolderPath(0) + readName_[index]);
    job.arguments.OptionsBeforeSource(" -new -mark thumbnail ");
    job.estimateSource = row.Folder + readName_[index];
    job.writes = {output};
    job.passedFolders = std::make_shared<std::vector<sys::Descriptor>>();
    const auto work = std::make_shared<RowWork>();
    job.beforeStart = [this, index, name, work, folders = job.passedFolders] {
        if (std::string refusal = StartThumbnail(index, name, *work, *folders); !refusal.empty())
            return work->Refuse(std::move(refusal));
        return work->Answer();
    };
    job.done = [this, index, name, work, folders = job.passedFolders](const TConverterRun& run) {
        const std::string thumbnails = rows_[index].Folder + kThumbnailFolderName + "/";
        std::string failure;
        if (!work->refusal.empty())
            failure = work->refusal;
        else if (work->found == RowWork::Found::Done)
            failure.clear();
        else if (!run.Succeeded())
            failure = FrenchConverterReason(run.reason, {rows_[index].Folder, thumbnails});
        else if (const std::string at = sys::PathThrough(folders->at(1).fd(), name);
                 (failure = ResultFault(at, thumbnails + name)).empty())
            guard_->Written(at);
        RowEnded(index, *work, std::move(failure));
    };
    return job;
}

std::string TBatchRun::StartThumbnail(std::size_t index, const std::string& name, RowWork& work,
                                      std::vector<sys::Descriptor>& folders)
{
    const TBatchRow& row = rows_[index];
    if (const auto fault = thumbnailFolderFaults_.find(row.Folder); fault != thumbnailFolderFaults_.end())
        return fault->second;
    if (std::string fault = work.hold.Reach(root_, row.Folder); !fault.empty())
        return fault;
    sys::Descriptor thumbnails = sys::OpenRealFolderAt(work.hold.Folder(), kThumbnailFolderName);
    if (thumbnails.fd() < 0)
        return ThumbnailFolderFault(errno);
    if (std::string fault = work.hold.Hold(readName_[index]); !fault.empty())
        return fault;
    const std::string output = sys::PathThrough(thumbnails.fd(), name);
    if (std::string refusal = guard_->Refusal(index, output, false); !refusal.empty())
        return refusal;
    switch (ThumbnailWorkFor(output, work.hold.At(readName_[index]), work.hold.Held())) {
    case TThumbnailWork::Done:
        work.found = RowWork::Found::Done;
        return {};
    case TThumbnailWork::NameTaken:
        return "« " + name + " » existe déjà et n'est pas remplacé";
    case TThumbnailWork::Outdated:
        // A thumbnail of ours, of the picture as it was: it makes way.
        if (::unlinkat(thumbnails.fd(), name.c_str(), 0) != 0)
            return "l'ancienne vignette « " + name + " » n'a pas pu être supprimée : " + std::strerror(errno);
        break;
    case TThumbnailWork::ToMake:
        break;
    }
    RemoveLeftovers(row.Folder + kThumbnailFolderName + "/", thumbnails.fd(), {name});
    folders.push_back(sys::Descriptor(::fcntl(work.hold.Folder(), F_DUPFD_CLOEXEC, 0)));
    folders.push_back(std::move(thumbnails));
    return {};
}

void TBatchRun::MakeOutcome(bool completed)
{
    outcome_ = {};
    outcome_.completed = completed;
    outcome_.duration = std::chrono::steady_clock::now() - started_;
    outcome_.conversionFailures = static_cast<int>(failures_.size());
    std::sort(failures_.begin(), failures_.end());
    const int passes = static_cast<int>(passes_.size());
    // Each image once: converted, found done, left to another instance, or
    // failed (with the reasons of every pass that failed it).
    for (std::size_t row = 0, next = 0; row < rows_.size(); ++row) {
        QString line;
        for (; next < failures_.size() && failures_[next].row == row; ++next) {
            const Failure& failure = failures_[next];
            line += (line.isEmpty() ? QFile::decodeName(failure.path.c_str()) : QStringLiteral(" ;")) +
                (failure.pass == TPass::LargeImages ? QStringLiteral(" (grande image) : ")
                                                    : QStringLiteral(" (vignette) : ")) +
                QString::fromStdString(FrenchConverterReason(failure.reason));
        }
        if (!line.isEmpty())
            outcome_.failedImages << line;
        else if (heldElsewhere_.contains(row))
            ++outcome_.heldElsewhere;
        else if (passesEnded_[row] < passes)
            continue;
        else if (alreadyDone_[row] == passes)
            ++outcome_.alreadyDone;
        else
            ++outcome_.converted;
    }
}

std::vector<std::string> MakeFolderList(const std::vector<TBatchRow>& rows)
{
    // Each folder once before the caseless order, which lowers both sides
    // of every comparison: a list has many rows and few folders.
    std::set<std::string> distinct;
    for (const TBatchRow& row : rows)
        distinct.insert(row.Folder);
    std::vector<std::string> folders(distinct.begin(), distinct.end());
    const auto caseless = [](const std::string& a, const std::string& b) {
        const std::string la = sys::AsciiLower(a), lb = sys::AsciiLower(b);
        return la != lb ? la < lb : a < b;
    };
    std::sort(folders.begin(), folders.end(), caseless);
    return folders;
}
