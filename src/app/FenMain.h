#pragma once
#include <QString>

#include "app/ThumbViewBuild.h"
#include "batch/BatchRun.h"
#include "batch/RunGate.h"
#include "conversion/ConverterService.h"
#include "toolkit/Button.h"
#include "toolkit/DirectoryEdit.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/ListView.h"
#include "toolkit/MainMenu.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioButton.h"
#include "toolkit/StatusBar.h"
#include "toolkit/ThumbView.h"

class TScruteDossier;
class TSvgEditIni;
class TAboutBox;
class TFConfig;
class TFPreview;
class TFStatus;

// The main window: the root folder, the scope of the scan, the image list
// (or its thumbnail view) and the commands on it. The run and the thumbnail
// view start the program `converter`, at most `capacity` of it at once
// between them (see TConverterService).
class TFMain : public tk::TForm {
public:
    TFMain(tk::TComponent* Owner, TConverterService::CapacityRead capacity, std::string converter);

    // The windows this one opens, made after it: the configuration, the
    // progress of a run and the preview. Given once, before it is shown.
    void SetPeers(TFConfig& config, TFStatus& progress, TFPreview& preview);

    tk::TListView* ListView1;
    tk::TThumbView* JvThumbView1;
    tk::TStatusBar* StatusBar1;
    tk::TPanel* Panel1;
    tk::TButton* Button2;
    tk::TGroupBox* GroupBox1;
    tk::TDirectoryEdit* JvDirectoryEdit1;
    tk::TRadioButton* RadioButton1;
    tk::TRadioButton* RadioButton2;
    tk::TButton* Button1;
    tk::TPanel* Panel2;
    tk::TButton* Button3;
    tk::TButton* Button4;
    tk::TButton* Button5;
    tk::TRadioButton* RadioButton3;
    tk::TRadioButton* RadioButton4;

    TSvgEditIni* SvgEditIni1;
    TScruteDossier* ScruteDossier1;
    tk::TMainMenu* MainMenu1;
    tk::TMenuItem* Quitter1;
    tk::TMenuItem* Restaurer1;
    tk::TMenuItem* Apropos1;
    TAboutBox* AboutBox1;

    // Stops any running scan and rescans the folder of the folder edit.
    void StartScan();

    // Rows added since the last scan began.
    int FoundCount() const { return foundCount_; }
    // The thumbnail previews no longer match the list.
    bool ThumbsStale() const { return thumbs_.ThumbsStale(); }
    // A run or a restore of the originals is under way.
    const TRunGate& RunGate() const { return runGate_; }
    const TConverterService& Converters() const { return converters_; }

    void FormShow(tk::TComponent* Sender);
    void FormCloseQuery(tk::TComponent* Sender, bool& CanClose);
    void FormDragOver(tk::TComponent* Sender, const std::vector<std::string>& Paths, bool& Accept);
    void FormDragDrop(tk::TComponent* Sender, const std::vector<std::string>& Paths);
    void Quitter1Click(tk::TComponent* Sender);
    void Restaurer1Click(tk::TComponent* Sender);
    void Apropos1Click(tk::TComponent* Sender);
    void Button1Click(tk::TComponent* Sender);
    void Button2Click(tk::TComponent* Sender);
    void Button3Click(tk::TComponent* Sender);
    void Button4Click(tk::TComponent* Sender);
    void Button5Click(tk::TComponent* Sender);
    void JvDirectoryEdit1Change(tk::TComponent* Sender);
    void JvDirectoryEdit1ButtonClick(tk::TComponent* Sender);
    void RadioButton1Click(tk::TComponent* Sender);
    void RadioButton2Click(tk::TComponent* Sender);
    void RadioButton3Click(tk::TComponent* Sender);
    void RadioButton4Click(tk::TComponent* Sender);
    void ListView1DblClick(tk::TComponent* Sender);
    void ListView1Deletion(tk::TComponent* Sender, const tk::TListRow& Row);
    void ListView1KeyDown(tk::TComponent* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ScruteDossier1Execute(tk::TComponent* Sender);
    void ScruteDossier1Fichier(tk::TComponent* Sender, std::string Nom);
    void ScruteDossier1FinExecute(tk::TComponent* Sender);

private:
    // Ends every running scan.
    void StopScans();
    void CreateControls();
    void CreateComponents();
    void ConnectEvents();
    // The rows of the list as a run reads them.
    std::vector<TBatchRow> ListedRows() const;
    // Greys the commands a run must not be given again while it goes on.
    void DisableRunCommands();

    TFConfig* config_ = nullptr;
    TFStatus* progress_ = nullptr;
    TFPreview* preview_ = nullptr;

    // Counts StopScans: a scan that returns with the count it began with was
    // neither replaced nor stopped.
    unsigned scanStops_ = 0;
    int foundCount_ = 0;
    // The settings as the scan under way began, for the files it leaves out.
    TRunSettings scanSettings_;
    // The program's converters (there is one main window): the run and the
    // thumbnail view convert on them together.
    TConverterService converters_;
    TThumbViewBuild thumbs_;
    TRunGate runGate_;
};

// The status bar's count: "12 image(s) chargée(s)".
QString ImageCountText(int count);
