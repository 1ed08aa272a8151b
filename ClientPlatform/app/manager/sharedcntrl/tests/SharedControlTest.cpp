#include "SharedControlFixture.h"

#include "adaptor/signal/zhsip/SharedControlSubIdTable.h"
#include "testing/WaitUntil.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"

#include <future>
#include <thread>

using Control::CSharedControlManager;
using Control::CSharedControlSession;

namespace {

class SharedControlTest : public sctest::SharedControlFixture {
protected:
    std::vector<int> ConnectionStates()
    {
        std::vector<int> states;
        for (const Msg::MessagePtr& message : Posted(Msg::eMSG_SC_CONNECTION_STATE_EVENT))
            states.push_back(static_cast<const Msg::CSCConnectionStateEvent&>(*message).state);
        return states;
    }
};

TEST_F(SharedControlTest, ControllerOpensTheDialogRegistersAndStartsTheHeartbeat)
{
    Make(true);
    Manager().ActivateSCManager();
    CSharedControlSession* session = Session();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(m_sleeper.waits, std::vector<int32_t>{1000});
    ASSERT_EQ(Signal().invites, std::vector<std::wstring>{L"sip:1000@example.test;qelto-shared-control"});
    EXPECT_EQ(session->GetState(), CSharedControlSession::STATE_CONNECTING);
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::SC_INVITE_MESSAGE_TIMER));

    LineEvent<Msg::CSignalSCRemoteConnectEvent>(session->GetLineId());
    EXPECT_TRUE(Signal().LastInfoIs(L"RegisterApplicationRequest"));
    EXPECT_NE(Signal().infos.back().find(L"<applicationName>SharedControl</applicationName>"), std::wstring::npos);
    EXPECT_FALSE(Manager().IsTimerRunning(CSharedControlManager::SC_INVITE_MESSAGE_TIMER));
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::SC_MESSAGE_TIMER));
    LineEvent<Msg::CSignalSCRemoteConnectAckEvent>(session->GetLineId());
    EXPECT_EQ(session->GetState(), CSharedControlSession::STATE_CONNECTED);
    InfoResponse(200);
    EXPECT_FALSE(Manager().IsTimerRunning(CSharedControlManager::SC_MESSAGE_TIMER));

    Msg::CRegisterApplicationResponse response;
    response.clientId = 7;
    RemoteInfo(response);
    EXPECT_EQ(session->GetState(), CSharedControlSession::STATE_ACTIVE);
    EXPECT_EQ(Manager().GetState(), CSharedControlManager::STATE_ACTIVE);
    EXPECT_EQ(Manager().GetNextClientId(), 7);
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_TIMER));
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_REQUEST_TIMER));
    // The endpoint information goes first; the download waits for its answer.
    EXPECT_TRUE(Signal().LastInfoIs(L"GetEndpointInfoRequest"));
    InfoResponse(200);
    EXPECT_TRUE(Signal().LastInfoIs(L"RemoteDataDownloadRequest"));
    EXPECT_NE(Signal().infos.back().find(L"ContactsList"), std::wstring::npos);
}

TEST_F(SharedControlTest, TheInviteCarriesTheSubscriptionIdOfItsAddress)
{
    CSharedControlSubIdTable::GetInstance().UpdateFromBody(L"<uri>sip:desk77@host.test:5060;subid_ipcs=42</uri>");
    m_signaling.remoteUri = L"sip:desk77@host.test:5060";
    Make(true);
    Manager().ActivateSCManager();
    ASSERT_EQ(Signal().invites.size(), 1u);
    EXPECT_EQ(Signal().invites[0], L"sip:desk77@host.test:5060;qelto-shared-control;subid_ipcs=42");
}

TEST_F(SharedControlTest, WithoutSignalingOrRegistrationNoSessionIsCreated)
{
    Make(true);
    m_signaling.registered = false;
    Manager().ActivateSCManager();
    m_signaling.present = false;
    Manager().ActivateSCManager();
    EXPECT_FALSE(Manager().HasSessions());
    EXPECT_TRUE(Signal().invites.empty());
}

TEST_F(SharedControlTest, OneInfoIsOutstandingAtATime)
{
    ActivateController();
    const size_t before = Signal().infos.size();
    Msg::CEndSessionRequest first;
    first.clientId = 3;
    Msg::CEndSessionRequest second;
    second.clientId = 4;
    Deliver(first);
    Deliver(second);
    ASSERT_EQ(Signal().infos.size(), before + 1);
    EXPECT_EQ(Session()->GetQueueSize(), 2u);
    InfoResponse(200);
    ASSERT_EQ(Signal().infos.size(), before + 2);
    EXPECT_NE(Signal().infos.back().find(L"<clientId>4</clientId>"), std::wstring::npos);
    InfoResponse(200);
    EXPECT_EQ(Session()->GetQueueSize(), 0u);
}

TEST_F(SharedControlTest, AMakeCallWithoutClientIdTakesTheNextClientId)
{
    ActivateController();
    for (unsigned clientId : {0u, 9u}) {
        SCOPED_TRACE(clientId);
        Msg::CCreateSessionRequest request;
        request.clientId = clientId;
        request.remoteAddress = L"2000";
        Deliver(request);
        ASSERT_TRUE(Signal().LastInfoIs(L"CreateSessionRequest"));
        const std::wstring expected = L"<clientId>" + std::to_wstring(clientId == 0 ? 7 : clientId) + L"</clientId>";
        EXPECT_NE(Signal().infos.back().find(expected), std::wstring::npos);
        EXPECT_EQ(Manager().GetNextClientId(), 7);
        InfoResponse(200);
    }
}

TEST_F(SharedControlTest, ADialogGoneAnswerReportsTheLinkUpAndDialsAgain)
{
    ActivateController();
    const int32_t oldLine = Session()->GetLineId();
    Msg::CEndSessionRequest request;
    Deliver(request);
    Expire(CSharedControlManager::SC_MESSAGE_TIMER);
    Deliver(request);
    ASSERT_TRUE(Session()->IsAwaitingResponse());
    InfoResponse(481);
    EXPECT_EQ(ConnectionStates(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_TIMER));
    EXPECT_EQ(Signal().endedLines, std::vector<int32_t>{oldLine});
    ASSERT_EQ(Signal().invites.size(), 2u);
    EXPECT_NE(Session()->GetLineId(), oldLine);
    EXPECT_EQ(Session()->GetState(), CSharedControlSession::STATE_CONNECTING);
    EXPECT_EQ(Session()->GetQueueSize(), 0u);
}

TEST_F(SharedControlTest, AMissingInfoAnswerFailsTheQueuedRequestsAndReportsTheLinkLostOnce)
{
    ActivateController();
    Msg::CCreateSessionRequest call;
    call.clientId = 3;
    call.requestId = 11;
    Msg::CEndSessionRequest end;
    end.clientId = 3;
    end.requestId = 12;
    Msg::CHoldSessionRequest hold; // no failure answer for this kind
    hold.requestId = 13;
    Deliver(call);
    Deliver(end);
    Deliver(hold);
    Expire(CSharedControlManager::SC_MESSAGE_TIMER);
    EXPECT_EQ(Session()->GetQueueSize(), 0u);
    EXPECT_FALSE(Session()->IsAwaitingResponse());
    const auto created = Posted(Msg::eMSG_CREATE_SESSION_RESPONSE);
    const auto ended = Posted(Msg::eMSG_END_SESSION_RESPONSE);
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    const auto& failed = static_cast<const Msg::CBaseResponse&>(*created[0]);
    EXPECT_EQ(failed.statusCode, 1u);
    EXPECT_EQ(failed.reason, L"failed");
    EXPECT_EQ(failed.requestId, 11u);
    EXPECT_EQ(failed.clientId, 3u);
    EXPECT_TRUE(Posted(Msg::eMSG_HOLD_SESSION_RESPONSE).empty());
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_TIMER));

    // A second silence keeps the state already posted; a 200 restores the link.
    Expire(CSharedControlManager::SC_MESSAGE_TIMER);
    Deliver(call);
    InfoResponse(200);
    EXPECT_EQ(ConnectionStates(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_TIMER));
}

TEST_F(SharedControlTest, AnUnforeseenInfoAnswerDoesNotStallTheQueue)
{
    ActivateController();
    Msg::CEndSessionRequest first;
    first.requestId = 21;
    Msg::CEndSessionRequest second;
    second.requestId = 22;
    Deliver(first);
    Deliver(second);
    InfoResponse(486, L"Busy Here");
    EXPECT_EQ(Posted(Msg::eMSG_END_SESSION_RESPONSE).size(), 2u);
    EXPECT_EQ(ConnectionStates(), std::vector<int>{0});
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_TIMER));
    EXPECT_FALSE(Session()->IsAwaitingResponse());
    const size_t before = Signal().infos.size();
    Deliver(first);
    EXPECT_EQ(Signal().infos.size(), before + 1);
}

TEST_F(SharedControlTest, HeartbeatSilenceDuringARegistrationChangeWaitsForTheDeviceCheck)
{
    ActivateController();
    Msg::CRegistrationStateChangeEvent change;
    change.state = 3;
    Deliver(change);
    ASSERT_TRUE(Manager().IsTimerRunning(CSharedControlManager::REG_EVENT_RESET_TIMER));
    InfoResponse(500, L"Server Internal Error: Destination Unreachable");
    Expire(CSharedControlManager::HEARTBEAT_TIMER);
    EXPECT_TRUE(Posted(Msg::eMSG_LOGIN_STATUS_EVENT).empty());
    EXPECT_EQ(ConnectionStates(), std::vector<int>{0});
    EXPECT_TRUE(Manager().HasSessions());

    Expire(CSharedControlManager::REG_EVENT_RESET_TIMER);
    EXPECT_FALSE(Manager().IsTimerRunning(CSharedControlManager::REG_EVENT_RESET_TIMER));
    EXPECT_EQ(Posted(Msg::eMSG_SC_DEVICE_CHANGED_IP_EVENT).size(), 1u);
}

TEST_F(SharedControlTest, HeartbeatSilenceForcesALogOff)
{
    ActivateController();
    Expire(CSharedControlManager::HEARTBEAT_REQUEST_TIMER);
    EXPECT_TRUE(Signal().LastInfoIs(L"GetEndpointInfoRequest"));
    Expire(CSharedControlManager::HEARTBEAT_TIMER);
    EXPECT_EQ(ConnectionStates(), std::vector<int>{2});
    const auto statuses = Posted(Msg::eMSG_LOGIN_STATUS_EVENT);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(static_cast<const Msg::CLoginStatusEvent&>(*statuses[0]).statusCode, 403);
    // The manager hears its own forced log-off on its listener and ends the link.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !Manager().HasSessions(); }));
    EXPECT_TRUE(
        TestThreads::WaitUntil([&] { return Manager().GetState() == CSharedControlManager::STATE_INITIALIZED; }));
}

TEST_F(SharedControlTest, TheThirdFailedInviteForcesALogOff)
{
    Make(true);
    Manager().ActivateSCManager();
    for (int32_t code : {408, 503}) {
        Msg::CSignalSCRemoteErrorEvent error;
        error.lineNumber = Session()->GetLineId();
        error.responseCode = code;
        Deliver(error);
    }
    EXPECT_EQ(Signal().invites.size(), 3u);
    EXPECT_TRUE(Posted(Msg::eMSG_LOGIN_STATUS_EVENT).empty());
    Msg::CSignalSCRemoteErrorEvent busy; // not a retried code
    busy.lineNumber = Session()->GetLineId();
    busy.responseCode = 486;
    Deliver(busy);
    Msg::CSignalSCRemoteErrorEvent third;
    third.lineNumber = Session()->GetLineId();
    third.responseCode = 500;
    Deliver(third);
    EXPECT_EQ(Signal().invites.size(), 3u);
    EXPECT_EQ(Posted(Msg::eMSG_LOGIN_STATUS_EVENT).size(), 1u);
}

TEST_F(SharedControlTest, LoginRequestsWaitForTheLinkAndOthersAreDropped)
{
    Make(true);
    Manager().ActivateSCManager();
    ASSERT_EQ(Manager().GetState(), CSharedControlManager::STATE_INITIALIZED);
    Msg::CCallSessionInfoListRequest list;
    list.requestId = 1;
    Msg::CEndSessionRequest end;
    Deliver(list);
    Deliver(end);
    EXPECT_EQ(Manager().GetLoginQueueSize(), 1u);

    LineEvent<Msg::CSignalSCRemoteConnectEvent>(Session()->GetLineId());
    InfoResponse(200);
    Msg::CRegisterApplicationResponse response;
    response.clientId = 7;
    RemoteInfo(response);
    EXPECT_EQ(Manager().GetLoginQueueSize(), 0u);
    std::vector<std::wstring> sent;
    for (int guard = 0; guard < 10 && Session()->IsAwaitingResponse(); ++guard) {
        sent.push_back(Signal().infos.back());
        InfoResponse(200);
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find(L"<GetEndpointInfoRequest"), std::wstring::npos);
    EXPECT_NE(sent[1].find(L"<CallSessionInfoListRequest"), std::wstring::npos);
    EXPECT_NE(sent[2].find(L"<RemoteDataDownloadRequest"), std::wstring::npos);
}

TEST_F(SharedControlTest, RequestsDuringCleanUpAreRefusedAsNotRegistered)
{
    ActivateController();
    Manager().EndAllSessions(true);
    // A failed registration leaves the manager cleaning up.
    m_signaling.signal.sendResult = 1;
    Manager().ActivateSCManager();
    LineEvent<Msg::CSignalSCRemoteConnectEvent>(Session()->GetLineId());
    ASSERT_EQ(Manager().GetState(), CSharedControlManager::STATE_CLEANUP);
    Msg::CEndSessionRequest request;
    request.requestId = 31;
    Deliver(request);
    const auto answers = Posted(Msg::eMSG_END_SESSION_RESPONSE);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(static_cast<const Msg::CBaseResponse&>(*answers[0]).statusCode, 19u);
    EXPECT_EQ(static_cast<const Msg::CBaseResponse&>(*answers[0]).requestId, 31u);
}

TEST_F(SharedControlTest, LosingTheSignalingHoldsTheLinkAndRegainingItDialsAgain)
{
    ActivateController();
    Manager().OnSignalingAvailable(false);
    EXPECT_EQ(Manager().GetState(), CSharedControlManager::STATE_HELD);
    EXPECT_EQ(Session()->GetState(), CSharedControlSession::STATE_DISCONNECTED);
    EXPECT_FALSE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_REQUEST_TIMER));
    EXPECT_TRUE(Manager().IsTimerRunning(CSharedControlManager::HEARTBEAT_TIMER));
    Manager().OnSignalingAvailable(true);
    EXPECT_EQ(Manager().GetState(), CSharedControlManager::STATE_ACTIVATING);
    EXPECT_EQ(Signal().invites.size(), 2u);
    LineEvent<Msg::CSignalSCRemoteConnectEvent>(Session()->GetLineId());
    InfoResponse(200);
    Msg::CRegisterApplicationResponse response;
    response.clientId = 8;
    RemoteInfo(response);
    EXPECT_EQ(ConnectionStates(), (std::vector<int>{0, 1}));
}

TEST_F(SharedControlTest, TheRemoteDisconnectEndsTheSessionAndIsReported)
{
    ActivateController();
    LineEvent<Msg::CSignalSCRemoteDisconnectEvent>(Session()->GetLineId());
    EXPECT_FALSE(Manager().HasSessions());
    EXPECT_EQ(ConnectionStates(), std::vector<int>{3});
}

TEST_F(SharedControlTest, TheSessionListIsFreeDuringThePauseBeforeTheInvite)
{
    int pauses = 0;
    int pausesWithTheLockFree = 0;
    m_sleeper.during = [&] {
        ++pauses;
        auto other = std::async(std::launch::async, [&] { return Manager().HasSessions(); });
        if (other.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            ++pausesWithTheLockFree;
    };
    // A new session, then the same session started again after the link was held.
    ActivateController();
    Manager().OnSignalingAvailable(false);
    Manager().OnSignalingAvailable(true);
    EXPECT_EQ(Signal().invites.size(), 2u);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(pausesWithTheLockFree, 2);
}

} // namespace
