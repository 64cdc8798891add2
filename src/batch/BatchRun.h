#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "batch/Pass.h"
#include "batch/RunRoot.h"
#include "config/RunSettings.h"
#include "conversion/StartAnswer.h"
#include "system/Descriptor.h"

class TConverterPool;
class TConverterService;
class TOutputGuard;
struct TConverterJob;

// One image of the list as the run reads it: its folder, ending in "/",
// and its file name. The image's path is the one followed by the other.
struct TBatchRow {
    std::string Folder;
    std::string FileName;
};

// How a run ended: each image once, and every failure named.
struct TRunOutcome {
    bool completed = false; // false after Cancel
    std::chrono::steady_clock::duration duration{};
    int converted = 0;
    int alreadyDone = 0;   // every pass found its work done by an earlier run
    int heldElsewhere = 0; // another instance of the program held it
    int conversionFailures = 0;
    // One line per failed image, in the order of the rows: its path, then
    // each failed pass with its reason in French.
    QStringList failedImages;
};

// The batch run over the rows of the list as they stood when it was made,
// with its settings taken once. Pass 1 rewrites every image at the
// configured size (after a backup copy when asked), pass 2 writes a
// thumbnail of each into "thumbnail/" beside it; every conversion is one run
// of the converter, several at once on a pool of `converters`, the
// program's, which other work may share. Every folder is reached from
// `root`, the folder the rows were found in, without following a link; each
// image is held against other instances of the program; what an earlier run
// made is known by its marks and left as it is.
//
// Its life: made, Start, then signals as it goes (PassBegun, ImageEnded,
// PassEnded), and RunEnded once, after which Outcome tells how it went.
// SetPaused holds back every conversion not yet started; Cancel starts none
// more, and the run ends once those under way have. Nothing waits: each
// converter's end arrives as an event.
class TBatchRun : public QObject {
    Q_OBJECT
public:
    TBatchRun(std::vector<TBatchRow> rows, std::string root, TRunSettings settings, TConverterService& converters);
    ~TBatchRun() override;

    void Start(bool paused);
    void SetPaused(bool paused);
    void Cancel();
    bool Ended() const { return ended_; }
    const TRunOutcome& Outcome() const { return outcome_; }

    // For a caller that must block until the run has ended: processes
    // events until then. When no event loop can run any more (the program
    // is ending), it cancels the run and waits for the converters under way.
    void Exec();

signals:
    void PassBegun(TPass pass, int total);
    void ImageEnded(TPass pass, int processed, int remaining);
    void PassEnded(TPass pass);
    void RunEnded();

private:
    struct RowWork;
    struct Failure;

    void NextPass();
    void PassIdle();
    void End(bool completed);
    bool Stopping() const;

    TConverterJob LargeImageJob(std::size_t index);
    TConverterJob ThumbnailJob(std::size_t index);
    TStartAnswer StartLargeImage(std::size_t index, const std::shared_ptr<RowWork>& work);
    std::string FinishLargeImage(std::size_t index, RowWork& work, bool succeeded, const std::string& reason);
    // Before the converter of the row's thumbnail `name` starts.
    std::string StartThumbnail(std::size_t index, const std::string& name, RowWork& work,
                               std::vector<sys::Descriptor>& folders);
    std::string RemoveReplacedSource(std::size_t index, RowWork& work, const std::string& outputName);
    void MakeThumbnailFolders();
    void FindLeftovers();
    void RemoveLeftovers(const std::string& folder, int fd, const std::vector<std::string>& targets);
    // A row's conversion has ended; failure is why it failed, or empty.
    void RowEnded(std::size_t index, const RowWork& work, std::string failure);
    void MakeOutcome(bool completed);

    const std::vector<TBatchRow> rows_;
    const TRunRoot root_;
    // What the run was asked to do, taken once as it is made: the window
    // cannot change it while the run goes on.
    const TRunSettings request_;
    TConverterService& converters_;
    const int total_;
    // Each folder of the list once, for the thumbnail folders.
    const std::vector<std::string> folderList_;

    std::vector<TPass> passes_;
    std::size_t nextPass_ = 0;
    TPass pass_ = TPass::LargeImages;
    int processed_ = 0;
    bool paused_ = false;
    bool cancelled_ = false;
    bool ended_ = false;
    std::chrono::steady_clock::time_point started_;
    std::unique_ptr<TOutputGuard> guard_;
    std::unique_ptr<TConverterPool> pool_;

    // Why a folder's "thumbnail" folder could not be made, by folder.
    std::map<std::string, std::string> thumbnailFolderFaults_;
    // What a power cut may have left of files being written, by folder (a
    // thumbnail folder with its image folder's path and "thumbnail/"), then
    // by the start of the name they were written for (sys::HiddenNameTarget).
    std::map<std::string, std::map<std::string, std::vector<std::string>>> leftovers_;
    // What pass 2 reads for each row, in the row's folder: its source, or,
    // once pass 1 has removed that, the file pass 1 wrote in its place.
    std::vector<std::string> readName_;
    // By row, the passes that found their work done already, and the passes
    // that went through it.
    std::vector<int> alreadyDone_;
    std::vector<int> passesEnded_;
    // The rows another instance held in some pass.
    std::set<std::size_t> heldElsewhere_;
    std::vector<Failure> failures_;
    TRunOutcome outcome_;
};

// The distinct folders of the rows, sorted without regard to letter case.
// Folders that differ only in letter case are different folders here.
std::vector<std::string> MakeFolderList(const std::vector<TBatchRow>& rows);
