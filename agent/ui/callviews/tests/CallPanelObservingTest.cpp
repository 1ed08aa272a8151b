// The call panel's service-observing mode box and its call work codes.
#include "agent/ui/callviews/tests/CallPanelTesting.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StyledComboBoxes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using PanelTest::Panel;
using PanelTest::Session;

QStringList Items(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

TEST(CallPanelObserving, ModeBoxOffersWhatTheSessionAllows)
{
    Panel p;
    QComboBox* box = p.child<CCustomComboBox>("m_pServiceObservingComboBox")->comboBox();
    SOInfo info;
    info.state = 3;
    info.listenOnly = true;
    info.coaching = true;
    p.panel->onSOInfoUpdated(info);
    EXPECT_EQ(Items(box), (QStringList{"Listen Only", "Coaching"}));
    info.listenOnly = false;
    info.coaching = false;
    info.mode = 1;
    p.panel->onSOInfoUpdated(info);
    EXPECT_EQ(Items(box), (QStringList{"Listen Only", "Listen & Talk"}));
    EXPECT_EQ(box->currentIndex(), 1);

    QSignalSpy modes(p.panel.get(), &CallPanel::raiseChangeSOMode);
    box->setCurrentIndex(0);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(*static_cast<const ServiceObservingMode*>(modes.last().at(0).constData()), kObservingListenOnly);
    EXPECT_EQ(box->currentIndex(), 1) << "the mode in force until new information arrives";
}

TEST(CallPanelObserving, StopCoachingDropsTheCoaching)
{
    Panel p;
    QComboBox* box = p.child<CCustomComboBox>("m_pServiceObservingComboBox")->comboBox();
    SOInfo info;
    info.state = 3;
    info.mode = 2;
    p.panel->onSOInfoUpdated(info);
    ASSERT_EQ(Items(box), (QStringList{"Coaching", "Stop Coaching"}));
    QSignalSpy drop(p.panel.get(), &CallPanel::raiseDropCoaching);
    QSignalSpy modes(p.panel.get(), &CallPanel::raiseChangeSOMode);
    box->setCurrentIndex(1);
    EXPECT_EQ(drop.count(), 1);
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(box->currentText(), "Coaching");
}

TEST(CallPanelObserving, ObserveTheTypedNumber)
{
    Panel p;
    p.panel->disableNewCallDialing(false);
    p.panel->setServiceObservingAvailable(true);
    EXPECT_FALSE(p.button("CallPanel_SOInitBtn")->isHidden());
    QSignalSpy create(p.panel.get(), &CallPanel::raiseCreateSOSession);
    p.button("CallPanel_SOInitBtn")->click();
    EXPECT_EQ(create.count(), 0) << "nothing to observe";
    p.child<CCustomEditableComboBox>("m_pInputNumberBox")->comboBox()->setEditText("4711");
    p.button("CallPanel_SOInitBtn")->click();
    ASSERT_EQ(create.count(), 1);
    EXPECT_EQ(create.last().at(0).toString(), "4711");
}

TEST(CallPanelObserving, WorkCodes)
{
    Panel p;
    p.show(Session(4, 21));
    QSignalSpy codes(p.panel.get(), &CallPanel::raiseInvokeFeatureWorkCode);
    p.panel->onWorkCodeClicked();
    auto* box = p.child<CCallControlBox>("m_pWorkCodeInputBox");
    ASSERT_FALSE(box->isHidden());
    EXPECT_TRUE(p.button("CallPanel_HoldCallBtn")->isHidden());
    box->comboBox()->comboBox()->setEditText("42");
    box->rightButton()->click();
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes.last().at(0).toString(), "42");
    EXPECT_EQ(codes.last().at(1).toInt(), 21);
    EXPECT_TRUE(box->isHidden());
    // An empty code still goes out.
    p.panel->onWorkCodeClicked();
    box->rightButton()->click();
    ASSERT_EQ(codes.count(), 2);
    EXPECT_EQ(codes.last().at(0).toString(), "");
}

TEST(CallPanelObserving, DropParticipant)
{
    Panel p;
    SessionDetails call = Session(4, 21);
    call.conferenceId = 40;
    p.show(call);
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
    p.panel->onDropPartyTriggered(23);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(0).toInt(), 23);
    EXPECT_EQ(requests.last().at(1).toInt(), 40);
    EXPECT_EQ(requests.last().at(2).value<TelephonyAction>(), TA_ON_HOOK);
}

} // namespace
