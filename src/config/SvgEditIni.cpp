#include "config/SvgEditIni.h"

#include <optional>
#include <unordered_map>

#include "config/DateTimeText.h"
#include "system/ProfileFile.h"
#include "system/ProgramFolders.h"
#include "system/Windows1252.h"
#include "toolkit/Application.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/DateTimePicker.h"
#include "toolkit/Dispatch.h"
#include "toolkit/Edit.h"
#include "toolkit/ListBox.h"
#include "toolkit/Memo.h"
#include "toolkit/RadioButton.h"
#include "toolkit/RichEdit.h"
#include "toolkit/SpinEdit.h"

const std::string TSvgEditIni::MissingValue = "\x25\xF9\x40\xE0\x2A\xA3";

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The file holds text: the marker's bytes in it come back as Windows-1252.
bool IsMissing(const std::string& value)
{
    return value == TSvgEditIni::MissingValue || value == sys::Windows1252ToUtf8(TSvgEditIni::MissingValue);
}

std::optional<int> ReadInteger(const sys::ProfileFile& ini, const std::string& section, const std::string& key)
{
    const std::optional<std::string> value = ini.ReadString(section, key);
    return value ? sys::ProfileInteger(*value) : std::nullopt;
}

// Setting a check box or radio button by program runs its click handler,
// as the user's click would.
template <class Button>
void RestoreChecked(Button* button, const sys::ProfileFile& ini, const std::string& section)
{
    if (const std::optional<int> value = ReadInteger(ini, section, button->Name()))
        button->SetChecked(*value != 0);
}

template <class Button>
void SaveChecked(const Button* button, sys::ProfileChanges& ini, const std::string& section)
{
    ini.WriteString(section, button->Name(), button->Checked() ? "1" : "0");
}

// A list control's section: the form's name followed by the control's.
std::string ListSection(const std::string& form, const tk::TComponent* control) { return form + control->Name(); }

// A list saved under the section, with its index; nothing when the section
// holds no key, so that the control keeps the items it was built with until
// a list has been saved.
std::optional<int> ReadSavedList(const sys::ProfileFile& ini, const std::string& section, QStringList& list)
{
    if (ini.ReadSection(section).empty())
        return std::nullopt;
    return TSvgEditIni::ReadList(ini, section, list);
}

// The items of a combo box or list box, then the saved index when they
// have an item there.
template <class List>
void RestoreItems(List* list, const sys::ProfileFile& ini, const std::string& section)
{
    QStringList items;
    if (const std::optional<int> index = ReadSavedList(ini, section, items)) {
        list->SetItems(items);
        if (*index <= items.size() - 1)
            list->SetItemIndex(*index);
    }
}

// Restores one component of a form as the flags of the form say; the nine
// kinds are disjoint, tested in a fixed order.
void Restore(const TSvgEditIni& flags, const sys::ProfileFile& ini, const std::string& form, tk::TComponent* c)
{
    const std::string& key = c->Name();
    if (auto* edit = dynamic_cast<tk::TEdit*>(c); edit && flags.SauveEdit) {
        const std::string value = ini.ReadString(form, key).value_or(TSvgEditIni::MissingValue);
        if (!IsMissing(value))
            edit->SetText(FromUtf8(value));
    } else if (auto* picker = dynamic_cast<tk::TDateTimePicker*>(c); picker && flags.SauveDateTimePicker) {
        const std::string value = ini.ReadString(form, key).value_or(TSvgEditIni::MissingValue);
        if (IsMissing(value))
            return;
        if (const std::optional<QDateTime> dateTime = DateTimeFromText(FromUtf8(value)))
            picker->SetDateTime(*dateTime);
    } else if (auto* box = dynamic_cast<tk::TCheckBox*>(c); box && flags.SauveCheckBox) {
        RestoreChecked(box, ini, form);
    } else if (auto* radio = dynamic_cast<tk::TRadioButton*>(c); radio && flags.SauveRadioButton) {
        RestoreChecked(radio, ini, form);
    } else if (auto* spin = dynamic_cast<tk::TSpinEdit*>(c); spin && flags.SauveSpinEdit) {
        // Brought within the bounds, when they differ, by the spin edit.
        if (const std::optional<int> value = ReadInteger(ini, form, key))
            spin->SetValue(*value);
    } else if (auto* memo = dynamic_cast<tk::TMemo*>(c); memo && flags.SauveMemo) {
        if (QStringList lines; ReadSavedList(ini, ListSection(form, c), lines))
            memo->SetLines(lines);
    } else if (auto* rich = dynamic_cast<tk::TRichEdit*>(c); rich && flags.SauveRichEdit) {
        if (QStringList lines; ReadSavedList(ini, ListSection(form, c), lines))
            rich->SetLines(lines);
    } else if (auto* combo = dynamic_cast<tk::TComboBox*>(c); combo && flags.SauveComboBox) {
        RestoreItems(combo, ini, ListSection(form, c));
    } else if (auto* list = dynamic_cast<tk::TListBox*>(c); list && flags.SauveListBox) {
        RestoreItems(list, ini, ListSection(form, c));
    }
}

void Save(const TSvgEditIni& flags, sys::ProfileChanges& ini, const std::string& form, const tk::TComponent* c)
{
    const std::string& key = c->Name();
    if (auto* edit = dynamic_cast<const tk::TEdit*>(c); edit && flags.SauveEdit) {
        ini.WriteString(form, key, Utf8(edit->Text()));
    } else if (auto* picker = dynamic_cast<const tk::TDateTimePicker*>(c); picker && flags.SauveDateTimePicker) {
        ini.WriteString(form, key, Utf8(DateTimeText(picker->DateTime())));
    } else if (auto* box = dynamic_cast<const tk::TCheckBox*>(c); box && flags.SauveCheckBox) {
        SaveChecked(box, ini, form);
    } else if (auto* radio = dynamic_cast<const tk::TRadioButton*>(c); radio && flags.SauveRadioButton) {
        SaveChecked(radio, ini, form);
    } else if (auto* spin = dynamic_cast<const tk::TSpinEdit*>(c); spin && flags.SauveSpinEdit) {
        // Text that is no integer gives the lower bound.
        ini.WriteString(form, key, std::to_string(spin->Value()));
    } else if (auto* memo = dynamic_cast<const tk::TMemo*>(c); memo && flags.SauveMemo) {
        TSvgEditIni::WriteList(ini, ListSection(form, c), memo->Lines(), 0);
    } else if (auto* rich = dynamic_cast<const tk::TRichEdit*>(c); rich && flags.SauveRichEdit) {
        TSvgEditIni::WriteList(ini, ListSection(form, c), rich->Lines(), 0);
    } else if (auto* combo = dynamic_cast<const tk::TComboBox*>(c); combo && flags.SauveComboBox) {
        TSvgEditIni::WriteList(ini, ListSection(form, c), combo->Items(), combo->ItemIndex());
    } else if (auto* list = dynamic_cast<const tk::TListBox*>(c); list && flags.SauveListBox) {
        TSvgEditIni::WriteList(ini, ListSection(form, c), list->Items(), list->ItemIndex());
    }
}

// Where the settings are kept; nothing when there is no place for them,
// which keeps nothing, as an unwritable file does.
std::optional<std::string> SettingsPath()
{
    try {
        return TSvgEditIni::IniFilePath();
    } catch (...) {
        return std::nullopt;
    }
}

// Runs `handle` on every component of every form that takes part, in
// creation order, each inside its own error trap.
template <class Settings, class Handle>
void ForEachTakingPart(Settings& settings, Handle handle)
{
    // A copy: a handler run by a restore may create a form.
    const std::vector<tk::TForm*> forms = tk::Application()->Forms();
    for (tk::TForm* form : forms) {
        const TSvgEditIni* flags = TSvgEditIni::FindEditIni(form);
        if (!flags)
            continue;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            try {
                handle(*flags, settings, form->Name(), form->Components(i));
            } catch (...) {
                // One control's failure is no reason to lose the others.
            }
        }
    }
}

} // namespace

TSvgEditIni::TSvgEditIni(tk::TComponent* Owner, std::string Name) : tk::TComponent(Owner, std::move(Name))
{
    auto* form = dynamic_cast<tk::TForm*>(Owner);
    if (!form || !tk::Application() || tk::Application()->MainForm())
        return;
    FHookedForm = form;
    FOldOnClose = form->OnClose;
    form->OnClose = [this](tk::TComponent* Sender, tk::TCloseAction& Action) { CloseHook(Sender, Action); };
}

TSvgEditIni::~TSvgEditIni()
{
    if (FHookedForm)
        FHookedForm->OnClose = FOldOnClose;
}

void TSvgEditIni::Loaded()
{
    tk::TComponent::Loaded();
    LoadAll();
}

void TSvgEditIni::CloseHook(tk::TComponent* Sender, tk::TCloseAction& Action)
{
    if (FOldOnClose)
        FOldOnClose(Sender, Action);
    SaveAll();
}

void TSvgEditIni::LoadAll()
{
    const std::optional<std::string> path = SettingsPath();
    if (!tk::Application() || !path)
        return;
    const tk::HandlerErrorsSwallowed quietly;
    const sys::ProfileFile ini(*path);
    ForEachTakingPart(ini, Restore);
}

// Every control's key in one replacement of the file.
void TSvgEditIni::SaveAll()
{
    const std::optional<std::string> path = SettingsPath();
    if (!tk::Application() || !path)
        return;
    sys::ProfileChanges changes(*path);
    ForEachTakingPart(changes, Save);
    try {
        changes.Commit();
    } catch (...) {
        // A file that cannot be written keeps its old values, quietly.
    }
}

std::string TSvgEditIni::IniFilePath() { return sys::SettingsFilePath(); }

TSvgEditIni* TSvgEditIni::FindEditIni(tk::TComponent* Form)
{
    for (int i = Form->ComponentCount() - 1; i >= 0; --i)
        if (auto* instance = dynamic_cast<TSvgEditIni*>(Form->Components(i)))
            return instance;
    return nullptr;
}

bool TSvgEditIni::HasEditIni(tk::TComponent* Form) { return FindEditIni(Form) != nullptr; }

void TSvgEditIni::WriteList(sys::ProfileChanges& Changes, const std::string& Section, const QStringList& List,
                            int Index)
{
    sys::ProfileKeys keys;
    for (qsizetype i = 0; i < List.size(); ++i)
        keys.emplace_back("L" + std::to_string(i), Utf8(List[i]));
    keys.emplace_back("ItemIndex", std::to_string(Index));
    Changes.ReplaceSection(Section, keys);
}

int TSvgEditIni::ReadList(const sys::ProfileFile& Ini, const std::string& Section, QStringList& List)
{
    List.clear();
    // Keys by their name in lower case, the first of a name counting.
    std::unordered_map<std::string, std::string> values;
    for (const auto& [key, value] : Ini.ReadSection(Section)) {
        std::string name = key;
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z')
                ch = char(ch - 'A' + 'a');
        values.emplace(std::move(name), value);
    }
    for (std::size_t n = 0;; ++n) {
        const auto line = values.find("l" + std::to_string(n));
        if (line == values.end())
            break;
        List << FromUtf8(line->second);
    }
    const auto index = values.find("itemindex");
    const std::optional<int> read = index == values.end() ? std::nullopt : sys::ProfileInteger(index->second);
    return read.value_or(0);
}
