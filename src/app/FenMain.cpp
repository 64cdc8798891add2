/*
 * Runs the main window: it scans a folder for images, lists them as rows or thumbnails, and hands
 * the rows to the batch and restore runs. A change of folder or of the scope buttons leads to
 * StartScan, and the scan component reports back through its events, which add the rows and set
 * the cursor. scanStops_ tells a StartScan call whether another stop came while its own scan was
 * running. SetPeers has to be called before the window is used, because the handlers follow the
 * three peer pointers without a test.
 */
#include "app/FenMain.h"

#include <QFile>
#include <QImage>
#include <QKeySequence>

#include "about/AboutBox.h"
#include "app/FenPreview.h"
#include "app/OpenFolder.h"
#include "app/PreviewCache.h"
#include "app/ThumbViewBuild.h"
#include "app/WindowPlaces.h"
#include "batch/BatchRun.h"
#include "batch/RestoreRun.h"
#include "batch/RunBatch.h"
#include "batch/RunOutputs.h"
#include "config/FenConfig.h"
#include "config/SvgEditIni.h"
#include "scan/Scrute.h"
#include "toolkit/Cursor.h"
#include "toolkit/MessageBox.h"

using namespace std::placeholders;

QString ImageCountText(int count) { return QString::number(count) + QStringLiteral(" image(s) chargée(s)"); }

TFMain::TFMain(tk::TComponent* Owner, TConverterService::CapacityRead capacity, std::string converter)
    : tk::TForm(Owner, "FMain"),
      converters_(std::move(capacity), TConverterService::MachineMemoryBudget, std::move(converter))
{
    SetCaption(QStringLiteral("Tavelune"));
    SetPosition(tk::TPosition::ScreenCenter);
    // ConnectEvents goes through the pointers that the two calls before it fill, so it has to stay
    // after both.
    CreateControls();
    CreateComponents();
    ConnectEvents();
    SetClientSize(447, 377);
}

// Keeps addresses and takes no ownership: the three forms must stay alive for as long as this
// window can handle events. Closing alone uses preview_, and each scan of a folder reads config_.
void TFMain::SetPeers(TFConfig& config, TFStatus& progress, TFPreview& preview)
{
    config_ = &config;
    progress_ = &progress;
    preview_ = &preview;
}

void TFMain::CreateControls()
{
    ListView1 = new tk::TListView(this, this, "ListView1");
    ListView1->SetAlign(tk::TAlign::Client);
    ListView1->SetTabOrder(1);
    ListView1->SetColumns({QStringLiteral("Chemin"), QStringLiteral("Nom du fichier")});

    JvThumbView1 = new tk::TThumbView(this, this, "JvThumbView1");
    JvThumbView1->SetAlign(tk::TAlign::Client);
    JvThumbView1->SetTabOrder(2);
    // Both views are aligned to the same client area, so one of them has to be hidden. The list is
    // the one shown at first, which has to agree with RadioButton3 being checked below.
    JvThumbView1->SetVisible(false);

    StatusBar1 = new tk::TStatusBar(this, this, "StatusBar1");
    StatusBar1->SetBounds(0, 0, 447, 19);
    StatusBar1->SetAlign(tk::TAlign::Bottom);
    StatusBar1->SetPanelText(QStringLiteral(" "));

    Panel1 = new tk::TPanel(this, this, "Panel1");
    Panel1->SetBounds(0, 0, 447, 89);
    Panel1->SetAlign(tk::TAlign::Top);
    Panel1->SetTabOrder(0);

    Button2 = new tk::TButton(this, Panel1, "Button2");
    Button2->SetBounds(352, 56, 75, 25);
    Button2->SetAnchors(tk::akTop | tk::akRight);
    Button2->SetTabOrder(2);
    Button2->SetCaption(QStringLiteral("Configurer"));

    GroupBox1 = new tk::TGroupBox(this, Panel1, "GroupBox1");
    GroupBox1->SetBounds(8, 12, 337, 73);
    GroupBox1->SetAnchors(tk::akLeft | tk::akTop | tk::akRight);
    GroupBox1->SetTabOrder(0);
    GroupBox1->SetCaption(QStringLiteral("Sélectionnez le répertoire racine"));

    JvDirectoryEdit1 = new tk::TDirectoryEdit(this, GroupBox1, "JvDirectoryEdit1");
    JvDirectoryEdit1->SetBounds(8, 16, 321, 21);
    JvDirectoryEdit1->SetAnchors(tk::akLeft | tk::akTop | tk::akRight);
    JvDirectoryEdit1->SetTabOrder(0);

    RadioButton1 = new tk::TRadioButton(this, GroupBox1, "RadioButton1");
    RadioButton1->SetBounds(8, 48, 137, 17);
    RadioButton1->SetTabOrder(1);
    RadioButton1->SetCaption(QStringLiteral("Ce répertoire uniquement"));
    RadioButton1->SetChecked(true);

    RadioButton2 = new tk::TRadioButton(this, GroupBox1, "RadioButton2");
    RadioButton2->SetBounds(192, 48, 137, 17);
    RadioButton2->SetTabOrder(2);
    RadioButton2->SetCaption(QStringLiteral("Tous les sous-répertoires"));

    Button1 = new tk::TButton(this, Panel1, "Button1");
    Button1->SetBounds(352, 20, 75, 25);
    Button1->SetAnchors(tk::akTop | tk::akRight);
    Button1->SetTabOrder(1);
    Button1->SetCaption(QStringLiteral("Traiter"));

    Panel2 = new tk::TPanel(this, this, "Panel2");
    Panel2->SetBounds(0, 0, 447, 38);
    Panel2->SetAlign(tk::TAlign::Bottom);
    Panel2->SetTabOrder(2);

    Button3 = new tk::TButton(this, Panel2, "Button3");
    Button3->SetBounds(8, 8, 97, 25);
    Button3->SetTabOrder(0);
    Button3->SetCaption(QStringLiteral("Tout sélectionner"));

    Button4 = new tk::TButton(this, Panel2, "Button4");
    Button4->SetBounds(112, 8, 85, 25);
    Button4->SetTabOrder(1);
    Button4->SetCaption(QStringLiteral("Désélectionner"));

    Button5 = new tk::TButton(this, Panel2, "Button5");
    Button5->SetBounds(204, 8, 97, 25);
    Button5->SetTabOrder(2);
    Button5->SetCaption(QStringLiteral("Suppr. Sélection"));

    // This pair chooses the view and sits in Panel2, apart from the pair in GroupBox1 that chooses
    // the scope of the scan.
    RadioButton3 = new tk::TRadioButton(this, Panel2, "RadioButton3");
    RadioButton3->SetBounds(356, 4, 69, 17);
    RadioButton3->SetAnchors(tk::akTop | tk::akRight);
    RadioButton3->SetTabOrder(3);
    RadioButton3->SetCaption(QStringLiteral("Vue Liste"));
    RadioButton3->SetChecked(true);

    RadioButton4 = new tk::TRadioButton(this, Panel2, "RadioButton4");
    RadioButton4->SetBounds(356, 20, 89, 17);
    RadioButton4->SetAnchors(tk::akTop | tk::akRight);
    RadioButton4->SetTabOrder(4);
    RadioButton4->SetCaption(QStringLiteral("Vue Vignettes"));
}

void TFMain::CreateComponents()
{
    SvgEditIni1 = new TSvgEditIni(this, "SvgEditIni1");
    SvgEditIni1->SauveEdit = true;
    SvgEditIni1->SauveDateTimePicker = false;
    SvgEditIni1->SauveCheckBox = true;
    SvgEditIni1->SauveRadioButton = true;
    SvgEditIni1->SauveSpinEdit = true;
    SvgEditIni1->SauveMemo = false;
    SvgEditIni1->SauveRichEdit = false;
    SvgEditIni1->SauveComboBox = false;
    SvgEditIni1->SauveListBox = false;

    ScruteDossier1 = new TScruteDossier(this, "ScruteDossier1");
    // StartScan replaces this before each scan. Until the first one, it is the folder that
    // Button1Click and Restaurer1Click pass on, together with an empty list.
    ScruteDossier1->Dossier = "/";
    ScruteDossier1->Filtre = "*.jpg;*.jpeg;*.tga";
    ScruteDossier1->SousDossier = true;
    ScruteDossier1->MaxPenetration = 10000;

    MainMenu1 = new tk::TMainMenu(this, "MainMenu1");
    Quitter1 = new tk::TMenuItem(this, MainMenu1, "Quitter1");
    Quitter1->SetCaption(QStringLiteral("&Quitter"));
    Quitter1->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Restaurer1 = new tk::TMenuItem(this, MainMenu1, "Restaurer1");
    Restaurer1->SetCaption(QStringLiteral("&Restaurer les originaux"));
    Apropos1 = new tk::TMenuItem(this, MainMenu1, "Apropos1");
    Apropos1->SetCaption(QStringLiteral("&A propos"));

    AboutBox1 = new TAboutBox(this, "AboutBox1");
    AboutBox1->AppName = QStringLiteral("Tavelune");
    AboutBox1->Copyright = QStringLiteral("Copyright © 2026 Les auteurs de Tavelune");
    AboutBox1->Url = QStringLiteral("https://tavelune.example.org/");
    // The ":/" path names a resource built into the program, so the picture does not depend on the
    // folder Tavelune is started from.
    AboutBox1->Picture = tk::TPicture(QImage(QStringLiteral(":/app/banner.png")));
}

// Handlers are assigned after the initial values are set, so that building
// the window runs none of them.
void TFMain::ConnectEvents()
{
    OnShow = std::bind(&TFMain::FormShow, this, _1);
    OnCloseQuery = std::bind(&TFMain::FormCloseQuery, this, _1, _2);
    OnDragOver = std::bind(&TFMain::FormDragOver, this, _1, _2, _3);
    OnDragDrop = std::bind(&TFMain::FormDragDrop, this, _1, _2);
    ListView1->OnDblClick = std::bind(&TFMain::ListView1DblClick, this, _1);
    ListView1->OnDeletion = std::bind(&TFMain::ListView1Deletion, this, _1, _2);
    ListView1->OnKeyDown = std::bind(&TFMain::ListView1KeyDown, this, _1, _2, _3);
    Button1->OnClick = std::bind(&TFMain::Button1Click, this, _1);
    Button2->OnClick = std::bind(&TFMain::Button2Click, this, _1);
    Button3->OnClick = std::bind(&TFMain::Button3Click, this, _1);
    Button4->OnClick = std::bind(&TFMain::Button4Click, this, _1);
    Button5->OnClick = std::bind(&TFMain::Button5Click, this, _1);
    JvDirectoryEdit1->OnChange = std::bind(&TFMain::JvDirectoryEdit1Change, this, _1);
    JvDirectoryEdit1->OnButtonClick = std::bind(&TFMain::JvDirectoryEdit1ButtonClick, this, _1);
    RadioButton1->OnClick = std::bind(&TFMain::RadioButton1Click, this, _1);
    RadioButton2->OnClick = std::bind(&TFMain::RadioButton2Click, this, _1);
    RadioButton3->OnClick = std::bind(&TFMain::RadioButton3Click, this, _1);
    RadioButton4->OnClick = std::bind(&TFMain::RadioButton4Click, this, _1);
    ScruteDossier1->OnFichier = std::bind(&TFMain::ScruteDossier1Fichier, this, _1, _2);
    ScruteDossier1->OnExecute = std::bind(&TFMain::ScruteDossier1Execute, this, _1);
    ScruteDossier1->OnFinExecute = std::bind(&TFMain::ScruteDossier1FinExecute, this, _1);
    Quitter1->OnClick = std::bind(&TFMain::Quitter1Click, this, _1);
    Restaurer1->OnClick = std::bind(&TFMain::Restaurer1Click, this, _1);
    Apropos1->OnClick = std::bind(&TFMain::Apropos1Click, this, _1);
}

// The counterpart of DisableRunCommands: it enables the same four controls each time the window is
// shown. A control added to one of the two methods belongs in the other as well.
void TFMain::FormShow(tk::TComponent*)
{
    RadioButton1->SetEnabled(true);
    RadioButton2->SetEnabled(true);
    Button1->SetEnabled(true);
    Button2->SetEnabled(true);
}

// Closing is not refused, even during a scan. StopScans raises the counter, so a StartScan still
// waiting for its scan will not fill the views afterwards. Preview builds are stopped before the
// cache is emptied, so that the cache is not cleared under builds still going on.
void TFMain::FormCloseQuery(tk::TComponent*, bool& CanClose)
{
    StopScans();
    thumbs_.StopPreviewBuilds();
    EmptyPreviewCache();
    SaveWindowPlaces(*this, *preview_);
    CanClose = true;
}

void TFMain::FormDragOver(tk::TComponent*, const std::vector<std::string>& Paths, bool& Accept)
{
    Accept = CanOpenFromOutside(Paths);
}

void TFMain::FormDragDrop(tk::TComponent*, const std::vector<std::string>& Paths)
{
    // Of several dropped paths the first is taken; front() needs the list to hold at least one.
    OpenFolderFromOutside(*JvDirectoryEdit1, Paths.front());
}

void TFMain::Quitter1Click(tk::TComponent*) { Close(); }

void TFMain::Apropos1Click(tk::TComponent*) { AboutBox1->Execute(); }

// Passes the folder of the last scan and not the text of the edit, because the listed rows came
// from that scan. The settings are read from the configuration window at the click. The gate is
// the same object Button1Click passes, so both kinds of run go through one gate, and the run
// itself decides when to call DisableRunCommands.
void TFMain::Restaurer1Click(tk::TComponent*)
{
    RestoreOriginals(ListedRows(), ScruteDossier1->Dossier, RunSettingsOf(*config_), runGate_, *this, *progress_,
                     [this] { DisableRunCommands(); });
}

// Takes every row, selected or not, in list order: the folder from Caption, the file name from
// SubItem. The result is a copy, so rows deleted from the list later do not change what a run was
// given.
std::vector<TBatchRow> TFMain::ListedRows() const
{
    std::vector<TBatchRow> rows;
    rows.reserve(static_cast<std::size_t>(ListView1->Count()));
    for (int i = 0; i < ListView1->Count(); ++i)
        rows.push_back({ListView1->Row(i).Caption, ListView1->Row(i).SubItem});
    return rows;
}

void TFMain::DisableRunCommands()
{
    RadioButton1->SetEnabled(false);
    RadioButton2->SetEnabled(false);
    Button1->SetEnabled(false);
    Button2->SetEnabled(false);
}

// Works as Restaurer1Click does, with the converters in addition. To keep an image out of the run,
// its row has to be deleted from the list first.
void TFMain::Button1Click(tk::TComponent*)
{
    RunBatch(ListedRows(), ScruteDossier1->Dossier, RunSettingsOf(*config_), converters_, runGate_, *this, *progress_,
             [this] { DisableRunCommands(); });
}

void TFMain::Button2Click(tk::TComponent*) { config_->ShowModal(); }

// Gives two signals: the flag is meant for the scan component, the counter for StartScan, which
// compares it before and after Execute. Setting the flag alone would leave StartScan unable to
// tell a stopped scan from a finished one.
void TFMain::StopScans()
{
    ScruteDossier1->StopRequested = true;
    ++scanStops_;
}

// The status bar counts from 0 again, so that a scan that finds nothing
// does not leave the previous scan's count over an empty list. A scan
// that ran to its end shows its rows in the chosen view.
void TFMain::StartScan()
{
    foundCount_ = 0;
    // Comes before the test for an empty folder, so that clearing the edit also stops a running
    // scan. In that case the rows, the status text and the scanned folder stay as they were.
    StopScans();
    const QString folder = JvDirectoryEdit1->Text();
    if (folder.isEmpty())
        return;
    if (RadioButton2->Checked())
        ScruteDossier1->SousDossier = true;
    if (RadioButton1->Checked())
        ScruteDossier1->SousDossier = false;
    // encodeName gives the bytes that the file system uses for the name, which is the form the
    // scan works with.
    ScruteDossier1->Dossier = QFile::encodeName(folder).toStdString();
    // What runs make is left out by the prefixes as they stand now.
    scanSettings_ = RunSettingsOf(*config_);
    {
        // The inner block ends `removals` as soon as the list is cleared, before Execute starts to
        // add rows. Button5Click holds one around its own deletion in the same way.
        const TPreviewRemovals removals;
        ListView1->Clear();
    }
    StatusBar1->SetPanelText(ImageCountText(foundCount_));
    // Read after this call's own StopScans, which would otherwise count as an interruption. If the
    // counter stands at 5 here and a second StartScan begins during Execute, it goes to 6; the
    // second call shows its rows, and this one finds 5 against 6 and leaves the views alone.
    const unsigned stops = scanStops_;
    ScruteDossier1->Execute();
    if (stops == scanStops_)
        thumbs_.ShowScannedRows(*ListView1, *JvThumbView1, converters_, RadioButton4->Checked());
}

void TFMain::JvDirectoryEdit1Change(tk::TComponent*) { StartScan(); }

// The configured default folder counts whenever it is filled in, whether
// "Utiliser" is ticked or not; the chooser opens there only while the
// folder edit itself is empty.
void TFMain::JvDirectoryEdit1ButtonClick(tk::TComponent*)
{
    // Read at each press of the button, so a default folder changed in the configuration window
    // applies without a restart.
    const QString defaultFolder = config_->Edit2->Text();
    if (!defaultFolder.isEmpty())
        JvDirectoryEdit1->InitialDir = defaultFolder;
}

// Neither scope button passes its choice along: StartScan reads it from their checked state.
void TFMain::RadioButton1Click(tk::TComponent*) { StartScan(); }

void TFMain::RadioButton2Click(tk::TComponent*) { StartScan(); }

void TFMain::RadioButton3Click(tk::TComponent*) { thumbs_.ShowListView(*ListView1, *JvThumbView1); }

void TFMain::RadioButton4Click(tk::TComponent*) { thumbs_.ShowThumbView(*ListView1, *JvThumbView1, converters_); }

// The preview is of the selected row nearest the top, whichever row the
// double-click fell on.
void TFMain::ListView1DblClick(tk::TComponent*)
{
    if (ListView1->Count() == 0)
        return;
    // Negative when no row is selected, so the test below has to come before Row is asked for one.
    const int first = ListView1->FirstSelected();
    if (first < 0)
        return;
    const tk::TListRow& row = ListView1->Row(first);
    // The two parts are joined without a separator, so the folder in Caption has to end with its
    // slash: "/photos/" and "a.jpg" give "/photos/a.jpg".
    preview_->ShowImage(row.Caption + row.SubItem);
}

void TFMain::ListView1Deletion(tk::TComponent*, const tk::TListRow& Row) { thumbs_.PreviewRowRemoved(Row); }

// Delete does what « Suppr. Sélection » does.
void TFMain::ListView1KeyDown(tk::TComponent*, int& Key, Qt::KeyboardModifiers Shift)
{
    // Delete on the numeric keypad carries the keypad modifier, which is masked out so that the
    // key works there too. With Shift, Ctrl or Alt held, nothing is deleted.
    if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier))
        return;
    // Key is a reference: the 0 tells the caller that the key has been dealt with.
    Key = 0;
    Button5Click(Button5);
}

// The hourglass stays until ScruteDossier1FinExecute sets the default cursor back, so the two
// handlers have to remain a pair.
void TFMain::ScruteDossier1Execute(tk::TComponent*) { tk::SetScreenCursor(tk::TCursor::HourGlass); }

void TFMain::ScruteDossier1Fichier(tk::TComponent*, std::string)
{
    std::string folder = ScruteDossier1->CurrentFileFolder();
    std::string name = ScruteDossier1->CurrentFileName();
    // Backups and thumbnails made by earlier runs are left out before the count goes up, so
    // foundCount_ matches the rows this scan added. The test also has to precede AddRow, which is
    // given both strings by move.
    if (IsRunProduct(folder, name, scanSettings_.backupPrefix, scanSettings_.thumbnailPrefix))
        return;
    ListView1->AddRow(std::move(folder), std::move(name));
    ++foundCount_;
    StatusBar1->SetPanelText(ImageCountText(foundCount_));
}

void TFMain::ScruteDossier1FinExecute(tk::TComponent*)
{
    // The cursor is reset before the box opens; otherwise the hourglass would stay over the
    // message until the user closed it.
    tk::SetScreenCursor(tk::TCursor::Default);
    tk::ShowInformationBox(QStringLiteral("Recherche terminée"));
}

void TFMain::Button3Click(tk::TComponent*) { ListView1->SelectAll(); }

void TFMain::Button4Click(tk::TComponent*) { ListView1->ClearSelection(); }

// Also reached from the Delete key. The text is taken from the list after the deletion: 10 rows
// with 3 selected leave "7 image(s) chargée(s)".
void TFMain::Button5Click(tk::TComponent*)
{
    const TPreviewRemovals removals;
    ListView1->DeleteSelected();
    StatusBar1->SetPanelText(ImageCountText(ListView1->Count()));
}
