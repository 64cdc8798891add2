#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>
#include <gtest/gtest.h>

#include "batch/BatchRun.h"
#include "batch/FenStatus.h"
#include "batch/RestoreRun.h"
#include "batch/RunBatch.h"
#include "batch/RunGate.h"
#include "config/RunSettings.h"
#include "conversion/ConverterLocation.h"
#include "conversion/ConverterService.h"
#include "converter/Fixtures.h"
#include "imaging/TestPictures.h"
#include "support/BoxRecorder.h"
#include "support/FolderNames.h"
#include "support/TempFolder.h"
#include "toolkit/Application.h"
#include "toolkit/PlainForm.h"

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

// A run's own world for each test: an application whose main window is a
// bare form, the real progress window, a folder of images to list, the rows
// and the settings of the run as values (large images 64 px JPEG with
// backups, thumbnails 32 px PNG), the real converter unless a test puts
// another in place, and message boxes recorded instead of shown.
class BatchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        application = std::make_unique<tk::TApplication>();
        application->CreateForm(mainWindow);
        application->CreateForm(FStatus);
        mainWindow->Show();
        UseConverter(ConverterLocation());
    }
    void TearDown() override
    {
        converters.reset();
        application.reset();
    }

    static TRunSettings KnownSettings()
    {
        TRunSettings known;
        known.largeImagesPass = true;
        known.thumbnailsPass = true;
        known.backup = true;
        known.backupPrefix = "Original_";
        known.thumbnailPrefix = "TN-";
        known.large = {TOutputFormat::Jpeg, "64", "80", "256", "9", {true, true, false}};
        known.thumbnails = {TOutputFormat::Png, "32", "80", "256", "9", {true, false, false}};
        return known;
    }

    // The converter the next runs start, on converters of their own.
    void UseConverter(std::string program)
    {
        converters = std::make_unique<TConverterService>([this] { return capacity; },
                                                         TConverterService::MachineMemoryBudget, std::move(program));
    }

    // Lists an image as a scan would: its folder (given without the final
    // "/") and its name.
    void List(const std::string& folder, const std::string& name) { rows.push_back({folder + "/", name}); }
    // "Traiter": the run over the rows, as the main window starts it.
    void Traiter()
    {
        RunBatch(rows, root, settings, *converters, runGate, *mainWindow, *FStatus, [this] { ++commandsGreyed; });
    }
    // "Restaurer les originaux", as the main window starts it.
    void Restaurer()
    {
        RestoreOriginals(rows, root, settings, runGate, *mainWindow, *FStatus, [this] { ++commandsGreyed; });
    }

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

    testing_support::BoxRecorder boxes;
    std::unique_ptr<tk::TApplication> application;
    PlainForm* mainWindow = nullptr;
    TFStatus* FStatus = nullptr;
    testing_support::TempFolder photos;
    // What the next run is given.
    std::vector<TBatchRow> rows;
    std::string root = "/";
    TRunSettings settings = KnownSettings();
    int capacity = TConverterService::DefaultCapacity();
    std::unique_ptr<TConverterService> converters;
    TRunGate runGate;
    // How many times a run asked the main window to grey its commands.
    int commandsGreyed = 0;
    std::size_t stepsDone = 0;
    std::size_t stepsGiven = 0;
};
