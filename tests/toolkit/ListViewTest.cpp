#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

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

    void SetUp() override
    {
        application.CreateForm(form);
        list = new tk::TListView(form, form, "List");
        list->SetBounds(0, 0, 400, 300);
        list->SetColumns({"Chemin", "Nom du fichier"});
        list->OnDeletion = [this](tk::TComponent*, const tk::TListRow& row) {
            // The row is still in the list while its deletion is announced.
            bool present = false;
            for (int i = 0; i < list->Count(); ++i)
                present |= list->Row(i).SubItem == row.SubItem;
            EXPECT_TRUE(present);
            deleted.push_back(row.SubItem);
        };
        for (int i = 0; i < 10; ++i)
            list->AddRow("/photos/", "img" + std::to_string(i) + ".jpg");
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
    ASSERT_EQ(deleted.size(), 9u);
    EXPECT_EQ(deleted.front(), "img9.jpg") << "cleared last row first";
    EXPECT_EQ(deleted.back(), "img0.jpg");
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
    QTest::qWait(120); // longer than the view is ever left behind
    EXPECT_EQ(model->rowCount(), 511);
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
