// What the call panel asks for: its telephony requests, the transfer and
// conference entry with the consult settings and the no-hold conference,
// the pending-operation face, DTMF from the box, the dial pad and the
// keyboard.
#include "agent/control/AgentFeatureManager.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/tests/CallPanelTesting.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/DynamicEditableComboBox.h"
#include "testing/AppLogFolder.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using PanelTest::Panel;
using PanelTest::Session;

struct Request {
    int session;
    int other;
    int action;
    QString number;
    bool dialingRules;
};

Request Last(const QSignalSpy& spy)
{
    const QList<QVariant> args = spy.last();
    return {args.at(0).toInt(), args.at(1).toInt(), args.at(2).value<TelephonyAction>(), args.at(3).toString(),
            args.at(4).toBool()};
}

TEST(CallPanelOperations, TelephonyRequests)
{
    Panel p;
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
    SessionDetails call = Session(4, 21);
    p.show(call);
    p.button("CallPanel_HoldCallBtn")->click();
    ASSERT_EQ(requests.count(), 1);
    Request r = Last(requests);
    EXPECT_EQ(std::make_tuple(r.session, r.other, r.action, r.dialingRules), std::make_tuple(21, -1, 3, true));

    p.panel->handleTelephonyAction(TA_COMPLETE_TRANSFER);
    r = Last(requests);
    EXPECT_EQ(std::make_tuple(r.session, r.other, r.action), std::make_tuple(21, -1, 13));

    call.conferenceId = 40;
    p.show(call);
    p.panel->handleTelephonyAction(TA_HOLD);
    r = Last(requests);
    EXPECT_EQ(std::make_tuple(r.session, r.other, r.action), std::make_tuple(40, -1, 6));
    p.panel->handleTelephonyAction(TA_COMPLETE_CONFERENCE);
    r = Last(requests);
    EXPECT_EQ(std::make_tuple(r.session, r.other, r.action), std::make_tuple(40, 21, 12));

    call.consultOperation = 2; // the consult call of a conference
    p.show(call);
    p.panel->handleTelephonyAction(TA_HOLD);
    r = Last(requests);
    EXPECT_EQ(std::make_tuple(r.session, r.other, r.action), std::make_tuple(21, -1, 3));
    EXPECT_EQ(requests.count(), 5) << "one request per action";
}

TEST(CallPanelOperations, MakeCallTakesAndClearsTheNumber)
{
    Panel p;
    p.panel->disableNewCallDialing(false);
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
    auto* box = p.child<CCustomEditableComboBox>("m_pInputNumberBox");
    box->comboBox()->setEditText("5550100");
    p.button("CallPanel_InitCallBtn")->click();
    ASSERT_EQ(requests.count(), 1);
    const Request r = Last(requests);
    EXPECT_EQ(r.action, TA_MAKE_CALL);
    EXPECT_EQ(r.number, "5550100");
    EXPECT_TRUE(r.dialingRules);
    EXPECT_TRUE(box->comboBox()->currentText().isEmpty());
    EXPECT_TRUE(p.panel->isOutgoingReserved());
}

// Only an idle line that may dial makes a call: the dial pad's Dial on a
// line in a call (its DTMF box closed) or Return on a greyed line's panel
// ask for nothing and reserve the line for nothing, whatever its hidden or
// disabled number box holds.
TEST(CallPanelOperations, MakeCallOnlyFromAnIdleLineThatMayDial)
{
    const struct {
        const char* name;
        int state;
        bool dialingDisabled;
        bool byDialPad; // else Return on the panel
    } cases[] = {
        {"the dial pad's Dial in an active call", kCallStateActive, false, true},
        {"the dial pad's Dial on a held call", kCallStateHeld, false, true},
        {"the dial pad's Dial while ringing", kCallStateRinging, false, true},
        {"Return on a line whose dialing is disabled", kCallStateIdle, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.panel->disableNewCallDialing(false);
        // Typed before the call came onto this line.
        auto* box = p.child<CCustomEditableComboBox>("m_pInputNumberBox");
        box->comboBox()->setEditText("5550100");
        p.show(Session(c.state));
        p.panel->disableNewCallDialing(c.dialingDisabled);
        p.panel->show();
        QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
        if (c.byDialPad) {
            // The line's keys go to the line itself, as after an entry closed.
            p.panel->onEditControlFocusIn(p.panel.get());
            ASSERT_TRUE(p.panel->takesDialPadKeys());
            p.panel->handleDialpadClick(KeyDial);
        } else {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(p.panel.get(), &enter);
        }
        EXPECT_EQ(requests.count(), 0);
        EXPECT_FALSE(p.panel->isOutgoingReserved());
    }
}

TEST(CallPanelOperations, TransferByTypedNumberOrListEntry)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 1), 0);
    Panel p;
    p.show(Session(4));
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyActionWithActiveCall);
    p.button("CallPanel_TransferBtn")->click();
    auto* box = p.child<CDynamicControlBox>("m_pTransferControlBox");
    ASSERT_FALSE(box->isHidden());
    EXPECT_TRUE(p.button("CallPanel_HoldCallBtn")->isHidden());
    box->comboBox()->comboBox()->setEditText("5550177");
    p.panel->onTransferClicked();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(0).toInt(), -1);
    EXPECT_EQ(requests.last().at(1).value<TelephonyAction>(), TA_CONSULT_TRANSFER);
    EXPECT_EQ(requests.last().at(2).toString(), "5550177");
    EXPECT_TRUE(box->isHidden());
    EXPECT_FALSE(p.button("CallPanel_HoldCallBtn")->isHidden()) << "the entry closed";

    // An entry for another line goes blind to that call.
    p.panel->onInitTransferClicked();
    QComboBox* combo = box->comboBox()->comboBox();
    combo->addItem("Line 2: Bob");
    combo->setItemData(combo->count() - 1, 34, Qt::UserRole + 1);
    combo->setEditText("Line 2: Bob");
    p.panel->onTransferClicked();
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.last().at(0).toInt(), 34);
    EXPECT_EQ(requests.last().at(1).value<TelephonyAction>(), TA_BLIND_TRANSFER);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 0), 0);
}

TEST(CallPanelOperations, NoHoldConference)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(739, 0), 0);
    CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex = 3;
    Panel p;
    p.show(Session(4));
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyActionWithActiveCall);
    QSignalSpy noHold(p.panel.get(), &CallPanel::raiseInitiateNoHoldConference);
    p.button("CallPanel_ConferenceBtn")->click();
    auto* box = p.child<CDynamicControlBox>("m_pConferenceControlBox");
    ASSERT_FALSE(box->isHidden());
    box->comboBox()->comboBox()->setEditText("5550188");
    p.panel->onConferenceClicked();
    ASSERT_EQ(noHold.count(), 1);
    EXPECT_EQ(noHold.last().at(0).toString(), "5550188");
    EXPECT_TRUE(noHold.last().at(1).toBool());
    EXPECT_EQ(requests.count(), 0);

    NHCInfo info;
    info.destination = "5550188";
    info.state = 1;
    p.panel->updateNoHoldConferenceState(info);
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(box->pendingLabel()->isHidden());
    EXPECT_EQ(box->pendingLabel()->text(), "Connecting to 5550188");
    EXPECT_FALSE(box->isRightButtonEnabled());

    // Without the feature the conference is a single-step one.
    CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex = -1;
    info.state = 0;
    p.panel->updateNoHoldConferenceState(info);
    p.panel->onInitConferenceClicked();
    box->comboBox()->comboBox()->setEditText("5550199");
    p.panel->onConferenceClicked();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(1).value<TelephonyAction>(), TA_BLIND_CONFERENCE);
    EXPECT_EQ(noHold.count(), 1);
}

TEST(CallPanelOperations, PendingOperationFace)
{
    Panel p;
    auto* complete = p.button("CallPanel_CompletePendingOperationBtn");
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 1), 0);
    for (int kind : {1, 2, 5}) {
        p.panel->showPendingOperationFace(kind);
        EXPECT_EQ(p.status(), "Waiting for Consult") << kind;
        EXPECT_EQ(complete->toolTip(), "Confirm Consult") << kind;
    }
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 0), 0);
    p.panel->showPendingOperationFace(1);
    EXPECT_EQ(p.status(), "Waiting for Complete");
    EXPECT_EQ(complete->toolTip(), "Complete Transfer");
    EXPECT_EQ(complete->property("name").toString(), "TransferComplete");
    const size_t logged = AppLogFolder::Text().size();
    p.panel->showPendingOperationFace(3);
    const std::string log = AppLogFolder::Text().substr(logged);
    EXPECT_NE(log.find("ERR"), std::string::npos) << log;
    EXPECT_NE(log.find("Incorrect third party operation"), std::string::npos) << log;
    EXPECT_EQ(p.status(), "");
    EXPECT_EQ(complete->toolTip(), "");
    EXPECT_EQ(complete->property("name").toString(), "");
}

TEST(CallPanelOperations, DtmfFromTheBox)
{
    Panel p;
    p.show(Session(4));
    QSignalSpy tones(p.panel.get(), &CallPanel::raiseDTMFButtonEntered);
    p.button("CallPanel_EnableDTMFBtn")->click();
    auto* box = p.child<CDTMFInputBox>("m_pDTMFInputBox");
    ASSERT_FALSE(box->isHidden());
    box->setText("12");
    box->setText("123");
    box->setText("12");
    box->setText("12#");
    QList<int> keys;
    for (const QList<QVariant>& args : tones)
        keys << args.at(0).value<UIKeys>();
    EXPECT_EQ(keys, (QList<int>{2, 3, 12, 11}));
    const size_t logged = AppLogFolder::Text().size();
    p.panel->onDTMFChanged("12#");
    EXPECT_NE(AppLogFolder::Text().substr(logged).find("DTMF text changed signal received, but sizes are equal."),
              std::string::npos);
    EXPECT_EQ(tones.count(), 4);

    // An auto-repeated key removes the last character.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1", true);
    QCoreApplication::sendEvent(p.panel.get(), &repeat);
    EXPECT_EQ(box->text(), "12");

    // Enter ends the entry.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(p.panel.get(), &enter);
    EXPECT_TRUE(box->isHidden());
    EXPECT_TRUE(box->text().isEmpty());
}

TEST(CallPanelOperations, DialPadKeysGoToTheTarget)
{
    Panel p;
    p.show(Session(4));
    p.panel->show();
    p.panel->onDTMFInitiatedFromKeyboard("5");
    auto* box = p.child<CDTMFInputBox>("m_pDTMFInputBox");
    ASSERT_FALSE(box->isHidden());
    EXPECT_EQ(box->text(), "5");
    p.panel->onEditControlFocusIn(box);
    p.panel->handleDialpadClick(Key7);
    p.panel->handleDialpadClick(KeyStar);
    EXPECT_EQ(box->text(), "57*");
    p.panel->handleDialpadClick(KeyDial);
    EXPECT_TRUE(box->isHidden());
}

TEST(CallPanelOperations, KeyFilterOpensTheDtmfBox)
{
    Panel p;
    QSignalSpy opened(p.panel.get(), &CallPanel::raiseGrabDialPadInput);
    QSignalSpy tones(p.panel.get(), &CallPanel::raiseDTMFButtonEntered);
    QWidget window;
    window.setObjectName("MainWindow");
    auto* button = new QToolButton(&window);
    p.show(Session(4));
    p.panel->onFocusChanged(nullptr, button);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, "4");
    QCoreApplication::sendEvent(button, &digit);
    auto* box = p.child<CDTMFInputBox>("m_pDTMFInputBox");
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(box->text(), "4");
    EXPECT_GE(opened.count(), 1);
    ASSERT_EQ(tones.count(), 1);
    EXPECT_EQ(tones.last().at(0).value<UIKeys>(), Key4);
    // Enter on the watched widget ends the entry.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(box->isHidden());
}

TEST(CallPanelOperations, LateNumberOfAConsultGoesSingleStep)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(739, 0), 0);
    Panel p;
    p.show(Session(4, 21));
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyAction);
    p.panel->handleTelephonyAction(TA_COMPLETE_CONFERENCE); // pending kind: conference
    p.panel->handleTransfOrConfAction(22, "5550123", 0);
    ASSERT_EQ(requests.count(), 2);
    Request r = Last(requests);
    EXPECT_EQ(std::make_tuple(r.session, r.other, r.action, r.number), std::make_tuple(21, 22, 15, QString("5550123")));
    ASSERT_EQ(WEQConfigurationModule::SetSetting(739, 1), 0);
    p.panel->handleTransfOrConfAction(22, "5550123", 0);
    EXPECT_EQ(requests.count(), 2) << "the consultation call proceeds";
    ASSERT_EQ(WEQConfigurationModule::SetSetting(739, 0), 0);
}

} // namespace

namespace {

// The container and the UI manager connect to the panel by these names.
TEST(CallPanelOperations, SignalsAndSlotsInTheirOrder)
{
    const QStringList expected = {
        "raiseTelephonyAction", "raisePerformTelephonyAction", "raisePerformTelephonyActionWithActiveCall",
        "raiseDTMFInputFinished", "raiseDTMFButtonEntered", "raiseGrabDialPadInput", "raiseTramelButtonClicked",
        "raiseDropSOSession", "raiseChangeSOMode", "raiseDropCoaching", "raiseInvokeFeatureWorkCode",
        "raiseCreateSOSession", "raiseInitiateNoHoldConference", "raiseCancelPendingNoHoldConference",
        "handleTelephonyAction", "handleTransfOrConfAction", "handleDropConsult", "handleCancelTransfOrConf",
        "handleConfirmConsult", "handleFrameColorChangeRequest", "handleFrameColorBackGroundChangeRequest",
        "handleDropSOSession", "onInitTransferClicked", "onInitConferenceClicked", "onSOInfoUpdated",
        "onHeldCallClicked", "onRetrieveCallClicked", "onAcceptCallClicked", "onMakeCallClicked",
        "onRejectCallClicked", "onSOClicked", "onJoinCallClicked", "onCompleteTransferClicked",
        "onCompleteConferenceClicked", "onCancelPendingOperationClicked", "onCompletePendingOperationClicked",
        "onCancelTransferClicked", "onCancelConferenceClicked", "onTransferClicked", "onConferenceClicked",
        "onRingingTimerTicked", "onCallTimerTicked", "onHeldTimerTicked", "onConferenceTimerTicked",
        "onCallMenuTimerTicker", "onDialingTimerTicked", "onDropPartyTriggered", "onSpeedDialActionTriggered",
        "onEnter", "onLeave", "onDTMFClicked", "onDTMFFromMenuClicked", "onDTMFInputFinished", "onDTMFChanged",
        "onFocusChanged", "onDTMFInitiatedFromKeyboard", "onWorkCodeClicked", "onWorkCodeFinished",
        "onWorkCodeAdded", "handleDialpadClick", "onSOModeChanged", "onEditControlFocusIn",
        "onParticipantsButtonVisibilityChanged"};
    const QMetaObject& meta = CallPanel::staticMetaObject;
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).name());
    EXPECT_EQ(methods, expected);
    EXPECT_GE(meta.indexOfSlot("handleDialpadClick(UIKeys)"), 0);
}

} // namespace

namespace {

TEST(CallPanelOperations, ActiveFaceReopensTheOpenEntry)
{
    Panel p;
    const SessionDetails active = Session(4);
    p.show(active);
    p.panel->onDTMFFromMenuClicked();
    auto* dtmf = p.child<CDTMFInputBox>("m_pDTMFInputBox");
    dtmf->setText("12");
    p.show(active);
    EXPECT_FALSE(dtmf->isHidden());
    EXPECT_EQ(dtmf->text(), "12");

    p.panel->onDTMFInputFinished();
    p.panel->onInitTransferClicked();
    p.show(active);
    EXPECT_FALSE(p.child<CDynamicControlBox>("m_pTransferControlBox")->isHidden());
    EXPECT_TRUE(p.button("CallPanel_HoldCallBtn")->isHidden());

    p.show(Session(6)); // another face closes every entry
    EXPECT_TRUE(p.child<CDynamicControlBox>("m_pTransferControlBox")->isHidden());
}

} // namespace

namespace {

TEST(CallPanelOperations, SpeedDialActions)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 1), 0);
    Panel p;
    p.show(Session(4));
    QSignalSpy requests(p.panel.get(), &CallPanel::raisePerformTelephonyActionWithActiveCall);
    QSignalSpy tramel(p.panel.get(), &CallPanel::raiseTramelButtonClicked);
    QAction transfer;
    transfer.setData("5550142");
    transfer.setProperty("type", 2);
    transfer.setProperty("connectionId", -1);
    p.panel->onSpeedDialActionTriggered(&transfer);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(1).value<TelephonyAction>(), TA_CONSULT_TRANSFER);
    EXPECT_EQ(requests.last().at(2).toString(), "5550142");
    transfer.setProperty("connectionId", 33);
    p.panel->onSpeedDialActionTriggered(&transfer);
    EXPECT_EQ(requests.last().at(0).toInt(), 33);
    EXPECT_EQ(requests.last().at(1).value<TelephonyAction>(), TA_BLIND_TRANSFER);

    QAction feature;
    feature.setProperty("type", 8);
    feature.setProperty("connectionId", 21);
    feature.setProperty("featureId", "record");
    p.panel->onSpeedDialActionTriggered(&feature);
    ASSERT_EQ(tramel.count(), 1);
    EXPECT_EQ(tramel.last().at(0).toInt(), 21);
    EXPECT_EQ(tramel.last().at(1).toString(), "record");
    EXPECT_EQ(requests.count(), 2);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(738, 0), 0);
}

} // namespace
