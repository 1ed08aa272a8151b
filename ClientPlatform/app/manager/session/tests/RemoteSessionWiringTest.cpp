// The remote session manager and the session manager as a signaling
// manager owns them: capabilities, dialog notifications and SUBSCRIBE
// responses reach them through the signaling manager's routing.
#include "manager/session/RemoteSessionManager.h"
#include "manager/session/tests/SessionManagerFixture.h"
#include "manager/signal/SignalingManager.h"
#include "message/CallEventMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

namespace {

namespace WP = Config::Param;

CLineAppearance WiredAppearance(int32_t id, const wchar_t* owner, const wchar_t* label)
{
    CLineAppearance appearance;
    appearance.id = id;
    appearance.owner.Set(owner);
    appearance.label.Set(label);
    appearance.location.Set(id);
    return appearance;
}

class RemoteSessionWiringTest : public SessionManagerFixture {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        for (int32_t number : {WP::SipUserAccount, WP::LongFormUserId, WP::SipDomain})
            m_savedConfig.emplace_back(number, config.GetStringValue(number, L""));
        SetSessionConfigText(WP::SipUserAccount, L"2001@corp.test");
        SetSessionConfigText(WP::LongFormUserId, L"");
        SetSessionConfigText(WP::SipDomain, L"corp.test");
        Control::CBaseSession::ResetSessionIdCounter();
        BuildManager();

        Control::CSignalingManager::CSubManagers parts;
        auto signalInterface = std::make_unique<CFakeSignalInterface>();
        wiredSignal = signalInterface.get();
        parts.signalInterface = std::move(signalInterface);
        parts.sessions = std::move(manager);
        parts.features = std::make_unique<CFakeFeatureManager>(journal, "features");
        parts.presence = std::make_unique<CFakePresenceManager>(journal, "presence");
        parts.mwi = std::make_unique<CFakeMWIManager>(journal, "mwi");
        parts.profile = std::make_unique<CFakeProfileManager>(journal, "profile");
        auto remoteSessions = std::make_unique<Control::CRemoteSessionManager>(kManagerId);
        remote = remoteSessions.get();
        parts.remoteSessions = std::move(remoteSessions);
        signaling = std::make_shared<Control::CSignalingManager>(kManagerId, std::move(parts));

        Control::CSignalingManager::CInitArgs args;
        args.listener = &timers.Listener();
        args.sessions = &sessions;
        args.preservedSessions = &preserved;
        args.userName = L"2001@corp.test";
        args.proxyServer = L"127.0.0.1";
        ASSERT_TRUE(signaling->Initialize(args));
        remote->StartSubscription();
        TakeAll();
    }
    void TearDown() override
    {
        signaling.reset();
        SessionManagerFixture::TearDown();
        for (const auto& saved : m_savedConfig)
            SetSessionConfigText(saved.first, saved.second.GetString());
    }
    void Route(const Msg::CBaseMessage& message) { signaling->OnMessageReceived(Msg::MessagePtr(message.Clone())); }

    Control::CPreservedSessionList preserved;
    std::shared_ptr<Control::CSignalingManager> signaling;
    Control::CRemoteSessionManager* remote = nullptr; // owned by the signaling manager
    CFakeSignalInterface* wiredSignal = nullptr;      // owned by the signaling manager

private:
    std::vector<std::pair<int32_t, Utils::CStringW>> m_savedConfig;
};

TEST_F(RemoteSessionWiringTest, PendingBridgedCallRingsOnceTheCapabilitiesNameItsAppearance)
{
    Msg::CSignalSubscribeResponseEvent response;
    response.lineNumber = 0;
    response.responseCode = 202;
    Route(response);
    const auto activity = Posted<Msg::CSubscriptionActivityEvent>();
    ASSERT_EQ(1u, activity.size());
    EXPECT_EQ(Utils::CStringW(L"remotesession"), activity[0]->ManagerName);
    EXPECT_EQ(0, activity[0]->state);

    // The principal's call arrives before the appearances are known.
    Msg::CSignalDialogStateNotificationEvent notification;
    notification.state = L"active";
    notification.bodies.Add(
        L"<dialog-info state=\"full\" entity=\"sip:3003@corp.test\"><dialog id=\"d1\" direction=\"recipient\">"
        L"<state>early</state><local><identity>sip:3003@corp.test</identity><target uri=\"sip:3003@corp.test\">"
        L"<param pname=\"+qelto-zq-line\" pval=\"2\"/></target></local>"
        L"<remote><identity display=\"Carol\">sip:5005@corp.test</identity><target uri=\"sip:5005@10.0.0.9\"/>"
        L"</remote></dialog></dialog-info>");
    Route(notification);
    EXPECT_TRUE(Posted<Msg::CIncomingSessionEvent>().empty());
    EXPECT_EQ(1u, remote->GetPendingDialogEventCount());

    Msg::CCapabilitiesUpdatedEvent capabilities;
    capabilities.lineAppearance.Add(WiredAppearance(1, L"2001@corp.test", L"2001"));
    capabilities.lineAppearance.Add(WiredAppearance(2, L"3003@corp.test", L"3003"));
    capabilities.BridgeApprAvailable = true;
    Route(capabilities);

    const auto incoming = Posted<Msg::CIncomingSessionEvent>();
    ASSERT_EQ(1u, incoming.size());
    EXPECT_EQ(kManagerId, incoming[0]->targetId);
    EXPECT_EQ(Utils::CStringW(L"Carol"), incoming[0]->remoteUserName);
    ASSERT_TRUE(incoming[0]->lineAppearance.IsSet());
    EXPECT_EQ(2, incoming[0]->lineAppearance.Get().id);
    EXPECT_EQ(5, incoming[0]->lineAppearance.Get().state);
    EXPECT_EQ(0u, remote->GetPendingDialogEventCount());
    EXPECT_NE(nullptr, remote->GetFirstRingingRemoteSession());
}

} // namespace
