/*
 * Reads a run's settings straight from the configuration window's controls, so FConfig must exist
 * whenever these functions are called. Nothing is cached or checked: two calls may differ if the
 * user changes a control between them, and number fields come back as raw text.
 */
#include "batch/RunSettings.h"

#include <QFile>

#include "config/FenConfig.h"
#include "state/RunState.h"

namespace {

std::string SettingText(const QString& text) { return text.toStdString(); }

TOutputFormat FormatOf(const tk::TRadioButton* jpeg, const tk::TRadioButton* png)
{
    if (jpeg->Checked())
        return TOutputFormat::Jpeg;
    if (png->Checked())
        return TOutputFormat::Png;
    return TOutputFormat::None;
}

} // namespace

bool LargeImagesPassEnabled() { return FConfig->CheckBox3->Checked(); }
bool ThumbnailsPassEnabled() { return FConfig->CheckBox2->Checked(); }
// The box is ticked to do without the copy, hence the negation.
bool BackupBeforeConverting() { return !FConfig->CheckBox4->Checked(); }
// encodeName gives the bytes the file system uses for names, whereas the other texts are converted
// to UTF-8.
std::string BackupPrefix() { return QFile::encodeName(FConfig->EditOriginal->Text()).toStdString(); }
std::string ThumbnailPrefix() { return QFile::encodeName(FConfig->Edit1->Text()).toStdString(); }

TPassSettings LargeImageSettings()
{
    // The values fill TPassSettings in the order of its fields; four of them are strings, so two
    // swapped lines would still compile.
    return {FormatOf(FConfig->RadioButtonJPEG, FConfig->RadioButtonPNG),
            SettingText(FConfig->SpinEdit2->Text()),
            SettingText(FConfig->SpinEdit3->Text()),
            SettingText(FConfig->ComboBox1->Text()),
            SettingText(FConfig->SpinEdit4->Text()),
            {FConfig->CheckBox5->Checked(), FConfig->CheckBox7->Checked(), FConfig->CheckBox6->Checked()}};
}

TPassSettings ThumbnailSettings()
{
    // The first and last choices come from the same boxes as for the large images; the middle one
    // is fixed to false for thumbnails.
    return {FormatOf(FConfig->RadioButton1, FConfig->RadioButton2),
            SettingText(FConfig->SpinEdit1->Text()),
            SettingText(FConfig->SpinEdit5->Text()),
            SettingText(FConfig->ComboBox2->Text()),
            SettingText(FConfig->SpinEdit6->Text()),
            {FConfig->CheckBox5->Checked(), false, FConfig->CheckBox6->Checked()}};
}
