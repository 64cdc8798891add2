#include "batch/FenStatus.h"

#include "batch/BatchRun.h"
#include "state/RunState.h"
#include "toolkit/Application.h"

using namespace std::placeholders;

namespace {
const QColor kRed(255, 0, 0);
}

QString ToProcessText(int total) { return QStringLiteral("Nombre d'image(s) à traiter : ") + QString::number(total); }
QString DoneText(int processed)
{
    return QStringLiteral("Nombre d'image(s) traitée(s) : ") + QString::number(processed);
}
QString RemainingText(int remaining)
{
    return QStringLiteral("Nombre d'image(s) restante(s) : ") + QString::number(remaining);
}

TFStatus::TFStatus(tk::TComponent* Owner) : tk::TForm(Owner, "FStatus")
{
    SetCaption(QStringLiteral("Tavelune - Traitement"));
    SetPosition(tk::TPosition::MainFormCenter);

    GroupBox1 = NewGroup("GroupBox1", 8, 0, QStringLiteral("Traitement des grandes images"));
    Label1 = NewLabel(GroupBox1, "Label1", 28, QStringLiteral("Nombre d'image(s) à traiter :"));
    Label2 = NewLabel(GroupBox1, "Label2", 56, QStringLiteral("Nombre d'image(s) traitée(s) :"));
    Label3 = NewLabel(GroupBox1, "Label3", 84, QStringLiteral("Nombre d'image(s) restante(s) :"));
    GroupBox2 = NewGroup("GroupBox2", 128, 1, QStringLiteral("Traitement des vignettes"));
    Label6 = NewLabel(GroupBox2, "Label6", 28, QStringLiteral("Nombre d'image(s) à traiter :"));
    Label5 = NewLabel(GroupBox2, "Label5", 56, QStringLiteral("Nombre d'image(s) traitée(s) :"));
    Label4 = NewLabel(GroupBox2, "Label4", 84, QStringLiteral("Nombre d'image(s) restante(s) :"));

    Button1 = new tk::TButton(this, this, "Button1");
    Button1->SetBounds(172, 252, 65, 25);
    Button1->SetTabOrder(2);
    Button1->SetCaption(QStringLiteral("Annuler"));
    Button2 = new tk::TButton(this, this, "Button2");
    Button2->SetBounds(8, 252, 77, 25);
    Button2->SetTabOrder(3);
    Button2->SetCaption(QStringLiteral("Pause"));

    Button1->OnClick = std::bind(&TFStatus::Button1Click, this, _1);
    Button2->OnClick = std::bind(&TFStatus::Button2Click, this, _1);
    OnClose = std::bind(&TFStatus::FormClose, this, _1, _2);

    SetClientSize(243, 288);
    SetBorderStyle(tk::TFormBorderStyle::ToolWindow);
}

tk::TGroupBox* TFStatus::NewGroup(const char* name, int top, int tabOrder, const QString& caption)
{
    auto* group = new tk::TGroupBox(this, this, name);
    group->SetBounds(4, top, 233, 113);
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
    label->SetVisible(false);
    return label;
}

TFStatus::PassControls TFStatus::Controls(TPass pass) const
{
    if (pass == TPass::LargeImages)
        return {GroupBox1,
                Label1,
                Label2,
                Label3,
                QStringLiteral("Traitement des grandes images en cours..."),
                QStringLiteral("Traitement des grandes images terminé")};
    return {GroupBox2,
            Label6,
            Label5,
            Label4,
            QStringLiteral("Traitement des vignettes en cours..."),
            QStringLiteral("Traitement des vignettes terminé")};
}

void TFStatus::BeginPass(TPass pass, int total)
{
    const PassControls c = Controls(pass);
    c.group->SetCaption(c.running);
    c.toProcess->SetCaption(ToProcessText(total));
    c.toProcess->SetVisible(true);
    c.done->SetVisible(true);
    c.done->SetFontColor(kRed);
    c.remaining->SetVisible(true);
    c.remaining->SetFontColor(kRed);
}

void TFStatus::ShowImageDone(TPass pass, int processed, int remaining)
{
    const PassControls c = Controls(pass);
    c.done->SetCaption(DoneText(processed));
    c.remaining->SetCaption(RemainingText(remaining));
}

void TFStatus::FinishPass(TPass pass)
{
    const PassControls c = Controls(pass);
    c.group->SetCaption(c.finished);
    c.done->SetFontColor(tk::WindowTextColor());
    c.remaining->SetFontColor(tk::WindowTextColor());
}

void TFStatus::Button2Click(tk::TComponent*)
{
    PauseRequested = !PauseRequested;
    Button2->SetCaption(PauseRequested ? QStringLiteral("Reprendre") : QStringLiteral("Pause"));
    if (OnRequestsChanged)
        OnRequestsChanged();
}

void TFStatus::Button1Click(tk::TComponent*)
{
    CancelRequested = true;
    if (tk::TForm* main = tk::Application()->MainForm())
        main->Show();
    Close();
    if (OnRequestsChanged)
        OnRequestsChanged();
}

// Closing the window while the run is paused would leave no window to
// resume or cancel it from: the close box then cancels, as "Annuler" does.
// Otherwise it only hides the window and the run goes on.
void TFStatus::FormClose(tk::TComponent*, tk::TCloseAction&)
{
    if (PauseRequested && !CancelRequested && BatchRunInProgress())
        Button1Click(this);
}
