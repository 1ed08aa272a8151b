// A call's record crosses the hub's queued connection with every field.
#include "agent/bridge/WEQAUserInterfaceController.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Every field differs from its default.
SessionDetails Filled()
{
    SessionDetails d(17, 3);
    d.displayName = "2";
    d.firstName = "3";
    d.lastName = "4";
    d.remoteName = "5";
    d.remoteAddress = "6";
    d.initialNumber = "7";
    d.initialRemoteName = "8";
    d.spareText = "9";
    d.kxzName = "10";
    d.firstDisplayName = "11";
    d.firstRemoteAddress = "12";
    d.uuiInfo = "13";
    d.collectedDigits = "14";
    d.xkld = "15";
    d.xkld2 = "16";
    d.inKxzTime = "17";
    d.zuop = "18";
    d.callState = kCallStateWaitConsult;
    d.consultOperation = 2;
    d.sessionOperation = kSessionOperationConferenceConsultAnswered;
    d.outgoing = true;
    d.duration = 23;
    d.startTime = 4000000000u;
    d.remote = true;
    d.spareFlag = true;
    d.missed = true;
    d.consultState = 1;
    d.consultCall = true;
    d.reasonText = "30";
    d.consultUpdated = true;
    d.waitingForConsult = true;
    d.consultHeld = true;
    d.pendingTransferCompletion = true;
    d.pendingConferenceCompletion = true;
    d.autoAnswer = true;
    d.operationText = "37";
    d.consultCompleted = true;
    d.conferenceId = 39;
    d.conferenceName = "40";
    d.inConference = true;
    d.workCodes = QList<Utils::CStringW>{L"42a", L"42b"};
    CQeltoTramelFeature feature;
    feature.caption = L"43";
    feature.autoInvoke = true;
    d.tramelActions = QList<CQeltoTramelFeature>{feature};
    d.tramelLabels = QStringList{"44"};
    d.presence = {9, "45a", "45b", "45c", "45d", true, true};
    d.requestId = 46;
    d.muted = true;
    d.ignored = true;
    d.privacyIdSet = true;
    d.sessionEnded = true;
    return d;
}

void ExpectSame(const SessionDetails& a, const SessionDetails& b)
{
    EXPECT_EQ(a.callId, b.callId);
    EXPECT_EQ(a.displayName, b.displayName);
    EXPECT_EQ(a.firstName, b.firstName);
    EXPECT_EQ(a.lastName, b.lastName);
    EXPECT_EQ(a.remoteName, b.remoteName);
    EXPECT_EQ(a.remoteAddress, b.remoteAddress);
    EXPECT_EQ(a.initialNumber, b.initialNumber);
    EXPECT_EQ(a.initialRemoteName, b.initialRemoteName);
    EXPECT_EQ(a.spareText, b.spareText);
    EXPECT_EQ(a.kxzName, b.kxzName);
    EXPECT_EQ(a.firstDisplayName, b.firstDisplayName);
    EXPECT_EQ(a.firstRemoteAddress, b.firstRemoteAddress);
    EXPECT_EQ(a.uuiInfo, b.uuiInfo);
    EXPECT_EQ(a.collectedDigits, b.collectedDigits);
    EXPECT_EQ(a.xkld, b.xkld);
    EXPECT_EQ(a.xkld2, b.xkld2);
    EXPECT_EQ(a.inKxzTime, b.inKxzTime);
    EXPECT_EQ(a.zuop, b.zuop);
    EXPECT_EQ(a.callState, b.callState);
    EXPECT_EQ(a.consultOperation, b.consultOperation);
    EXPECT_EQ(a.sessionOperation, b.sessionOperation);
    EXPECT_EQ(a.outgoing, b.outgoing);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.startTime, b.startTime);
    EXPECT_EQ(a.remote, b.remote);
    EXPECT_EQ(a.spareFlag, b.spareFlag);
    EXPECT_EQ(a.missed, b.missed);
    EXPECT_EQ(a.consultState, b.consultState);
    EXPECT_EQ(a.consultCall, b.consultCall);
    EXPECT_EQ(a.reasonText, b.reasonText);
    EXPECT_EQ(a.consultUpdated, b.consultUpdated);
    EXPECT_EQ(a.waitingForConsult, b.waitingForConsult);
    EXPECT_EQ(a.consultHeld, b.consultHeld);
    EXPECT_EQ(a.pendingTransferCompletion, b.pendingTransferCompletion);
    EXPECT_EQ(a.pendingConferenceCompletion, b.pendingConferenceCompletion);
    EXPECT_EQ(a.autoAnswer, b.autoAnswer);
    EXPECT_EQ(a.operationText, b.operationText);
    EXPECT_EQ(a.consultCompleted, b.consultCompleted);
    EXPECT_EQ(a.conferenceId, b.conferenceId);
    EXPECT_EQ(a.conferenceName, b.conferenceName);
    EXPECT_EQ(a.inConference, b.inConference);
    EXPECT_EQ(a.workCodes, b.workCodes);
    ASSERT_EQ(a.tramelActions.size(), b.tramelActions.size());
    for (int i = 0; i < a.tramelActions.size(); ++i) {
        EXPECT_EQ(a.tramelActions[i].caption, b.tramelActions[i].caption);
        EXPECT_EQ(a.tramelActions[i].autoInvoke, b.tramelActions[i].autoInvoke);
    }
    EXPECT_EQ(a.tramelLabels, b.tramelLabels);
    EXPECT_EQ(a.presence, b.presence);
    EXPECT_EQ(a.requestId, b.requestId);
    EXPECT_EQ(a.muted, b.muted);
    EXPECT_EQ(a.ignored, b.ignored);
    EXPECT_EQ(a.privacyIdSet, b.privacyIdSet);
    EXPECT_EQ(a.sessionEnded, b.sessionEnded);
    EXPECT_EQ(a.lineId, b.lineId);
}

TEST(SessionDetailsDelivery, EveryFieldCrossesAQueuedConnection)
{
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    QObject receiver;
    std::optional<SessionDetails> received;
    QObject::connect(
        hub, &WEQAUserInterfaceController::updateSession, &receiver,
        [&](const SessionDetails& details) { received = details; }, Qt::QueuedConnection);
    {
        const SessionDetails sent = Filled();
        hub->raiseUpdateSession(sent);
    }
    EXPECT_FALSE(received);
    QCoreApplication::processEvents();
    ASSERT_TRUE(received);
    ExpectSame(*received, Filled());
    WEQAUserInterfaceController::Destroy();
}

} // namespace
