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

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include "batch/BackupCopy.h"
#include "batch/ConverterLocation.h"
#include "batch/ConverterPool.h"
#include "batch/ConverterReason.h"
#include "batch/DurationText.h"
#include "batch/EarlierWork.h"
#include "batch/FenStatus.h"
#include "batch/OutputGuard.h"
#include "batch/RowHold.h"
#include "batch/RunEndNotice.h"
#include "batch/RunInProgress.h"
#include "batch/RunOutputs.h"
#include "batch/SettingsCheck.h"
#include "state/RunState.h"
#include "system/AsciiCase.h"
#include "system/ChildProcess.h"
#include "system/FlushFolder.h"
#include "system/FolderBeneath.h"
#include "system/FolderListing.h"
#include "system/PathParts.h"
#include "system/RealFolder.h"
#include "system/WholeFile.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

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

// The converter's reason without what the line of the box already says: our
// converter starts its message with its own name and the file it speaks of.
std::string ReasonFor(std::string reason, const std::string& path)
{
    const std::string tool = "nconvert: ";
    if (reason.starts_with(tool))
        reason.erase(0, tool.size());
    if (reason.starts_with(path + ": "))
        reason.erase(0, path.size() + 2);
    return reason;
}

// The converter's reason with the folders it was passed as descriptors
// named as the user knows them.
std::string WithFolderNamed(std::string reason, const std::vector<std::string>& folders)
{
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string passed = sys::ChildProcess::PassedFolderPath(static_cast<int>(i));
        for (std::size_t at = reason.find(passed); at != std::string::npos;
             at = reason.find(passed, at + folders[i].size()))
            reason.replace(at, passed.size(), folders[i]);
    }
    return reason;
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

struct Failure {
    TPass pass;
    std::size_t row;
    std::string path;
    std::string reason;
    auto operator<=>(const Failure& other) const { return std::tie(pass, row) <=> std::tie(other.pass, other.row); }
};

// The two passes over the rows, each on a pool of converters: every row
// of the pass is handed to the pool, which runs as many at once as it may;
// a row's own steps come just before its converter starts (its folder
// reached from the root, its image held against other instances, what an
// earlier run did looked up, the checks, the backup) and once it has ended
// (the result checked, a PNG's source removed, the counts). Pass 2 begins
// once every conversion of pass 1 has ended, and reads what pass 1 left for
// each row.
class BatchRun {
public:
    BatchRun(const std::vector<TBatchRow>& rows, const std::string& root, const TRunSettings& settings)
        : rows_(rows),
          request_(settings),
          root_(root),
          rootFolder_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          rootError_(errno),
          total_(static_cast<int>(rows.size())),
          folderList_(MakeFolderList(rows)),
          alreadyDone_(rows.size(), 0),
          passesEnded_(rows.size(), 0)
    {
        for (const TBatchRow& row : rows_)
            readName_.push_back(row.FileName);
    }

    // False when the run is cancelled; it returns once the conversions
    // under way have ended all the same.
    bool RunPass(TPass pass);
    // The failures met, in the order of the passes and the rows, and what
    // was found done already.
    void ReportEnd(int passes, std::chrono::steady_clock::duration duration, bool completed);
    int FailureCount() const { return int(failures_.size()); }

private:
    // One row's steps in one pass, from its converter's start to its end.
    struct RowWork {
        TRowHold hold;
        TBackupCopy backup;
        enum class Found { Work, Done, SourceLeftToRemove } found = Found::Work;
        // Why the row's steps stopped before its converter could start.
        std::string refusal;
        // What the pool is told when the row needs no converter.
        std::string StartAnswer() const
        {
            return refusal.empty() && found != Found::Work ? std::string("rien à convertir") : refusal;
        }
    };

    TConverterJob LargeImageJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool);
    TConverterJob ThumbnailJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool);
    std::string StartLargeImage(std::size_t index, RowWork& work, TOutputGuard& guard);
    std::string FinishLargeImage(std::size_t index, RowWork& work, const TConverterRun& run, TOutputGuard& guard);
    std::string StartThumbnail(std::size_t index, RowWork& work, std::vector<sys::Descriptor>& folders,
                               TOutputGuard& guard);
    std::string RemoveReplacedSource(std::size_t index, RowWork& work, const std::string& outputName,
                                     TOutputGuard& guard);
    void MakeThumbnailFolders();
    void FindLeftovers(TPass pass);
    void RemoveLeftovers(const std::string& folder, int fd, const std::vector<std::string>& targets);
    // A row's conversion has ended; failure is why it failed, or empty.
    void ImageEnded(TPass pass, std::size_t index, const RowWork& work, std::string failure, TConverterPool& pool);

    const std::vector<TBatchRow>& rows_;
    // What the run was asked to do, taken once as it starts: the window
    // cannot change it while the run goes on.
    const TRunSettings request_;
    const std::string root_;
    const sys::Descriptor rootFolder_;
    const int rootError_;
    const int total_;
    // Each folder of the list once, for the thumbnail folders.
    const std::vector<std::string> folderList_;
    // Why a folder's "thumbnail" folder could not be made, by folder.
    std::map<std::string, std::string> thumbnailFolderFaults_;
    // What a power cut may have left of files being written, by folder (a
    // thumbnail folder with its image folder's path and "thumbnail/").
    std::map<std::string, std::vector<std::string>> leftovers_;
    // What pass 2 reads for each row, in the row's folder: its source, or,
    // once pass 1 has removed that, the file pass 1 wrote in its place.
    std::vector<std::string> readName_;
    // By row, the passes that found their work done already, and the
    // passes that went through it.
    std::vector<int> alreadyDone_;
    std::vector<int> passesEnded_;
    // The rows another instance held in some pass.
    std::set<std::size_t> heldElsewhere_;
    std::vector<Failure> failures_;
};

bool BatchRun::RunPass(TPass pass)
{
    FStatus->BeginPass(pass, total_);
    ProcessedCount = 0;
    if (pass == TPass::Thumbnails)
        MakeThumbnailFolders();
    FindLeftovers(pass);
    std::vector<std::string> reads;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        reads.push_back(rows_[i].Folder + readName_[i]);
    TOutputGuard guard(reads);
    TConverterPool pool;
    // "Pause" holds back every conversion not yet started; "Annuler"
    // starts none more.
    const auto followRequests = [&pool] {
        pool.SetPaused(PauseRequested);
        if (RunStopRequested())
            pool.Cancel();
    };
    followRequests();
    FStatus->OnRequestsChanged = followRequests;
    for (std::size_t i = 0; i < rows_.size() && !pool.Cancelled(); ++i)
        pool.Submit(pass == TPass::LargeImages ? LargeImageJob(i, guard, pool) : ThumbnailJob(i, guard, pool));
    pool.WaitUntilIdle();
    FStatus->OnRequestsChanged = nullptr;
    if (RunStopRequested())
        return false;
    FStatus->FinishPass(pass);
    return true;
}

void BatchRun::ImageEnded(TPass pass, std::size_t index, const RowWork& work, std::string failure, TConverterPool& pool)
{
    ++passesEnded_[index];
    if (work.found == RowWork::Found::Done)
        ++alreadyDone_[index];
    else if (work.hold.HeldElsewhere())
        heldElsewhere_.insert(index);
    else if (!failure.empty())
        failures_.push_back({pass, index, rows_[index].Folder + readName_[index], std::move(failure)});
    // An image that ends after "Annuler" is not counted; the window is
    // gone already.
    if (RunStopRequested()) {
        pool.Cancel();
        return;
    }
    ++ProcessedCount;
    RemainingCount = total_ - ProcessedCount;
    FStatus->ShowImageDone(pass, ProcessedCount, RemainingCount);
}

TConverterJob BatchRun::LargeImageJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool)
{
    const TBatchRow& row = rows_[index];
    const TPassSettings& settings = request_.large;
    const std::string outputName = LargeImageOutput(row.FileName, settings.format);
    const std::string passed = sys::ChildProcess::PassedFolderPath();

    TConverterJob job;
    job.program = ConverterPath;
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
    job.beforeStart = [this, index, work, folders = job.passedFolders, &guard]() -> std::string {
        work->refusal = StartLargeImage(index, *work, guard);
        folders->push_back(sys::Descriptor(::fcntl(work->hold.Folder(), F_DUPFD_CLOEXEC, 0)));
        return work->StartAnswer();
    };
    job.done = [this, index, work, &guard, &pool](const TConverterRun& run) {
        std::string failure = FinishLargeImage(index, *work, run, guard);
        ImageEnded(TPass::LargeImages, index, *work, std::move(failure), pool);
    };
    return job;
}

// Empty when the row's steps may go on (work.found tells whether with a
// conversion); otherwise why not.
std::string BatchRun::StartLargeImage(std::size_t index, RowWork& work, TOutputGuard& guard)
{
    const TBatchRow& row = rows_[index];
    const std::string outputName = LargeImageOutput(row.FileName, request_.large.format);
    const std::string backupName = request_.backupPrefix + row.FileName;
    const bool removesSource = RemovesSource(row.FileName, request_.large.format);
    errno = rootError_;
    if (std::string fault = work.hold.Reach(rootFolder_.fd(), root_, row.Folder); !fault.empty())
        return fault;
    if (std::string fault = work.hold.Hold(row.FileName); !fault.empty())
        return fault;
    const std::string source = work.hold.At(row.FileName);
    switch (LargeImageWorkFor(source, work.hold.Held(), work.hold.At(outputName), removesSource)) {
    case TLargeImageWork::Done:
        work.found = RowWork::Found::Done;
        return {};
    case TLargeImageWork::SourceLeftToRemove:
        // The result is whole; once the backup is known to hold the
        // original, the source goes, as the interrupted run would have done.
        work.found = RowWork::Found::SourceLeftToRemove;
        return request_.backup ? work.backup.MakeOrFind(source, work.hold.At(""), backupName) : std::string();
    case TLargeImageWork::ToDo:
        break;
    }
    RemoveLeftovers(row.Folder, work.hold.Folder(), {outputName, backupName});
    if (std::string refusal = guard.Refusal(index, work.hold.At(outputName), true); !refusal.empty())
        return refusal;
    if (request_.backup)
        return work.backup.Make(source, work.hold.At(""), backupName);
    return {};
}

std::string BatchRun::FinishLargeImage(std::size_t index, RowWork& work, const TConverterRun& run, TOutputGuard& guard)
{
    const std::string outputName = LargeImageOutput(rows_[index].FileName, request_.large.format);
    if (!work.refusal.empty())
        return work.refusal;
    switch (work.found) {
    case RowWork::Found::Done:
        return {};
    case RowWork::Found::SourceLeftToRemove:
        return RemoveReplacedSource(index, work, outputName, guard);
    case RowWork::Found::Work:
        break;
    }
    std::string failure = run.Succeeded() ? ResultFault(work.hold.At(outputName), rows_[index].Folder + outputName)
                                          : WithFolderNamed(run.reason, {rows_[index].Folder});
    if (!failure.empty()) {
        // The converter writes whole or not at all: the source is as it
        // was, and holds the original the backup would keep.
        work.backup.Undo();
        return failure;
    }
    guard.Written(work.hold.At(outputName));
    if (RemovesSource(rows_[index].FileName, request_.large.format))
        return RemoveReplacedSource(index, work, outputName, guard);
    return {};
}

// The PNG is whole and on the disk: its source may go, if it is still the
// file that was converted.
std::string BatchRun::RemoveReplacedSource(std::size_t index, RowWork& work, const std::string& outputName,
                                           TOutputGuard& guard)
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
    guard.SourceRemoved(index, id);
    return {};
}

void BatchRun::MakeThumbnailFolders()
{
    // One level only, in every folder that holds a listed image; a folder
    // that is there already is used as it is, once it proves a real folder.
    for (const std::string& folder : folderList_) {
        errno = rootError_;
        const sys::Descriptor at =
            rootFolder_.fd() < 0 ? sys::Descriptor() : sys::OpenFolderBeneath(rootFolder_.fd(), root_, folder);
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

void BatchRun::FindLeftovers(TPass pass)
{
    leftovers_.clear();
    for (const std::string& folder : folderList_) {
        const sys::Descriptor at =
            rootFolder_.fd() < 0 ? sys::Descriptor() : sys::OpenFolderBeneath(rootFolder_.fd(), root_, folder);
        if (at.fd() < 0)
            continue;
        std::string listed = sys::PathThrough(at.fd());
        std::string key = folder;
        if (pass == TPass::Thumbnails) {
            listed += std::string(kThumbnailFolderName) + "/";
            key += std::string(kThumbnailFolderName) + "/";
        }
        for (const sys::FolderEntry& entry : sys::ListFolder(listed + ".*"))
            if (entry.kind == sys::EntryKind::File)
                leftovers_[key].push_back(entry.name);
    }
}

// Removes what a power cut left of the files this row writes in the folder
// (its converter's or its backup's hidden files, by their own pattern only);
// the row holds its image, so no other instance writes them now.
void BatchRun::RemoveLeftovers(const std::string& folder, int fd, const std::vector<std::string>& targets)
{
    const auto found = leftovers_.find(folder);
    if (found == leftovers_.end())
        return;
    bool removed = false;
    for (const std::string& entry : found->second)
        for (const std::string& target : targets)
            if (sys::IsHiddenNameFor(entry, target) && ::unlinkat(fd, entry.c_str(), 0) == 0)
                removed = true;
    if (removed)
        (void)sys::FlushFolder(fd);
}

TConverterJob BatchRun::ThumbnailJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool)
{
    const TBatchRow& row = rows_[index];
    const TPassSettings& settings = request_.thumbnails;
    const std::string name = WithExtension(request_.thumbnailPrefix + row.FileName, ExtensionOf(settings.format));
    const std::string output = row.Folder + kThumbnailFolderName + "/" + name;

    TConverterJob job;
    job.program = ConverterPath;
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
    job.beforeStart = [this, index, work, folders = job.passedFolders, &guard]() -> std::string {
        work->refusal = StartThumbnail(index, *work, *folders, guard);
        return work->StartAnswer();
    };
    job.done = [this, index, name, work, folders = job.passedFolders, &guard, &pool](const TConverterRun& run) {
        const std::string thumbnails = rows_[index].Folder + kThumbnailFolderName + "/";
        std::string failure;
        if (!work->refusal.empty())
            failure = work->refusal;
        else if (work->found == RowWork::Found::Done)
            failure.clear();
        else if (!run.Succeeded())
            failure = WithFolderNamed(run.reason, {rows_[index].Folder, thumbnails});
        else if (const std::string at = sys::PathThrough(folders->at(1).fd(), name);
                 (failure = ResultFault(at, thumbnails + name)).empty())
            guard.Written(at);
        ImageEnded(TPass::Thumbnails, index, *work, std::move(failure), pool);
    };
    return job;
}

std::string BatchRun::StartThumbnail(std::size_t index, RowWork& work, std::vector<sys::Descriptor>& folders,
                                     TOutputGuard& guard)
{
    const TBatchRow& row = rows_[index];
    const std::string name =
        WithExtension(request_.thumbnailPrefix + row.FileName, ExtensionOf(request_.thumbnails.format));
    if (const auto fault = thumbnailFolderFaults_.find(row.Folder); fault != thumbnailFolderFaults_.end())
        return fault->second;
    errno = rootError_;
    if (std::string fault = work.hold.Reach(rootFolder_.fd(), root_, row.Folder); !fault.empty())
        return fault;
    sys::Descriptor thumbnails = sys::OpenRealFolderAt(work.hold.Folder(), kThumbnailFolderName);
    if (thumbnails.fd() < 0)
        return ThumbnailFolderFault(errno);
    if (std::string fault = work.hold.Hold(readName_[index]); !fault.empty())
        return fault;
    const std::string output = sys::PathThrough(thumbnails.fd(), name);
    if (std::string refusal = guard.Refusal(index, output, false); !refusal.empty())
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

void BatchRun::ReportEnd(int passes, std::chrono::steady_clock::duration duration, bool completed)
{
    std::sort(failures_.begin(), failures_.end());
    // Each image once: converted, found done, left to another instance, or
    // failed (with the reasons of every pass that failed it).
    int converted = 0, done = 0, failed = 0;
    QStringList failureLines;
    for (std::size_t row = 0, next = 0; row < rows_.size(); ++row) {
        QString line;
        for (; next < failures_.size() && failures_[next].row == row; ++next) {
            const Failure& failure = failures_[next];
            line += (line.isEmpty() ? QFile::decodeName(failure.path.c_str()) : QStringLiteral(" ;")) +
                (failure.pass == TPass::LargeImages ? QStringLiteral(" (grande image) : ")
                                                    : QStringLiteral(" (vignette) : ")) +
                QString::fromStdString(FrenchConverterReason(ReasonFor(failure.reason, failure.path)));
        }
        if (!line.isEmpty()) {
            ++failed;
            failureLines << line;
        } else if (heldElsewhere_.contains(row) || passesEnded_[row] < passes) {
            continue;
        } else if (alreadyDone_[row] == passes) {
            ++done;
        } else {
            ++converted;
        }
    }
    // Who cancels a run knows how it ended, unless something failed.
    if (!completed && failed == 0)
        return;
    QStringList summary;
    summary << (completed ? QStringLiteral("Traitement terminé en %1.") : QStringLiteral("Traitement annulé après %1."))
                   .arg(DurationText(duration));
    summary << QStringLiteral("%1 image(s) convertie(s)").arg(converted);
    if (done > 0)
        summary << QStringLiteral("%1 image(s) déjà traitée(s) : rien n'y a été changé").arg(done);
    if (!heldElsewhere_.empty())
        summary << QStringLiteral("%1 image(s) laissée(s) à une autre instance de Tavelune qui les traite")
                       .arg(heldElsewhere_.size());
    if (failed > 0)
        summary << QStringLiteral("%1 image(s) en échec :").arg(failed);
    tk::ShowReportBox(failed > 0, summary.join(QStringLiteral("\n")), failureLines.join(QStringLiteral("\n")));
}

} // namespace

std::vector<std::string> MakeFolderList(const std::vector<TBatchRow>& rows)
{
    std::vector<std::string> folders;
    folders.reserve(rows.size());
    for (const TBatchRow& row : rows)
        folders.push_back(row.Folder);
    const auto caseless = [](const std::string& a, const std::string& b) {
        const std::string la = sys::AsciiLower(a), lb = sys::AsciiLower(b);
        return la != lb ? la < lb : a < b;
    };
    std::sort(folders.begin(), folders.end(), caseless);
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

void RunBatch(std::vector<TBatchRow> rows, const std::string& root, const TRunSettings& settings, tk::TForm& mainWindow,
              const std::function<void()>& disableCommands)
{
    if (!NoRunInProgress())
        return;
    if (!settings.largeImagesPass && !settings.thumbnailsPass) {
        tk::ShowErrorBox(QStringLiteral("Traitement impossible !\r\nVous devez sélectionner au moins un traitement à "
                                        "effectuer \r\ndans la fenêtre de configuration."));
        return;
    }
    // Settings that every image would fail with stop the run before it
    // writes anything, in one box.
    if (const QString refused = RefusedSettings(settings); !refused.isEmpty()) {
        tk::ShowErrorBox(QStringLiteral("Traitement impossible !\nCorrigez dans la fenêtre de configuration :\n") +
                         refused);
        return;
    }
    const TRunInProgress inProgress;
    const auto started = std::chrono::steady_clock::now();
    CancelRequested = false;
    disableCommands();
    mainWindow.Hide();
    FStatus->BeginRun();
    FStatus->Show();
    ConverterPath = ConverterLocation();

    BatchRun run(rows, root, settings);
    const bool largeImages = settings.largeImagesPass;
    const bool thumbnails = settings.thumbnailsPass;
    const bool completed =
        (!largeImages || run.RunPass(TPass::LargeImages)) && (!thumbnails || run.RunPass(TPass::Thumbnails));
    // "Annuler" has shown the main window and closed this one already.
    if (completed) {
        NotifyRunEnded({std::chrono::steady_clock::now() - started, FStatus->Widget()->isActiveWindow(),
                        int(rows.size()), run.FailureCount()});
        mainWindow.Show();
        FStatus->Hide();
    }
    // A cancelled run names the failures it met too; a program that is
    // ending has no one to tell.
    if (const tk::TApplication* application = tk::Application(); !application || !application->Terminated())
        run.ReportEnd(int(largeImages) + int(thumbnails), std::chrono::steady_clock::now() - started, completed);
}
