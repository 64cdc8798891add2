#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>

#include "app/FenMain.h"
#include "app/ProgramFixture.h"
#include "batch/FenStatus.h"
#include "config/FenConfig.h"
#include "conversion/ConverterLocation.h"
#include "converter/Fixtures.h"
#include "imaging/TestPictures.h"
#include "support/FolderNames.h"
#include "support/TempFolder.h"

inline bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

using testing_support::Tree;

// Every file under the folder with its bytes (a link by its target's name).
inline std::map<std::string, converter::test::Bytes> ContentsOf(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, converter::test::Bytes> contents;
    for (const std::string& entry : Tree(folder)) {
        const fs::path path = folder + "/" + entry;
        if (fs::is_symlink(path)) {
            const std::string target = fs::read_symlink(path).string();
            contents[entry] = converter::test::Bytes(target.begin(), target.end());
        } else if (fs::is_regular_file(path)) {
            contents[entry] = converter::test::ReadBytes(path);
        }
    }
    return contents;
}

// The picture's size, decoded.
inline std::pair<int, int> SizeOf(const std::string& path)
{
    const imaging::Decoded decoded = converter::test::DecodeFile(path);
    return {decoded.image.width, decoded.image.height};
}

// A fresh program with a folder of images to list, every setting of the run
// given a known value (large images 64 px JPEG with backups, thumbnails
// 32 px PNG), and the real converter unless a test puts another in place.
class BatchFixture : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        SetConverterLocationForTesting({});
        FConfig->CheckBox3->SetChecked(true);
        FConfig->CheckBox2->SetChecked(true);
        FConfig->CheckBox4->SetChecked(false);
        FConfig->EditOriginal->SetText(QStringLiteral("Original_"));
        FConfig->SpinEdit2->SetText(QStringLiteral("64"));
        FConfig->RadioButtonJPEG->SetChecked(true);
        FConfig->SpinEdit3->SetText(QStringLiteral("80"));
        FConfig->ComboBox1->SetText(QStringLiteral("256"));
        FConfig->SpinEdit4->SetText(QStringLiteral("9"));
        FConfig->CheckBox5->SetChecked(true);
        FConfig->CheckBox6->SetChecked(false);
        FConfig->CheckBox7->SetChecked(true);
        FConfig->Edit1->SetText(QStringLiteral("TN-"));
        FConfig->SpinEdit1->SetText(QStringLiteral("32"));
        FConfig->RadioButton2->SetChecked(true);
        FConfig->SpinEdit5->SetText(QStringLiteral("80"));
        FConfig->ComboBox2->SetText(QStringLiteral("256"));
        FConfig->SpinEdit6->SetText(QStringLiteral("9"));
    }
    void TearDown() override
    {
        SetConverterLocationForTesting({});
        ProgramFixture::TearDown();
    }

    // Lists an image as a scan would: its folder (given without the final
    // "/") and its name.
    void List(const std::string& folder, const std::string& name) { FMain->ListView1->AddRow(folder + "/", name); }
    void Traiter() { FMain->Button1->Click(); }

    // Pictures of the photo folder, by their paths relative to it.
    std::string Jpeg(const std::string& relative, int width, int height)
    {
        const std::string path = photos / relative;
        converter::test::WriteBytes(path, converter::test::JpegFixture(width, height));
        return path;
    }
    std::string Tga(const std::string& relative, int width, int height)
    {
        const std::string path = photos / relative;
        converter::test::WriteBytes(path, converter::test::TgaFixture(imaging::test::Textured(width, height)));
        return path;
    }
    // Lists a file of the photo folder by its path relative to it.
    void ListFile(const std::string& relative)
    {
        const std::string full = photos / relative;
        const std::size_t slash = full.rfind('/');
        List(full.substr(0, slash), full.substr(slash + 1));
    }

    // The texts of the boxes of that title shown so far.
    std::vector<QString> BoxTexts(const QString& title) const
    {
        std::vector<QString> texts;
        for (const auto& box : boxes.boxes)
            if (box.title == title)
                texts.push_back(box.text);
        return texts;
    }
    std::vector<QString> ErrorTexts() const { return BoxTexts(QStringLiteral("Erreur")); }
    std::vector<QString> InformationTexts() const { return BoxTexts(QStringLiteral("Information")); }

    // Runs "Traiter" while the steps are tried in turn on every pass of the
    // message loop that the run allows (its waits and its pause): a step
    // returns true once its condition holds and it has done its part. The
    // run's own call returns as it would for a user.
    void TraiterWith(std::vector<std::function<bool()>> steps)
    {
        std::size_t next = 0;
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (next < steps.size() && steps[next]())
                ++next;
        });
        driver.start();
        Traiter();
        driver.stop();
        stepsDone = next;
        stepsGiven = steps.size();
    }
    bool AllStepsDone() const { return stepsDone == stepsGiven; }

    testing_support::TempFolder photos;
    std::size_t stepsDone = 0;
    std::size_t stepsGiven = 0;
};
