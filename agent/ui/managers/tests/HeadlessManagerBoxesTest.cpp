// The tray-only manager's message boxes: the same boxes as top-level
// windows, no single-window suppression, no modal loop for errors, and the
// one network box replaced by the next.
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/tests/BoxReceiver.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/widgets/MessageBoxKinds.h"

#include <QApplication>
#include <QPushButton>

namespace {

class HeadlessManagerBoxesTest : public UIManagerTesting::UIManagerTest {
protected:
    // The boxes have no parent that would delete them, so those left open are deleted here, before
    // the manager and the base fixture go. topLevelWidgets returns a copy of the list, so deleting
    // inside the loop does not disturb the iteration.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<CCustomMessageBox*>(window))
                delete window;
        }
        tray.reset();
        UIManagerTest::TearDown();
    }
    // Looks only among top-level windows, so finding a box here already proves that it is one. The
    // text must match exactly.
    static CCustomMessageBox* Shown(const QString& text)
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CCustomMessageBox*>(window);
            if (box && box->isVisible() && box->text() == text)
                return box;
        }
        return nullptr;
    }
    std::unique_ptr<HeadlessManager> tray = std::make_unique<HeadlessManager>();
    BoxReceiver receiver;
};

TEST_F(HeadlessManagerBoxesTest, BoxesAreTopLevelNeverHeldBackAndErrorsReturnAtOnce)
{
    tray->onShowQuestionMessage("single", MessageType(4), nullptr, nullptr, false, nullptr, false, true);
    ASSERT_NE(Shown("single"), nullptr);
    EXPECT_EQ(Shown("single")->parentWidget(), nullptr);
    EXPECT_TRUE(Shown("single")->property("singleWindow").toBool());

    // The leading 1 in the slot name is the prefix that Qt's SLOT macro adds; a string connection
    // needs it to recognise a slot.
    tray->onShowErrorMessage("call failed", MessageType(3), &receiver, "1onFinished(int)");
    CCustomMessageBox* error = Shown("call failed");
    ASSERT_NE(error, nullptr);
    // Asked while the first question and the error box are both still open, and it must appear all
    // the same.
    tray->onShowQuestionMessage("same type", MessageType(4), &receiver, "1onAccepted()", "1onRejected()", false,
                                nullptr, true, false, -1, true);
    ASSERT_NE(Shown("same type"), nullptr);

    QPushButton* ok = nullptr;
    for (QPushButton* button : error->findChildren<QPushButton*>()) {
        if (button->text() == "OK")
            ok = button;
    }
    ASSERT_NE(ok, nullptr);
    // The click must reach the receiver exactly once, with result 0.
    ok->click();
    EXPECT_EQ(receiver.finished, std::vector<int>{0});
}

TEST_F(HeadlessManagerBoxesTest, ASecondNetworkMessageReplacesTheBox)
{
    tray->onShowNetworkMessageBox("first", "Heading 1");
    // A QPointer turns null when its object is destroyed, so the old box can be checked without
    // touching freed memory.
    QPointer<CCustomNetworkMessageBox> first = tray->networkMessageBox();
    tray->onShowNetworkMessageBox("second", "Heading 2");
    // Objects released with deleteLater are destroyed only when their deferred-delete event is
    // handled. No event loop runs here, so those events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(tray->networkMessageBox(), nullptr);
    EXPECT_TRUE(tray->networkMessageBox()->isVisible());
    EXPECT_EQ(tray->networkMessageBox()->text(), "second");
}

} // namespace
