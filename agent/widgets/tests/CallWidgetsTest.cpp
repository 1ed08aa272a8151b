// The call panel's boxes and the caller-information display.
#include "agent/ui/base/UiRecords.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/CustomLineEdit.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StyledComboBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Types into, focuses and clicks the call panel's input boxes, then feeds values and session
// records to the controller that writes the caller's lines into a label. A box wraps a field, and
// the field in turn holds the QComboBox or line edit, so the tests reach through both levels to
// type and then read the result back from the box. Spies check which actions are reported and how
// often. The label tests start from a designed HTML text and examine what the controller renders
// in its place.
TEST(DTMFInputBox, TakesOnlyDigitsStarAndHash)
{
    CDTMFInputBox box;
    QSignalSpy changed(&box, &CDTMFInputBox::textChanged);
    // Of the ten keys, 1, 2, *, # and 3 are taken and the letters and spaces are dropped. A
    // dropped key does not report a change, which is why five signals are expected.
    QTest::keyClicks(box.inputEdit()->lineEdit(), "1a 2*B#3 x");
    EXPECT_EQ(box.text(), "12*#3");
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(changed.last().at(0).toString(), "12*#3");
    box.appendText("9");
    EXPECT_EQ(box.text(), "12*#39");
    box.clear();
    EXPECT_TRUE(box.text().isEmpty());

    QSignalSpy left(&box, &CControlBoxFrame::leftButtonClicked);
    QTest::mouseClick(box.leftButton(), Qt::LeftButton);
    EXPECT_EQ(left.count(), 1);
}

// Checks two routes by which focus given to a box gets to its field: a real focus change in an
// active window, and a focus event delivered straight to the box.
TEST(ControlBoxes, FocusOfTheBoxReachesItsField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* dtmf = new CDTMFInputBox(&window);
    auto* transfer = new CDynamicControlBox(&window);
    auto* workCode = new CCallControlBox(&window);
    auto* other = new QLineEdit(&window);
    for (QWidget* widget : std::initializer_list<QWidget*>{dtmf, transfer, workCode, other})
        layout->addWidget(widget);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The DTMF and transfer boxes report the focus as their own.
    for (CControlBoxFrame* box : std::initializer_list<CControlBoxFrame*>{dtmf, transfer}) {
        // Parks the focus elsewhere, so that the box's setFocus() is a real change and the spy
        // sees exactly one report.
        other->setFocus();
        QSignalSpy focusIn(box, &CCustomFrame::focusIn);
        box->setFocus();
        ASSERT_EQ(focusIn.count(), 1);
        // The signal carries the box, although the keyboard input goes to the field inside it.
        EXPECT_EQ(focusIn.at(0).at(0).value<QWidget*>(), box);
    }
    // The transfer box came last in the loop, so it still holds the focus here.
    EXPECT_EQ(transfer->comboBox()->state(), "focused");

    // A focus event sent to the box itself runs the field's handling.
    other->setFocus();
    workCode->comboBox()->setPlaceholderText("Code");
    QFocusEvent in(QEvent::FocusIn);
    // sendEvent calls the handler directly and returns when it is done, so the field's state can
    // be read at once, without the event loop.
    QCoreApplication::sendEvent(workCode, &in);
    EXPECT_EQ(workCode->comboBox()->state(), "focused");
    // Gaining the focus puts the placeholder text into the field's separate label.
    EXPECT_EQ(workCode->comboBox()->altTextLabel()->text(), "Code");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(workCode, &out);
    EXPECT_EQ(workCode->comboBox()->state(), "active");
}

TEST(CallControlBox, WorkCodesAreMarkedAndTheInputRestricted)
{
    CCallControlBox box;
    box.setItems({{"Sale", "11"}, {"Refund", "12"}});
    // Items are marked by value, not by text: "12" finds "Refund". The unknown "99" is appended
    // with the value as its text, which makes three items out of two.
    box.markItem("12");
    box.markItem("99");
    QComboBox* combo = box.comboBox()->comboBox();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_FALSE(combo->itemIcon(0).isNull()); // "Refund", first in key order
    EXPECT_TRUE(combo->itemIcon(1).isNull());
    EXPECT_EQ(combo->itemText(2), "99");
    EXPECT_EQ(combo->itemData(2).toString(), "99");
    EXPECT_FALSE(combo->itemIcon(2).isNull());
    box.clearItemIcons();
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_TRUE(combo->itemIcon(i).isNull()) << i;

    // The pattern allows one to eight digits. Of the typed "4a5b123456789" the letters are refused
    // and so is everything after the eighth digit, leaving "45123456".
    box.setValidator(QRegExp("[0-9]{1,8}"));
    box.clear();
    QTest::keyClicks(combo, "4a5b123456789");
    EXPECT_EQ(combo->currentText(), "45123456");
    // Text set by the program is not refused by the validator as typed keys are. The box then
    // gives the value of the item with that text, and an empty value once cleared.
    combo->setEditText("Refund");
    EXPECT_EQ(box.currentValue(), "12");
    box.clear();
    EXPECT_TRUE(box.currentValue().isEmpty());

    QSignalSpy right(&box, &CCallControlBox::rightButtonClicked);
    QTest::mouseClick(box.rightButton(), Qt::LeftButton);
    EXPECT_EQ(right.count(), 1);
    // The second argument makes it a secondary button, seen in the "type" property.
    box.setRightButtonName("CompleteWorkCode", true);
    EXPECT_EQ(box.rightButton()->property("name").toString(), "CompleteWorkCode");
    EXPECT_EQ(box.rightButton()->property("type").toString(), "secondary_btn");
    box.setRightButtonAccessibleName("Send Work Code");
    // The accessible name serves as the tool tip as well.
    EXPECT_EQ(box.rightButton()->toolTip(), "Send Work Code");
}

// The second argument of setRightButtonEnabled chooses whether the button follows the text. If it
// does, an empty field disables the button and any text enables it; if not, the first argument
// holds until the next call, whatever is typed.
TEST(DynamicControlBox, RightButtonFollowsTheTextOnlyWhenAsked)
{
    CDynamicControlBox box;
    QComboBox* combo = box.comboBox()->comboBox();
    box.setRightButtonEnabled(false, true);
    EXPECT_FALSE(box.isRightButtonEnabled());
    combo->setEditText("20");
    EXPECT_TRUE(box.isRightButtonEnabled());
    combo->setEditText("");
    EXPECT_FALSE(box.isRightButtonEnabled());

    box.setRightButtonEnabled(true, false);
    combo->setEditText("");
    EXPECT_TRUE(box.isRightButtonEnabled());
    // Puts text in before following is turned off, so that the next edit goes from one non-empty
    // text to another and still must not enable the button.
    combo->setEditText("5");
    box.setRightButtonEnabled(false, false);
    combo->setEditText("55");
    EXPECT_FALSE(box.isRightButtonEnabled());
}

TEST(DynamicControlBox, PendingLabelReplacesTheField)
{
    QWidget window;
    auto* box = new CDynamicControlBox(&window);
    // isVisible() is true only if the parents are shown too, so the checks below need a shown
    // window.
    window.show();
    box->setPendingText("Transferring...");
    box->setPending(true);
    EXPECT_TRUE(box->pendingLabel()->isVisible());
    EXPECT_FALSE(box->comboBox()->isVisible());
    EXPECT_EQ(box->pendingLabel()->text(), "Transferring...");
    box->setPending(false);
    EXPECT_FALSE(box->pendingLabel()->isVisible());
    EXPECT_TRUE(box->comboBox()->isVisible());
}

// The line id is stored with an item under kSessionIdRole, and -1 means that there is none: the
// item has no id, no item has the text, or the text differs in case.
TEST(DynamicControlBox, CurrentLineIdOfTheChosenLine)
{
    CDynamicControlBox box;
    QComboBox* combo = box.comboBox()->comboBox();
    combo->addItem(QString::fromUtf8("Ann \u2014 2001"), "2001");
    combo->addItem("Line 2: Bob", "sip:bob@example.org");
    combo->setItemData(1, 7, CDynamicComboBox::kSessionIdRole);
    struct Row {
        QString text;
        int expected;
    };
    const Row rows[] = {{"Line 2: Bob", 7}, {QString::fromUtf8("Ann \u2014 2001"), -1}, {"2002", -1}, {"line 2: bob", -1}};
    for (const Row& row : rows) {
        // setEditText leaves the current index alone, so the differing results show that the line
        // is looked up by its text.
        combo->setEditText(row.text);
        EXPECT_EQ(box.currentLineId(), row.expected) << row.text.toStdString();
    }
}

TEST(ConferenceParticipantsButton, ReportsItsVisibilityAndWithoutControlLayerListsNothing)
{
    QWidget panel; // never shown, as a panel not yet on screen
    auto* button = new CConferenceParticipantsButton(&panel);
    QSignalSpy visibility(button, &CConferenceParticipantsButton::visibilityChanged);
    // With the panel hidden, isVisible() stays false throughout. The three reports therefore
    // follow the button's own hidden state, and the repeated show() adds none.
    button->hide();
    button->show();
    button->show(); // no change
    button->hide();
    ASSERT_EQ(visibility.count(), 3);
    EXPECT_FALSE(visibility.at(0).at(0).toBool());
    EXPECT_TRUE(visibility.at(1).at(0).toBool());
    EXPECT_FALSE(visibility.at(2).at(0).toBool());

    QSignalSpy dropped(button, &CConferenceParticipantsButton::dropParticipantClicked);
    button->setConferenceId(3);
    // Called directly to fill the list without opening the menu on screen.
    button->aboutToShow();
    EXPECT_TRUE(button->participantsMenu()->actions().isEmpty());
    // Invoked by name, the slot has no menu action as its sender and so no participant to report:
    // it must stay silent.
    QMetaObject::invokeMethod(button, "onDropParticipantTriggered");
    EXPECT_EQ(dropped.count(), 0);
    button->participantsMenu()->hide();
    CWEQAdaptor::Destroy();
}

// The caller-information label as the call panel designs it.
const char* const kDesigned =
    "<html><head/><body>"
    "<p style=\"color:#333333;\">additional info</p>"
    "<p style=\"color:#333333;\">+1-555-013-7700</p>"
    "<p style=\"color:#333333;\"><b>John Doe</b></p>"
    "</body></html>";

// Each line has a value and a switch of its own. Switching the last one off hides the label, and
// switching one on brings it back with just that paragraph.
TEST(CallInfoDisplay, LinesShowTheirValuesAndTheLabelHidesWithoutAny)
{
    QWidget window;
    auto* label = new QLabel(kDesigned, &window);
    window.show();
    CCallInfoDisplayController display(label);
    display.setNumber("2001");
    display.setName("Ann Lee");
    display.setAdditionalInfo("Sales");
    // The argument concerns the additional information alone: the name and number are shown with
    // false, too.
    display.showAll(false);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains("2001"));
    EXPECT_TRUE(label->text().contains("<b>Ann Lee</b>"));
    EXPECT_FALSE(label->text().contains("Sales"));
    EXPECT_TRUE(label->text().startsWith("<html><head/><body><p"));

    display.showAdditionalInfo(true);
    // The lines keep their designed order, with the additional information above the number.
    EXPECT_TRUE(label->text().indexOf("Sales") < label->text().indexOf("2001"));
    display.showName(false);
    display.showNumber(false);
    display.showAdditionalInfo(false);
    EXPECT_FALSE(label->isVisible());
    display.showNumber(true);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text().count("<p"), 1);

    // The colour replaces the designed one now and at later renders.
    display.setColour("#ffffff");
    EXPECT_FALSE(label->text().contains("#333333"));
    EXPECT_TRUE(label->text().contains("#ffffff"));
    // A new value renders the line afresh, which shows that the colour was kept and not just
    // replaced once in the old text.
    display.setNumber("2002");
    EXPECT_TRUE(label->text().contains("color:#ffffff;\">2002"));
    display.setColour("#333333");
    display.setNumber("2003");
    EXPECT_TRUE(label->text().contains("color:#333333;\">2003"));
}

TEST(CallInfoDisplay, UpdateFromTheSession)
{
    struct Row {
        const char* what;
        QString displayName;
        QString conferenceName;
        QString kxzName;
        int callState;
        QStringList shown;    // texts in the label
        QStringList notShown; // texts not in it
        QString accessibleName;
    };
    // A conference name displaces the display name. A conference call shows its name in the plain
    // line, and in bold as well while held, and the address nowhere. In the last row the
    // additional line has no value, so it is left out even though it is switched on.
    const Row rows[] = {
        {"a conference's record", "Ann", "Weekly", "", kCallStateActive, {"Weekly"}, {"sip", "Ann"}, "Weekly"},
        {"a held conference call", "CONFERENCE 3", "", "", kCallStateHeld, {"\">CONFERENCE 3</p>", "<b>CONFERENCE 3</b>"},
         {"2001"}, "CONFERENCE 3"},
        {"an active conference call", "CONFERENCE 3", "", "", kCallStateActive, {"\">CONFERENCE 3</p>"},
         {"<b>CONFERENCE 3</b>", "2001"}, "CONFERENCE 3"},
        {"a call through a KXZ", "Ann Lee", "", "Support", kCallStateActive, {"Support", "2001", "<b>Ann Lee</b>"},
         {}, "Ann Lee 2001"},
        {"an ordinary call", "Ann Lee", "", "", kCallStateRinging, {"2001", "<b>Ann Lee</b>"}, {"additional info"},
         "Ann Lee 2001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QLabel label(kDesigned);
        CCallInfoDisplayController display(&label);
        display.showAll(true);
        SessionDetails session(4, 0);
        session.displayName = row.displayName;
        // Just the part before the @ is shown and read out, so an ordinary call has the accessible
        // name "Ann Lee 2001".
        session.remoteAddress = "2001@example.org";
        session.conferenceName = row.conferenceName;
        session.kxzName = row.kxzName;
        display.update(session, row.callState);
        for (const QString& text : row.shown)
            EXPECT_TRUE(label.text().contains(text)) << text.toStdString() << " in " << label.text().toStdString();
        for (const QString& text : row.notShown)
            EXPECT_FALSE(label.text().contains(text)) << text.toStdString() << " in " << label.text().toStdString();
        EXPECT_EQ(label.accessibleName(), row.accessibleName);
    }
}

} // namespace
