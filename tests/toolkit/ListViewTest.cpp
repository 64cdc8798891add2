#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/ListView.h"

namespace {

struct ListViewTest : ::testing::Test {
    tk::TApplication application;
    PlainForm* form = nullptr;
    tk::TListView* list = nullptr;
    std::vector<std::string> deleted;
    // What the list should hold, kept by the deletion handler from the
    // indices it is given.
    std::vector<std::string> expected;

    void SetUp() override
    {
        application.CreateForm(form);
        list = new tk::TListView(form, form, "List");
        list->SetBounds(0, 0, 400, 300);
        list->SetColumns({"Chemin", "Nom du fichier"});
        for (int i = 0; i < 10; ++i)
            list->AddRow("/photos/", "img" + std::to_string(i) + ".jpg");
        expected = names();
        list->OnDeletion = [this](tk::TComponent* sender, const tk::TListRow& row, int index) {
            // Every event finds the list as it stands, without the row just
            // removed from the index given.
            EXPECT_EQ(sender, list);
            EXPECT_GE(index, 0);
            EXPECT_LT(static_cast<size_t>(index), expected.size());
            if (index >= 0 && static_cast<size_t>(index) < expected.size()) {
                EXPECT_EQ(expected[index], row.SubItem);
                expected.erase(expected.begin() + index);
            }
            EXPECT_EQ(names(), expected) << "while deleting " << row.SubItem;
            deleted.push_back(row.SubItem);
        };
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->Count(); ++i)
            out.push_back(list->Row(i).SubItem);
        return out;
    }
};

TEST_F(ListViewTest, RowsKeepTheirOrderAndBytes)
{
    const std::string notUtf8 = std::string("caf\xe9\xff.jpg");
    list->AddRow("/d\x80/", notUtf8);
    ASSERT_EQ(list->Count(), 11);
    EXPECT_EQ(list->Row(0).SubItem, "img0.jpg");
    EXPECT_EQ(list->Row(10).Caption, "/d\x80/");
    EXPECT_EQ(list->Row(10).SubItem, notUtf8);
}

TEST_F(ListViewTest, FirstSelectedIsTheSelectedRowNearestTheTop)
{
    EXPECT_EQ(list->FirstSelected(), -1);
    list->SetSelected(7, true);
    list->SetSelected(2, true);
    list->SetSelected(5, true);
    EXPECT_EQ(list->FirstSelected(), 2);
    EXPECT_EQ(list->SelCount(), 3);
    list->SetSelected(2, false);
    EXPECT_EQ(list->FirstSelected(), 5);
}

TEST_F(ListViewTest, SelectAllAndClearSelection)
{
    list->SelectAll();
    EXPECT_EQ(list->SelCount(), 10);
    EXPECT_EQ(list->FirstSelected(), 0);
    list->ClearSelection();
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListViewTest, DeleteSelectedRemovesTopFirstAndKeepsTheOthersInOrder)
{
    for (int i : {8, 1, 4})
        list->SetSelected(i, true);
    list->DeleteSelected();
    EXPECT_EQ(deleted, (std::vector<std::string>{"img1.jpg", "img4.jpg", "img8.jpg"}));
    EXPECT_EQ(
        names(),
        (std::vector<std::string>{"img0.jpg", "img2.jpg", "img3.jpg", "img5.jpg", "img6.jpg", "img7.jpg", "img9.jpg"}));
    EXPECT_EQ(list->SelCount(), 0);

    deleted.clear();
    list->DeleteSelected(); // nothing selected: nothing happens
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(list->Count(), 7);
}

TEST_F(ListViewTest, DeleteOneAndClearRaiseOneDeletionPerRow)
{
    list->Delete(3);
    EXPECT_EQ(deleted, std::vector<std::string>{"img3.jpg"});
    EXPECT_EQ(list->Count(), 9);

    deleted.clear();
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(deleted,
              (std::vector<std::string>{"img9.jpg", "img8.jpg", "img7.jpg", "img6.jpg", "img5.jpg", "img4.jpg",
                                        "img2.jpg", "img1.jpg", "img0.jpg"}))
        << "cleared last row first";
}

TEST_F(ListViewTest, DeletingARowThatIsNotThereChangesNothing)
{
    EXPECT_THROW(list->Delete(10), std::out_of_range);
    EXPECT_THROW(list->Delete(-1), std::out_of_range);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(names(), expected);
}

// A handler may change the list while rows leave it: the command goes on
// with the list as the handler left it, and every row that leaves is
// announced exactly once.
TEST_F(ListViewTest, AHandlerThatChangesTheListDuringARemovalLeavesItConsistent)
{
    const auto checkAndDelete = list->OnDeletion;
    bool changed = false;
    auto changeOnce = [&](const std::function<void()>& change) {
        list->OnDeletion = [&, change](tk::TComponent* sender, const tk::TListRow& row, int index) {
            checkAndDelete(sender, row, index);
            if (!changed) {
                changed = true;
                change();
            }
        };
    };

    // The first removal of a selection deletes a selected row further down.
    for (int i : {2, 5, 7})
        list->SetSelected(i, true);
    changeOnce([&] { list->Delete(4); }); // img5, at 4 once img2 has left
    list->DeleteSelected();
    EXPECT_EQ(deleted, (std::vector<std::string>{"img2.jpg", "img5.jpg", "img7.jpg"}));
    EXPECT_EQ(
        names(),
        (std::vector<std::string>{"img0.jpg", "img1.jpg", "img3.jpg", "img4.jpg", "img6.jpg", "img8.jpg", "img9.jpg"}));

    // The first removal of a clear clears the list itself.
    deleted.clear();
    changed = false;
    changeOnce([&] { list->Clear(); });
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(deleted.size(), 7u);
    EXPECT_EQ(std::set<std::string>(deleted.begin(), deleted.end()).size(), 7u) << "each row announced once";

    // A handler that adds a row for every one removed cannot keep a clear going.
    list->AddRow("/photos/", "again.jpg");
    expected = names();
    list->OnDeletion = [&](tk::TComponent* sender, const tk::TListRow& row, int index) {
        checkAndDelete(sender, row, index);
        list->AddRow("/photos/", "more.jpg");
        expected.push_back("more.jpg");
    };
    list->Clear();
    EXPECT_EQ(names(), std::vector<std::string>{"more.jpg"});
}

TEST_F(ListViewTest, RowsAddedInABurstAreAllThereForEveryCommandAndSoonOnScreen)
{
    for (int i = 0; i < 500; ++i)
        list->AddRow("/burst/", "b" + std::to_string(i) + ".jpg");
    ASSERT_EQ(list->Count(), 510);
    list->SetSelected(509, true);
    EXPECT_EQ(list->FirstSelected(), 509);
    list->SelectAll();
    EXPECT_EQ(list->SelCount(), 510);

    list->AddRow("/burst/", "late.jpg");
    auto* model = static_cast<QTreeView*>(list->Widget())->model();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 511; })) << "the view caught up with the rows";
}

TEST_F(ListViewTest, ColumnsWidenToTheLongestTextAdded)
{
    auto* header = static_cast<QTreeView*>(list->Widget())->header();
    const int before = header->sectionSize(0);
    list->AddRow("/a/very/long/folder/name/that/needs/room/", "x.jpg");
    EXPECT_GT(header->sectionSize(0), before);
    const QFontMetrics metrics(list->Widget()->font());
    EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance("/a/very/long/folder/name/that/needs/room/"));
}

} // namespace
