#pragma once
#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QTimer>

#include "batch/Pass.h"
#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/ProgressBar.h"

// The progress window of a batch run: for each pass the number of images
// to process, done and remaining, with a bar of the part done, and the
// "Pause"/"Reprendre" and "Annuler" buttons, which tell the run under way
// (OnPauseChanged, OnCancel). It shows what the run tells it and knows no
// run itself. Each run starts from the window as built; the pass under way
// says in its caption whether it runs or is paused. "Pause" outlives a run:
// a run that begins while it holds begins paused. Closing the window during
// a run is "Annuler": it holds the run's only controls.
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
    // earlier run is left), then pass by pass, and the run ends.
    void BeginRun();
    void EndRun();
    void BeginPass(TPass pass, int total);
    // Sets both counts, at most 25 times a second: counts that come sooner
    // show when that time is up, or when the pass finishes. Setting a
    // label's text lays it out again, and the window paints at the next
    // turn of the event loop: with converters ending hundreds of times a
    // second, doing so for each image would take the run's own time.
    void ShowImageDone(TPass pass, int processed, int remaining);
    void FinishPass(TPass pass);

    // "Pause" holds (its button reads "Reprendre"), and "Annuler" was
    // clicked during the run under way.
    bool PauseRequested() const { return pauseRequested_; }
    bool CancelRequested() const { return cancelRequested_; }
    // The images done in the pass under way, or in the last one, as told.
    int Processed() const { return processed_; }

    // What the run under way is told of the buttons, at once.
    std::function<void(bool paused)> OnPauseChanged;
    std::function<void()> OnCancel;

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
    // Shows the counts told since they were last shown, if any.
    void ShowCounts();
    tk::TGroupBox* NewGroup(const char* name, int top, int tabOrder, const QString& caption);
    tk::TLabel* NewLabel(tk::TGroupBox* group, const char* name, int top, const QString& caption);
    tk::TProgressBar* NewBar(tk::TGroupBox* group, const char* name);

    std::optional<TPass> underWay_; // between BeginPass and FinishPass
    bool runUnderWay_ = false;      // between BeginRun and EndRun
    bool pauseRequested_ = false;
    bool cancelRequested_ = false;
    int processed_ = 0;
    struct Counts {
        TPass pass;
        int processed;
        int remaining;
    };
    std::optional<Counts> countsToShow_;
    QElapsedTimer sinceCountsShown_;
    QTimer countsTimer_;
};

// The label texts of a run: each literal ends in a blank before the number.
QString ToProcessText(int total);
QString DoneText(int processed);
QString RemainingText(int remaining);
