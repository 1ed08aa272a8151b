// The simple item frames: values in and out, the validity marks and their
// signal, the change signals, the key recording, the radio buttons and the
// choosers (through the chooser seam).
#include "agent/ui/config/CheckBoxFrame.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "agent/ui/config/ConfigChoosers.h"
#include "agent/ui/config/ExclusionListFrame.h"
#include "agent/ui/config/FrameParts.h"
#include "agent/ui/config/KeyStrokesFrame.h"
#include "agent/ui/config/PathFrames.h"
#include "agent/ui/config/RadioButtonsFrame.h"
#include "agent/ui/config/StartupMessageFrame.h"
#include "agent/ui/config/TextEditFrame.h"
#include "agent/ui/config/validationrules.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using ConfigFrameParts::Marked;

// A validity signal is sent only when the state differs from the last one reported. Typing runs
// the check by itself; a loaded value is checked only when updateValidationState is called. The
// mark, the edit's property and the tool tip all follow the reported state.
TEST(TextEditFrameTest, TheMarkFollowsTheValidatorAndSignalsOnlyChanges)
{
    QWidget page;
    TextEditFrame frame(&page);
    frame.setLabelText("Port");
    frame.setValidator(ValidationRules::MakeIntValidator(0, 65535, &frame));
    const QString message = ValidationRules::ValidationRulesHeader() + ValidationRules::RangeRule(0, 65535);
    frame.setValidationMessage(message);
    auto* edit = frame.findChild<QLineEdit*>("m_pLineEdit");
    auto* mark = frame.findChild<QLabel*>("m_pValidationLabel");
    ASSERT_TRUE(edit && mark);
    EXPECT_EQ(edit->accessibleName(), "Port");
    EXPECT_EQ(frame.labelText(), Marked("Port"));
    page.show();
    // The spies start after label, validator and message are set, so the counts below cover only
    // what the steps of the test cause.
    QSignalSpy validity(&frame, &CustomConfigFrame::validationStateChanged);
    QSignalSpy edited(&frame, &TextEditFrame::textEdited);

    frame.setValue("5060");
    EXPECT_TRUE(frame.isValid());
    EXPECT_EQ(frame.getValue().toString(), "5060");
    edit->setFocus();
    // With everything selected, one Backspace turns "5060" into the empty text. Without the
    // selection it would leave "506", which is in range, and no invalid state would be reached.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(frame.isValid());
    EXPECT_EQ(mark->property("isValid").toBool(), false);
    EXPECT_EQ(edit->property("isValid").toBool(), false);
    EXPECT_EQ(mark->toolTip(), message);
    QTest::keyClicks(edit, "5");
    QTest::keyClicks(edit, "0");
    // Three key strokes give three edits, while setValue above gave none. The validity changes
    // only twice: Backspace makes it false, "5" makes it true again, and "50" is still valid, so
    // the last key adds no signal.
    EXPECT_EQ(edited.count(), 3);
    ASSERT_EQ(validity.count(), 2);
    EXPECT_FALSE(validity[0][0].toBool());
    EXPECT_TRUE(validity[1][0].toBool());
    EXPECT_EQ(mark->toolTip(), "");

    // Loading does not check; the dialog asks.
    frame.setValue("");
    // The validator refuses the empty text, yet loading it leaves the count at 2 and the last
    // reported state at valid.
    EXPECT_EQ(validity.count(), 2);
    // A disabled frame counts as valid whatever its text, so even the explicit check finds the
    // state already reported and stays silent.
    frame.setEnabled(false);
    EXPECT_TRUE(frame.isValid());
    frame.updateValidationState();
    EXPECT_EQ(validity.count(), 2);
    // Enabled again, the same empty text counts. The check now differs from the last report and
    // sends the third signal, false.
    frame.setEnabled(true);
    frame.updateValidationState();
    ASSERT_EQ(validity.count(), 3);
    EXPECT_FALSE(validity[2][0].toBool());
    // Hiding the item has the same effect on isValid as disabling it: the refused text no longer
    // counts.
    frame.setItemVisible(false);
    EXPECT_TRUE(frame.isValid());
}

// Nothing is typed here, so the one signal can only come from the focus leaving the edit. The text
// is still empty, which the host pattern refuses.
TEST(TextEditFrameTest, LeavingTheEditChecksIt)
{
    QWidget page;
    TextEditFrame frame(&page);
    frame.setValidator(ValidationRules::MakePatternValidator(ValidationRules::IpOrHostPattern, &frame));
    auto* other = new QLineEdit(&page);
    page.show();
    // Qt gives a widget the focus only in the active window. Without this call setFocus would
    // merely be remembered, no focus-out would arrive and the count would stay 0.
    QApplication::setActiveWindow(&page);
    QSignalSpy validity(&frame, &CustomConfigFrame::validationStateChanged);
    auto* edit = frame.findChild<QLineEdit*>("m_pLineEdit");
    edit->setFocus();
    other->setFocus();
    ASSERT_EQ(validity.count(), 1);
    EXPECT_FALSE(validity[0][0].toBool());
}

// A QCheckBox signals only a real change, but the frame must also signal when a loaded value
// equals the current state: the box starts unchecked, 0 is loaded, and one toggled(false) is still
// expected.
TEST(CheckBoxFrameTest, LoadingSignalsEvenWhenTheStateStays)
{
    QWidget page;
    CheckBoxFrame frame(&page);
    QSignalSpy toggled(&frame, &CheckBoxFrame::toggled);
    frame.setValue(0);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled[0][0].toBool());
    EXPECT_EQ(frame.getValue().toInt(), 0);
    // The value may also come as text: "1" checks the box just as the number would, and getValue
    // gives it back as a number.
    frame.setValue("1");
    EXPECT_EQ(frame.getValue().toInt(), 1);
    frame.findChild<QCheckBox*>("m_pCheckBox")->click();
    EXPECT_EQ(frame.getValue().toInt(), 0);
    EXPECT_FALSE(toggled.last()[0].toBool());
}

// setValue first looks for an item whose data equals the value and only then takes the value as an
// index. getValue answers in the same terms, so a caller must know whether the items carry data.
TEST(ComboBoxFrameTest, TheValueIsTheDataOrElseTheIndex)
{
    QWidget page;
    ComboBoxFrame plain(&page);
    plain.addItems({"Off", "Low", "High"});
    plain.setValue(2);
    EXPECT_EQ(plain.getValue().toInt(), 2);
    EXPECT_EQ(plain.currentText(), "High");

    ComboBoxFrame withData(&page);
    // The data is out of step with the positions, so the two readings can be told apart: 3 is the
    // data of index 2, while index 3 holds 7. setValue(3) must give "Item 3", not "Item 7".
    for (int data : {1, 5, 3, 7, 9})
        withData.addItem(QString("Item %1").arg(data), data);
    withData.setValue(3);
    EXPECT_EQ(withData.currentText(), "Item 3");
    EXPECT_EQ(withData.getValue().toInt(), 3);
    withData.setValue(4); // no item has 4: the fifth item
    EXPECT_EQ(withData.currentText(), "Item 9");
    // The result is a position, not data: 7 stands fourth, at index 3. The text search below is
    // case-sensitive, so "item 7" does not find "Item 7".
    EXPECT_EQ(withData.findData(7), 3);
    EXPECT_EQ(withData.findText("item 7"), -1);
    // 42 is neither an item's data nor an index from 0 to 4. The selection is cleared rather than
    // left on the previous item.
    withData.setValue(42);
    EXPECT_EQ(withData.currentText(), "");
}

TEST(ComboBoxFrameTest, ADisabledItemLeavesThePopupAndAChangeSignalsIndexThenData)
{
    QWidget page;
    ComboBoxFrame frame(&page);
    frame.addItem("None");
    frame.addItem("UDP", 17);
    frame.addItem("TCP", 6);
    // Disabling hides the row in the popup's list but keeps the item in the box, so the other
    // indexes do not shift: TCP is still index 2 below.
    frame.setItemEnabled(1, false);
    auto* combo = frame.findChild<QComboBox*>("m_pComboBox");
    // Hidden rows can only be asked of a QListView, which is what a combo box uses for its popup
    // by default; view() returns just the abstract base.
    auto* list = qobject_cast<QListView*>(combo->view());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isRowHidden(1));
    EXPECT_FALSE(frame.isItemEnabled(1));
    frame.setItemEnabled(1, true);
    EXPECT_FALSE(list->isRowHidden(1));
    EXPECT_TRUE(frame.isItemEnabled(1));

    // Both slots write into one list, because two separate spies would count the signals but not
    // show which came first.
    QStringList order;
    QObject::connect(&frame, &ComboBoxFrame::currentIndexChanged,
                     [&order](int i) { order << QString("index %1").arg(i); });
    QObject::connect(&frame, &ComboBoxFrame::currentDataChanged,
                     [&order](const QVariant& data) { order << "data " + data.toString(); });
    frame.setValue(6);
    // No item has 0 as its data, so it is read as index 0, "None". That item has no data, and
    // currentDataChanged is not sent for it.
    frame.setValue(0); // an item without data: its index only
    EXPECT_EQ(order, QStringList({"index 2", "data 6", "index 0"}));
}

// A combo box normally changes its item on a wheel turn, so scrolling a page could alter a setting
// by accident. The frame must leave the event to the parent while the box has no focus.
TEST(ComboBoxFrameTest, AWheelOverTheUnfocusedBoxScrollsThePage)
{
    struct SPage : QWidget {
        int wheels = 0;
        void wheelEvent(QWheelEvent* event) override
        {
            ++wheels;
            event->accept();
        }
    } page;
    ComboBoxFrame frame(&page);
    frame.addItems({"One", "Two", "Three"});
    auto* combo = frame.findChild<QComboBox*>("m_pComboBox");
    // An angle of -120 is one notch downwards, which would move the box from index 0 to 1 if it
    // took the event. The page is never shown, so the box has no focus.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent goes through QApplication, which passes an ignored wheel event on to the parent
    // widgets; that is how it reaches the page's counter.
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(page.wheels, 1);
    EXPECT_EQ(combo->currentIndex(), 0);
}

// One key press and what should come of it. An empty shown text means that only the comparison
// with QKeySequence's own text is made.
struct SKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool repeat;
    int code; // 0: nothing recorded
    const char* shown;
};

// A press is dropped if it has no modifier, is an auto-repeat, or is itself a modifier key. The
// keypad bit counts as a modifier for this decision but is taken out of the code: keypad 7 alone
// is recorded as plain Key_7.
TEST(KeyStrokesFrameTest, OnlyAKeyWithAModifierIsRecorded)
{
    // A code is the key combined with Qt's modifier bits: 0x02000000 for Shift, 0x04000000 for
    // Ctrl, 0x08000000 for Alt and 0x10000000 for Meta.
    const SKeyCase cases[] = {
        {"F5 alone", Qt::Key_F5, Qt::NoModifier, false, 0, ""},
        {"Ctrl+Shift+F5", Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, false,
         Qt::Key_F5 | 0x04000000 | 0x02000000, "Ctrl+Shift+F5"},
        {"a repeat", Qt::Key_F5, Qt::ControlModifier, true, 0, ""},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, 0, ""},
        {"the keypad bit dropped", Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier, false, Qt::Key_5 | 0x04000000,
         "Ctrl+5"},
        {"the keypad bit alone", Qt::Key_7, Qt::KeypadModifier, false, Qt::Key_7, "7"},
        {"Alt+Meta+A", Qt::Key_A, Qt::AltModifier | Qt::MetaModifier, false, Qt::Key_A | 0x08000000 | 0x10000000, ""},
    };
    for (const SKeyCase& c : cases) {
        // Each case gets a fresh frame, so a key recorded by one case cannot pass for the result
        // of the next.
        QWidget page;
        KeyStrokesFrame frame(&page);
        auto* edit = frame.findChild<QLineEdit*>("m_pLineEdit");
        QSignalSpy recorded(&frame, &KeyStrokesFrame::keySequenceChanged);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString(), c.repeat);
        QApplication::sendEvent(edit, &press);
        if (!c.code) {
            EXPECT_EQ(recorded.count(), 0) << c.name;
            EXPECT_EQ(edit->text(), "") << c.name;
            continue;
        }
        ASSERT_EQ(recorded.count(), 1) << c.name;
        EXPECT_EQ(recorded[0][0].toInt(), c.code) << c.name;
        EXPECT_EQ(frame.keyCode(), c.code) << c.name;
        EXPECT_EQ(edit->text(), QKeySequence(c.code).toString(QKeySequence::NativeText)) << c.name;
        if (*c.shown)
            EXPECT_EQ(edit->text(), c.shown) << c.name;
        EXPECT_TRUE(frame.isValid()) << c.name;
    }
}

// The values 5 and 9 differ from the positions 0 and 1, so a mix-up of value and index would show.
// The buttons are found by object names built from their position.
TEST(RadioButtonsFrameTest, ButtonsCarryTheirValues)
{
    QWidget page;
    RadioButtonsFrame frame(&page);
    frame.setLabelText("Mode");
    frame.setButtons({"First", "Second"}, {5, 9});
    auto* first = frame.findChild<QRadioButton*>("RadioButton_0");
    auto* second = frame.findChild<QRadioButton*>("RadioButton_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->accessibleName(), "Second");
    // -1 stands for no button chosen, so it cannot serve as a button's value without being
    // ambiguous.
    EXPECT_EQ(frame.getValue().toInt(), -1);
    QSignalSpy clicked(&frame, &RadioButtonsFrame::buttonClicked);
    second->click();
    EXPECT_EQ(frame.getValue().toInt(), 9);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 9);
    frame.setValue(5);
    EXPECT_TRUE(first->isChecked());
    // No button has the value 7. The choice made before stays, where the combo box frame would
    // clear its selection.
    frame.setValue(7);
    EXPECT_EQ(frame.getValue().toInt(), 5);

    RadioButtonsFrame unequal(&page);
    // Two texts with one value cannot be paired, and the frame then creates no buttons at all
    // rather than a partial set.
    unequal.setButtons({"One", "Two"}, {1});
    EXPECT_TRUE(unequal.findChildren<QRadioButton*>().isEmpty());
}

// Markup is dropped and blanks at both ends are cut, but line breaks between entries stay. Both
// frames also keep out of the search: one refuses the empty text, the other a word of its own
// label.
TEST(TextFramesTest, TheValuesAreTrimmedPlainTexts)
{
    QWidget page;
    StartupMessageFrame message(&page);
    message.setValue("<b>Welcome</b> to the line ");
    EXPECT_EQ(message.getValue().toString(), "Welcome to the line");
    EXPECT_FALSE(message.matchesSearch(""));

    ExclusionListFrame list(&page);
    list.setLabelText("Excluded hosts");
    list.setValue("  a.example\nb.example\n");
    EXPECT_EQ(list.getValue().toString(), "a.example\nb.example");
    EXPECT_FALSE(list.matchesSearch("hosts"));
}

// The filter is split at semicolons and compared case-sensitively, so "P12" fails "*.p12". An
// empty pattern accepts only an empty suffix, which is why "*.a;" takes a file without one, while
// "*" takes anything.
TEST(FilePathFrameTest, APatternOfTheFilterAcceptsTheSuffix)
{
    const struct {
        const char* filter;
        const char* suffix;
        bool accepted;
    } cases[] = {
        {"*.p12", "P12", false}, {"*.p12", "p12", true}, {"*", "anything", true}, {"*", "", true},    {"", "", true},
        {"", "txt", false},      {"*.a;*.b", "b", true}, {"*.a;*.b", "c", false}, {"*.a;", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePathFrame::acceptsSuffix(c.filter, c.suffix), c.accepted) << c.filter << " " << c.suffix;
}

// The choosers give the prepared answers in turn, then cancel.
class ChooserSeam : public ::testing::Test {
protected:
    // The choosers are global to the process and the functions set here hold a pointer to this
    // fixture, so TearDown must take them out before the fixture is gone.
    void SetUp() override
    {
        ConfigChoosers::SetFileChooser([this](QWidget*, const QString& caption, const QString& filter) {
            asked << caption + " " + filter;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        ConfigChoosers::SetDirectoryChooser([this](QWidget*, const QString& caption, const QString& start) {
            asked << caption + " " + start;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        ConfigChoosers::SetFileChooser({});
        ConfigChoosers::SetDirectoryChooser({});
    }

    // The frame does not hand out its message box, so it is looked up among the top-level windows.
    // Visibility is checked because a closed box may stay in that list until it is deleted.
    static CCustomErrorMessageBox* OpenErrorBox()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<CCustomErrorMessageBox*>(widget); box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    // Taken from the front, one for each opened chooser; an empty string means cancelled. The list
    // below keeps what each chooser was asked with, in order.
    QStringList answers;
    QStringList asked;
};

TEST_F(ChooserSeam, AFileOutsideTheFilterIsRefusedAndTheChooserOpensAgain)
{
    QWidget page;
    FilePathFrame frame(&page);
    frame.setFileFilter("*.p12");
    frame.setDialogCaption("Select certificate");
    frame.setButtonText("Browse");
    page.show();
    QSignalSpy changed(&frame, &FilePathFrame::filePathChanged);
    answers = QStringList{"/tmp/identity.P12", "/tmp/identity.p12"};
    auto* button = frame.findChild<QPushButton*>("m_pPushButton");
    EXPECT_EQ(button->accessibleName(), "Browse");
    // The chooser opens on the press, not on the click. The first answer fails on its capital
    // suffix, and the error box does not block: control is back here while it is still open.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);

    CCustomErrorMessageBox* box = OpenErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "The file should fit the following filter: *.p12");
    EXPECT_EQ(box->windowTitle(), "Qelto Agent Configuration");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(frame.getValue().toString(), "");
    // Closing the box opens the chooser again, which takes the second answer. The test waits
    // through the event loop because that need not have happened when done returns.
    box->done(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 5000));
    EXPECT_EQ(changed[0][0].toString(), "/tmp/identity.p12");
    EXPECT_EQ(frame.getValue().toString(), "/tmp/identity.p12");
    EXPECT_EQ(asked, QStringList({"Select certificate *.p12", "Select certificate *.p12"}));

    // A cancelled chooser changes nothing.
    QTest::mousePress(button, Qt::LeftButton);
    // Both answers are used up, so this press gets an empty path. It counts as a cancel, not as a
    // file outside the filter: no error box opens.
    EXPECT_EQ(frame.getValue().toString(), "/tmp/identity.p12");
    EXPECT_EQ(OpenErrorBox(), nullptr);
}

TEST_F(ChooserSeam, TheDirectoryChooserStartsAtTheLoadedFolder)
{
    QWidget page;
    DirectoryPathFrame frame(&page);
    frame.setLabelText("Log Directory");
    frame.setValue("/var/log/agent");
    page.show();
    auto* button = frame.findChild<QPushButton*>("m_pPushButton");
    // No button text was set, so the button's accessible name is taken from the label, as is the
    // caption "Select Log Directory".
    EXPECT_EQ(button->accessibleName(), "Log Directory");
    answers = QStringList{"/srv/logs"};
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(frame.getValue().toString(), "/srv/logs");
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(frame.getValue().toString(), "/srv/logs");
    // The start folder is the value at the time of the press: first the loaded one, then the one
    // just chosen. The second chooser was cancelled, and its start folder is recorded all the
    // same.
    EXPECT_EQ(asked, QStringList({"Select Log Directory /var/log/agent", "Select Log Directory /srv/logs"}));
}

} // namespace
