#include "batch/BatchRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_set>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "batch/FenStatus.h"
#include "batch/RunAndWait.h"
#include "batch/RunSettings.h"
#include "state/RunState.h"
#include "system/AsciiCase.h"
#include "system/Backup.h"
#include "system/DeleteFile.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBox.h"

namespace {

constexpr int kPauseStepMs = 100;
constexpr std::size_t kFailuresNamed = 5;
const char kThumbnailFolder[] = "thumbnail/";

bool g_inProgress = false;

// Marks the run in progress for as long as its call lasts, whichever way
// it returns.
struct InProgress {
    InProgress() { g_inProgress = true; }
    ~InProgress() { g_inProgress = false; }
};

std::size_t NameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string Extension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < NameStart(path) ? std::string() : path.substr(dot);
}

// Which file a path names, links and letter case resolved by the file
// system itself.
struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId&) const = default;
};

std::optional<FileId> IdOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// A converter that reported success has left a whole file: a regular file
// that is not empty.
bool HoldsAFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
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

// Keeps one pass from writing over an image that a row of the list reads,
// or over a file that an earlier row of the same pass wrote: rows a.jpg
// and a.JPG, or a.jpeg and a.tga, would otherwise lead to the same file.
// Paths are compared as written and, for files that exist, as the file
// system resolves them (letter case, links).
class OutputGuard {
public:
    explicit OutputGuard(const std::vector<std::string>& sources)
    {
        for (std::size_t row = 0; row < sources.size(); ++row) {
            sourcePaths_.insert(sources[row]);
            if (const auto id = IdOf(sources[row]))
                sourceIds_.insert({*id, row});
        }
        ownPaths_ = sources;
    }

    // Why writing to output for this row is refused; empty when it may.
    // A row may write over its own source only where mayReplaceOwn is set.
    std::string Refusal(std::size_t row, const std::string& output, bool mayReplaceOwn) const
    {
        const std::optional<FileId> id = IdOf(output);
        const bool isOwn = output == ownPaths_[row] || (id && sourceIds_.contains({*id, row}));
        if (isOwn)
            return mayReplaceOwn ? std::string() : "le résultat remplacerait l'image elle-même";
        if (writtenPaths_.contains(output) || (id && writtenIds_.contains(*id)))
            return "une autre image de ce traitement vient d'écrire " + output;
        if (sourcePaths_.contains(output) || (id && OtherSource(*id, row)))
            return "le résultat remplacerait " + output + ", une autre image de la liste";
        return {};
    }
    void Written(const std::string& output)
    {
        writtenPaths_.insert(output);
        if (const auto id = IdOf(output))
            writtenIds_.insert(*id);
    }
    // The row's source is gone: its file number may now name a new file.
    void SourceRemoved(std::size_t row, const std::optional<FileId>& id)
    {
        if (id)
            sourceIds_.erase({*id, row});
    }

private:
    bool OtherSource(const FileId& id, std::size_t row) const
    {
        for (auto it = sourceIds_.lower_bound({id, 0}); it != sourceIds_.end() && it->first == id; ++it)
            if (it->second != row)
                return true;
        return false;
    }

    std::vector<std::string> ownPaths_;
    std::unordered_set<std::string> sourcePaths_;
    std::set<std::pair<FileId, std::size_t>> sourceIds_;
    std::unordered_set<std::string> writtenPaths_;
    std::set<FileId> writtenIds_;
};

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

struct Failure {
    std::string path;
    TPass pass;
    std::string reason;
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

private:
    // Converts every row with convert, which gives why a row failed (empty
    // when it did not); false when the run is cancelled.
    bool RunPass(TPass pass, const std::function<std::string(std::size_t, OutputGuard&)>& convert);
    std::string ConvertLargeImage(std::size_t index, OutputGuard& guard);
    std::string ConvertThumbnail(std::size_t index, OutputGuard& guard);
    // Runs the converter; its output counts once it is a whole file.
    std::string Convert(const TArgumentString& arguments, const std::string& output, OutputGuard& guard);
    // After each image: the pause and cancel point, then the counts.
    bool ImageDone(TPass pass);

    const std::vector<TBatchRow>& rows_;
    const int total_;
    // Each folder of the list once, for the thumbnail folders.
    const std::vector<std::string> folderList_;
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

bool BatchRun::RunPass(TPass pass, const std::function<std::string(std::size_t, OutputGuard&)>& convert)
{
    FStatus->BeginPass(pass, total_);
    ProcessedCount = 0;
    OutputGuard guard(readFrom_);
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
                   [this](std::size_t i, OutputGuard& guard) { return ConvertLargeImage(i, guard); });
}

bool BatchRun::ThumbnailsPass()
{
    // One level only, in every folder that holds a listed image; a folder
    // that is there already is used as it is.
    for (const std::string& folder : folderList_)
        ::mkdir((folder + kThumbnailFolder).c_str(), 0777);
    return RunPass(TPass::Thumbnails, [this](std::size_t i, OutputGuard& guard) { return ConvertThumbnail(i, guard); });
}

std::string BatchRun::Convert(const TArgumentString& arguments, const std::string& output, OutputGuard& guard)
{
    const TConverterRun run = RunConverter(ConverterPath, arguments);
    if (!run.Succeeded())
        return run.reason;
    if (!HoldsAFile(output))
        return "le convertisseur n'a écrit aucun fichier " + output;
    guard.Written(output);
    return {};
}

std::string BatchRun::ConvertLargeImage(std::size_t index, OutputGuard& guard)
{
    const TBatchRow& row = rows_[index];
    const std::string source = row.Folder + row.FileName;
    const TPassSettings settings = LargeImageSettings();
    const std::string output = WithExtension(source, ExtensionOf(settings.format));
    const std::optional<TArgumentString> arguments = ArgumentsFor(settings, output, source);
    if (!arguments)
        return "ni JPEG ni PNG n'est coché";
    if (std::string refusal = guard.Refusal(index, output, true); !refusal.empty())
        return refusal;
    if (BackupBeforeConverting()) {
        // Without its backup, an image converted in place would be lost.
        const std::string prefix = BackupPrefix();
        if (prefix.empty() || prefix.find('/') != std::string::npos)
            return "le préfixe de la copie de l'original est vide ou contient « / »";
        const std::string backup = row.Folder + prefix + row.FileName;
        // A backup that is there already holds the image as an earlier run
        // found it, the full-size original most often: replacing it with
        // the reduced image would lose that for good. One that is the
        // source itself, under a second name, is the backup of a run that
        // ended before this image was converted.
        if (const int error = sys::MakeBackup(source, backup); error == EEXIST) {
            struct stat kept {
            }, now{};
            if (::lstat(backup.c_str(), &kept) != 0 || ::lstat(source.c_str(), &now) != 0 ||
                kept.st_dev != now.st_dev || kept.st_ino != now.st_ino)
                return "la copie « " + prefix + row.FileName + " » existe déjà et n'est pas remplacée";
        } else if (error != 0) {
            return std::string("copie de l'original impossible : ") + std::strerror(error);
        }
    }
    if (std::string failure = Convert(*arguments, output, guard); !failure.empty())
        return failure;
    // A PNG conversion replaces its source; only once the PNG is there.
    if (settings.format == TOutputFormat::Png &&
        sys::AsciiLower(Extension(source)) != sys::AsciiLower(Extension(output))) {
        const std::optional<FileId> id = IdOf(source);
        if (sys::DeleteFile(source)) {
            readFrom_[index] = output;
            guard.SourceRemoved(index, id);
        }
    }
    return {};
}

std::string BatchRun::ConvertThumbnail(std::size_t index, OutputGuard& guard)
{
    const TBatchRow& row = rows_[index];
    const std::string& source = readFrom_[index];
    const std::string prefix = ThumbnailPrefix();
    const TPassSettings settings = ThumbnailSettings();
    const std::string output =
        WithExtension(row.Folder + kThumbnailFolder + prefix + row.FileName, ExtensionOf(settings.format));
    const std::optional<TArgumentString> arguments = ArgumentsFor(settings, output, source);
    if (!arguments)
        return "ni JPEG ni PNG n'est coché";
    if (prefix.find('/') != std::string::npos)
        return "le préfixe des vignettes contient « / »";
    if (std::string refusal = guard.Refusal(index, output, false); !refusal.empty())
        return refusal;
    return Convert(*arguments, output, guard);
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
            QString::fromStdString(ReasonFor(failure.reason, failure.path));
    }
    if (failures_.size() > kFailuresNamed)
        text += QStringLiteral("\net %1 autre(s).").arg(failures_.size() - kFailuresNamed);
    tk::ShowErrorBox(text);
}

} // namespace

std::string WithExtension(const std::string& path, const std::string& extension)
{
    return path.substr(0, path.size() - Extension(path).size()) + extension;
}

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
    const InProgress inProgress;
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

    mainWindow.Show();
    FStatus->Hide();
    run.ReportFailures();
}
