/*
 * Sends drag and drop events to a shown form and checks which of them reach its handlers, and with
 * what paths. The fixture's OnDragOver logs the paths it is asked about and refuses a list whose
 * first path contains the word refused, while OnDragDrop logs what is dropped. Enter and Drop
 * build the Qt events and return whether they were accepted.
 */
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "PlainForm.h"
#include "support/BoxRecorder.h"
#include "toolkit/Application.h"
#include "toolkit/DirectoryEdit.h"

namespace {

// Drags and drops as the window system delivers them to the form's window.
class FormDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        application.CreateForm(form);
        form->OnDragOver = [this](tk::TComponent*, const std::vector<std::string>& paths, bool& accept) {
            asked.push_back(paths);
            // front() needs at least one path, so the form must not ask about an empty list.
            accept = paths.front().find("refused") == std::string::npos;
        };
        form->OnDragDrop = [this](tk::TComponent*, const std::vector<std::string>& paths) { dropped.push_back(paths); };
        form->Show();
    }

    // The events hold only a pointer to this data, so the caller must keep it alive until they
    // have been handled.
    static std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    bool Enter(const QMimeData* data)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and be read afterwards.
        QApplication::sendEvent(form->Widget(), &event);
        return event.isAccepted();
    }
    // A drop always follows the drag's entry into the window, which tells
    // Qt where the drop goes.
    bool Drop(const QMimeData* data)
    {
        Enter(data);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Widget(), &event);
        return event.isAccepted();
    }

    tk::TApplication application;
    PlainForm* form = nullptr;
    std::vector<std::vector<std::string>> asked;
    std::vector<std::vector<std::string>> dropped;
};

TEST_F(FormDrop, LocalFilesAreOfferedToTheFormWithTheirPaths)
{
    const auto data = Urls({QUrl::fromLocalFile("/photos/a folder"), QUrl::fromLocalFile("/photos/b.jpg")});
    EXPECT_TRUE(Drop(data.get()));
    const std::vector<std::string> expected{"/photos/a folder", "/photos/b.jpg"};
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped.front(), expected);
    // Only the last question is compared; how often the form is asked during one drag is left
    // open.
    EXPECT_EQ(asked.back(), expected);
}

TEST_F(FormDrop, AFileNameThatIsNotUtf8KeepsItsBytes)
{
    // %E9 stands for a single byte that is not valid UTF-8 on its own. Decoding it into a QString
    // would replace it, so the path has to be taken from the URL as raw bytes.
    const auto data = Urls({QUrl(QStringLiteral("file:///photos/caf%E9.jpg"))});
    EXPECT_TRUE(Drop(data.get()));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped.front().front(), "/photos/caf\xE9.jpg");
}

TEST_F(FormDrop, WhatTheFormRefusesIsNeitherAcceptedNorDropped)
{
    const auto data = Urls({QUrl::fromLocalFile("/photos/refused")});
    EXPECT_FALSE(Enter(data.get()));
    // Drop sends its event even though the entry was refused, so this also shows that a drop
    // arriving anyway does not reach OnDragDrop.
    EXPECT_FALSE(Drop(data.get()));
    EXPECT_TRUE(dropped.empty());
}

TEST_F(FormDrop, AnythingButLocalFilesIsRefusedWithoutAsking)
{
    auto text = std::make_unique<QMimeData>();
    // Text that looks like a path is still no file: the data holds no URLs.
    text->setText(QStringLiteral("/photos/a folder"));
    // QUrl::isLocalFile is true for the second URL as well, since its scheme is file, so the host
    // has to be looked at too.
    const auto remote = Urls(
        {QUrl(QStringLiteral("https://example.org/a.jpg")), QUrl(QStringLiteral("file://otherhost/photos/a.jpg"))});
    for (const QMimeData* data : std::vector<const QMimeData*>{text.get(), remote.get()}) {
        EXPECT_FALSE(Enter(data));
        EXPECT_FALSE(Drop(data));
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(dropped.empty());
}

TEST_F(FormDrop, AFormWithoutDragEventsRefusesEveryDrop)
{
    // OnDragDrop is still set; without OnDragOver there is nothing to accept the drag, so the drop
    // never gets that far.
    form->OnDragOver = nullptr;
    const auto data = Urls({QUrl::fromLocalFile("/photos")});
    EXPECT_FALSE(Enter(data.get()));
    EXPECT_FALSE(Drop(data.get()));
    EXPECT_TRUE(dropped.empty());
}

TEST_F(FormDrop, AnErrorInTheDropHandlerBecomesTheErrorBox)
{
    testing_support::BoxRecorder boxes;
    form->OnDragDrop = [](tk::TComponent*, const std::vector<std::string>&) {
        throw std::runtime_error("lecture impossible");
    };
    const auto data = Urls({QUrl::fromLocalFile("/photos")});
    // The exception has to be caught before it leaves the form's event handling, as Qt does not
    // support exceptions passing through its event delivery. Its message becomes the text of the
    // box.
    Drop(data.get());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes.front().title, "Erreur");
    EXPECT_EQ(boxes.boxes.front().text, "lecture impossible");
}

// The folder edit's text field leaves drops to its form, so that a folder
// dropped onto it does not land in the text as a URL.
TEST_F(FormDrop, TheFolderEditLeavesDropsToItsForm)
{
    auto* edit = new tk::TDirectoryEdit(form, form, "Edit");
    auto* line = edit->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // A widget that does not accept drops lets Qt offer the drag to its parents, and so in the end
    // to the form.
    EXPECT_FALSE(line->acceptDrops());
}

} // namespace
