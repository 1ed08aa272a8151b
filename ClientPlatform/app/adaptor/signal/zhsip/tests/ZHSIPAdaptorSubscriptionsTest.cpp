// The SIP adaptor's subscriptions, presence NOTIFYs, publications and
// messages through the running user agent, with a UDP socket on loopback
// standing in for the server and for the watcher.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "AdaptorTestConfiguration.h"
#include "SipSignalFakes.h"
#include "core/net/UDPSocket.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The transport takes signaling manager ids in order from 0.
constexpr int32_t kSubscriptionsAdaptorId = 0;
constexpr int32_t kSubscriptionsStartValue = 78;

// Whether the message holds the header line exactly.
bool HasMessageHeaderLine(const std::string& message, const std::string& line)
{
    return message.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The value of the first header of the name without the blanks before
// it; empty when there is none.
std::string MessageHeaderValue(const std::string& message, const std::string& name)
{
    const size_t at = message.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    const size_t start = message.find_first_not_of(' ', at + name.size() + 3);
    return message.substr(start, message.find("\r\n", start) - start);
}

class AdaptorSubscriptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareProcessConfiguration();
        ASSERT_GE(peer.Create("127.0.0.1", 0), 0);
        ASSERT_EQ(adaptor.Initialize(kSubscriptionsStartValue), 0);
        CSipConfigInformation& config = helper.configuration;
        config.serverList.Add(Utils::CTransportAddress(L"127.0.0.1", static_cast<uint16_t>(peer.GetLocalPort())));
        config.transportType = 0;
        config.localAddress = L"127.0.0.1";
        config.userName = L"sip:alice@127.0.0.1";
        config.userId = L"alice";
        config.password = L"secret";
        config.userAgentText = L"subscriptions-test";
        config.sigPortRangeStart = 22000;
        config.sigPortRangeEnd = 22999;
        config.registrationTimer = 3600;
        config.waitForRegistrationTimer = 5;
        config.waitForUnregistrationTimer = 5;
        LogCapture log;
        ASSERT_EQ(adaptor.Discover(), 0) << log.Text();
    }
    void TearDown() override { adaptor.Terminate(); }

    // The next datagram to the peer, empty when none comes within the time.
    std::string Next(int milliseconds = 3000)
    {
        peer.SetReceiveTimeout(milliseconds);
        char buffer[8192];
        const int length = peer.Receive(buffer, sizeof buffer);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }

    // The next datagram that is not a 100 Trying.
    std::string NextBeyondTrying()
    {
        std::string message = Next();
        while (message.rfind("SIP/2.0 100 ", 0) == 0)
            message = Next();
        return message;
    }

    // The port on which the user agent takes requests.
    int UserAgentPort()
    {
        Utils::CStringW contact;
        adaptor.GetContactAddress(contact);
        const int colon = contact.ReverseFind(L':');
        return colon < 0 ? -1 : contact.Mid(colon + 1).ToInt();
    }

    void SendToUserAgent(const std::string& message)
    {
        ASSERT_GT(peer.SendTo("127.0.0.1", UserAgentPort(), message.data(), static_cast<int>(message.size())), 0);
    }

    // An incoming SUBSCRIBE for the presence of the user from a watcher.
    void SendSubscribe(const std::string& callId)
    {
        const std::string port = std::to_string(peer.GetLocalPort());
        std::string request = "SUBSCRIBE sip:alice@127.0.0.1:" + std::to_string(UserAgentPort()) + " SIP/2.0\r\n";
        for (const std::string& line :
             {"Via: SIP/2.0/UDP 127.0.0.1:" + port + ";branch=z9hG4bK-" + callId, std::string("Max-Forwards: 70"),
              "From: <sip:bob@127.0.0.1>;tag=bob-" + callId, std::string("To: <sip:alice@127.0.0.1>"),
              "Call-ID: " + callId, std::string("CSeq: 1 SUBSCRIBE"), "Contact: <sip:bob@127.0.0.1:" + port + ">",
              std::string("Event: presence"), std::string("Accept: application/xpidf+xml"),
              std::string("Expires: 3600"), std::string("Content-Length: 0")})
            request += line + "\r\n";
        SendToUserAgent(request + "\r\n");
    }

    // The line of the next incoming subscription reported to the observer;
    // -1 when none is reported in time.
    int32_t NextIncomingSubscriptionLine()
    {
        int32_t line = -1;
        TestThreads::WaitUntil([&] {
            for (const auto& event : observer.Events()) {
                const auto* subscribe = dynamic_cast<const Msg::CSignalRemoteSubscribeEvent*>(event.get());
                if (subscribe != nullptr &&
                    std::find(taken.begin(), taken.end(), subscribe->lineNumber) == taken.end()) {
                    line = subscribe->lineNumber;
                    taken.push_back(line);
                    return true;
                }
            }
            return false;
        });
        return line;
    }

    // Answers a request with 200 OK.
    void AnswerOk(const std::string& request)
    {
        std::string answer = "SIP/2.0 200 OK\r\n";
        for (const char* name : {"Via", "From", "To", "Call-ID", "CSeq"})
            answer += std::string(name) + ": " + MessageHeaderValue(request, name) + "\r\n";
        SendToUserAgent(answer + "Content-Length: 0\r\n\r\n");
    }

    Utils::CUDPSocket peer;
    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    CZHSIPAdaptor adaptor{&observer, &helper, kSubscriptionsAdaptorId};
    // Lines of the incoming subscriptions seen so far.
    std::vector<int32_t> taken;
};

TEST_F(AdaptorSubscriptions, NewPresenceSubscriptionReservesALineAndAcceptsThePresenceTypes)
{
    int32_t line = 0;
    LogCapture log;
    ASSERT_EQ(adaptor.StartSubscription(L"bob", L"presence", 1800, line, L"", L"", L""), 0) << log.Text();
    EXPECT_GT(line, 0) << "the reserved line comes back";
    EXPECT_TRUE(log.Contains("StartSubscription: Reserved session id= "));
    const std::string request = Next();
    ASSERT_EQ(request.rfind("SUBSCRIBE sip:bob@127.0.0.1", 0), 0u) << request;
    EXPECT_TRUE(HasMessageHeaderLine(request, "Event: presence")) << request;
    EXPECT_TRUE(HasMessageHeaderLine(request, "Expires: 1800")) << request;
    EXPECT_EQ(MessageHeaderValue(request, "Accept"),
              "multipart/related, application/rlmi+xml, application/pidf+xml, application/xpidf+xml");
}

TEST_F(AdaptorSubscriptions, UnsubscriptionAcceptsOnlyXpidfAndAsksForNoTime)
{
    const int32_t line = adaptor.StartSession(false);
    ASSERT_GT(line, 0);
    ASSERT_EQ(adaptor.StartUnsubscription(L"sip:bob@127.0.0.1", L"dialog", line), 0);
    const std::string request = Next();
    ASSERT_EQ(request.rfind("SUBSCRIBE sip:bob@127.0.0.1", 0), 0u) << request;
    EXPECT_TRUE(HasMessageHeaderLine(request, "Event: dialog")) << request;
    EXPECT_TRUE(HasMessageHeaderLine(request, "Expires: 0")) << request;
    EXPECT_EQ(MessageHeaderValue(request, "Accept"), "application/xpidf+xml");
}

TEST_F(AdaptorSubscriptions, UnsubscriptionWithTheLinkDownReports64)
{
    const int32_t line = adaptor.StartSession(false);
    ASSERT_GT(line, 0);
    Msg::CSignalFastResponseEvent timeout;
    timeout.targetId = kSubscriptionsAdaptorId;
    adaptor.ProcessFastResponseEvent(timeout);
    ASSERT_TRUE(adaptor.IsNetworkErrorDetected());

    LogCapture log;
    EXPECT_EQ(adaptor.StartUnsubscription(L"sip:bob@127.0.0.1", L"presence", line), 64);
    EXPECT_TRUE(log.Contains("StartUnsubscription: LineSubscribe() to sip:bob@127.0.0.1 for event package presence "
                             "failed.  Error: "))
        << log.Text();
    EXPECT_TRUE(Next(300).empty());
}

// Requests of a watcher reach the user agent through the transport.
class AdaptorWatchers : public AdaptorSubscriptions {};

TEST_F(AdaptorWatchers, IncomingSubscriptionIsAcceptedAndNotified)
{
    struct SRow {
        const char* callId;
        bool authorizationPending;
        const char* status;
    };
    const SRow rows[] = {{"watch-pending", true, "SIP/2.0 202 "}, {"watch-active", false, "SIP/2.0 200 "}};
    int32_t lastLine = -1;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.callId);
        SendSubscribe(row.callId);
        const int32_t line = NextIncomingSubscriptionLine();
        ASSERT_GE(line, 0);
        ASSERT_EQ(adaptor.AcceptSubscriptionPending(line, 3600, row.authorizationPending), 0);
        const std::string answer = NextBeyondTrying();
        EXPECT_EQ(answer.rfind(row.status, 0), 0u) << answer;
        EXPECT_EQ(MessageHeaderValue(answer, "Call-ID"), row.callId);
        lastLine = line;
    }

    // A state out of range sends nothing.
    EXPECT_EQ(adaptor.SendPresenceNotification(lastLine, 3, L"alice@127.0.0.1", L"bob@127.0.0.1", 0), 1);
    EXPECT_TRUE(Next(300).empty());

    ASSERT_EQ(adaptor.SendPresenceNotification(lastLine, 0, L"alice@127.0.0.1", L"bob@127.0.0.1", 0), 0);
    const std::string notify = Next();
    ASSERT_EQ(notify.rfind("NOTIFY ", 0), 0u) << notify;
    EXPECT_EQ(MessageHeaderValue(notify, "Subscription-State").rfind("active", 0), 0u) << notify;
    EXPECT_EQ(MessageHeaderValue(notify, "Content-Type"), "application/xpidf+xml");
    EXPECT_NE(notify.find("<address uri=\"sip:alice@127.0.0.1;user=ip\" priority=\"0.800000\">"), std::string::npos)
        << notify;
    EXPECT_NE(notify.find("<msnsubstatus substatus=\"online\"/>"), std::string::npos) << notify;
    {
        // The answer is taken in before the next NOTIFY is sent.
        LogCapture log;
        AnswerOk(notify);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("received responseCode of <200>"); }));
    }

    ASSERT_EQ(adaptor.CancelPresenceSubscription(lastLine), 0);
    std::string terminated = Next();
    while (HasMessageHeaderLine(terminated, "Subscription-State: active"))
        terminated = Next(); // a retransmission of the first NOTIFY
    ASSERT_EQ(terminated.rfind("NOTIFY ", 0), 0u) << terminated;
    EXPECT_EQ(MessageHeaderValue(terminated, "Subscription-State"), "terminated;reason=timeout");
    EXPECT_EQ(MessageHeaderValue(terminated, "Content-Length"), "0");
}

TEST_F(AdaptorWatchers, IncomingSubscriptionIsRefused)
{
    SendSubscribe("watch-denied");
    const int32_t line = NextIncomingSubscriptionLine();
    ASSERT_GE(line, 0);
    ASSERT_EQ(adaptor.DenySubscription(line), 0);
    const std::string answer = NextBeyondTrying();
    EXPECT_EQ(answer.rfind("SIP/2.0 403 Forbidden\r\n", 0), 0u) << answer;
}

TEST_F(AdaptorSubscriptions, MessagesAndPublications)
{
    const int32_t messageLine = adaptor.StartSession(false);
    ASSERT_GT(messageLine, 0);
    ASSERT_EQ(adaptor.SendMsg(L"<control/>", L"bob@127.0.0.1", messageLine, true, false), 0);
    const std::string message = Next();
    ASSERT_EQ(message.rfind("MESSAGE sip:bob@127.0.0.1", 0), 0u) << message;
    EXPECT_EQ(MessageHeaderValue(message, "Content-Type"), "application/qelto-vyrn-control+xml");
    EXPECT_NE(message.find("\r\n\r\n<control/>"), std::string::npos) << message;

    // A body in another charset than UTF-8 is not sent.
    int32_t publishLine = -1;
    ASSERT_EQ(adaptor.SendPublish(L"alice", L"presence", 3600, L"application/pidf+xml;charset=iso-8859-1",
                                  L"<presence/>", publishLine, 0),
              0);
    EXPECT_GT(publishLine, 0);
    const std::string publish = Next();
    ASSERT_EQ(publish.rfind("PUBLISH sip:alice@127.0.0.1", 0), 0u) << publish;
    EXPECT_EQ(MessageHeaderValue(publish, "Content-Length"), "0") << publish;
    EXPECT_EQ(publish.find("<presence/>"), std::string::npos) << publish;
}

// The scheme put in front of a subscription target without one, as the
// refused request's log line names the target.
TEST(AdaptorSubscribePrefix, FollowsEncryptionTransportAndSubscribeSecurity)
{
    PrepareProcessConfiguration();
    Config::CConfigurationManager* configuration = Config::CConfigurationManager::GetInstance();
    struct SRow {
        const char* name;
        bool srtp;
        bool tls;
        const wchar_t* security;
        const wchar_t* proxyVersion;
        const char* prefix;
    };
    const SRow rows[] = {
        {"no SRTP", false, true, L"1", L"", "sip:"},
        {"not TLS", true, false, L"1", L"", "sip:"},
        {"secure", true, true, L"1", L"", "sips:"},
        {"proxy version 4.0", true, true, L"2", L"4.0", "sip:"},
        {"other proxy version", true, true, L"2", L"5.1", "sips:"},
        {"unsecured", true, true, L"0", L"", "sip:"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(configuration->SetParameter(Config::Param::EnableSRTP, row.srtp ? L"1" : L"0", true, true), 0);
        ASSERT_EQ(configuration->SetParameter(Config::Param::MediaEncryptionParameters, L"1", true, true), 0);
        ASSERT_EQ(configuration->SetParameter(Config::Param::SubscribeSecurity, row.security, true, true), 0);
        ASSERT_EQ(configuration->SetParameter(Config::Param::ProxyServiceVersion, row.proxyVersion, true, true), 0);
        CFakeSignalObserver observer;
        CFakeSignalHelper helper;
        CZHSIPAdaptor adaptor(&observer, &helper, kSubscriptionsAdaptorId + 1);
        adaptor.GetUserRecord()->sipPrefix = L"sip:";
        adaptor.GetUserRecord()->transportCode = row.tls ? 2 : 0;

        LogCapture log;
        EXPECT_EQ(adaptor.StartUnsubscription(L"bob@example.com", L"dialog", 1), 1);
        EXPECT_TRUE(log.Contains(std::string("SIP Prefix for Subscribe message = ") + row.prefix + " "));
        EXPECT_TRUE(log.Contains(std::string("LineSubscribe() to ") + row.prefix + "bob@example.com for event"))
            << log.Text();
    }
    for (const int32_t number : {Config::Param::EnableSRTP, Config::Param::MediaEncryptionParameters,
                                 Config::Param::SubscribeSecurity, Config::Param::ProxyServiceVersion})
        configuration->RestoreDefaultParameterValue(number);
}

} // namespace
