#include "batch/BatchRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include <QFile>

#include "batch/BackupCopy.h"
#include "batch/ConverterLocation.h"
#include "batch/ConverterPool.h"
#include "batch/ConverterReason.h"
#include "batch/FenStatus.h"
#include "batch/OutputGuard.h"
#include "batch/RunEndNotice.h"
#include "batch/RunOutputs.h"
#include "batch/RunSettings.h"
#include "batch/SettingsCheck.h"
#include "state/RunState.h"
#include "system/AsciiCase.h"
#include "system/ChildProcess.h"
#include "system/DeleteFile.h"
#include "system/FlushFolder.h"
#include "system/PathParts.h"
#include "system/RealFolder.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

namespace {

constexpr std::size_t kFailuresNamed = 5;

bool g_inProgress = false;

// Marks the run in progress for as long as its call lasts, whichever way
// it returns.
struct InProgress {
    InProgress() { g_inProgress = true; }
    ~InProgress() { g_inProgress = false; }
};

// A converter that reported success has left a whole file at output: a
// regular file that is not empty. Where it wrote through the descriptor of
// output's folder, the file is looked for there. Empty when it has;
// otherwise what is wrong.
std::string ResultFault(const std::string& output, const sys::Descriptor* folder = nullptr)
{
    struct stat info {};
    const int found =
        folder ? ::fstatat(folder->fd(), sys::NameOf(output).c_str(), &info, 0) : ::stat(output.c_str(), &info);
    if (found == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        return {};
    return "le convertisseur n'a écrit aucun fichier " + output;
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

// The converter's reason with the folder it was passed as a descriptor
// named as the user knows it.
std::string WithFolderNamed(std::string reason, const std::string& folder)
{
    const std::string passed = sys::ChildProcess::PassedFolderPath();
    for (std::size_t at = reason.find(passed); at != std::string::npos; at = reason.find(passed, at + folder.size()))
        reason.replace(at, passed.size(), folder);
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

// The program is ending (the main window was closed, by a terminate signal
// say): the run stops as "Annuler" would stop it, rather than go on
// converting with no window left.
bool StopRequested()
{
    const tk::TApplication* application = tk::Application();
    return CancelRequested || (application && application->Terminated());
}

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

// What the run was asked to do, taken once as it starts: the window cannot
// change it while the run goes on.
struct RunRequest {
    bool backup = BackupBeforeConverting();
    std::string backupPrefix = BackupPrefix();
    std::string thumbnailPrefix = ThumbnailPrefix();
    TPassSettings large = LargeImageSettings();
    TPassSettings thumbnails = ThumbnailSettings();
};

// The two passes over the rows, each on a pool of converters: every row
// of the pass is handed to the pool, which runs as many at once as it may;
// a row's own steps come just before its converter starts (the checks, the
// backup) and once it has ended (the result checked, a PNG's source
// removed, the counts). Pass 2 begins once every conversion of pass 1 has
// ended, and reads what pass 1 left for each row.
class BatchRun {
public:
    explicit BatchRun(const std::vector<TBatchRow>& rows)
        : rows_(rows), total_(static_cast<int>(rows.size())), folderList_(MakeFolderList(rows))
    {
        for (const TBatchRow& row : rows_)
            readFrom_.push_back(row.Folder + row.FileName);
    }

    // False when the run is cancelled; it returns once the conversions
    // under way have ended all the same.
    bool RunPass(TPass pass);
    // The failures met, in the order of the passes and the rows.
    void ReportFailures();
    int FailureCount() const { return int(failures_.size()); }

private:
    TConverterJob LargeImageJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool);
    TConverterJob ThumbnailJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool);
    std::string RemoveReplacedSource(std::size_t index, const std::string& source, const std::string& output,
                                     TOutputGuard& guard);
    void MakeThumbnailFolders();
    // A row's conversion has ended; failure is why it failed, or empty.
    void ImageEnded(TPass pass, std::size_t index, std::string failure, TConverterPool& pool);

    const std::vector<TBatchRow>& rows_;
    const RunRequest request_;
    const int total_;
    // Each folder of the list once, for the thumbnail folders.
    const std::vector<std::string> folderList_;
    // Why a folder's "thumbnail" folder could not be made, by folder.
    std::map<std::string, std::string> thumbnailFolderFaults_;
    // What pass 2 reads for each row: its source, or, once pass 1 has
    // removed that, the file pass 1 wrote in its place.
    std::vector<std::string> readFrom_;
    std::vector<Failure> failures_;
};

bool BatchRun::RunPass(TPass pass)
{
    FStatus->BeginPass(pass, total_);
    ProcessedCount = 0;
    if (pass == TPass::Thumbnails)
        MakeThumbnailFolders();
    TOutputGuard guard(readFrom_);
    TConverterPool pool;
    // "Pause" holds back every conversion not yet started; "Annuler"
    // starts none more.
    const auto followRequests = [&pool] {
        pool.SetPaused(PauseRequested);
        if (StopRequested())
            pool.Cancel();
    };
    followRequests();
    FStatus->OnRequestsChanged = followRequests;
    for (std::size_t i = 0; i < rows_.size() && !pool.Cancelled(); ++i)
        pool.Submit(pass == TPass::LargeImages ? LargeImageJob(i, guard, pool) : ThumbnailJob(i, guard, pool));
    pool.WaitUntilIdle();
    FStatus->OnRequestsChanged = nullptr;
    if (StopRequested())
        return false;
    FStatus->FinishPass(pass);
    return true;
}

void BatchRun::ImageEnded(TPass pass, std::size_t index, std::string failure, TConverterPool& pool)
{
    if (!failure.empty())
        failures_.push_back({pass, index, readFrom_[index], std::move(failure)});
    // An image that ends after "Annuler" is not counted; the window is
    // gone already.
    if (StopRequested()) {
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
    const std::string source = row.Folder + row.FileName;
    const TPassSettings& settings = request_.large;
    const std::string output = LargeImageOutput(source, settings.format);
    const std::string backupName = request_.backupPrefix + row.FileName;
    const bool removesSource = RemovesSource(source, settings.format);

    TConverterJob job;
    job.program = ConverterPath;
    job.arguments = *ArgumentsFor(settings, output, source);
    job.writes = {output};
    if (request_.backup)
        job.writes.push_back(row.Folder + backupName);
    if (removesSource)
        job.writes.push_back(source);
    const auto backup = std::make_shared<TBackupCopy>();
    job.beforeStart = [this, index, source, output, backupName, backup, &guard]() -> std::string {
        if (std::string refusal = guard.Refusal(index, output, true); !refusal.empty())
            return refusal;
        if (request_.backup)
            return backup->Make(source, rows_[index].Folder, backupName);
        return {};
    };
    job.done = [this, index, source, output, removesSource, backup, &guard, &pool](const TConverterRun& run) {
        std::string failure = run.Succeeded() ? ResultFault(output) : run.reason;
        if (!failure.empty()) {
            // The converter writes whole or not at all: the source is as
            // it was, and holds the original the backup would keep.
            backup->Undo();
        } else {
            guard.Written(output);
            if (removesSource)
                failure = RemoveReplacedSource(index, source, output, guard);
        }
        ImageEnded(TPass::LargeImages, index, std::move(failure), pool);
    };
    return job;
}

// The PNG is whole and on the disk: its source may go.
std::string BatchRun::RemoveReplacedSource(std::size_t index, const std::string& source, const std::string& output,
                                           TOutputGuard& guard)
{
    const std::optional<TFileId> id = FileIdOf(source);
    if (!sys::DeleteFile(source))
        return "« " + sys::NameOf(output) +
            " » est écrit, mais l'original n'a pas pu être supprimé : " + std::strerror(errno);
    // Should the removal not reach the disk, the source is back after a
    // power cut beside its whole PNG: nothing is lost.
    (void)sys::FlushFolderOf(source);
    readFrom_[index] = output;
    guard.SourceRemoved(index, id);
    return {};
}

void BatchRun::MakeThumbnailFolders()
{
    // One level only, in every folder that holds a listed image; a folder
    // that is there already is used as it is, once it proves a real folder.
    for (const std::string& folder : folderList_) {
        const std::string thumbnails = folder + kThumbnailFolderName;
        if (::mkdir(thumbnails.c_str(), 0777) == 0)
            // Its name on the disk before the thumbnails written into it.
            (void)sys::FlushFolderOf(thumbnails);
        else if (errno != EEXIST)
            thumbnailFolderFaults_[folder] = std::string("impossible de créer le dossier « ") + kThumbnailFolderName +
                " » : " + std::strerror(errno);
    }
}

TConverterJob BatchRun::ThumbnailJob(std::size_t index, TOutputGuard& guard, TConverterPool& pool)
{
    const TBatchRow& row = rows_[index];
    const TPassSettings& settings = request_.thumbnails;
    const std::string folderPath = row.Folder + kThumbnailFolderName;
    const std::string name = WithExtension(request_.thumbnailPrefix + row.FileName, ExtensionOf(settings.format));
    const std::string output = folderPath + "/" + name;

    TConverterJob job;
    job.program = ConverterPath;
    // The converter writes through the folder's descriptor, which the run
    // opens just before it starts: a link planted in the folder's place
    // later cannot send the thumbnail anywhere else.
    job.arguments = *ArgumentsFor(settings, sys::ChildProcess::PassedFolderPath() + name, readFrom_[index]);
    job.writes = {output};
    job.passedFolder = std::make_shared<sys::Descriptor>();
    job.beforeStart = [this, index, folderPath, output, folder = job.passedFolder, &guard]() -> std::string {
        if (const auto fault = thumbnailFolderFaults_.find(rows_[index].Folder); fault != thumbnailFolderFaults_.end())
            return fault->second;
        *folder = sys::OpenRealFolder(folderPath);
        if (folder->fd() < 0)
            return ThumbnailFolderFault(errno);
        return guard.Refusal(index, output, false);
    };
    job.done = [this, index, output, folder = job.passedFolder, &guard, &pool](const TConverterRun& run) {
        std::string failure;
        if (!run.Succeeded())
            failure = WithFolderNamed(run.reason, sys::FolderOf(output) + "/");
        else if (failure = ResultFault(output, folder.get()); failure.empty())
            guard.Written(output);
        ImageEnded(TPass::Thumbnails, index, std::move(failure), pool);
    };
    return job;
}

void BatchRun::ReportFailures()
{
    if (failures_.empty())
        return;
    std::sort(failures_.begin(), failures_.end());
    QString text = QStringLiteral("%1 conversion(s) ont échoué :").arg(failures_.size());
    for (std::size_t i = 0; i < failures_.size() && i < kFailuresNamed; ++i) {
        const Failure& failure = failures_[i];
        text += QStringLiteral("\n") + QFile::decodeName(failure.path.c_str()) +
            (failure.pass == TPass::LargeImages ? QStringLiteral(" (grande image) : ")
                                                : QStringLiteral(" (vignette) : ")) +
            QString::fromStdString(FrenchConverterReason(ReasonFor(failure.reason, failure.path)));
    }
    if (failures_.size() > kFailuresNamed)
        text += QStringLiteral("\net %1 autre(s).").arg(failures_.size() - kFailuresNamed);
    tk::ShowErrorBox(text);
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

bool BatchRunInProgress() { return g_inProgress; }

void RunBatch(std::vector<TBatchRow> rows, tk::TForm& mainWindow, const std::function<void()>& disableCommands)
{
    if (g_inProgress) {
        tk::ShowInformationBox(QStringLiteral("Le traitement précédent se termine : il attend la fin de la conversion "
                                              "en cours. Réessayez dans un instant."));
        return;
    }
    if (!LargeImagesPassEnabled() && !ThumbnailsPassEnabled()) {
        tk::ShowErrorBox(QStringLiteral("Traitement impossible !\r\nVous devez sélectionner au moins un traitement à "
                                        "effectuer \r\ndans la fenêtre de configuration."));
        return;
    }
    // Settings that every image would fail with stop the run before it
    // writes anything, in one box.
    if (const QString refused = RefusedSettings(); !refused.isEmpty()) {
        tk::ShowErrorBox(QStringLiteral("Traitement impossible !\nCorrigez dans la fenêtre de configuration :\n") +
                         refused);
        return;
    }
    const InProgress inProgress;
    const auto started = std::chrono::steady_clock::now();
    CancelRequested = false;
    disableCommands();
    mainWindow.Hide();
    FStatus->BeginRun();
    FStatus->Show();
    ConverterPath = ConverterLocation();

    BatchRun run(rows);
    const bool largeImages = LargeImagesPassEnabled();
    const bool thumbnails = ThumbnailsPassEnabled();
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
        run.ReportFailures();
}
