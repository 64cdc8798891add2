/*
 * Builds a form with fixed starting values against which tests can compare what was saved and
 * restored. The constructor first gives the controls their values, then attaches the counting
 * handlers, and makes the settings component last. That order keeps construction out of Clicks, so
 * a count above zero comes from something that happened later.
 */
#pragma once
#include "config/SvgEditIni.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/DateTimePicker.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/ListBox.h"
#include "toolkit/Memo.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioButton.h"
#include "toolkit/RichEdit.h"
#include "toolkit/SpinEdit.h"

// A form with a control of every kind the settings component handles, and
// one instance of it with every kind switched on. Clicks counts the runs of
// the check boxes' and radio buttons' click handlers. A form's own OnClose
// is set before its components are made.
class EveryKindForm : public tk::TForm {
public:
    explicit EveryKindForm(tk::TComponent* owner, tk::TCloseEvent ownClose = {}) : tk::TForm(owner, "TestForm")
    {
        OnClose = std::move(ownClose);
        Edit1 = new tk::TEdit(this, this, "Edit1");
        Edit1->SetText(QStringLiteral("initial"));
        DateTimePicker1 = new tk::TDateTimePicker(this, this, "DateTimePicker1");
        // The time is not midnight, so the saved value carries a time; a midnight value is written
        // as the date alone.
        DateTimePicker1->SetDateTime(QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5)));
        CheckBox1 = new tk::TCheckBox(this, this, "CheckBox1");
        CheckBox2 = new tk::TCheckBox(this, this, "CheckBox2");
        CheckBox2->SetChecked(true);
        Group = new tk::TPanel(this, this, "Group");
        // The form owns both buttons, so they are among its components, but Group is their parent,
        // which makes them exclude each other.
        RadioButton1 = new tk::TRadioButton(this, Group, "RadioButton1");
        RadioButton1->SetChecked(true);
        RadioButton2 = new tk::TRadioButton(this, Group, "RadioButton2");
        SpinEdit1 = new tk::TSpinEdit(this, this, "SpinEdit1");
        SpinEdit1->SetMaxValue(100);
        SpinEdit1->SetValue(80);
        SpinEdit2 = new tk::TSpinEdit(this, this, "SpinEdit2"); // no bounds
        SpinEdit2->SetValue(150);
        Memo1 = new tk::TMemo(this, this, "Memo1");
        Memo1->SetLines({"memo"});
        RichEdit1 = new tk::TRichEdit(this, this, "RichEdit1");
        RichEdit1->SetLines({"rich"});
        ComboBox1 = new tk::TComboBox(this, this, "ComboBox1");
        ComboBox1->SetItems({"256", "16"});
        // Sets the text without picking an item, so the index is saved as -1 although "256" is
        // also the first item.
        ComboBox1->SetText(QStringLiteral("256"));
        ListBox1 = new tk::TListBox(this, this, "ListBox1");
        ListBox1->SetItems({"x", "y"});
        ListBox1->SetItemIndex(1);
        for (tk::TCheckBox* box : {CheckBox1, CheckBox2})
            box->OnClick = [this](tk::TComponent*) { ++Clicks; };
        for (tk::TRadioButton* radio : {RadioButton1, RadioButton2})
            radio->OnClick = [this](tk::TComponent*) { ++Clicks; };
        SvgEditIni1 = new TSvgEditIni(this, "SvgEditIni1");
        // These four kinds need their switch; edits, dates, check boxes, radio buttons and spin
        // edits are saved without one being set here.
        SvgEditIni1->SauveMemo = true;
        SvgEditIni1->SauveRichEdit = true;
        SvgEditIni1->SauveComboBox = true;
        SvgEditIni1->SauveListBox = true;
    }

    tk::TEdit* Edit1;
    tk::TDateTimePicker* DateTimePicker1;
    tk::TCheckBox* CheckBox1;
    tk::TCheckBox* CheckBox2;
    tk::TPanel* Group;
    tk::TRadioButton* RadioButton1;
    tk::TRadioButton* RadioButton2;
    tk::TSpinEdit* SpinEdit1;
    tk::TSpinEdit* SpinEdit2;
    tk::TMemo* Memo1;
    tk::TRichEdit* RichEdit1;
    tk::TComboBox* ComboBox1;
    tk::TListBox* ListBox1;
    TSvgEditIni* SvgEditIni1;
    int Clicks = 0;
};
