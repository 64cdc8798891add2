/*
 * Takes a snapshot of the configuration window: ticks and texts are copied into one value, so
 * later changes in the window do not reach a run that already holds it.
 */
#include "config/RunSettings.h"

#include <QFile>

#include "config/FenConfig.h"

namespace {

std::string SettingText(const QString& text) { return text.toStdString(); }
// Prefixes become part of file names, so they take Qt's file name encoding instead of the UTF-8
// used for other texts.
std::string FileNameBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

TOutputFormat FormatOf(const tk::TRadioButton* jpeg, const tk::TRadioButton* png)
{
    if (jpeg->Checked())
        return TOutputFormat::Jpeg;
    if (png->Checked())
        return TOutputFormat::Png;
    return TOutputFormat::None;
}

} // namespace

TRunSettings RunSettingsOf(const TFConfig& w)
{
    TRunSettings settings;
    settings.largeImagesPass = w.CheckBox3->Checked();
    settings.thumbnailsPass = w.CheckBox2->Checked();
    settings.backup = !w.CheckBox4->Checked();
    settings.backupPrefix = FileNameBytes(w.EditOriginal->Text());
    settings.thumbnailPrefix = FileNameBytes(w.Edit1->Text());
    // The values follow the field order of TPassSettings; as first built they are Jpeg, "150",
    // "80", "256", "9". Text() hands on what was typed, where Value() would turn a non-number into
    // the lower bound.
    settings.large = {FormatOf(w.RadioButtonJPEG, w.RadioButtonPNG),
                      SettingText(w.SpinEdit2->Text()),
                      SettingText(w.SpinEdit3->Text()),
                      SettingText(w.ComboBox1->Text()),
                      SettingText(w.SpinEdit4->Text()),
                      {w.CheckBox5->Checked(), w.CheckBox7->Checked(), w.CheckBox6->Checked()}};
    settings.thumbnails = {
        FormatOf(w.RadioButton1, w.RadioButton2), SettingText(w.SpinEdit1->Text()),
        SettingText(w.SpinEdit5->Text()),         SettingText(w.ComboBox2->Text()),
        SettingText(w.SpinEdit6->Text()),         {w.CheckBox5->Checked(), false, w.CheckBox6->Checked()}};
    return settings;
}
