// The message boxes: titles, names and accessible texts, the countdown of
// the question box, the three answers and the closing rules.
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Boxes delete themselves when finished: run their deferred deletion.
void DeletePendingBoxes()
{
    // A null receiver stands for the objects of this thread. The event type has to be named:
    // outside a running event loop, a plain pass over the posted events leaves deferred deletions
    // waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CPushButtonFocus* Button(QDialog& box, const char* suffix)
{
    // The parts carry the box's object name as prefix, so "OkButton" in the error box is looked up
    // as "ErrorMessageBox_OkButton". Gives null when the name or the type does not match, and most
    // callers use the result unchecked.
    return box.findChild<CPushButtonFocus*>(box.objectName() + "_" + suffix);
}

TEST(CustomMessageBox, TheTitleFollowsTheTitleKind)
{
    // Kinds 6 and 9 and the out-of-range -1 have no title of their own and fall back to the plain
    // one of kind 0.
    const std::pair<int, const char*> titles[] = {
        {0, "Qelto Agent"},
        {1, "Qelto Agent Sign In"},
        {2, "Qelto Agent Sign Out"},
        {3, "Qelto Agent Call"},
        {4, "Qelto Agent Configuration"},
        {5, "Qelto Agent Contacts"},
        {6, "Qelto Agent"},
        {7, "Qelto Agent Features"},
        {8, "Qelto Agent Service Observing"},
        {9, "Qelto Agent"},
        {10, "Media Device"},
        {-1, "Qelto Agent"},
    };
    for (const auto& [kind, title] : titles) {
        // Boxes have WA_DeleteOnClose set, yet this one may live on the stack because it is
        // neither shown nor closed.
        CCustomErrorMessageBox box(kind);
        EXPECT_EQ(box.windowTitle(), title) << kind;
    }
}

TEST(CustomMessageBox, SetTextNamesTheBoxForScreenReaders)
{
    CCustomErrorMessageBox box(1);
    box.setText("The server did not answer.");
    EXPECT_EQ(box.text(), "The server did not answer.");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(accessible, nullptr);
    // The name is put together from the window title, here that of kind 1, the words "Message
    // Box." and the text on a new line.
    EXPECT_EQ(accessible->text(QAccessible::Name), "Qelto Agent Sign In Message Box.\nThe server did not answer.");
    EXPECT_EQ(accessible->text(QAccessible::Description), "Click OK to continue");
}

TEST(CustomMessageBox, EachKindNamesItsPartsForTheStyleSheet)
{
    CCustomErrorMessageBox error(0);
    CCustomNetworkMessageBox network(0);
    CCustomQuestionMessageBox question(0);
    CCustomQuestionWithThreeAnswersMessageBox three(0);
    CCustomEditMessageBox edit(0, nullptr, "draft");
    const std::pair<QDialog*, std::vector<const char*>> kinds[] = {
        {&error, {"OkButton", "Icon"}},
        {&network, {"OkButton", "Icon"}},
        {&question, {"CancelButton", "OkButton"}},
        {&three, {"CancelButton", "YesButton", "AlwaysYesButton"}},
        {&edit, {"CancelButton", "OkButton"}},
    };
    for (const auto& [box, suffixes] : kinds) {
        EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose)) << box->objectName().toStdString();
        // The text label has no box prefix in its name, so it is looked up directly and not
        // through Button().
        EXPECT_NE(box->findChild<QLabel*>("_MessageText"), nullptr) << box->objectName().toStdString();
        for (const char* suffix : suffixes)
            EXPECT_NE(Button(*box, suffix), nullptr) << box->objectName().toStdString() << " " << suffix;
    }
    EXPECT_EQ(error.objectName(), "ErrorMessageBox");
    EXPECT_EQ(error.text(), "Error Occurred.");
    // The icon is a CPushButtonFocus as well, which is why Button() finds it. The "name" property
    // sets it apart for the sheet, and without a focus policy it stays out of the tab order.
    EXPECT_EQ(Button(error, "Icon")->property("name").toString(), "label");
    EXPECT_EQ(Button(error, "Icon")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Button(error, "OkButton")->property("type").toString(), "primary_btn");
    // Enter presses a dialog's default button, so it has to mean the plain Yes and not the
    // "always" answer.
    EXPECT_TRUE(Button(three, "YesButton")->isDefault());
    EXPECT_FALSE(Button(three, "AlwaysYesButton")->isDefault());
    EXPECT_EQ(Button(question, "OkButton")->text(), "Yes");
    EXPECT_EQ(edit.objectName(), "EditMessageBox");
    EXPECT_EQ(edit.text(), "draft");
}

TEST(CustomMessageBox, TheCountdownShowsOnYesAndAcceptsAtTheLastTick)
{
    // The last argument is the count to start from. The box goes on the heap since it deletes
    // itself when it closes.
    auto* box = new CCustomQuestionMessageBox(3, nullptr, 3);
    QSignalSpy accepted(box, &QDialog::accepted);
    // The button dies with the box, possibly while a wait below is still running, hence the
    // guarded pointer and the null check in the wait's condition.
    QPointer<CPushButtonFocus> yes = Button(*box, "OkButton");
    // The box deletes itself once accepted: its last text is taken then.
    QString lastText;
    QObject::connect(box, &QDialog::accepted, [&] { lastText = yes->text(); });
    box->show();
    EXPECT_EQ(yes->text(), "Yes (3)");
    // The limits are upper bounds: each wait returns as soon as its condition holds. They must
    // stay longer than the ticks they span, one here and the remaining two below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return yes && yes->text() == "Yes (2)"; }, 2500));
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(accepted.wait(2500));
    EXPECT_EQ(accepted.count(), 1);
    // With a start of 3 the texts run 3, 2, 1. The third tick accepts instead of showing a zero.
    EXPECT_EQ(lastText, "Yes (1)");
    DeletePendingBoxes();
}

TEST(CustomMessageBox, NoStopsTheCountdown)
{
    // Starting from 1 puts the end of the countdown one tick away. The test proves something only
    // while that tick is shorter than the 1500 ms waited below.
    QPointer<CCustomQuestionMessageBox> box = new CCustomQuestionMessageBox(3, nullptr, 1);
    QSignalSpy accepted(box.data(), &QDialog::accepted);
    QSignalSpy finished(box.data(), &QDialog::finished);
    box->show();
    Button(*box, "CancelButton")->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
    // The wait also runs an event loop, in which the rejected box is deleted, so
    // DeletePendingBoxes() is not needed here.
    EXPECT_FALSE(accepted.wait(1500));
    EXPECT_TRUE(box.isNull()); // deleted on close
}

TEST(CustomMessageBox, ThreeAnswersTellYesFromAlwaysOnlyByTheChoice)
{
    // Suffix, choice sent by userChoice, dialog result. Both kinds of yes end with result 1
    // (Accepted), so a caller that must tell them apart has to listen to userChoice.
    const std::tuple<const char*, int, int> answers[] = {
        {"CancelButton", 0, 0},
        {"YesButton", 1, 1},
        {"AlwaysYesButton", 2, 1},
    };
    for (const auto& [suffix, choice, result] : answers) {
        auto* box = new CCustomQuestionWithThreeAnswersMessageBox(0);
        QSignalSpy choices(box, &CCustomQuestionWithThreeAnswersMessageBox::userChoice);
        QSignalSpy finished(box, &QDialog::finished);
        box->show();
        Button(*box, suffix)->click();
        // click() emits both signals before it returns, so the spies can be read without waiting.
        // The assertion guards the at(0) that follows.
        ASSERT_EQ(choices.count(), 1) << suffix;
        EXPECT_EQ(choices.at(0).at(0).toInt(), choice) << suffix;
        ASSERT_EQ(finished.count(), 1) << suffix;
        EXPECT_EQ(finished.at(0).at(0).toInt(), result) << suffix;
        DeletePendingBoxes();
    }
}

TEST(CustomMessageBox, AWindowSystemCloseNeitherAcceptsNorRejects)
{
    QPointer<CCustomQuestionMessageBox> box = new CCustomQuestionMessageBox(0);
    QSignalSpy finished(box.data(), &QDialog::finished);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    // Closing the native window sends the box a close event. QDialog by itself answers that with
    // reject(), which would emit finished; the count of 0 shows that the box does not.
    box->windowHandle()->close();
    EXPECT_EQ(finished.count(), 0);
    // The close may already have deleted the box. The result alone would prove little, because 0
    // is both its initial value and Rejected.
    if (box) {
        EXPECT_EQ(box->result(), 0);
    }
    DeletePendingBoxes();
    EXPECT_TRUE(box.isNull());
}

TEST(CustomMessageBox, TheNetworkBoxAnnouncesItsEnd)
{
    auto* box = new CCustomNetworkMessageBox(0);
    box->setHeading("No network");
    // closeEvent is a signal in this class, although it bears the name of QWidget's event handler.
    QSignalSpy ended(box, &CCustomNetworkMessageBox::closeEvent);
    box->show();
    Button(*box, "OkButton")->click();
    EXPECT_EQ(ended.count(), 1);
    DeletePendingBoxes();
}

TEST(CustomMessageBox, TheEditBoxGivesTheEntryAlsoAfterARejection)
{
    CCustomEditMessageBox box(4, nullptr, "old");
    // Rejecting a box that deletes itself on close would end in a delete of this stack object, so
    // the attribute is cleared first.
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    box.findChild<QLineEdit*>()->setText("new");
    box.reject();
    // text() reads the field and not the initial "old", whatever the result was. A caller must
    // check the result before using the entry.
    EXPECT_EQ(box.text(), "new");
}

} // namespace
