// The configuration-profile subscription: its life and the reload, status
// and restart commands of its NOTIFYs.
#include "manager/ztl/KFWProfileManager.h"

#include "testing/LogCapture.h"
#include "manager/ztl/tests/FeatureTestKit.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

namespace {

using Utils::CStringW;

// Keeps the status reports in the order they come, so a test can check both how many were made and
// the idle flag of each.
class CRecordingStatusAdaptor : public Control::IKFWProfileDataAdaptor {
public:
    struct CReport {
        CStringW address, text, status;
        bool idle;
    };
    std::vector<CReport> reports;
    void ReportStatus(const CStringW& address, const CStringW& text, const CStringW& status, bool idle) override
    {
        reports.push_back({address, text, status, idle});
    }
};

// A negative code leaves the profileCode element out. Code 0 is a real code and is written:
// "Reload" with 0 contains a profileCode of 0, while "Reboot" without a code has just the name and
// the time.
CStringW ProfileBody(const wchar_t* name, int32_t code = -1)
{
    CStringW body = L"<event><eventName>" + CStringW(name) + L"</eventName><eventTime>now</eventTime>";
    if (code >= 0)
        body += L"<profileCode>" + CStringW(code) + L"</profileCode>";
    return body + L"</event>";
}

// SetUp leaves one subscription open and remembers its line; Notify and the responses of the tests
// use that line. They call the manager's filters directly, while the manager's requests come back
// over the bus.
class KFWProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        ASSERT_EQ(0, parameters.Set(Config::Param::SipUserAccount, L"sip:2001@pbx.test"));
        // Presence is off unless a test turns it on, which keeps the list of requested data types
        // predictable.
        ASSERT_EQ(0, parameters.Set(Config::Param::EnablePresence, 0));
        ASSERT_EQ(0, parameters.Set(Config::Param::VirtualIPAddress, L"192.0.2.10"));
        // A listener of its own, as "tMSM" is: the bus sends the requests to
        // every other listener, the test's among them.
        ASSERT_TRUE(manager.Initialize(&signal, kManagerListener));
        manager.StartSubscription();
        // Checked before the entry is read, since index 0 exists only if the subscription was
        // made.
        ASSERT_EQ(1, manager.GetOutboundSubscriptionCount());
        line = manager.GetOutboundSubscriptionInfo(0)->line;
        timers.TakePosted();
    }
    void Notify(const CStringW& body, const wchar_t* state = L"active")
    {
        // An empty text adds no body at all, so the notification has zero bodies instead of one
        // empty body.
        Msg::CSignalKFWProfileUpdateEvent notification;
        notification.lineNumber = line;
        notification.state = state;
        notification.package = Control::CKFWProfileManager::kPackage;
        if (!body.IsEmpty())
            notification.bodies.Add(body);
        manager.OnNotificationFilter(notification);
    }
    template <class Message>
    std::vector<std::shared_ptr<Message>> Posted()
    {
        // Messages of other types are dropped here, not kept for a later call, so a step can ask
        // for one type only.
        std::vector<std::shared_ptr<Message>> found;
        for (const Msg::MessagePtr& message : timers.TakePosted())
            if (auto typed = std::dynamic_pointer_cast<Message>(message))
                found.push_back(typed);
        return found;
    }

    static constexpr int kManagerListener = 9999;
    // Declared first and so destroyed last: the parameters are put back after the manager is gone.
    CParameterScope parameters;
    CSteppedTimers timers{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_USER_SETTINGS};
    CFeatureSignalInterface signal;
    CRecordingStatusAdaptor adaptor;
    Control::CKFWProfileManager manager{0, &adaptor};
    int32_t line = -1;
};

// Each row sends one Reload and compares the requested types including their order. Presence adds
// AccessControlList: for code 0 between DeviceData and ContactsList, and for code 4 as the sole
// type, so code 4 without presence asks for nothing. Code 9 shows that a code without data types
// is ignored even with presence on.
TEST_F(KFWProfileManagerTest, ReloadAsksForTheDataTypesOfItsEventCode)
{
    const struct {
        int32_t code;
        int32_t presence;
        std::vector<std::wstring> types;
    } rows[] = {
        {0, 0, {L"HomeServer", L"ServerCapabilities", L"EndpointInfo", L"DeviceData", L"ContactsList"}},
        {0,
         1,
         {L"HomeServer", L"ServerCapabilities", L"EndpointInfo", L"DeviceData", L"AccessControlList", L"ContactsList"}},
        {1, 0, {L"EndpointInfo"}},
        {3, 0, {L"ProvisionedIMMessages"}},
        {4, 0, {}},
        {4, 1, {L"AccessControlList"}},
        {5, 0, {L"MaintenanceData"}},
        {9, 1, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.code << " presence " << row.presence);
        // Changed while the subscription is already open; the new value has to count for the very
        // next NOTIFY.
        ASSERT_EQ(0, parameters.Set(Config::Param::EnablePresence, row.presence));
        Notify(ProfileBody(L"Reload", row.code));
        const auto requests = Posted<Msg::CRemoteDataDownloadRequest>();
        // No types means that no request is posted, not a request with an empty list.
        if (row.types.empty()) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(1u, requests.size());
        EXPECT_TRUE(requests[0]->isReload);
        EXPECT_EQ(kManagerListener, requests[0]->senderId);
        std::vector<std::wstring> types;
        for (unsigned i = 0; i < requests[0]->type.GetCount(); ++i)
            types.emplace_back(requests[0]->type.GetAt(static_cast<int>(i))->GetString());
        EXPECT_EQ(row.types, types);
    }
}

// The same command is sent before and after a call becomes active: the first report says idle, the
// second does not. The address is the virtual IP address set in SetUp.
TEST_F(KFWProfileManagerTest, StatusReportCarriesTheCallState)
{
    Notify(ProfileBody(L"ReportStatus"));
    Msg::CCallStateActiveEvent active;
    manager.OnMessageReceived(active);
    Notify(ProfileBody(L"ReportStatus"));
    ASSERT_EQ(2u, adaptor.reports.size());
    EXPECT_EQ(CStringW(L"192.0.2.10"), adaptor.reports[0].address);
    EXPECT_TRUE(adaptor.reports[0].idle);
    EXPECT_FALSE(adaptor.reports[1].idle);
}

TEST_F(KFWProfileManagerTest, RebootAsksTheEndpointToRestart)
{
    // Created before the NOTIFY, so that the line logged while it is handled is captured.
    LogCapture log;
    Notify(ProfileBody(L"Reboot"));
    const auto shutdowns = Posted<Msg::CShutdownRequest>();
    ASSERT_EQ(1u, shutdowns.size());
    EXPECT_TRUE(shutdowns[0]->reboot && shutdowns[0]->forceLogoff && shutdowns[0]->waitUntilIdle);
    EXPECT_FALSE(shutdowns[0]->clear);
    EXPECT_EQ(100, shutdowns[0]->priority.Get());
    EXPECT_TRUE(log.Contains(".TEL RESET-503 Resetting due to command from server"));
}

// Ending has two steps. After EndSubscription the un-SUBSCRIBE is still unanswered and a NOTIFY is
// handled, giving one report. The 200 brings the registration state to 0, and the next NOTIFY
// leaves the count at one.
TEST_F(KFWProfileManagerTest, NotificationsCountWhileSubscribedOrEnding)
{
    manager.EndSubscription();
    EXPECT_EQ(std::vector<CStringW>{L"qelto-kfw-profile"}, signal.unsubscribedPackages);
    Notify(ProfileBody(L"ReportStatus"));
    EXPECT_EQ(1u, adaptor.reports.size());
    Msg::CSignalSubscribeResponseEvent response;
    response.lineNumber = line;
    response.responseCode = 200;
    manager.OnSubscriptionResponseFilter(response);
    EXPECT_EQ(0, manager.GetRegistrationState());
    Notify(ProfileBody(L"ReportStatus"));
    EXPECT_EQ(1u, adaptor.reports.size());
}

TEST_F(KFWProfileManagerTest, ResponsesAndBrokenBodies)
{
    Msg::CSignalSubscribeResponseEvent response;
    response.lineNumber = line;
    response.responseCode = 423;
    response.minExpires = 7200;
    // A 423 makes the manager take the minimum of 7200 seconds as its duration and subscribe again
    // at once, which is why the newest recorded SUBSCRIBE already carries it.
    manager.OnSubscriptionResponseFilter(response);
    EXPECT_EQ(7200, manager.GetSubscriptionDuration());
    EXPECT_EQ(7200, signal.subscribes.back().duration);

    LogCapture log;
    // The XML breaks off inside eventName, so parsing fails and the failure is logged.
    Notify(L"<event><eventName>");
    EXPECT_TRUE(log.Contains("Unable to parse the KFWProfileEvent notification"));
    Notify(CStringW());
    EXPECT_TRUE(log.Contains("empty body reported"));
    // Neither the broken nor the missing body may lead to a download request or a status report.
    EXPECT_TRUE(Posted<Msg::CRemoteDataDownloadRequest>().empty());
    EXPECT_TRUE(adaptor.reports.empty());
}

} // namespace
