// The SIP adaptor bringing the user agent up and registering, on loopback:
// Initialize and Terminate, Discover over UDP and TCP, and the REGISTER
// requests as a UDP or TCP socket standing in for the server receives them,
// and a call sent to the registered contact.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "AdaptorTestConfiguration.h"
#include "SipSignalFakes.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/TCPSocket.h"
#include "core/net/UDPSocket.h"
#include "manager/config/ConfigurationManager.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The transport takes signaling manager ids in order from 0.
constexpr int32_t kDiscoveryAdaptorId = 0;
constexpr int32_t kTransportStartValue = 77;

// Occurrences of a text in a log.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(AdaptorLifecycle, InitializeNeedsObserverAndHelper)
{
    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    LogCapture log;
    CZHSIPAdaptor withoutHelper(&observer, nullptr, kDiscoveryAdaptorId);
    EXPECT_EQ(withoutHelper.Initialize(kTransportStartValue), 1);
    CZHSIPAdaptor withoutObserver(nullptr, &helper, kDiscoveryAdaptorId);
    EXPECT_EQ(withoutObserver.Initialize(kTransportStartValue), 1);
    EXPECT_FALSE(log.Contains("Initialize: Starting Event Listener.")) << "nothing is started";
    EXPECT_EQ(withoutHelper.Terminate(), 0);
    EXPECT_TRUE(log.Contains("Was already terminated."));
}

TEST(AdaptorLifecycle, TerminateTwiceOnlyLogsTheSecondTime)
{
    PrepareProcessConfiguration();
    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    CZHSIPAdaptor adaptor(&observer, &helper, kDiscoveryAdaptorId);
    ASSERT_EQ(adaptor.Initialize(kTransportStartValue), 0);
    EXPECT_FALSE(adaptor.GetSignalObserver() == nullptr);
    {
        LogCapture log;
        EXPECT_EQ(adaptor.Terminate(), 0);
        EXPECT_TRUE(log.Contains("Terminate has been completed."));
    }
    EXPECT_EQ(adaptor.GetSignalObserver(), nullptr) << "no event is posted after Terminate";
    LogCapture log;
    EXPECT_EQ(adaptor.Terminate(), 0);
    EXPECT_TRUE(log.Contains("Was already terminated."));
    EXPECT_FALSE(log.Contains("Terminate has been completed."));
}

class AdaptorDiscovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareProcessConfiguration();
        ASSERT_EQ(adaptor.Initialize(kTransportStartValue), 0);
    }
    void TearDown() override { adaptor.Terminate(); }

    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    CZHSIPAdaptor adaptor{&observer, &helper, kDiscoveryAdaptorId};
};

TEST_F(AdaptorDiscovery, FailsWithoutConfigurationOrServer)
{
    LogCapture log;
    helper.available = false;
    EXPECT_EQ(adaptor.Discover(), 1);
    EXPECT_FALSE(log.Contains("Initializing UAS network resources")) << "no UAS service is started";

    helper.available = true;
    helper.configuration = LoopbackConfiguration(5060, 0);
    helper.configuration.serverList.DeleteAll();
    EXPECT_EQ(adaptor.Discover(), 8);
    EXPECT_TRUE(log.Contains("Unable to find next available server."));
    EXPECT_FALSE(log.Contains("Initializing UAS network resources"));
}

// A TCP socket as the server: the adaptor connects to it, and the line
// manager starts once the socket-connected message arrives.
class AdaptorOverTcp : public AdaptorDiscovery {
protected:
    void SetUp() override
    {
        AdaptorDiscovery::SetUp();
        server.SetServerSocket(true);
        ASSERT_GE(server.Create("127.0.0.1", 0), 0);
        helper.configuration = LoopbackConfiguration(server.GetLocalPort(), 1);
    }

    // Discover, then the socket messages, as the connector and the
    // transport post them.
    void Connect()
    {
        // Shared with the poster, which outlives the test when it stops early.
        auto connectedHandle = std::make_shared<std::atomic<int>>(-1);
        Utils::CCoreHooks::SetConnectionEventPoster(
            [connectedHandle](int listenerId, int, int socketHandle, int eventType) {
                if (listenerId == kTransportStartValue && eventType == Utils::CCoreHooks::SOCKET_EVENT_CONNECTED)
                    *connectedHandle = socketHandle;
            });
        EXPECT_EQ(adaptor.Discover(), 2);
        EXPECT_EQ(adaptor.GetTransportType(), 1);
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return *connectedHandle >= 0; }));
        EXPECT_FALSE(log.Contains("InitializeLineManager().")) << "the line manager waits for the connection";

        // The completed connect gets its receiver; the connection is then
        // reported ready.
        Msg::CSocketConnectionEvent connected;
        connected.socketHandle = *connectedHandle;
        for (const int eventType : {4, 0}) {
            connected.eventType = eventType;
            adaptor.ProcessFastResponseEvent(connected);
        }
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
    }

    // What came over the connection within the time, up to the end of the
    // first message's headers.
    std::string NextHeaders(Utils::CTCPSocket& connection)
    {
        std::string received;
        char buffer[8192];
        connection.SetReceiveTimeout(3000);
        while (received.find("\r\n\r\n") == std::string::npos) {
            const int length = connection.Receive(buffer, sizeof buffer);
            if (length <= 0)
                break;
            received.append(buffer, static_cast<size_t>(length));
        }
        return received;
    }

    LogCapture log;
    Utils::CTCPSocket server;
};

TEST_F(AdaptorOverTcp, StartsTheLineManagerOnceConnected)
{
    Connect();
    EXPECT_TRUE(log.Contains("InitializeLineManager()."));
    EXPECT_FALSE(log.Contains("failed")) << log.Text();
    Utils::CStringW contact;
    adaptor.GetContactAddress(contact);
    EXPECT_TRUE(contact.StartsWith(L"alice@127.0.0.1:")) << contact.GetString();
}

// The REGISTER's contact names the port the station listens on, where a
// connection of the server's own is taken: not the port of the connection
// the station opened, which accepts none. A call the server sends there,
// addressed to that contact, reaches the station's line set, also when the
// station's domain is not its own address.
TEST_F(AdaptorOverTcp, RegisterNamesTheListeningPortWhichTakesCallsToTheContact)
{
    helper.configuration.userName = L"sip:alice@calls.example";
    Connect();
    Utils::CTCPSocket connection;
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        const int accepted = server.Accept();
        if (accepted >= 0)
            connection.AttachAccepted(accepted);
        return accepted >= 0;
    }));
    EXPECT_EQ(adaptor.StartRegistration(), 29);
    const std::string request = NextHeaders(connection);
    ASSERT_EQ(request.rfind("REGISTER ", 0), 0u) << request;
    const std::string binding = "Contact: <sip:alice@127.0.0.1:";
    const size_t at = request.find(binding);
    ASSERT_NE(at, std::string::npos) << request;
    const int contactPort = std::atoi(request.c_str() + at + binding.size());
    EXPECT_NE(request.find(";transport=tcp", at), std::string::npos) << request;
    EXPECT_NE(contactPort, connection.GetRemotePort()) << "the contact names the station's own connection";
    Utils::CStringW contact;
    adaptor.GetContactAddress(contact);
    EXPECT_EQ(std::string(Utils::WideToUtf8(contact).GetString()), "alice@127.0.0.1:" + std::to_string(contactPort));

    Utils::CTCPSocket caller;
    ASSERT_GE(caller.Create("127.0.0.1", 0), 0);
    ASSERT_TRUE(caller.Connect("127.0.0.1", contactPort)) << "nothing listens at the contact's port " << contactPort;
    const std::string uri = "sip:alice@127.0.0.1:" + std::to_string(contactPort) + ";transport=tcp";
    const std::string invite = "INVITE " + uri +
                               " SIP/2.0\r\n"
                               "Via: SIP/2.0/TCP 127.0.0.1:" +
                               std::to_string(caller.GetLocalPort()) +
                               ";branch=z9hG4bK-contact-call\r\n"
                               "Max-Forwards: 70\r\n"
                               "From: <sip:bob@127.0.0.1>;tag=bob-1\r\n"
                               "To: <sip:alice@calls.example>\r\n"
                               "Call-ID: contact-call-1\r\n"
                               "CSeq: 1 INVITE\r\n"
                               "Contact: <sip:bob@127.0.0.1:" +
                               std::to_string(caller.GetLocalPort()) +
                               ";transport=tcp>\r\n"
                               "Content-Length: 0\r\n\r\n";
    ASSERT_EQ(caller.Send(invite.data(), static_cast<int>(invite.size())), static_cast<int>(invite.size()));
    const std::string answer = NextHeaders(caller);
    EXPECT_EQ(answer.rfind("SIP/2.0 100 ", 0), 0u) << answer;
}

// A UDP socket as the server: what the adaptor sends to it.
class AdaptorOverUdp : public AdaptorDiscovery {
protected:
    void SetUp() override
    {
        ASSERT_GE(server.Create("127.0.0.1", 0), 0);
        ASSERT_TRUE(server.SetReceiveTimeout(3000));
        AdaptorDiscovery::SetUp();
        helper.configuration = LoopbackConfiguration(server.GetLocalPort(), 0);
        Configure();
        LogCapture log;
        ASSERT_EQ(adaptor.Discover(), 0) << log.Text();
    }
    virtual void Configure() {}

    // The next datagram, empty when none comes within the time.
    std::string NextRequest(int milliseconds = 3000)
    {
        server.SetReceiveTimeout(milliseconds);
        char buffer[8192];
        const int length = server.Receive(buffer, sizeof buffer);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }

    Utils::CUDPSocket server;
};

TEST_F(AdaptorOverUdp, RegisterCarriesTheSharedControlContactAndFeatureTags)
{
    EXPECT_EQ(adaptor.StartRegistration(), 29);
    EXPECT_EQ(adaptor.GetRegistrationState(), CZHSIPAdaptor::kRegistering);
    const std::string request = NextRequest();
    ASSERT_EQ(request.rfind("REGISTER ", 0), 0u) << request;
    EXPECT_NE(request.find("Contact: <sip:alice@127.0.0.1:"), std::string::npos) << request;
    EXPECT_NE(request.find(";qelto-sc-enabled>;q=1;expires=3600;"), std::string::npos) << request;
    // The configuration's feature tags travel in the binding, the script
    // version among them.
    for (const char* tag : {";+qelto.gmtoffset=", ";+qelto.js-ver=\""})
        EXPECT_NE(request.find(tag), std::string::npos) << tag << " in " << request;
}

// The binding removed is the one registered, at the local port, with the
// contact URI registered (the shared-control parameter too).
TEST_F(AdaptorOverUdp, UnregisterRemovesTheBinding)
{
    ASSERT_EQ(adaptor.StartRegistration(), 29);
    const std::string registration = NextRequest();
    ASSERT_EQ(registration.rfind("REGISTER ", 0), 0u) << registration;
    const size_t contactAt = registration.find("Contact: <");
    ASSERT_NE(contactAt, std::string::npos) << registration;
    const std::string registered = registration.substr(contactAt, registration.find('>', contactAt) + 1 - contactAt);
    EXPECT_EQ(adaptor.StartUnregistration(), 40);
    EXPECT_EQ(adaptor.GetRegistrationState(), CZHSIPAdaptor::kUnregistering);
    // Past the unanswered registration's retransmissions.
    std::string request = NextRequest();
    while (request.find("CSeq: 1 REGISTER") != std::string::npos)
        request = NextRequest();
    ASSERT_EQ(request.rfind("REGISTER ", 0), 0u) << request;
    const std::string binding =
        "Contact: <sip:alice@127.0.0.1:" + std::to_string(adaptor.GetUserRecord()->localAddress.GetPort()) + ";";
    EXPECT_NE(request.find(binding), std::string::npos) << request;
    EXPECT_NE(request.find(registered + ";q=1;expires=0"), std::string::npos) << registered << " in " << request;
    EXPECT_NE(registered.find(";qelto-sc-enabled"), std::string::npos) << registered;
}

// Login mode 2 registers without the shared-control parameter and with
// q=0; the contact URI then ends with the line set name.
TEST_F(AdaptorOverUdp, LoginModeTwoRegistersWithoutSharedControl)
{
    Config::CConfigurationManager* configuration = Config::CConfigurationManager::GetInstance();
    ASSERT_EQ(configuration->SetIntParameter(Config::Param::LoginMode, 2), 0);
    const int32_t result = adaptor.StartRegistration();
    ASSERT_EQ(configuration->SetIntParameter(Config::Param::LoginMode, 1), 0);
    EXPECT_EQ(result, 29);
    const std::string request = NextRequest();
    ASSERT_EQ(request.rfind("REGISTER ", 0), 0u) << request;
    const std::string contact =
        "Contact: <sip:alice@127.0.0.1:" + std::to_string(adaptor.GetUserRecord()->localAddress.GetPort()) +
        ";transport=udp>;q=0;expires=3600;";
    EXPECT_NE(request.find(contact), std::string::npos) << request;
}

TEST_F(AdaptorOverUdp, RegistrarAskingForLongerExpiryGetsANewRegisterAtOnce)
{
    ASSERT_EQ(adaptor.StartRegistration(), 29);
    ASSERT_FALSE(NextRequest().empty());

    Msg::CSignalRegisterResponseEvent tooBrief;
    tooBrief.userName = L"alice@127.0.0.1";
    tooBrief.responseCode = 423;
    tooBrief.expires = 65535;
    tooBrief.minExpires = 1800;
    EXPECT_EQ(adaptor.ProcessRegistrationUpdate(tooBrief), 29);
    const std::string request = NextRequest();
    ASSERT_EQ(request.rfind("REGISTER ", 0), 0u) << request;
    EXPECT_NE(request.find(";expires=1800;"), std::string::npos) << request;
}

TEST_F(AdaptorOverUdp, FastResponseTimeoutSetsTheNetworkErrorOnce)
{
    LogCapture log;
    Msg::CSignalFastResponseEvent otherAdaptor;
    otherAdaptor.targetId = kDiscoveryAdaptorId + 1;
    adaptor.ProcessFastResponseEvent(otherAdaptor);
    EXPECT_EQ(CountOf(log.Text(), "CLineManager::UpdateLinkRecovered()"), 0u);

    Msg::CSignalFastResponseEvent timeout;
    timeout.targetId = kDiscoveryAdaptorId;
    adaptor.ProcessFastResponseEvent(timeout);
    EXPECT_TRUE(adaptor.IsNetworkErrorDetected());
    EXPECT_EQ(CountOf(log.Text(), "CLineManager::UpdateLinkRecovered()"), 2u) << "both line sets";
    adaptor.ProcessFastResponseEvent(timeout);
    EXPECT_EQ(CountOf(log.Text(), "CLineManager::UpdateLinkRecovered()"), 2u) << "set once";

    adaptor.Activate();
    EXPECT_FALSE(adaptor.IsNetworkErrorDetected());
    EXPECT_EQ(CountOf(log.Text(), "CLineManager::UpdateLinkRecovered()"), 4u);
}

TEST_F(AdaptorOverUdp, ClearDialogsRebuildsTheLineSetsAndPostUnregistrationRemovesThem)
{
    LogCapture log;
    adaptor.ClearDialogs();
    adaptor.Activate();
    EXPECT_FALSE(log.Contains("failed")) << log.Text();

    EXPECT_EQ(adaptor.PostUnregistration(), 0);
    EXPECT_FALSE(log.Contains("failed")) << log.Text();
    adaptor.Activate();
    EXPECT_TRUE(log.Contains("SetDefaultLineSet(sip:alice@127.0.0.1,0) failed.")) << log.Text();
}

class AdaptorPeerToPeer : public AdaptorOverUdp {
protected:
    void Configure() override { helper.configuration.peerToPeerAllowed = true; }
};

TEST_F(AdaptorPeerToPeer, RegistrationSendsNoRegister)
{
    EXPECT_EQ(adaptor.StartRegistration(), 0);
    EXPECT_EQ(adaptor.GetRegistrationState(), CZHSIPAdaptor::kRegistered);
    EXPECT_TRUE(NextRequest(300).empty());
}

// A line set name long enough that a request text would reach 512 bytes.
class AdaptorWithLongName : public AdaptorOverUdp {
protected:
    void Configure() override
    {
        // "sip:" + user + "@127.0.0.1" is 512 bytes.
        helper.configuration.userName = Utils::CStringW(std::wstring(498, L'a').c_str()) + L"@127.0.0.1";
    }
};

TEST_F(AdaptorWithLongName, RequestsOf512BytesAreRefusedUnsent)
{
    ASSERT_EQ(adaptor.GetUserRecord()->lineSetNameA.GetLength(), 512);
    EXPECT_EQ(adaptor.StartRegistration(), 31);
    EXPECT_EQ(adaptor.StartUnregistration(), 39);
    EXPECT_EQ(adaptor.SendOptions(1), 31);
    EXPECT_TRUE(NextRequest(300).empty());
}

} // namespace
