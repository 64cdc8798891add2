#pragma once
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/PageControl.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioButton.h"
#include "toolkit/SelectDirectory.h"
#include "toolkit/SpinEdit.h"
#include "toolkit/TabSheet.h"

class TSvgEditIni;

// The configuration window: its controls are the program's settings, read
// by their users at the moment they need them. Closing the window, by "OK",
// "Annuler", Escape or its close box, neither applies nor reverts anything.
class TFConfig : public tk::TForm {
public:
    explicit TFConfig(tk::TComponent* Owner);

    tk::TPageControl* PageControl1;

    // "Général": the default folder of the main window's folder chooser.
    tk::TTabSheet* TabSheet1;
    tk::TGroupBox* GroupBox2;
    tk::TCheckBox* CheckBox1;
    tk::TEdit* Edit2;
    tk::TButton* Button4;

    // "Grandes Images": pass 1 of the batch run.
    tk::TTabSheet* TabSheet2;
    tk::TGroupBox* GroupBox3;
    tk::TLabel* Label4;
    tk::TLabel* Label10;
    tk::TSpinEdit* SpinEdit2;
    tk::TCheckBox* CheckBox3;
    tk::TCheckBox* CheckBox4;
    tk::TEdit* EditOriginal;
    tk::TGroupBox* GroupBox4;
    tk::TRadioButton* RadioButtonJPEG;
    tk::TRadioButton* RadioButtonPNG;
    tk::TPanel* PanelJPEG;
    tk::TLabel* Label3;
    tk::TSpinEdit* SpinEdit3;
    tk::TPanel* PanelPNG;
    tk::TLabel* Label5;
    tk::TLabel* Label8;
    tk::TSpinEdit* SpinEdit4;
    tk::TComboBox* ComboBox1;
    // Below both groups; they apply to the thumbnails' pass too, but for
    // the date, which is the photos'.
    tk::TCheckBox* CheckBox5; // never enlarge
    tk::TCheckBox* CheckBox6; // leave the GPS position out
    tk::TCheckBox* CheckBox7; // keep the photos' modification time

    // "Vignettes": pass 2, the thumbnails.
    tk::TTabSheet* TabSheet3;
    tk::TGroupBox* GroupBox1;
    tk::TLabel* Label2;
    tk::TLabel* Label1;
    tk::TEdit* Edit1;
    tk::TSpinEdit* SpinEdit1;
    tk::TCheckBox* CheckBox2;
    tk::TGroupBox* GroupBox5;
    tk::TRadioButton* RadioButton1;
    tk::TRadioButton* RadioButton2;
    tk::TPanel* PanelJPEG2;
    tk::TLabel* Label6;
    tk::TSpinEdit* SpinEdit5;
    tk::TPanel* PanelPNG2;
    tk::TLabel* Label7;
    tk::TLabel* Label9;
    tk::TSpinEdit* SpinEdit6;
    tk::TComboBox* ComboBox2;

    // The button bar.
    tk::TPanel* Panel1;
    tk::TButton* Button2;
    tk::TButton* Button3;

    tk::TSelectDirectory* JvSelectDirectory1;
    TSvgEditIni* SvgEditIni1;

    void CheckBox1Click(tk::TComponent* Sender);
    void Button4Click(tk::TComponent* Sender);
    void RadioButtonJPEGClick(tk::TComponent* Sender);
    void RadioButtonPNGClick(tk::TComponent* Sender);
    void RadioButton1Click(tk::TComponent* Sender);
    void RadioButton2Click(tk::TComponent* Sender);
    void CheckBox4Click(tk::TComponent* Sender);

private:
    void CreateGeneralTab();
    void CreateLargeImagesTab();
    void CreateThumbnailsTab();
    void CreateButtonBar();
    void CreateComponents();
    void ConnectEvents();
};
