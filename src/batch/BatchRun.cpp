#include "batch/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "batch/ConverterReason.h"
#include "batch/FenStatus.h"
#include "batch/OutputGuard.h"
#include "batch/RunAndWait.h"
#include "batch/RunEndNotice.h"
#include "batch/RunOutputs.h"
#include "batch/RunSettings.h"
#include "batch/SettingsCheck.h"
#include "state/RunState.h"
#include "system/AsciiCase.h"
#include "system/Backup.h"
#include "system/ChildProcess.h"
#include "system/DeleteFile.h"
#include "system/PathParts.h"
#include "system/RealFolder.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

namespace {

constexpr int kPauseStepMs = 100;
constexpr std::size_t kFailuresNamed = 5;

bool g_inProgress = false;

// Marks the run in progress for as long as its call lasts, whichever way
// it returns.
struct InProgress {
    InProgress() { g_inProgress = true; }
    ~InProgress() { g_inProgress = false; }
};

// A converter that reported success has left a whole file: a regular file
// that is not empty, at a path taken from the folder given (or the current
// folder).
bool HoldsAFile(const std::string& path, int folder = AT_FDCWD)
{
    struct stat info {};
    return ::fstatat(folder, path.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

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
        return JpegArgumentString(output, settings.size, settings.quality, source);
    if (settings.format == TOutputFormat::Png)
        return PngArgumentString(output, settings.size, settings.colours, settings.compressionLevel, source);
    return std::nullopt;
}

const char* ExtensionOf(TOutputFormat format) { return format == TOutputFormat::Png ? ".png" : ".jpg"; }

// Messages go on being processed while the run is paused; the request
// flags are looked at every 100 ms.
void ProcessMessagesFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Reached after each image of either pass. True when the run is to take
// its cancel exit. The wait for a converter that ends within its first
// step processes no messages, and ours mostly does: the clicks on "Pause"
// and "Annuler" (and every other message) are taken here first, so that
// the progress window answers however fast the images go.
bool PauseAndCancelPoint()
{
    tk::TApplication* application = tk::Application();
    // The program is ending (the main window was closed, by a terminate
    // signal say): the run stops as "Annuler" would stop it, rather than go
    // on converting with no window left.
    const auto stop = [application] { return CancelRequested || (application && application->Terminated()); };
    if (application)
        application->ProcessMessages();
    while (PauseRequested && !stop())
        ProcessMessagesFor(kPauseStepMs);
    return stop();
}

// Flushes a folder, so that a name made or removed in it is on the disk.
void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The backup copy of one image, from before its conversion until the
// conversion is known to have gone well (see sys::MakeBackup: a second name
// of the source file, or a copy where there can be none, on disk before
// the conversion starts). It never replaces anything: a name that is there
// already is refused, unless it still is the source itself (a run that
// ended before converting this image made it; the entries themselves are
// compared, so that a link to the source planted under the backup's name
// is no backup). If the conversion fails, the image is as it was, and the
// backup goes again.
class Backup {
public:
    // Empty when the backup stands; otherwise why not.
    std::string Make(const std::string& source, const std::string& folder, const std::string& name)
    {
        path_ = folder + name;
        source_ = source;
        const int error = sys::MakeBackup(source, path_);
        if (error == 0 || (error == EEXIST && SameEntry(path_, source))) {
            made_ = true;
            original_ = FileIdOf(source);
            return {};
        }
        if (error == EEXIST)
            return "la copie « " + name + " » existe déjà et n'est pas remplacée";
        return std::string("copie de l'original impossible : ") + std::strerror(error);
    }
    // The conversion failed: the source still holds the original, unless
    // the converter's file took its name before a last flush failed.
    void Undo()
    {
        if (!made_ || FileIdOf(source_) != original_)
            return;
        if (::unlink(path_.c_str()) == 0)
            FlushFolder(sys::FolderOf(path_));
        made_ = false;
    }

private:
    static bool SameEntry(const std::string& a, const std::string& b)
    {
        struct stat first {
        }, second{};
        return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
            first.st_ino == second.st_ino;
    }

    std::string path_;
    std::string source_;
    std::optional<TFileId> original_;
    bool made_ = false;
};

struct Failure {
    std::string path;
    TPass pass;
    std::string reason;
};

// What the run was asked to do, taken once as it starts.
struct RunRequest {
    bool backup = BackupBeforeConverting();
    std::string backupPrefix = BackupPrefix();
    std::string thumbnailPrefix = ThumbnailPrefix();
    TPassSettings large = LargeImageSettings();
    TPassSettings thumbnails = ThumbnailSettings();
};

class BatchRun {
public:
    explicit BatchRun(const std::vector<TBatchRow>& rows)
        : rows_(rows), total_(static_cast<int>(rows.size())), folderList_(MakeFolderList(rows))
    {
        for (const TBatchRow& row : rows_)
            readFrom_.push_back(row.Folder + row.FileName);
    }

    // Each pass returns false when the run is cancelled.
    bool LargeImagesPass();
    bool ThumbnailsPass();
    void ReportFailures() const;
    int FailureCount() const { return int(failures_.size()); }

private:
    // Converts every row with convert, which gives why a row failed (empty
    // when it did not); false when the run is cancelled.
    bool RunPass(TPass pass, const std::function<std::string(std::size_t, TOutputGuard&)>& convert);
    std::string ConvertLargeImage(std::size_t index, TOutputGuard& guard);
    std::string ConvertThumbnail(std::size_t index, TOutputGuard& guard);
    // Runs the converter; its output counts once it is a whole file.
    std::string Convert(const TArgumentString& arguments, const std::string& output, TOutputGuard& guard,
                        const sys::Descriptor* folder = nullptr);
    // After each image: the pause and cancel point, then the counts.
    bool ImageDone(TPass pass);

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

bool BatchRun::ImageDone(TPass pass)
{
    if (PauseAndCancelPoint())
        return false;
    ++ProcessedCount;
    RemainingCount = total_ - ProcessedCount;
    FStatus->ShowImageDone(pass, ProcessedCount, RemainingCount);
    return true;
}

bool BatchRun::RunPass(TPass pass, const std::function<std::string(std::size_t, TOutputGuard&)>& convert)
{
    FStatus->BeginPass(pass, total_);
    ProcessedCount = 0;
    TOutputGuard guard(readFrom_);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (std::string reason = convert(i, guard); !reason.empty())
            failures_.push_back({readFrom_[i], pass, std::move(reason)});
        if (!ImageDone(pass))
            return false;
    }
    FStatus->FinishPass(pass);
    return true;
}

bool BatchRun::LargeImagesPass()
{
    return RunPass(TPass::LargeImages,
                   [this](std::size_t i, TOutputGuard& guard) { return ConvertLargeImage(i, guard); });
}

bool BatchRun::ThumbnailsPass()
{
    // One level only, in every folder that holds a listed image; a folder
    // that is there already is used as it is, once it proves a real folder.
    for (const std::string& folder : folderList_)
        if (::mkdir((folder + kThumbnailFolderName).c_str(), 0777) != 0 && errno != EEXIST)
            thumbnailFolderFaults_[folder] = std::string("impossible de créer le dossier « ") + kThumbnailFolderName +
                " » : " + std::strerror(errno);
    return RunPass(TPass::Thumbnails,
                   [this](std::size_t i, TOutputGuard& guard) { return ConvertThumbnail(i, guard); });
}

std::string BatchRun::Convert(const TArgumentString& arguments, const std::string& output, TOutputGuard& guard,
                              const sys::Descriptor* folder)
{
    const TConverterRun run = RunConverter(ConverterPath, arguments, folder ? folder->fd() : -1);
    if (!run.Succeeded())
        return folder ? WithFolderNamed(run.reason, sys::FolderOf(output) + "/") : run.reason;
    if (folder ? !HoldsAFile(NameOf(output), folder->fd()) : !HoldsAFile(output))
        return "le convertisseur n'a écrit aucun fichier " + output;
    guard.Written(output);
    return {};
}

std::string BatchRun::ConvertLargeImage(std::size_t index, TOutputGuard& guard)
{
    const TBatchRow& row = rows_[index];
    const std::string source = row.Folder + row.FileName;
    const TPassSettings& settings = request_.large;
    const std::string output = LargeImageOutput(source, settings.format);
    if (std::string refusal = guard.Refusal(index, output, true); !refusal.empty())
        return refusal;
    Backup backup;
    if (request_.backup)
        if (std::string refusal = backup.Make(source, row.Folder, request_.backupPrefix + row.FileName);
            !refusal.empty())
            return refusal;
    if (std::string failure = Convert(*ArgumentsFor(settings, output, source), output, guard); !failure.empty()) {
        backup.Undo();
        return failure;
    }
    if (!RemovesSource(source, settings.format))
        return {};
    // The PNG is whole and on the disk: its source may go.
    const std::optional<TFileId> id = FileIdOf(source);
    if (!sys::DeleteFile(source))
        return "« " + NameOf(output) +
            " » est écrit, mais l'original n'a pas pu être supprimé : " + std::strerror(errno);
    FlushFolder(row.Folder);
    readFrom_[index] = output;
    guard.SourceRemoved(index, id);
    return {};
}

std::string BatchRun::ConvertThumbnail(std::size_t index, TOutputGuard& guard)
{
    const TBatchRow& row = rows_[index];
    if (const auto fault = thumbnailFolderFaults_.find(row.Folder); fault != thumbnailFolderFaults_.end())
        return fault->second;
    // The converter writes through this descriptor: a link planted in the
    // folder's place later cannot send the thumbnail anywhere else.
    const std::string folderPath = row.Folder + kThumbnailFolderName;
    const sys::Descriptor folder = sys::OpenRealFolder(folderPath);
    if (folder.fd() < 0) {
        const int error = errno;
        if (error == ELOOP)
            return std::string("« ") + kThumbnailFolderName + " » est un lien symbolique, pas un dossier";
        if (error == ENOTDIR)
            return std::string("« ") + kThumbnailFolderName + " » n'est pas un dossier";
        return std::string("dossier « ") + kThumbnailFolderName + " » inaccessible : " + std::strerror(error);
    }
    const TPassSettings& settings = request_.thumbnails;
    const std::string name = WithExtension(request_.thumbnailPrefix + row.FileName, ExtensionOf(settings.format));
    const std::string output = folderPath + "/" + name;
    if (std::string refusal = guard.Refusal(index, output, false); !refusal.empty())
        return refusal;
    const std::string passedOutput = sys::ChildProcess::PassedFolderPath() + name;
    return Convert(*ArgumentsFor(settings, passedOutput, readFrom_[index]), output, guard, &folder);
}

void BatchRun::ReportFailures() const
{
    if (failures_.empty())
        return;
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
    FStatus->Show();
    ConverterPath = ConverterLocation();

    BatchRun run(rows);
    if (LargeImagesPassEnabled() && !run.LargeImagesPass())
        return;
    if (ThumbnailsPassEnabled() && !run.ThumbnailsPass())
        return;

    NotifyRunEnded({std::chrono::steady_clock::now() - started, FStatus->Widget()->isActiveWindow(), int(rows.size()),
                    run.FailureCount()});
    mainWindow.Show();
    FStatus->Hide();
    run.ReportFailures();
}
