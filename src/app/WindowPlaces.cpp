/*
 * Carries window places between the forms and the settings file. Reading goes through KeptPlace,
 * whose corner and size are each optional, so that a partly filled section still restores what it
 * can. Failures on either path are swallowed: a lost place must not stop the program from starting
 * or closing.
 */
#include "app/WindowPlaces.h"

#include <optional>
#include <string>

#include "app/FenPreview.h"
#include "system/ProfileFile.h"
#include "system/ProgramFolders.h"

namespace {

const std::string kSection = "Fenetres";

std::optional<std::string> SettingsPath()
{
    try {
        return sys::SettingsFilePath();
    } catch (...) {
        return std::nullopt;
    }
}

struct KeptPlace {
    std::optional<QPoint> topLeft;
    std::optional<QSize> size;
    bool maximized = false;
};

KeptPlace ReadPlace(const sys::ProfileFile& ini, const std::string& form)
{
    // A missing key and a text that is no number both come out as nullopt, so the callers treat
    // them alike.
    const auto number = [&](const char* key) {
        const std::optional<std::string> text = ini.ReadString(kSection, form + "." + key);
        return text ? sys::ProfileInteger(*text) : std::nullopt;
    };
    KeptPlace kept;
    const auto left = number("Left"), top = number("Top"), width = number("Width"), height = number("Height");
    // Coordinates count only in pairs: Left=100 without Top gives no corner, while Width=800 with
    // Height=0 drops the size and leaves the corner valid.
    if (left && top)
        kept.topLeft = QPoint(*left, *top);
    if (width && height && *width > 0 && *height > 0)
        kept.size = QSize(*width, *height);
    kept.maximized = number("Maximized").value_or(0) != 0;
    return kept;
}

void Restore(tk::TForm& form, const KeptPlace& kept)
{
    // Maximized alone is not enough: without a corner or a size the window stays as built.
    // Otherwise the missing half is taken from its present place.
    if (!kept.topLeft && !kept.size)
        return;
    const QRect now = form.WindowPlace();
    form.SetWindowPlace(QRect(kept.topLeft.value_or(now.topLeft()), kept.size.value_or(now.size())), kept.maximized);
}

void WritePlace(sys::ProfileChanges& changes, const std::string& form, const QRect& place, bool withSize)
{
    changes.WriteString(kSection, form + ".Left", std::to_string(place.left()));
    changes.WriteString(kSection, form + ".Top", std::to_string(place.top()));
    if (!withSize)
        return;
    changes.WriteString(kSection, form + ".Width", std::to_string(place.width()));
    changes.WriteString(kSection, form + ".Height", std::to_string(place.height()));
}

} // namespace

void RestoreWindowPlaces(tk::TForm& main, TFPreview& preview)
{
    const std::optional<std::string> path = SettingsPath();
    if (!path)
        return;
    try {
        const sys::ProfileFile ini(*path);
        Restore(main, ReadPlace(ini, main.Name()));
        const KeptPlace kept = ReadPlace(ini, preview.Name());
        Restore(preview, kept);
        // A kept size stands for one the user chose, so the preview opens at it instead of its
        // picture's size, and the next save writes it again.
        preview.UserSized = kept.size.has_value();
    } catch (...) {
        // An unreadable file keeps the windows as built.
    }
}

void SaveWindowPlaces(const tk::TForm& main, const TFPreview& preview)
{
    const std::optional<std::string> path = SettingsPath();
    if (!path)
        return;
    try {
        sys::ProfileChanges changes(*path);
        WritePlace(changes, main.Name(), main.WindowPlace(), true);
        changes.WriteString(kSection, main.Name() + ".Maximized", main.Maximized() ? "1" : "0");
        // A preview not opened in this run writes nothing, as its place has not changed.
        if (preview.OpenedThisRun)
            WritePlace(changes, preview.Name(), preview.WindowPlace(), preview.UserSized);
        changes.Commit();
    } catch (...) {
        // A file that cannot be written keeps its old values, quietly.
    }
}
