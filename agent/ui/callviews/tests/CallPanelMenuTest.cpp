// The call panel's "..." menu, opened and clicked as the agent does: which
// entries each face offers and enables, and what choosing one does.
#include "agent/ui/callviews/tests/CallPanelTesting.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>

namespace {

using PanelTest::Panel;
using PanelTest::Session;

QMenu* CallMenu(const Panel& p)
{
    return p.child<QToolButton>("m_pCallMenu")->menu();
}

// Opens the menu as its button does, without waiting in its own loop.
QMenu* OpenCallMenu(const Panel& p)
{
    QMenu* menu = CallMenu(p);
    menu->popup(p.panel->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    return menu;
}

void Choose(QMenu* menu, const char* action)
{
    QAction* chosen = nullptr;
    for (QAction* entry : menu->actions())
        if (entry->objectName() == action)
            chosen = entry;
    ASSERT_NE(chosen, nullptr) << action;
    ASSERT_TRUE(chosen->isVisible() && chosen->isEnabled()) << action;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

// The entries offered, a "-" after those offered disabled.
std::string Offered(QMenu* menu)
{
    QStringList offered;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        offered << action->objectName() + (action->isEnabled() ? "" : "-");
    }
    return offered.join(' ').toStdString();
}

TEST(CallPanelMenu, EachFaceOffersTheEntriesOfItsButtons)
{
    const struct {
        int state;
        const char* offered;
    } faces[] = {
        {kCallStateActive, "m_pActTransfer m_pActConference m_pActCallReject m_pActCallHold"},
        {kCallStateHeld, "m_pActTransfer- m_pActConference- m_pActCallReject m_pActCallRetrieve"},
        {kCallStateRinging, "m_pActCallAccept"},
        {kCallStateConsultTransfer, "m_pActCallReject m_pActCallHold m_pActCompleteTransfer"},
        {kCallStateConsultConference, "m_pActCallReject m_pActCallHold m_pActCompleteConf"},
        {kCallStateCoachingPending, "m_pActServiceObservingDrop"},
    };
    Panel p;
    p.panel->show();
    for (const auto& face : faces) {
        SCOPED_TRACE(face.state);
        p.show(Session(face.state));
        EXPECT_TRUE(p.child<QToolButton>("m_pCallMenu")->isEnabled());
        QMenu* menu = OpenCallMenu(p);
        EXPECT_EQ(Offered(menu), face.offered);
        menu->close();
    }
    // Without a call there is nothing to offer.
    p.show(Session(kCallStateIdle));
    EXPECT_FALSE(p.child<QToolButton>("m_pCallMenu")->isEnabled());
}

// The "..." button, focused when its call ends, hands the focus to no text
// field after it (another line's number box): there the keys of the
// window's shortcuts (Ctrl+A to answer the next call) would be the box's.
TEST(CallPanelMenu, AFocusedMenuButtonDisabledHandsTheFocusToNoTextField)
{
    Panel p;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(p.panel.get());
    auto* nextLine = new QLineEdit(&window);
    layout->addWidget(nextLine);
    struct Release {
        Panel& p;
        ~Release() { p.panel->setParent(nullptr); }
    } release{p};
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    p.show(Session(kCallStateActive));
    auto* button = p.child<QToolButton>("m_pCallMenu");
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    p.show(Session(kCallStateIdle));
    ASSERT_FALSE(button->isEnabled());
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || (!qobject_cast<const QLineEdit*>(focus) && !qobject_cast<const QComboBox*>(focus)))
        << focus->metaObject()->className() << " " << focus->objectName().toStdString();
}

TEST(CallPanelMenu, TheEntriesDoWhatTheirButtonsDo)
{
    Panel p;
    p.panel->show();
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
    const struct {
        int state;
        const char* entry;
        TelephonyAction action;
    } cases[] = {
        {kCallStateActive, "m_pActCallHold", TA_HOLD},
        {kCallStateActive, "m_pActCallReject", TA_END_CALL},
        {kCallStateHeld, "m_pActCallRetrieve", TA_RESUME},
        {kCallStateHeld, "m_pActCallReject", TA_END_CALL},
        {kCallStateRinging, "m_pActCallAccept", TA_ANSWER},
        {kCallStateConsultTransfer, "m_pActCompleteTransfer", TA_COMPLETE_TRANSFER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        p.show(Session(c.state, 21));
        requests.clear();
        Choose(OpenCallMenu(p), c.entry);
        ASSERT_EQ(requests.count(), 1);
        EXPECT_EQ(requests.last().at(0).toInt(), 21);
        EXPECT_EQ(requests.last().at(2).value<TelephonyAction>(), c.action);
    }

    QSignalSpy dropObserving(p.panel.get(), &CallPanel::raiseDropSOSession);
    p.show(Session(kCallStateCoachingPending));
    Choose(OpenCallMenu(p), "m_pActServiceObservingDrop");
    EXPECT_EQ(dropObserving.count(), 1);
}

// "Transfer to 5550177..." opens the transfer entry with that number, ready
// to confirm; the open entry is not offered again.
TEST(CallPanelMenu, TransferToOpensTheEntryWithTheNumberItNames)
{
    Panel p;
    p.panel->show();
    p.child<CCustomEditableComboBox>("m_pInputNumberBox")->comboBox()->setEditText("5550177");
    p.show(Session(kCallStateActive));
    auto* box = p.child<CDynamicControlBox>("m_pTransferControlBox");
    QMenu* menu = OpenCallMenu(p);
    EXPECT_EQ(p.panel->findChild<QAction*>("m_pActTransfer")->text(), "Transfer to 5550177...");
    Choose(menu, "m_pActTransfer");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->currentValue(), "5550177");
    EXPECT_TRUE(box->isRightButtonEnabled());
    EXPECT_TRUE(p.button("CallPanel_HoldCallBtn")->isHidden()) << "the entry replaces the buttons";

    menu = OpenCallMenu(p);
    EXPECT_NE(Offered(menu).find("m_pActTransfer-"), std::string::npos) << Offered(menu);
    menu->close();

    QSignalSpy transfers(p.panel.get(), &CallPanel::raisePerformTelephonyActionWithActiveCall);
    box->rightButton()->click();
    ASSERT_EQ(transfers.count(), 1);
    EXPECT_EQ(transfers.last().at(1).value<TelephonyAction>(), TA_BLIND_TRANSFER);
    EXPECT_EQ(transfers.last().at(2).toString(), "5550177");

    // Conference with: its own entry, empty when no number is named.
    p.child<CCustomEditableComboBox>("m_pInputNumberBox")->comboBox()->setEditText("");
    Choose(OpenCallMenu(p), "m_pActConference");
    auto* conference = p.child<CDynamicControlBox>("m_pConferenceControlBox");
    EXPECT_TRUE(conference->isVisible());
    EXPECT_EQ(conference->currentValue(), "");
}

} // namespace
