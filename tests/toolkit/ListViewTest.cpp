#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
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

// What the view shows: its rows' names and which of them are selected.
struct Shown {
    std::vector<std::string> names;
    std::vector<int> selected;
    int current;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << testing::PrintToString(shown.names) << " selected " << testing::PrintToString(shown.selected) << " current "
        << shown.current;
}

Shown ShownBy(const tk::TListView& list)
{
    auto* view = static_cast<QTreeView*>(list.Widget());
    const QAbstractItemModel& model = *view->model();
    Shown shown{{}, {}, view->selectionModel()->currentIndex().row()};
    for (int row = 0; row < model.rowCount(); ++row) {
        shown.names.push_back(model.data(model.index(row, 1)).toString().toStdString());
        if (view->selectionModel()->isRowSelected(row, {}))
            shown.selected.push_back(row);
    }
    return shown;
}

void SetCurrentRow(tk::TListView& list, int row)
{
    auto* view = static_cast<QTreeView*>(list.Widget());
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// A selection of many pieces goes in one pass; the view then shows the rows
// left, the current row where the rows leaving one by one take it.
TEST_F(ListViewTest, EveryOtherRowSelectedIsRemovedAndTheViewFollows)
{
    for (int i = 0; i < 10; i += 2)
        list->SetSelected(i, true);
    SetCurrentRow(*list, 4); // selected: the row above takes its place
    list->DeleteSelected();
    EXPECT_EQ(deleted, (std::vector<std::string>{"img0.jpg", "img2.jpg", "img4.jpg", "img6.jpg", "img8.jpg"}));
    const std::vector<std::string> left = {"img1.jpg", "img3.jpg", "img5.jpg", "img7.jpg", "img9.jpg"};
    EXPECT_EQ(names(), left);
    EXPECT_EQ(list->SelCount(), 0);
    EXPECT_EQ(ShownBy(*list), (Shown{left, {}, 1}));

    list->SetSelected(1, true);
    list->SetSelected(4, true);
    SetCurrentRow(*list, 4); // the last row: the one above takes its place
    list->DeleteSelected();
    EXPECT_EQ(ShownBy(*list), (Shown{{"img1.jpg", "img5.jpg", "img7.jpg"}, {}, 2}));

    SetCurrentRow(*list, 2); // not selected: it moves up with the rows above
    list->SetSelected(0, true);
    list->DeleteSelected();
    EXPECT_EQ(ShownBy(*list), (Shown{{"img5.jpg", "img7.jpg"}, {}, 1}));

    SetCurrentRow(*list, 0); // the first row: the one below takes its place
    list->SetSelected(0, true);
    list->DeleteSelected();
    EXPECT_EQ(ShownBy(*list), (Shown{{"img7.jpg"}, {}, 0}));

    list->Clear();
    EXPECT_EQ(ShownBy(*list), (Shown{{}, {}, -1}));
}

// The command removes as many rows as were selected, each time the topmost
// selected one as the handlers leave the selection; what they leave selected
// beyond that stays selected.
TEST_F(ListViewTest, HandlersSeeAndChangeTheSelectionDuringARemoval)
{
    const auto checkAndDelete = list->OnDeletion;
    bool changed = false;
    list->OnDeletion = [&](tk::TComponent* sender, const tk::TListRow& row, int index) {
        checkAndDelete(sender, row, index);
        if (changed)
            return;
        changed = true;
        EXPECT_EQ(list->SelCount(), 1);
        EXPECT_TRUE(list->IsSelected(2)) << "img3, one row up";
        EXPECT_EQ(list->FirstSelected(), 2);
        list->SetSelected(0, true);  // img0: next to go
        list->SetSelected(8, true);  // img9: beyond the count
        list->SetSelected(20, true); // no such row
        EXPECT_EQ(list->SelCount(), 3);
    };
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    list->DeleteSelected();
    EXPECT_EQ(deleted, (std::vector<std::string>{"img1.jpg", "img0.jpg"}));
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->IsSelected(1)) << "img3";
    EXPECT_TRUE(list->IsSelected(7)) << "img9";
    EXPECT_EQ(ShownBy(*list).selected, (std::vector<int>{1, 7}));

    // A handler that selects every row, then one that clears the selection
    // at the first row of seven: the command stops there.
    list->OnDeletion = [&](tk::TComponent* sender, const tk::TListRow& row, int index) {
        checkAndDelete(sender, row, index);
        list->SelectAll();
        EXPECT_EQ(list->SelCount(), list->Count());
    };
    list->Delete(0);
    EXPECT_EQ(ShownBy(*list).selected.size(), 7u);
    list->OnDeletion = [&](tk::TComponent* sender, const tk::TListRow& row, int index) {
        checkAndDelete(sender, row, index);
        list->ClearSelection();
        list->AddRow("/photos/", "added.jpg");
        expected.push_back("added.jpg");
    };
    list->DeleteSelected();
    const std::vector<std::string> left = {"img4.jpg", "img5.jpg", "img6.jpg", "img7.jpg",
                                           "img8.jpg", "img9.jpg", "added.jpg"};
    EXPECT_EQ(names(), left);
    EXPECT_EQ(ShownBy(*list), (Shown{left, {}, -1}));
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
