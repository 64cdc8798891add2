#pragma once
#include <string>

#include <QStringList>

#include "toolkit/Component.h"
#include "toolkit/Form.h"

namespace sys {
class ProfileChanges;
class ProfileFile;
} // namespace sys

// Keeps the states of the standard controls of every form that carries
// one, between runs, in the settings file. While a form is being created,
// its instance restores every form that carries one and exists by then;
// when the main form closes, the instance that hooked it saves them all.
// The Sauve* switches choose, per form, the kinds of control handled: those
// of the form's last instance in its component order apply.
//
// A key that is absent, or whose value does not convert, leaves its control
// as it is, so that a first start shows the forms as they are built.
// Errors while restoring or saving one control, including those of the click
// handlers a restore runs, are swallowed and the pass goes on.
class TSvgEditIni : public tk::TComponent {
public:
    // The read default of text keys, so that an absent key can be told from
    // an empty value: the six bytes 25 F9 40 E0 2A A3.
    static const std::string MissingValue;

    // Created while no form is the main form yet, it hooks its form's
    // OnClose, keeping the handler the form had.
    explicit TSvgEditIni(tk::TComponent* Owner, std::string Name = {});
    ~TSvgEditIni() override;

    bool SauveEdit = true;
    bool SauveDateTimePicker = true;
    bool SauveCheckBox = true;
    bool SauveRadioButton = true;
    bool SauveSpinEdit = true;
    bool SauveMemo = false;
    bool SauveRichEdit = false;
    bool SauveComboBox = false;
    bool SauveListBox = false;

    // Runs LoadAll once the owning form and all its components are made.
    void Loaded() override;

    void LoadAll();
    void SaveAll();

    static std::string IniFilePath();
    // The form's last instance in its component order, or none.
    static TSvgEditIni* FindEditIni(tk::TComponent* Form);
    static bool HasEditIni(tk::TComponent* Form);

    // The strings under "L0", "L1", ... and the index under "ItemIndex", as
    // the whole content of the section, among the changes of a save (made
    // with the others in one write of the settings file).
    static void WriteList(sys::ProfileChanges& Changes, const std::string& Section, const QStringList& List, int Index);
    // Fills the list from "L0" on, up to the first number that has no key;
    // gives back "ItemIndex", 0 when missing.
    static int ReadList(const sys::ProfileFile& Ini, const std::string& Section, QStringList& List);

private:
    void CloseHook(tk::TComponent* Sender, tk::TCloseAction& Action);

    tk::TForm* FHookedForm = nullptr;
    tk::TCloseEvent FOldOnClose;
};
