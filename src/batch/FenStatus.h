#pragma once
#include <functional>
#include <optional>

#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"

// The two passes of a batch run, as the progress window shows them, and
// the restore of the originals, shown as the first.
enum class TPass { LargeImages, Thumbnails, Restore };

// The progress window of a batch run: for each pass the number of images
// to process, done and remaining, with a bar of the part done, and the
// "Pause"/"Reprendre" and "Annuler" buttons, which only set the run's
// request flags. Each run starts from the window as built; the pass under
// way says in its caption whether it runs or is paused. Closing the window
// during a run is "Annuler": it holds the run's only controls.
class TFStatus : public tk::TForm {
public:
    explicit TFStatus(tk::TComponent* Owner);

    tk::TGroupBox* GroupBox1;
    tk::TLabel* Label1;
    tk::TLabel* Label2;
    tk::TLabel* Label3;
    tk::TProgressBar* ProgressBar1;
    tk::TGroupBox* GroupBox2;
    tk::TLabel* Label6;
    tk::TLabel* Label5;
    tk::TLabel* Label4;
    tk::TProgressBar* ProgressBar2;
    tk::TButton* Button1;
    tk::TButton* Button2;

    // What the batch run tells the window: a run begins (no figure of an
    // earlier run is left), then pass by pass.
    void BeginRun();
    void BeginPass(TPass pass, int total);
    // Sets both counts. The window paints them at the next turn of the event
    // loop, which the run returns to after each image: images that end
    // together cost one paint, not one each.
    void ShowImageDone(TPass pass, int processed, int remaining);
    void FinishPass(TPass pass);

    // Runs after "Pause"/"Reprendre" and "Annuler" have set the flags, so
    // that the run under way follows them at once.
    std::function<void()> OnRequestsChanged;

    void Button1Click(tk::TComponent* Sender);
    void Button2Click(tk::TComponent* Sender);
    void FormClose(tk::TComponent* Sender, tk::TCloseAction& Action);

private:
    struct PassControls {
        tk::TGroupBox* group;
        tk::TLabel* toProcess;
        tk::TLabel* done;
        tk::TLabel* remaining;
        tk::TProgressBar* bar;
        QString design;
        QString running;
        QString paused;
        QString finished;
    };
    PassControls Controls(TPass pass) const;
    void ShowRunningOrPaused();
    tk::TGroupBox* NewGroup(const char* name, int top, int tabOrder, const QString& caption);
    tk::TLabel* NewLabel(tk::TGroupBox* group, const char* name, int top, const QString& caption);
    tk::TProgressBar* NewBar(tk::TGroupBox* group, const char* name);

    std::optional<TPass> underWay_; // between BeginPass and FinishPass
};

// The label texts of a run: each literal ends in a blank before the number.
QString ToProcessText(int total);
QString DoneText(int processed);
QString RemainingText(int remaining);
