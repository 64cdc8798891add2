#pragma once
#include <functional>

#include "toolkit/Button.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"

// The two passes of a batch run, as the progress window shows them.
enum class TPass { LargeImages, Thumbnails };

// The progress window of a batch run: for each pass the number of images
// to process, done and remaining, and the "Pause"/"Reprendre" and
// "Annuler" buttons, which only set the run's request flags. It is never
// reset: what a run shows stays until a later run changes it.
class TFStatus : public tk::TForm {
public:
    explicit TFStatus(tk::TComponent* Owner);

    tk::TGroupBox* GroupBox1;
    tk::TLabel* Label1;
    tk::TLabel* Label2;
    tk::TLabel* Label3;
    tk::TGroupBox* GroupBox2;
    tk::TLabel* Label6;
    tk::TLabel* Label5;
    tk::TLabel* Label4;
    tk::TButton* Button1;
    tk::TButton* Button2;

    // What the batch run tells the window, pass by pass.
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
        QString running;
        QString finished;
    };
    PassControls Controls(TPass pass) const;
    tk::TGroupBox* NewGroup(const char* name, int top, int tabOrder, const QString& caption);
    tk::TLabel* NewLabel(tk::TGroupBox* group, const char* name, int top, const QString& caption);
};

// The label texts of a run: each literal ends in a blank before the number.
QString ToProcessText(int total);
QString DoneText(int processed);
QString RemainingText(int remaining);
