/*
 * Tests the ownership rules of components and the order in which an application brings up its
 * forms. Probe components write to a shared journal when they are loaded and destroyed, so a test
 * can compare a whole sequence at once; the journal lives as long as the program and must be
 * cleared first. ProbeForm owns three probes and logs its own OnCreate after them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlainForm.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"

namespace {

std::vector<std::string> journal;

// Writes to the journal when it is loaded and when it is destroyed.
class Probe : public tk::TComponent {
public:
    Probe(tk::TComponent* owner, std::string name) : tk::TComponent(owner, std::move(name)) {}
    // Runs before the base class is destroyed, so Name() still works here.
    ~Probe() override { journal.push_back("destroy " + Name()); }
    void Loaded() override { journal.push_back("loaded " + Name()); }
};

class ProbeForm : public tk::TForm {
public:
    explicit ProbeForm(tk::TComponent* owner) : tk::TForm(owner, "ProbeForm")
    {
        // The owner passed in keeps and destroys the probes, so the pointers need not be stored.
        new Probe(this, "a");
        new Probe(this, "b");
        new Probe(this, "c");
        OnCreate = [](tk::TComponent*) { journal.push_back("create"); };
    }
};

TEST(Component, OwnerKeepsComponentsInCreationOrderAndDestroysLastFirst)
{
    journal.clear();
    {
        // The inner scope destroys the owner before the journal is compared.
        tk::TComponent owner(nullptr, "owner");
        new Probe(&owner, "first");
        new Probe(&owner, "second");
        ASSERT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.Components(0)->Name(), "first");
        EXPECT_EQ(owner.Components(1)->Name(), "second");
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy second", "destroy first"}));
}

TEST(Component, DestroyedDirectlyItLeavesItsOwner)
{
    journal.clear();
    tk::TComponent owner(nullptr, "owner");
    auto* doomed = new Probe(&owner, "doomed");
    new Probe(&owner, "kept");
    // The probe must leave its owner's list as it goes, or the owner would delete it a second time
    // at the end of the test.
    delete doomed;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0)->Name(), "kept");
}

TEST(Application, CreateFormLoadsEveryComponentBeforeOnCreateAndKeepsFormsInOrder)
{
    journal.clear();
    tk::TApplication application;
    ProbeForm* probe = nullptr;
    PlainForm* other = nullptr;
    application.CreateForm(probe);
    application.CreateForm(other);

    EXPECT_EQ(journal, (std::vector<std::string>{"loaded a", "loaded b", "loaded c", "create"}));
    ASSERT_EQ(application.Forms().size(), 2u);
    EXPECT_EQ(application.Forms()[0], probe);
    EXPECT_EQ(application.Forms()[1], other);
    // The first form created is the main form and stays so when a second one is made.
    EXPECT_EQ(application.MainForm(), probe);
    EXPECT_TRUE(probe->Widget()->isHidden()) << "forms are created hidden";
}

} // namespace
