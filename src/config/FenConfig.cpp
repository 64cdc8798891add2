/*
 * Builds the window in code, each control at fixed bounds, and keeps dependent controls in step
 * with the check boxes and radio buttons. The constructor makes the three tabs, the button bar and
 * the non-visual components, and connects the click handlers last. TSvgEditIni later goes through
 * the form's components and restores saved values by control name; the check boxes and radio
 * buttons it sets run those handlers, which bring panels and enabled states into line. No value is
 * checked or converted here: RunSettingsOf reads the texts and ticks as they stand.
 */
#include "config/FenConfig.h"

#include "config/SvgEditIni.h"

using namespace std::placeholders;

namespace {

// Offered as text because the run's settings take the combo box's text, not its index.
const QStringList kColourCounts = {"256", "216", "128", "64", "32", "16", "8"};

// Creates a control of the window at its design bounds inside its parent.
template <class Control, class Parent>
Control* Place(TFConfig* form, Parent* parent, const char* name, int left, int top, int width, int height)
{
    // The form is the owner, `parent` just the container. TSvgEditIni goes through the form's
    // components and uses the name as the key in the settings file, so renaming a control loses
    // its saved value: the new key is absent and the control keeps the state it was built with.
    auto* control = new Control(form, parent, name);
    control->SetBounds(left, top, width, height);
    return control;
}

template <class Control, class Parent>
Control* PlaceCaptioned(TFConfig* form, Parent* parent, const char* name, int left, int top, int width, int height,
                        const char* caption)
{
    auto* control = Place<Control>(form, parent, name, left, top, width, height);
    control->SetCaption(QString::fromUtf8(caption));
    return control;
}

// Equal bounds mean no limits: 0 and 0 with 150 starts at 150 and accepts other sizes, while 0 and
// 100 hold the value within that range.
tk::TSpinEdit* PlaceSpinEdit(TFConfig* form, tk::TWinControl* parent, const char* name, int left, int top, int width,
                             int height, int minValue, int maxValue, int value)
{
    auto* spin = Place<tk::TSpinEdit>(form, parent, name, left, top, width, height);
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    spin->SetValue(value);
    return spin;
}

tk::TComboBox* PlaceColourCount(TFConfig* form, tk::TWinControl* parent, const char* name, int left, int top)
{
    auto* combo = Place<tk::TComboBox>(form, parent, name, left, top, 93, 21);
    combo->SetItems(kColourCounts);
    combo->SetText(QStringLiteral("256"));
    return combo;
}

tk::TPanel* PlaceBorderless(TFConfig* form, tk::TWinControl* parent, const char* name, int left, int top, int width,
                            int height)
{
    // Without a bevel the panel looks like part of its group box, so swapping two of them seems to
    // change just the fields.
    auto* panel = Place<tk::TPanel>(form, parent, name, left, top, width, height);
    panel->SetBevelOuter(tk::TBevelCut::None);
    return panel;
}

// The two panels of a format choice: the chosen format's settings show.
void ShowOneOf(tk::TPanel* shown, tk::TPanel* hidden)
{
    shown->SetVisible(true);
    hidden->SetVisible(false);
}

} // namespace

// The steps depend on each other: the pages need PageControl1 as their parent, SetActivePage needs
// TabSheet2, and ConnectEvents needs the controls of all the tabs. Their order also sets the
// component order in which saved values are restored.
TFConfig::TFConfig(tk::TComponent* Owner) : tk::TForm(Owner, "FConfig")
{
    SetCaption(QStringLiteral("Configuration"));
    SetPosition(tk::TPosition::ScreenCenter);
    SetClientSize(306, 310);
    SetBorderStyle(tk::TFormBorderStyle::Single);

    PageControl1 = new tk::TPageControl(this, this, "PageControl1");
    PageControl1->SetAlign(tk::TAlign::Client);
    CreateGeneralTab();
    CreateLargeImagesTab();
    CreateThumbnailsTab();
    CreateButtonBar();
    CreateComponents();
    PageControl1->SetActivePage(TabSheet2);
    ConnectEvents();
}

void TFConfig::CreateGeneralTab()
{
    TabSheet1 = new tk::TTabSheet(this, PageControl1, "TabSheet1");
    TabSheet1->SetCaption(QStringLiteral("Général"));
    GroupBox2 = PlaceCaptioned<tk::TGroupBox>(this, TabSheet1, "GroupBox2", 4, 4, 289, 81, "Répertoire par défaut");
    CheckBox1 = PlaceCaptioned<tk::TCheckBox>(this, GroupBox2, "CheckBox1", 12, 24, 57, 17, "Utiliser");
    Edit2 = Place<tk::TEdit>(this, GroupBox2, "Edit2", 12, 48, 249, 21);
    // Greyed out like Button4 because CheckBox1 starts unticked; a restored tick runs
    // CheckBox1Click, which enables both.
    Edit2->SetEnabled(false);
    Button4 = PlaceCaptioned<tk::TButton>(this, GroupBox2, "Button4", 260, 48, 21, 21, "...");
    Button4->SetEnabled(false);
}

void TFConfig::CreateLargeImagesTab()
{
    TabSheet2 = new tk::TTabSheet(this, PageControl1, "TabSheet2");
    TabSheet2->SetCaption(QStringLiteral("Grandes Images"));
    GroupBox3 = PlaceCaptioned<tk::TGroupBox>(this, TabSheet2, "GroupBox3", 4, 4, 141, 173, "Grandes images");
    Label4 = PlaceCaptioned<tk::TLabel>(this, GroupBox3, "Label4", 9, 48, 116, 13, "Taille du plus grand coté");
    Label10 = PlaceCaptioned<tk::TLabel>(this, GroupBox3, "Label10", 12, 128, 102, 13, "Préfixe pour l'original :");
    SpinEdit2 = PlaceSpinEdit(this, GroupBox3, "SpinEdit2", 12, 64, 69, 22, 0, 0, 150);
    CheckBox3 = PlaceCaptioned<tk::TCheckBox>(this, GroupBox3, "CheckBox3", 12, 24, 65, 17, "Effectuer");
    CheckBox3->SetChecked(true);
    // Starts unticked, so images are copied under the prefix in EditOriginal, which is therefore
    // visible from the start.
    CheckBox4 = PlaceCaptioned<tk::TCheckBox>(this, GroupBox3, "CheckBox4", 12, 100, 109, 17, "Supprimer l'original ");
    EditOriginal = Place<tk::TEdit>(this, GroupBox3, "EditOriginal", 12, 144, 121, 21);
    EditOriginal->SetText(QStringLiteral("Original_"));

    GroupBox4 = PlaceCaptioned<tk::TGroupBox>(this, TabSheet2, "GroupBox4", 148, 4, 149, 173, "Paramètres de sortie");
    RadioButtonJPEG = PlaceCaptioned<tk::TRadioButton>(this, GroupBox4, "RadioButtonJPEG", 12, 24, 113, 17, "JPEG");
    RadioButtonJPEG->SetChecked(true);
    RadioButtonPNG = PlaceCaptioned<tk::TRadioButton>(this, GroupBox4, "RadioButtonPNG", 12, 44, 113, 17, "PNG");
    PanelJPEG = PlaceBorderless(this, GroupBox4, "PanelJPEG", 4, 68, 141, 73);
    Label3 = PlaceCaptioned<tk::TLabel>(this, PanelJPEG, "Label3", 9, 8, 90, 13, "Compression JPEG");
    SpinEdit3 = PlaceSpinEdit(this, PanelJPEG, "SpinEdit3", 8, 23, 89, 22, 0, 100, 80);
    // Lies over PanelJPEG: this one spans 64 to 169 inside the group and the other 68 to 141, so
    // just one of them may be visible. It starts hidden because JPEG is ticked above.
    PanelPNG = PlaceBorderless(this, GroupBox4, "PanelPNG", 4, 64, 141, 105);
    PanelPNG->SetVisible(false);
    Label5 = PlaceCaptioned<tk::TLabel>(this, PanelPNG, "Label5", 9, 12, 111, 13, "Niveau de compression");
    Label8 = PlaceCaptioned<tk::TLabel>(this, PanelPNG, "Label8", 8, 60, 95, 13, "Nombre de couleurs");
    SpinEdit4 = PlaceSpinEdit(this, PanelPNG, "SpinEdit4", 8, 27, 57, 22, 0, 9, 9);
    ComboBox1 = PlaceColourCount(this, PanelPNG, "ComboBox1", 8, 76);

    CheckBox5 = PlaceCaptioned<tk::TCheckBox>(this, TabSheet2, "CheckBox5", 12, 184, 281, 17,
                                              "Ne pas agrandir les petites images");
    CheckBox5->SetChecked(true);
    CheckBox6 =
        PlaceCaptioned<tk::TCheckBox>(this, TabSheet2, "CheckBox6", 12, 204, 281, 17, "Retirer la position GPS");
    CheckBox7 =
        PlaceCaptioned<tk::TCheckBox>(this, TabSheet2, "CheckBox7", 12, 224, 281, 17, "Garder la date des photos");
    CheckBox7->SetChecked(true);
}

// Laid out like the large images' tab but with PNG ticked at first, so here PanelJPEG2 is the
// hidden one. Fields on a hidden panel keep their values, and RunSettingsOf reads them whichever
// format is ticked.
void TFConfig::CreateThumbnailsTab()
{
    TabSheet3 = new tk::TTabSheet(this, PageControl1, "TabSheet3");
    TabSheet3->SetCaption(QStringLiteral("Vignettes"));
    GroupBox1 = PlaceCaptioned<tk::TGroupBox>(this, TabSheet3, "GroupBox1", 4, 4, 141, 173, "Vignettes");
    Label2 = PlaceCaptioned<tk::TLabel>(this, GroupBox1, "Label2", 12, 96, 32, 13, "Préfixe");
    Label1 = PlaceCaptioned<tk::TLabel>(this, GroupBox1, "Label1", 9, 48, 116, 13, "Taille du plus grand coté");
    Edit1 = Place<tk::TEdit>(this, GroupBox1, "Edit1", 12, 112, 117, 21);
    Edit1->SetText(QStringLiteral("TN-"));
    SpinEdit1 = PlaceSpinEdit(this, GroupBox1, "SpinEdit1", 12, 64, 69, 22, 0, 0, 150);
    CheckBox2 = PlaceCaptioned<tk::TCheckBox>(this, GroupBox1, "CheckBox2", 12, 24, 65, 17, "Effectuer");
    CheckBox2->SetChecked(true);

    GroupBox5 = PlaceCaptioned<tk::TGroupBox>(this, TabSheet3, "GroupBox5", 148, 4, 149, 173, "Paramètres de sortie");
    RadioButton1 = PlaceCaptioned<tk::TRadioButton>(this, GroupBox5, "RadioButton1", 12, 24, 113, 17, "JPEG");
    RadioButton2 = PlaceCaptioned<tk::TRadioButton>(this, GroupBox5, "RadioButton2", 12, 44, 113, 17, "PNG");
    RadioButton2->SetChecked(true);
    PanelJPEG2 = PlaceBorderless(this, GroupBox5, "PanelJPEG2", 4, 68, 141, 73);
    PanelJPEG2->SetVisible(false);
    Label6 = PlaceCaptioned<tk::TLabel>(this, PanelJPEG2, "Label6", 9, 8, 90, 13, "Compression JPEG");
    SpinEdit5 = PlaceSpinEdit(this, PanelJPEG2, "SpinEdit5", 8, 23, 89, 22, 0, 100, 80);
    PanelPNG2 = PlaceBorderless(this, GroupBox5, "PanelPNG2", 4, 68, 141, 101);
    Label7 = PlaceCaptioned<tk::TLabel>(this, PanelPNG2, "Label7", 9, 8, 111, 13, "Niveau de compression");
    Label9 = PlaceCaptioned<tk::TLabel>(this, PanelPNG2, "Label9", 8, 56, 95, 13, "Nombre de couleurs");
    SpinEdit6 = PlaceSpinEdit(this, PanelPNG2, "SpinEdit6", 8, 23, 57, 22, 0, 9, 9);
    ComboBox2 = PlaceColourCount(this, PanelPNG2, "ComboBox2", 8, 72);
}

void TFConfig::CreateButtonBar()
{
    // Bottom alignment places the bar, so of these bounds just the height of 38 matters;
    // PageControl1 fills what is left of the client area.
    Panel1 = Place<tk::TPanel>(this, this, "Panel1", 0, 0, 306, 38);
    Panel1->SetAlign(tk::TAlign::Bottom);
    Button2 = PlaceCaptioned<tk::TButton>(this, Panel1, "Button2", 8, 4, 59, 25, "OK");
    Button2->ModalResult = tk::mrOk;
    Button2->SetDefault(true);
    Button3 = PlaceCaptioned<tk::TButton>(this, Panel1, "Button3", 80, 4, 59, 25, "Annuler");
    Button3->ModalResult = tk::mrCancel;
    Button3->SetCancel(true);
}

void TFConfig::CreateComponents()
{
    JvSelectDirectory1 = new tk::TSelectDirectory(this, "JvSelectDirectory1");
    JvSelectDirectory1->Title = QStringLiteral("Sélection du répertoire");
    JvSelectDirectory1->AllowCreate = true;

    // Edits, check boxes, radio buttons and spin edits are kept (the
    // component's defaults); date pickers, memos, rich edits, combo boxes and
    // list boxes are not.
    SvgEditIni1 = new TSvgEditIni(this, "SvgEditIni1");
    // The one switch that has to be changed, as those for memos, rich edits, combo boxes and list
    // boxes are false by default. With combo boxes left out, both colour counts are back at 256
    // whenever the window is built.
    SvgEditIni1->SauveDateTimePicker = false;
}

// Handlers are assigned after the initial states are set, which already
// agree with the initial checked states.
void TFConfig::ConnectEvents()
{
    // Must be connected before saved values are restored. With CheckBox1 saved as 1, the restore
    // ticks it, CheckBox1Click runs, and Edit2 and Button4 become usable; without the handler they
    // would stay grey beside a ticked box.
    CheckBox1->OnClick = std::bind(&TFConfig::CheckBox1Click, this, _1);
    CheckBox2->OnClick = std::bind(&TFConfig::CheckBox1Click, this, _1);
    CheckBox3->OnClick = std::bind(&TFConfig::CheckBox1Click, this, _1);
    Button4->OnClick = std::bind(&TFConfig::Button4Click, this, _1);
    RadioButtonJPEG->OnClick = std::bind(&TFConfig::RadioButtonJPEGClick, this, _1);
    RadioButtonPNG->OnClick = std::bind(&TFConfig::RadioButtonPNGClick, this, _1);
    RadioButton1->OnClick = std::bind(&TFConfig::RadioButton1Click, this, _1);
    RadioButton2->OnClick = std::bind(&TFConfig::RadioButton2Click, this, _1);
    CheckBox4->OnClick = std::bind(&TFConfig::CheckBox4Click, this, _1);
}

// Only "Utiliser" decides, whichever of the three boxes was clicked; the
// folder text stays when the edit is greyed out.
void TFConfig::CheckBox1Click(tk::TComponent*)
{
    // Clicks on CheckBox2 and CheckBox3 just set the same state again.
    Edit2->SetEnabled(CheckBox1->Checked());
    Button4->SetEnabled(CheckBox1->Checked());
}

void TFConfig::Button4Click(tk::TComponent*)
{
    // Button4 is greyed out unless "Utiliser" is ticked. When the chooser is cancelled, Edit2
    // keeps the folder it had.
    if (JvSelectDirectory1->Execute())
        Edit2->SetText(JvSelectDirectory1->Directory);
}

// The four radio handlers take it that the click ticked their own button and do not ask Checked().
// Each pair swaps the panels of its own tab, so the formats of the two passes stay independent.
void TFConfig::RadioButtonJPEGClick(tk::TComponent*) { ShowOneOf(PanelJPEG, PanelPNG); }

void TFConfig::RadioButtonPNGClick(tk::TComponent*) { ShowOneOf(PanelPNG, PanelJPEG); }

void TFConfig::RadioButton1Click(tk::TComponent*) { ShowOneOf(PanelJPEG2, PanelPNG2); }

void TFConfig::RadioButton2Click(tk::TComponent*) { ShowOneOf(PanelPNG2, PanelJPEG2); }

// Ticked means that no copy is made, so the prefix field is hidden. Its text stays, is still
// saved, and reaches the run's settings together with backup = false.
void TFConfig::CheckBox4Click(tk::TComponent*) { EditOriginal->SetVisible(!CheckBox4->Checked()); }
