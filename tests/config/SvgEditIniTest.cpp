/*
 * Runs the settings component through whole lives of a small program: a form is created and takes
 * its values from the file, controls are changed, and closing the form writes them back. Start
 * plays one run and first destroys the application of the run before, so form pointers from an
 * earlier Start must not be used after it. The file path is shared by all runs within a test,
 * which lets one run read what another wrote. Further tests feed in hand-edited files, failing
 * handlers and places that cannot be written.
 */
#include "config/SvgEditIni.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "EveryKindForm.h"
#include "support/BoxRecorder.h"
#include "support/TempFolder.h"
#include "support/TextFile.h"
#include "system/Descriptor.h"
#include "system/ProgramFolders.h"
#include "toolkit/Application.h"
#include "toolkit/Edit.h"

namespace {

using testing_support::ReadText;
using testing_support::WriteText;

// What EveryKindForm writes as it is built.
const std::string kInitialFile = "[TestForm]\r\n"
                                 "Edit1=initial\r\n"
                                 "DateTimePicker1=2000-01-02 03:04:05\r\n"
                                 "CheckBox1=0\r\n"
                                 "CheckBox2=1\r\n"
                                 "RadioButton1=1\r\n"
                                 "RadioButton2=0\r\n"
                                 "SpinEdit1=80\r\n"
                                 "SpinEdit2=150\r\n"
                                 "\r\n"
                                 "[TestFormMemo1]\r\n"
                                 "L0=memo\r\n"
                                 "ItemIndex=0\r\n"
                                 "\r\n"
                                 "[TestFormRichEdit1]\r\n"
                                 "L0=rich\r\n"
                                 "ItemIndex=0\r\n"
                                 "\r\n"
                                 "[TestFormComboBox1]\r\n"
                                 "L0=256\r\n"
                                 "L1=16\r\n"
                                 "ItemIndex=-1\r\n"
                                 "\r\n"
                                 "[TestFormListBox1]\r\n"
                                 "L0=x\r\n"
                                 "L1=y\r\n"
                                 "ItemIndex=1\r\n";

// A form made after the first, with an edit and an instance of its own.
class SecondForm : public tk::TForm {
public:
    explicit SecondForm(tk::TComponent* owner) : tk::TForm(owner, "Second")
    {
        Edit = new tk::TEdit(this, this, "Edit");
        // Not kept in a member: the form is its owner, and the test needs only its presence.
        new TSvgEditIni(this, "SvgEditIni1");
    }
    tk::TEdit* Edit;
};

// A program whose one form is EveryKindForm, with its settings file in a
// folder of the test's own; each Start is a fresh run of it.
class Settings : public ::testing::Test {
protected:
    // Must come before the first Start, since creating a form already reads the settings file.
    void SetUp() override { sys::SetProgramFoldersForTesting(ini, folder / "cache/"); }
    void TearDown() override
    {
        // The application goes before the folders are put back, so nothing it does while being
        // destroyed can reach the real settings.
        application.reset();
        sys::SetProgramFoldersForTesting({}, {});
    }

    template <class Form = EveryKindForm>
    Form* Start()
    {
        // Emptied in a step of its own: assigning directly would build the new application while
        // the old one was still alive.
        application.reset();
        application = std::make_unique<tk::TApplication>();
        Form* created = nullptr;
        // The form type is taken from the pointer. The first form created this way is the one
        // whose closing ends the program.
        application->CreateForm(created);
        return created;
    }

    testing_support::TempFolder folder;
    // Initialised from folder, so it has to be declared after it.
    const std::string ini = folder / "settings.ini";
    testing_support::BoxRecorder boxes;
    std::unique_ptr<tk::TApplication> application;
};

TEST_F(Settings, FirstStartLeavesEveryControlAsBuiltAndClosingWritesIt)
{
    EveryKindForm* form = Start();
    EXPECT_EQ(form->Edit1->Text(), "initial");
    EXPECT_EQ(form->DateTimePicker1->DateTime(), QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5)));
    EXPECT_FALSE(form->CheckBox1->Checked());
    EXPECT_TRUE(form->CheckBox2->Checked());
    EXPECT_TRUE(form->RadioButton1->Checked());
    EXPECT_FALSE(form->RadioButton2->Checked());
    EXPECT_EQ(form->SpinEdit1->Text(), "80");
    EXPECT_EQ(form->SpinEdit2->Text(), "150");
    EXPECT_EQ(form->Memo1->Lines(), QStringList{"memo"});
    EXPECT_EQ(form->RichEdit1->Lines(), QStringList{"rich"});
    EXPECT_EQ(form->ComboBox1->Items(), (QStringList{"256", "16"}));
    EXPECT_EQ(form->ComboBox1->Text(), "256");
    EXPECT_EQ(form->ListBox1->Items(), (QStringList{"x", "y"}));
    EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
    EXPECT_EQ(form->Clicks, 0) << "no click handler runs";
    form->Close();
    EXPECT_TRUE(application->Terminated());
    // Compares the whole file byte for byte, which also fixes the order of sections and keys and
    // the line ends.
    EXPECT_EQ(ReadText(ini), kInitialFile);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Settings, WhatClosingWroteComesBackAtTheNextStart)
{
    EveryKindForm* form = Start();
    form->Edit1->SetText(QStringLiteral("Préfixe é "));
    // Midnight is written as a date without a time, as the check on the written file shows, and
    // must come back as 0:00.
    form->DateTimePicker1->SetDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    form->CheckBox1->SetChecked(true);
    form->CheckBox2->SetChecked(false);
    form->RadioButton2->SetChecked(true);
    form->SpinEdit1->SetValue(0);
    form->SpinEdit2->SetValue(-20);
    // The empty middle line must be kept: it is saved as a key with no value, which is not the
    // same as a missing key, where reading a list stops.
    form->Memo1->SetLines({"un", "", "trois"});
    // An emptied list must come back empty and not as the line "rich" that the form is built with.
    form->RichEdit1->SetLines({});
    form->ComboBox1->SetItems({"8", "32"});
    form->ComboBox1->SetItemIndex(1);
    form->ListBox1->SetItems({"a", "b", "c"});
    form->ListBox1->SetItemIndex(2);
    form->Close();
    const std::string written = ReadText(ini);
    EXPECT_NE(written.find("DateTimePicker1=2024-02-29\r\n"), std::string::npos) << written;

    form = Start();
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("Préfixe é "));
    EXPECT_EQ(form->DateTimePicker1->DateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_FALSE(form->CheckBox2->Checked());
    EXPECT_FALSE(form->RadioButton1->Checked());
    EXPECT_TRUE(form->RadioButton2->Checked());
    EXPECT_EQ(form->SpinEdit1->Text(), "0");
    EXPECT_EQ(form->SpinEdit2->Text(), "-20");
    EXPECT_EQ(form->Memo1->Lines(), (QStringList{"un", "", "trois"}));
    EXPECT_TRUE(form->RichEdit1->Lines().isEmpty());
    EXPECT_EQ(form->ComboBox1->Items(), (QStringList{"8", "32"}));
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 1);
    EXPECT_EQ(form->ComboBox1->Text(), "32");
    EXPECT_EQ(form->ListBox1->Items(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(form->ListBox1->ItemIndex(), 2);
    form->Close();
    EXPECT_EQ(ReadText(ini), written) << "a second round changes nothing";
}

struct HandEdited {
    const char* name;
    // A control with no line here keeps the value it was built with, so expect has to allow for
    // those too.
    std::string lines; // of the section [TestForm]
    std::function<void(const EveryKindForm&)> expect;
};

void PrintTo(const HandEdited& c, std::ostream* os) { *os << c.name; }

class HandEditedFile : public Settings, public ::testing::WithParamInterface<HandEdited> {};

TEST_P(HandEditedFile, RestoresWhatConvertsAndLeavesTheRest)
{
    // Written before Start, because the values are restored while the form is being created.
    WriteText(ini, "[TestForm]\r\n" + GetParam().lines);
    const EveryKindForm* form = Start();
    GetParam().expect(*form);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The zero count shows that no click handler ran, which comparing the control states alone would
// not reveal.
void Unchanged(const EveryKindForm& form)
{
    EXPECT_EQ(form.Edit1->Text(), "initial");
    EXPECT_FALSE(form.CheckBox1->Checked());
    EXPECT_TRUE(form.CheckBox2->Checked());
    EXPECT_EQ(form.DateTimePicker1->DateTime(), QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(form.SpinEdit1->Text(), "80");
    EXPECT_EQ(form.Clicks, 0);
}
// The returned function keeps the two pointers and not copies of the text, so the arguments must
// outlive it, as string literals do.
auto SpinTexts(const char* one, const char* two)
{
    return [one, two](const EveryKindForm& form) {
        EXPECT_EQ(form.SpinEdit1->Text(), one);
        EXPECT_EQ(form.SpinEdit2->Text(), two);
    };
}
auto EditIs(const char* text)
{
    return [text](const EveryKindForm& form) { EXPECT_EQ(form.Edit1->Text(), QString::fromUtf8(text)); };
}
// Takes the state of both boxes, and CheckBox2 starts ticked. A row that sets only CheckBox1=2
// therefore expects true for both.
auto Checked(bool one, bool two)
{
    return [one, two](const EveryKindForm& form) {
        EXPECT_EQ(form.CheckBox1->Checked(), one);
        EXPECT_EQ(form.CheckBox2->Checked(), two);
    };
}
// The buttons share a group and are restored in order. With both saved as 1, ticking the second
// unticks the first, which gives false and true.
auto Radios(bool one, bool two)
{
    return [one, two](const EveryKindForm& form) {
        EXPECT_EQ(form.RadioButton1->Checked(), one);
        EXPECT_EQ(form.RadioButton2->Checked(), two);
    };
}

// Each row pairs file lines with a check. Numbers may be hexadecimal: $10 gives 16 and 0x7fffffff
// gives 2147483647, while 150 is cut to SpinEdit1's maximum of 100. Blanks around a value are
// dropped unless it is quoted. The accented literals are split because a hex escape takes in all
// hex digits that follow, and the "f" of "fixe" is one.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandEditedFile,
    ::testing::Values(
        HandEdited{"EditPresentAndEmpty", "Edit1=\r\n", EditIs("")},
        HandEdited{"EditHoldingTheMissingMarker", "Edit1=\x25\xF9\x40\xE0\x2A\xA3\r\n", Unchanged},
        HandEdited{"EditWithBlanksAround", "Edit1 =   TN-  \r\n", EditIs("TN-")},
        HandEdited{"EditInQuotes", "Edit1=\" TN- \"\r\n", EditIs(" TN- ")},
        HandEdited{"EditInWindows1252",
                   "Edit1=Pr\xE9"
                   "fixe\r\n",
                   EditIs("Pr\xC3\xA9"
                          "fixe")},
        HandEdited{"CheckBoxZero", "CheckBox2=0\r\n", Checked(false, false)},
        HandEdited{"CheckBoxHexZero", "CheckBox2=0x0\r\n", Checked(false, false)},
        HandEdited{"CheckBoxTwo", "CheckBox1=2\r\n", Checked(true, true)},
        HandEdited{"CheckBoxDollarOne", "CheckBox1=$1\r\n", Checked(true, true)},
        HandEdited{"CheckBoxYes", "CheckBox1=yes\r\nCheckBox2=yes\r\n", Unchanged},
        HandEdited{"CheckBoxEmpty", "CheckBox1=\r\nCheckBox2=\r\n", Unchanged},
        HandEdited{"CheckBoxAbsent", "Other=1\r\n", Unchanged},
        HandEdited{"BothRadioButtonsUnchecked", "RadioButton1=0\r\nRadioButton2=0\r\n", Radios(false, false)},
        HandEdited{"BothRadioButtonsChecked", "RadioButton1=1\r\nRadioButton2=1\r\n", Radios(false, true)},
        HandEdited{"SpinEditAboveItsBound", "SpinEdit1=150\r\n", SpinTexts("100", "150")},
        HandEdited{"UnboundedSpinEditNegative", "SpinEdit2=-20\r\n", SpinTexts("80", "-20")},
        HandEdited{"SpinEditInHexadecimal", "SpinEdit1=$10\r\nSpinEdit2=0x7fffffff\r\n", SpinTexts("16", "2147483647")},
        HandEdited{"SpinEditNotANumber", "SpinEdit1=abc\r\nSpinEdit2=\r\n", SpinTexts("80", "150")},
        HandEdited{"DateWithoutTime", "DateTimePicker1=2024-02-29\r\n",
                   [](const EveryKindForm& form) {
                       // A date alone means midnight; the 3:04:05 that the form was built with
                       // must not remain.
                       EXPECT_EQ(form.DateTimePicker1->DateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
                   }},
        HandEdited{"DateThatIsNoDate", "DateTimePicker1=2024-02-30\r\n", Unchanged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ASpinEditWhoseTextIsNoIntegerIsWrittenAsItsLowerBound)
{
    EveryKindForm* form = Start();
    // Neither text is a whole number: "12abc" must not be saved as 12, nor may the earlier 80 and
    // 150 return. Both are written as 0, the minimum of each field.
    form->SpinEdit1->SetText(QStringLiteral("12abc"));
    form->SpinEdit2->SetText(QStringLiteral("-"));
    form->Close();
    const std::string written = ReadText(ini);
    EXPECT_NE(written.find("SpinEdit1=0\r\nSpinEdit2=0\r\n"), std::string::npos) << written;
}

TEST_F(Settings, ListsComeBackUpToTheFirstMissingLineWithAnIndexTheyHave)
{
    // The list box has L0, l1 and L3: the lower-case key still counts, L2 is missing, and so
    // reading ends with "a" and "b" and ignores "d". The memo section has no line at all and
    // empties the memo, while the rich edit is read without an ItemIndex.
    WriteText(ini,
              "[TestFormListBox1]\r\nL0=a\r\nl1=b\r\nL3=d\r\nItemIndex=5\r\n"
              "[TestFormMemo1]\r\nItemIndex=0\r\n"
              "[TestFormRichEdit1]\r\nL0=only\r\n"
              "[TestFormComboBox1]\r\nL0=1\r\nL1=2\r\nItemIndex=1\r\n");
    const EveryKindForm* form = Start();
    EXPECT_EQ(form->ListBox1->Items(), (QStringList{"a", "b"}));
    EXPECT_EQ(form->ListBox1->ItemIndex(), -1) << "index 5 is beyond the items read";
    EXPECT_TRUE(form->Memo1->Lines().isEmpty()) << "a saved list of no line";
    EXPECT_EQ(form->RichEdit1->Lines(), QStringList{"only"});
    EXPECT_EQ(form->ComboBox1->Items(), (QStringList{"1", "2"}));
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 1);
}

TEST_F(Settings, ClosingRunsTheFormsOwnHandlerFirstAndSavesWhateverItDecides)
{
    struct FormWithOwnClose : EveryKindForm {
        // The lambda captures this before the base class is built. That works because it runs only
        // on closing, when Edit1 exists.
        explicit FormWithOwnClose(tk::TComponent* owner)
            : EveryKindForm(owner, [this](auto, tk::TCloseAction& a) {
                  Edit1->SetText(QStringLiteral("set on close"));
                  a = tk::TCloseAction::None;
              })
        {
        }
    };
    FormWithOwnClose* form = Start<FormWithOwnClose>();
    form->Show();
    form->Close();
    // Refusing to close does not prevent the save: the file holds the text that the handler set a
    // moment earlier.
    EXPECT_FALSE(application->Terminated()) << "its handler keeps it open";
    EXPECT_NE(ReadText(ini).find("Edit1=set on close\r\n"), std::string::npos);
}

TEST_F(Settings, OnlyTheFirstFormsInstanceSavesAndEveryFormTakesPart)
{
    EveryKindForm* main = Start();
    SecondForm* second = nullptr;
    application->CreateForm(second);
    second->Edit->SetText(QStringLiteral("second"));
    second->Close();
    // ReadText throws because there is no file yet.
    EXPECT_THROW(ReadText(ini), std::runtime_error) << "closing another form saves nothing";
    main->Close();
    // The second form is already closed, but its values are still collected when the first form
    // saves.
    EXPECT_NE(ReadText(ini).find("[Second]\r\nEdit=second\r\n"), std::string::npos);

    // The main form has to be created first again, or the second form would take its place as the
    // first of the program. CreateForm then overwrites the pointer left over from the earlier run.
    Start();
    application->CreateForm(second);
    EXPECT_EQ(second->Edit->Text(), "second");
}

TEST_F(Settings, ATwiceCarriedFormLoadsTwiceWithTheLaterInstancesFlags)
{
    struct TwoInstances : EveryKindForm {
        explicit TwoInstances(tk::TComponent* owner) : EveryKindForm(owner)
        {
            later = new TSvgEditIni(this, "SvgEditIni2");
            later->SauveCheckBox = false;
            // Counts the loads by their effect. A load sets "saved", the handler counts it and
            // puts "initial" back, so the next load is again a change; without that, a second load
            // of the same text would go unnoticed.
            Edit1->OnChange = [this](tk::TComponent*) {
                if (Edit1->Text() == "saved")
                    ++loads;
                Edit1->SetText(QStringLiteral("initial"));
            };
        }
        TSvgEditIni* later;
        int loads = 0;
    };
    WriteText(ini, "[TestForm]\r\nEdit1=saved\r\nCheckBox1=1\r\n");
    TwoInstances* form = Start<TwoInstances>();
    EXPECT_EQ(form->loads, 2);
    // The file says CheckBox1=1, but the flag on the later instance holds for both loads.
    EXPECT_FALSE(form->CheckBox1->Checked()) << "the later instance keeps no check box";
    form->Close();
    // Looks for CheckBox2 because the hand-written file already contains CheckBox1; a CheckBox2
    // line could only have come from the save.
    EXPECT_EQ(ReadText(ini).find("CheckBox2"), std::string::npos);
}

TEST_F(Settings, AThrowingClickHandlerIsSwallowedAndTheRestoreGoesOn)
{
    struct ThrowingForm : EveryKindForm {
        explicit ThrowingForm(tk::TComponent* owner) : EveryKindForm(owner)
        {
            // Replaces the counting handler of the base class. It is set before the values are
            // restored, so ticking CheckBox1 from the file runs it.
            CheckBox1->OnClick = [](tk::TComponent*) { throw std::runtime_error("handler failed"); };
        }
    };
    WriteText(ini, "[TestForm]\r\nCheckBox1=1\r\nRadioButton2=1\r\n");
    const ThrowingForm* form = Start<ThrowingForm>();
    EXPECT_TRUE(form->CheckBox1->Checked());
    // RadioButton2 comes after CheckBox1 in the form, so its value shows that the restore went on
    // past the exception.
    EXPECT_TRUE(form->RadioButton2->Checked());
    EXPECT_TRUE(boxes.boxes.empty());
}

// How many times a name in a folder is given to a file (made, or renamed
// over) from now on, as the kernel reports it.
class NameWatch {
public:
    NameWatch(const std::string& folder, std::string name)
        : inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name))
    {
        // Watches the folder and not the file: a watch on the file would stay with the old file
        // when a new one is renamed over its name, and it could not be set before the file exists.
        if (inotify_.fd() < 0 || ::inotify_add_watch(inotify_.fd(), folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    // Reading takes the events out of the queue, so a second call would count only what happened
    // since the first.
    int TimesGiven() const
    {
        int times = 0;
        // Aligned because the bytes are read in place as inotify_event structures.
        alignas(inotify_event) char buffer[1 << 16];
        // The descriptor does not block, so once the queue is empty read returns -1 and the loop
        // ends instead of waiting.
        for (ssize_t n; (n = ::read(inotify_.fd(), buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events without a name have a length of 0 and are passed over; a matching name
                // adds 1.
                times += event->len > 0 && name_ == event->name;
                // The length includes the zero bytes that pad the name, so this step lands exactly
                // on the next event.
                at += sizeof(inotify_event) + event->len;
            }
        return times;
    }

private:
    sys::Descriptor inotify_;
    std::string name_;
};

TEST_F(Settings, ClosingWritesEveryKeyInOneReplacementOfTheFile)
{
    // A save of many keys, once a file exists and the first time, and a
    // file that a reader never sees half saved.
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "over a file" : "a new file");
        // The second round finds the file saved by the first, so it has to be removed to test the
        // creation of a new one.
        if (exists)
            WriteText(ini, "; kept by hand\r\n[TestForm]\r\nEdit1=hand\r\n");
        else
            ::unlink(ini.c_str());
        EveryKindForm* form = Start();
        form->Edit1->SetText(QStringLiteral("changed"));
        form->ListBox1->SetItems({"a", "b", "c"});
        // Set up after the file has been prepared and the form changed, so only the save on
        // closing is counted.
        const NameWatch watch(folder.path(), "settings.ini");
        form->Close();
        // Writing the file anew for each key would give the name many times; one means that all
        // keys arrived together.
        EXPECT_EQ(watch.TimesGiven(), 1);
        const std::string saved = ReadText(ini);
        // The hand-written comment must be there when a file existed and absent when it did not,
        // so a single comparison covers both rounds.
        EXPECT_EQ(saved.starts_with("; kept by hand\r\n"), exists) << saved;
        for (const char* line :
             {"Edit1=changed\r\n", "SpinEdit2=150\r\n", "[TestFormListBox1]\r\nL0=a\r\nL1=b\r\nL2=c\r\n"})
            EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }
}

TEST_F(Settings, AReadOnlyFileIsLeftAsItIsAndTheProgramStillCloses)
{
    const std::string before = "; kept by hand\r\n[TestForm]\r\nEdit1=hand\r\n";
    WriteText(ini, before);
    // Renaming a new file over this one would need write permission on the folder only, so the
    // file's own mode has to be respected for its content to stay.
    ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
    EveryKindForm* form = Start();
    // Reading is still allowed, so the value is restored even though the later change is not kept.
    EXPECT_EQ(form->Edit1->Text(), "hand");
    form->Edit1->SetText(QStringLiteral("changed"));
    form->Close();
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(ReadText(ini), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Settings, ASettingsPlaceThatIsNoFileKeepsNothingAndStopsNothing)
{
    // Makes a folder under the very name of the settings file, so it can be neither read nor
    // written as a file. The form must keep its built values and close without an error box.
    folder.folder("settings.ini");
    EveryKindForm* form = Start();
    EXPECT_EQ(form->Edit1->Text(), "initial");
    form->Close();
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
