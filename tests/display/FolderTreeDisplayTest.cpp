// The folder chooser's tree on a real X server (run under xvfb-run): it is
// read in the background after the dialog shows, and what it shows must not
// move under the user meanwhile.
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "XInput.h"
#include "support/TempFolder.h"
#include "toolkit/DirectoryDialog.h"

namespace {

constexpr int kPatienceMs = 20000;

// A folder of many sub-folders "f000"…, and "photos/2022/01"… "12" after
// them, deep enough that the start folder is far below the first rows.
struct FolderTree : ::testing::Test {
    testing_support::TempFolder temp;
    std::string start;
    std::unique_ptr<tk::DirectoryDialog> dialog;
    QTreeView* tree = nullptr;
    QFileSystemModel* model = nullptr;

    void SetUp() override
    {
        for (int i = 0; i < 200; ++i)
            temp.folder(QStringLiteral("f%1").arg(i, 3, 10, QLatin1Char('0')).toStdString());
        temp.folder("photos");
        temp.folder("photos/2022");
        for (int month = 1; month <= 12; ++month)
            temp.folder(QStringLiteral("photos/2022/%1").arg(month, 2, 10, QLatin1Char('0')).toStdString());
        start = temp / "photos/2022/04";
        dialog = std::make_unique<tk::DirectoryDialog>(nullptr, "Choisir", QString::fromStdString(start), false);
        tree = dialog->findChild<QTreeView*>(QStringLiteral("Tree"));
        ASSERT_NE(tree, nullptr);
        model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_NE(model, nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->windowHandle()));
    }

    QString Folder() const { return QString::fromStdString(temp.path()); }
    // Every sub-folder of the temporary folder listed, in name order: the
    // model has read and sorted it.
    bool Listed(int count) const
    {
        const QModelIndex parent = model->index(Folder());
        if (model->rowCount(parent) != count)
            return false;
        for (int row = 1; row < count; ++row)
            if (model->index(row - 1, 0, parent).data().toString() > model->index(row, 0, parent).data().toString())
                return false;
        return true;
    }
    bool InView(const QModelIndex& index) const
    {
        return index.isValid() && tree->viewport()->rect().contains(tree->visualRect(index));
    }
    QString TopFolder() const { return model->filePath(tree->indexAt(QPoint(1, 1))); }
};

TEST_F(FolderTree, TheStartFolderIsInViewOnceItsParentsAreRead)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return Listed(201); }, kPatienceMs));
    const QModelIndex current = tree->currentIndex();
    EXPECT_EQ(model->filePath(current).toStdString(), start);
    QCoreApplication::processEvents();
    EXPECT_TRUE(InView(current)) << "the start folder is out of view; the top row is " << TopFolder().toStdString();
}

// Folders that appear above the rows the user looks at, once the user has
// clicked in the tree, leave those rows where they are.
TEST_F(FolderTree, RowsReadAboveTheViewDoNotMoveIt)
{
    ASSERT_TRUE(QTest::qWaitFor([this] { return Listed(201); }, kPatienceMs));
    ASSERT_TRUE(QTest::qWaitFor([this] { return InView(tree->currentIndex()); }, kPatienceMs));
    const QModelIndex clicked = tree->indexAt(QPoint(1, tree->viewport()->height() / 2));
    ASSERT_TRUE(clicked.isValid());
    ClickThenKeys(tree->viewport(), {}, tree->visualRect(clicked).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->currentIndex() == clicked; }, kPatienceMs));
    const QString top = TopFolder();

    for (int i = 0; i < 10; ++i)
        temp.folder("e" + std::to_string(i));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Listed(211); }, kPatienceMs));
    EXPECT_EQ(TopFolder().toStdString(), top.toStdString());
    EXPECT_EQ(tree->indexAt(tree->visualRect(tree->currentIndex()).center()), tree->currentIndex());
    EXPECT_TRUE(InView(tree->currentIndex()));
}

} // namespace
