#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "app/FenMain.h"
#include "app/Startup.h"
#include "scan/Scrute.h"
#include "support/BoxRecorder.h"
#include "support/TempFolder.h"
#include "system/ProgramFolders.h"
#include "toolkit/Application.h"

// A fresh program for each test: the settings file (absent at first) and
// the preview cache in a folder of the test's own, never beside the test
// executable, the four windows created as at start-up (with the options a
// test gives), message boxes recorded instead of shown.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::SetProgramFoldersForTesting(SettingsFile(), CacheFolder());
        Start();
    }
    void TearDown() override
    {
        application.reset();
        sys::SetProgramFoldersForTesting({}, {});
    }

    // Starts the program anew on the same settings file, as after a quit.
    void Restart()
    {
        application.reset();
        Start();
    }
    // The same with other options: another converter, or another count of
    // converters at once.
    void Restart(TProgramOptions newOptions)
    {
        options = std::move(newOptions);
        Restart();
    }

    std::string SettingsFile() const { return settingsFolder / "tavelune.ini"; }
    std::string CacheFolder() const { return cacheFolder; }

    // Types a folder path into the folder edit in one change, as a paste does.
    void PasteFolder(const std::string& folder) { FMain->JvDirectoryEdit1->SetText(QString::fromStdString(folder)); }

    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < FMain->ListView1->Count(); ++i)
            names.push_back(FMain->ListView1->Row(i).SubItem);
        return names;
    }
    int FinishedBoxes() const
    {
        int n = 0;
        for (const auto& box : boxes.boxes)
            n +=
                box.text == "Recherche terminée" && box.title == "Information" && box.icon == tk::TMsgIcon::Information;
        return n;
    }
    QString StatusText() const { return FMain->StatusBar1->PanelText(); }

    // What SetUp and Restart start the program with.
    TProgramOptions options;

    testing_support::TempFolder settingsFolder;
    std::string cacheFolder = settingsFolder.folder("temp") + "/";
    testing_support::BoxRecorder boxes;
    std::unique_ptr<tk::TApplication> application;
    // The program's windows, by the names the program gives them.
    TFMain* FMain = nullptr;
    TFConfig* FConfig = nullptr;
    TFStatus* FStatus = nullptr;
    TFPreview* FPreview = nullptr;

private:
    void Start()
    {
        application = std::make_unique<tk::TApplication>();
        const TProgramWindows windows = CreateProgramForms(options);
        FMain = windows.main;
        FConfig = windows.config;
        FStatus = windows.progress;
        FPreview = windows.preview;
        FMain->Show();
    }
};
