// The conference-event subscription through the real core on loopback (see
// manager/session/tests/SessionLoopbackFixture.h): alice registered with
// kamailio, a server conference of the test's in her session list holding
// the subscription, and sipp as the conference server's RFC 4575 notifier
// (the kit's sipp_conference_*.xml) behind kamailio. The SUBSCRIBE, the
// NOTIFYs and their answers cross the user agent, the SIP adaptor and the
// session manager, which hands the subscription its line's events.
#include "manager/conference/ConferenceSubscriptionManager.h"
#include "manager/conference/tests/ConferenceLoopbackFixture.h"
#include "manager/conference/tests/RecordingSubscriptionObserver.h"

#include "testing/RequirePeer.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Control::CConferenceSubscriptionManager;
using LoopReports = std::vector<std::string>;

constexpr int kNotifierLimitMs = 60000;

// A server conference reduced to its subscription: it owns the line the
// subscription reserved and takes that line's events.
class CSubscribedConference : public Control::CConferenceSessionBase {
public:
    CSubscribedConference(Control::ISessionHelper* helper, int listenerId,
                          Control::IConferenceSubscriptionObserver* observer)
        : CConferenceSessionBase(nullptr, nullptr, helper),
          m_subscription(GetSignalInterface(), GetConferenceId(), Utils::CArray<CUserIdentity>(),
                         CConferenceSubscriptionManager::NAMING_KW, listenerId)
    {
        m_subscription.SetObserver(observer);
    }
    bool HasLine(int32_t line) const override
    {
        return line > 0 && line == m_subscription.GetSubscriptionSessionId();
    }
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override
    {
        m_subscription.OnConferenceSubscriptionEvent(event);
    }
    CConferenceSubscriptionManager& Subscription() { return m_subscription; }

private:
    CConferenceSubscriptionManager m_subscription;
};

class ConferenceSubscriptionLoopback : public ConferenceLoopbackFixture<CSubscribedConference> {
protected:
    // sipp running the kit's scenario for `subscriptions` SUBSCRIBEs.
    bool StartNotifier(const std::string& scenario, int subscriptions, std::string& error)
    {
        return StartServer(scenario, {"-m", std::to_string(subscriptions)}, error);
    }

    // The conference in alice's session list, subscribed at the notifier.
    void Subscribe()
    {
        CConferenceResource resource;
        resource.moderatorConferenceURI = (L"sip:conf42@127.0.0.1:" + std::to_wstring(m_sipp.Port())).c_str();
        resource.audioID.Set(L"1");
        const int32_t started = OpenConference(
            [&] {
                return new CSubscribedConference(m_sessionManager, m_master.Listener().GetListenerId(), &m_observer);
            },
            [&](CSubscribedConference& conference) {
                return conference.Subscription().StartSubscription(resource, L"alice") ? 1 : 0;
            });
        ASSERT_TRUE(started);
    }
    bool AwaitReport(const std::string& report, size_t count = 1)
    {
        return TestThreads::WaitUntil([&] { return m_observer.Count(report) >= count; }, kLoopLimit);
    }
    int32_t SubscriptionState()
    {
        return m_master.Run([&](CSignalingManager&) { return m_conference->Subscription().GetState(); });
    }
    // The Call-IDs of the SUBSCRIBEs sipp received.
    std::set<std::string> SubscribeDialogs() const
    {
        std::set<std::string> dialogs;
        for (const TextPattern::Found& request :
             TextPattern::All(m_sipp.Messages(), "SUBSCRIBE sip:[^\\n]*\\n(?:[^\\n]+\\n)*?Call-ID: *([^\\r\\n]+)",
                              TextPattern::Case::Ignored))
            dialogs.insert(request[1]);
        return dialogs;
    }

    CRecordingSubscriptionObserver m_observer;
};

// Full documents rebuild the list, partial ones change it; a document
// without a state is partial; empty and unreadable bodies change nothing.
// The conference's end unsubscribes (sipp checks Expires: 0).
TEST_F(ConferenceSubscriptionLoopback, NotificationsBuildTheParticipantListThroughTheCore)
{
    LogCapture log;
    std::string error;
    if (!StartNotifier("sipp_conference_notifier.xml", 1, error))
        QELTO_PEER_MISSING() << error;
    Subscribe();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("Unable to parse conference notification."); },
                                       kLoopLimit))
        << SessionLogTail();
    EXPECT_TRUE(log.Contains("Notification with active subscription state and empty body reported.") ||
                log.Contains("OnConferenceNotificationEvent: No attachments available."));
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_ACTIVE, SubscriptionState());
    const LoopReports expected = {
        "entity sip:conf42@conf.test",
        // full: alice and carol, then alice and bob
        "entered [alice,carol]", "listed alice,carol",
        "exited [alice,carol]", "entered [alice,bob]", "listed alice,bob",
        // partial: dave pending adds nobody, alerting adds him
        "listed alice,bob",
        "entered dave", "listed alice,bob,dave",
        // bob disconnected, dave deleted
        "exited bob", "listed alice,dave",
        "exited dave", "listed alice",
        // no state attribute: partial
        "entered erin", "listed alice,erin",
    };
    EXPECT_EQ(expected, m_observer.Reports());

    EndConference();
    EXPECT_EQ(0, m_sipp.Wait(kNotifierLimitMs)) << "the un-SUBSCRIBE and the final NOTIFY";
}

TEST_F(ConferenceSubscriptionLoopback, ARefusedSubscriptionIsReportedOnceAndNotRetried)
{
    std::string error;
    if (!StartNotifier("sipp_conference_refuser.xml", 1, error))
        QELTO_PEER_MISSING() << error;
    Subscribe();
    ASSERT_TRUE(AwaitReport("failed")) << SessionLogTail();
    EXPECT_EQ(0, m_sipp.Wait(kNotifierLimitMs));
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_IDLE, SubscriptionState());
    EXPECT_EQ(LoopReports{"failed"}, m_observer.Reports());
    EXPECT_EQ(1u, SubscribeDialogs().size());
}

// Every subscription ends at once: nine new ones, a second apart, then the
// tenth end gives up.
TEST_F(ConferenceSubscriptionLoopback, TenEndsInARowGiveUpAfterNineNewSubscriptions)
{
    LogCapture log;
    std::string error;
    if (!StartNotifier("sipp_conference_terminator.xml", 10, error))
        QELTO_PEER_MISSING() << error;
    Subscribe();
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_observer.Count("failed") >= 1; }, kLoopLimit * 2))
        << SessionLogTail();
    EXPECT_EQ(0, m_sipp.Wait(kNotifierLimitMs)) << "ten subscriptions, each ended";
    EXPECT_TRUE(log.Contains("Maximum number of subscription attempts has been reached."));
    EXPECT_EQ(10u, SubscribeDialogs().size());
    EXPECT_EQ(LoopReports{"failed"}, m_observer.Reports());
    EXPECT_EQ(CConferenceSubscriptionManager::STATE_IDLE, SubscriptionState());
}

} // namespace
