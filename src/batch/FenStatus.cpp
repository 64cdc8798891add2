/*
 * Builds the progress window and turns what a run tells it into captions, colours and bar
 * positions. Controls maps a pass to its widgets and texts, so the other methods treat the passes
 * alike. ShowImageDone parks its counts in countsToShow_ and ShowCounts writes them out: at once,
 * from countsTimer_, or when the pass or the run ends. The buttons set flags that a run can poll,
 * then call its callback if one is set. BeginRun comes first, and BeginPass before the counts of a
 * pass; EndRun may come before the last FinishPass, as in RestoreOriginals.
 */
#include "batch/FenStatus.h"

#include "toolkit/Application.h"

using namespace std::placeholders;

namespace {
const QColor kRed(255, 0, 0);

const QString kToProcess = QStringLiteral("Nombre d'image(s) à traiter :");
const QString kDone = QStringLiteral("Nombre d'image(s) traitée(s) :");
const QString kRemaining = QStringLiteral("Nombre d'image(s) restante(s) :");

// How long the counts stay as shown before newer ones show: 25 times a
// second, as often as the eye follows them.
constexpr int kCountsShownEveryMs = 40;
} // namespace

QString ToProcessText(int total) { return kToProcess + ' ' + QString::number(total); }
QString DoneText(int processed) { return kDone + ' ' + QString::number(processed); }
QString RemainingText(int remaining) { return kRemaining + ' ' + QString::number(remaining); }

TFStatus::TFStatus(tk::TComponent* Owner) : tk::TForm(Owner, "FStatus")
{
    countsTimer_.setSingleShot(true);
    QObject::connect(&countsTimer_, &QTimer::timeout, &countsTimer_, [this] { ShowCounts(); });
    SetCaption(QStringLiteral("Tavelune - Traitement"));
    SetPosition(tk::TPosition::MainFormCenter);

    GroupBox1 = NewGroup("GroupBox1", 8, 0, QStringLiteral("Traitement des grandes images"));
    Label1 = NewLabel(GroupBox1, "Label1", 28, kToProcess);
    Label2 = NewLabel(GroupBox1, "Label2", 56, kDone);
    Label3 = NewLabel(GroupBox1, "Label3", 84, kRemaining);
    ProgressBar1 = NewBar(GroupBox1, "ProgressBar1");
    GroupBox2 = NewGroup("GroupBox2", 152, 1, QStringLiteral("Traitement des vignettes"));
    Label6 = NewLabel(GroupBox2, "Label6", 28, kToProcess);
    Label5 = NewLabel(GroupBox2, "Label5", 56, kDone);
    Label4 = NewLabel(GroupBox2, "Label4", 84, kRemaining);
    ProgressBar2 = NewBar(GroupBox2, "ProgressBar2");

    Button1 = new tk::TButton(this, this, "Button1");
    Button1->SetBounds(172, 300, 65, 25);
    Button1->SetTabOrder(2);
    Button1->SetCaption(QStringLiteral("Annuler"));
    Button2 = new tk::TButton(this, this, "Button2");
    Button2->SetBounds(8, 300, 77, 25);
    Button2->SetTabOrder(3);
    Button2->SetCaption(QStringLiteral("Pause"));

    Button1->OnClick = std::bind(&TFStatus::Button1Click, this, _1);
    Button2->OnClick = std::bind(&TFStatus::Button2Click, this, _1);
    OnClose = std::bind(&TFStatus::FormClose, this, _1, _2);

    SetClientSize(243, 336);
    SetBorderStyle(tk::TFormBorderStyle::ToolWindow);
}

tk::TGroupBox* TFStatus::NewGroup(const char* name, int top, int tabOrder, const QString& caption)
{
    auto* group = new tk::TGroupBox(this, this, name);
    // With a height of 137 the first group spans 8 to 145 and the second 152 to 289, clear of the
    // buttons at 300.
    group->SetBounds(4, top, 233, 137);
    group->SetTabOrder(tabOrder);
    group->SetCaption(caption);
    return group;
}

tk::TLabel* TFStatus::NewLabel(tk::TGroupBox* group, const char* name, int top, const QString& caption)
{
    auto* label = new tk::TLabel(this, group, name);
    label->SetBounds(12, top, 161, 13);
    label->SetBold(true);
    label->SetCaption(caption);
    // Hidden until BeginPass shows the controls of its own pass, so a pass that does not begin
    // leaves its group empty.
    label->SetVisible(false);
    return label;
}

// Below the counts, the width of the group.
tk::TProgressBar* TFStatus::NewBar(tk::TGroupBox* group, const char* name)
{
    auto* bar = new tk::TProgressBar(this, group, name);
    bar->SetBounds(12, 108, 209, 17);
    bar->SetVisible(false);
    return bar;
}

TFStatus::PassControls TFStatus::Controls(TPass pass) const
{
    // Calls itself once for the large images, then replaces three captions. The design caption
    // stays that of the large images, and BeginRun, which resets just the two groups, thereby also
    // clears what a restore left behind.
    if (pass == TPass::Restore) {
        // The first group's controls, under captions of their own.
        PassControls restore = Controls(TPass::LargeImages);
        restore.running = QStringLiteral("Restauration des originaux en cours...");
        restore.paused = QStringLiteral("Restauration des originaux en pause");
        restore.finished = QStringLiteral("Restauration des originaux terminée");
        return restore;
    }
    if (pass == TPass::LargeImages)
        return {GroupBox1,
                Label1,
                Label2,
                Label3,
                ProgressBar1,
                QStringLiteral("Traitement des grandes images"),
                QStringLiteral("Traitement des grandes images en cours..."),
                QStringLiteral("Traitement des grandes images en pause"),
                QStringLiteral("Traitement des grandes images terminé")};
    // The label numbers run backwards in this group: Label6 is the total, Label5 the images done
    // and Label4 those remaining, against Label1, Label2 and Label3 above.
    return {GroupBox2,
            Label6,
            Label5,
            Label4,
            ProgressBar2,
            QStringLiteral("Traitement des vignettes"),
            QStringLiteral("Traitement des vignettes en cours..."),
            QStringLiteral("Traitement des vignettes en pause"),
            QStringLiteral("Traitement des vignettes terminé")};
}

void TFStatus::BeginRun()
{
    // A cancelled run may end without FinishPass and leave its pass set; a click on "Pause" before
    // the next BeginPass would then caption that pass as under way.
    underWay_.reset();
    runUnderWay_ = true;
    cancelRequested_ = false;
    processed_ = 0;
    for (TPass pass : {TPass::LargeImages, TPass::Thumbnails}) {
        const PassControls c = Controls(pass);
        c.group->SetCaption(c.design);
        c.toProcess->SetCaption(kToProcess);
        c.done->SetCaption(kDone);
        c.remaining->SetCaption(kRemaining);
        for (tk::TLabel* label : {c.toProcess, c.done, c.remaining}) {
            // A run cancelled in mid-pass leaves these red, since FinishPass is what takes the
            // colour off.
            label->SetFontColor(tk::WindowTextColor());
            label->SetVisible(false);
        }
        c.bar->SetPosition(0);
        c.bar->SetVisible(false);
    }
}

void TFStatus::EndRun()
{
    // Leaves no pending counts and no running timer, which could otherwise write old figures into
    // the next run's labels.
    ShowCounts();
    runUnderWay_ = false;
    OnPauseChanged = nullptr;
    OnCancel = nullptr;
}

void TFStatus::BeginPass(TPass pass, int total)
{
    const PassControls c = Controls(pass);
    underWay_ = pass;
    processed_ = 0;
    sinceCountsShown_.invalidate(); // a pass's first count shows at once
    // Relies on underWay_ being set above. If "Pause" is still held from an earlier run, the
    // caption says paused from the start.
    ShowRunningOrPaused();
    c.toProcess->SetCaption(ToProcessText(total));
    c.done->SetCaption(DoneText(0));
    c.remaining->SetCaption(RemainingText(total));
    c.bar->SetMax(total);
    c.bar->SetPosition(0);
    for (tk::TControl* control : std::initializer_list<tk::TControl*>{c.toProcess, c.done, c.remaining, c.bar})
        control->SetVisible(true);
    c.done->SetFontColor(kRed);
    c.remaining->SetFontColor(kRed);
}

void TFStatus::ShowImageDone(TPass pass, int processed, int remaining)
{
    // Set at once, so Processed() is current even while the labels lag behind.
    processed_ = processed;
    countsToShow_ = Counts{pass, processed, remaining};
    // If counts were shown 15 ms ago, the timer starts for 40 - 15 = 25 ms. Counts that arrive
    // before it fires replace countsToShow_ and leave the timer alone, so the latest ones show and
    // a steady stream of images cannot keep pushing the display back.
    if (!sinceCountsShown_.isValid() || sinceCountsShown_.elapsed() >= kCountsShownEveryMs)
        ShowCounts();
    else if (!countsTimer_.isActive())
        countsTimer_.start(kCountsShownEveryMs - static_cast<int>(sinceCountsShown_.elapsed()));
}

void TFStatus::ShowCounts()
{
    countsTimer_.stop();
    // Nothing is pending when, for example, FinishPass follows EndRun, which has already shown the
    // last counts.
    if (!countsToShow_)
        return;
    const PassControls c = Controls(countsToShow_->pass);
    c.done->SetCaption(DoneText(countsToShow_->processed));
    c.remaining->SetCaption(RemainingText(countsToShow_->remaining));
    c.bar->SetPosition(countsToShow_->processed);
    countsToShow_.reset();
    sinceCountsShown_.start();
}

void TFStatus::FinishPass(TPass pass)
{
    ShowCounts();
    const PassControls c = Controls(pass);
    underWay_.reset();
    c.group->SetCaption(c.finished);
    c.done->SetFontColor(tk::WindowTextColor());
    c.remaining->SetFontColor(tk::WindowTextColor());
    c.bar->SetPosition(c.bar->Max());
}

void TFStatus::ShowRunningOrPaused()
{
    if (!underWay_)
        return;
    const PassControls c = Controls(*underWay_);
    c.group->SetCaption(pauseRequested_ ? c.paused : c.running);
}

void TFStatus::Button2Click(tk::TComponent*)
{
    pauseRequested_ = !pauseRequested_;
    Button2->SetCaption(pauseRequested_ ? QStringLiteral("Reprendre") : QStringLiteral("Pause"));
    ShowRunningOrPaused();
    if (OnPauseChanged)
        OnPauseChanged(pauseRequested_);
}

void TFStatus::Button1Click(tk::TComponent*)
{
    // Set before Close(): FormClose calls this method while the flag is clear, so the closing
    // would otherwise cancel a second time.
    cancelRequested_ = true;
    // RestoreOriginals shows the main window again only after a completed run; after a cancel it
    // is brought back here.
    if (tk::TForm* main = tk::Application()->MainForm())
        main->Show();
    Close();
    if (OnCancel)
        OnCancel();
}

// The window holds the only controls of a run (the main window is hidden
// meanwhile): closing it during a run cancels it, as "Annuler" does, rather
// than leave a run going on that nothing can pause, stop or show. Outside a
// run it only hides.
void TFStatus::FormClose(tk::TComponent*, tk::TCloseAction&)
{
    if (!cancelRequested_ && runUnderWay_)
        Button1Click(this);
}
