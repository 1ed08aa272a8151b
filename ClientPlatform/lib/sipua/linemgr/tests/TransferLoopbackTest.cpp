// Transfers, REFER control and OPTIONS keep-alives of a registered line set
// against real peers: the line manager on its own sockets registers its
// line set with kamailio, where baresip (carol, and dave as a transfer
// target) is registered too. The test reads the line set's named events off
// its event type's queue and drives the line set as the application does.
#include "sipua/linemgr/tests/LineManagerTesting.h"
#include "sipua/linemgr/tests/UserAgentLoopback.h"
#include "sipua/lineset/tests/LineSetEventQueue.h"

#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/PeerProcess.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "sipua/events/TokenScope.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

// Each test calls StartAll, which brings up the peers and the line manager in dependency order and
// returns once the agent's address is registered, then drives the manager through its public
// calls. Results come back by two routes: events, which Matching collects in m_received, and the
// peers' logs, which CarolLogs and DaveLogs search. OnLineSet is the one way the tests look inside
// a line set, under the manager's token. CSourceSocket plays a host that is not registered
// anywhere, for the request that must be refused. TearDown then undoes just the parts StartAll got
// running.
constexpr char kXferAgent[] = "sip:agent@127.0.0.1";
constexpr int32_t kXferEventType = 10203;

// A UDP socket on 127.0.0.<host> and a free port, sending one request to
// the line manager and reading what comes back.
class CSourceSocket {
public:
    explicit CSourceSocket(const std::string& host)
    {
        // A failure here or in the bind leaves m_port at 0, which is how a caller can tell that
        // the socket is unusable.
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, host.c_str(), &address.sin_addr);
        socklen_t length = sizeof address;
        // The address still has port 0, so bind lets the kernel choose a free port and getsockname
        // reads the choice back. The descriptor is tested first, so neither call runs on a failed
        // socket.
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~CSourceSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close the same one a second time.
    CSourceSocket(const CSourceSocket&) = delete;
    CSourceSocket& operator=(const CSourceSocket&) = delete;

    int Port() const { return m_port; }

    bool Send(const std::string& request, int toPort) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(toPort));
        // The size is cast to the signed type so that sendto's -1 compares as a failure. A partly
        // sent request counts as a failure too.
        return sendto(m_fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(request.size());
    }

    // The status lines received within `milliseconds`.
    std::vector<std::string> Statuses(int milliseconds) const
    {
        std::vector<std::string> statuses;
        pollfd ready{m_fd, POLLIN, 0};
        // The timeout starts afresh for each datagram, so it bounds the silence after the last one
        // and not the whole wait. With 2000, an answer after 1500 ms makes the call last about
        // 3500 ms.
        while (poll(&ready, 1, milliseconds) == 1) {
            char buffer[65536];
            const ssize_t length = recv(m_fd, buffer, sizeof buffer, 0);
            if (length <= 0)
                break;
            const std::string message(buffer, static_cast<size_t>(length));
            // The status line ends at the first CR LF. A message without one is kept whole, since
            // substr then gets npos as its length.
            statuses.push_back(message.substr(0, message.find("\r\n")));
        }
        return statuses;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class TransferLoopbackTest : public ::testing::Test {
protected:
    // Brings up kamailio, carol (and dave when asked) registered with it,
    // and the line manager with its line set registered there, its proxy
    // kamailio.
    void StartAll(bool withTarget)
    {
        std::string error;
        if (!m_kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        m_carol.RegisterWith(m_kamailio.Port(), "carol-pw");
        if (!m_carol.Start(error))
            QELTO_PEER_MISSING() << error;
        if (withTarget) {
            m_dave.RegisterWith(m_kamailio.Port(), "dave-pw");
            if (!m_dave.Start(error, "dave"))
                QELTO_PEER_MISSING() << error;
        }

        // The queue opens before the line manager starts, so that events of the registration
        // already find it.
        ASSERT_TRUE(m_events.Open(0, kXferEventType));
        // This flag and m_managerStarted are set right after their step succeeds. An ASSERT
        // further down leaves StartAll early, and TearDown still has to undo what was started by
        // then.
        m_eventsOpen = true;
        CLineManager& manager = m_running.manager;
        // Out-of-dialog REFERs come over UDP here.
        m_running.settings->ints[Config::Param::EnableOODMsgTlsOnly] = 0;
        manager.SetLineSetFactory([](int32_t index) { return new CLineSet(index); });
        // The one port serves the manager's sockets, both line sets and the registered contact, so
        // a request relayed to the contact arrives at this manager.
        m_localPort = TestPeers::FreeUdpTcpPort();
        ASSERT_EQ(manager.InitializeLineManager(nullptr, 1, "127.0.0.1", m_localPort, nullptr, 0, 0), kSuccessCode);
        m_managerStarted = true;
        ASSERT_EQ(manager.InitializeLineSet("127.0.0.1", kXferAgent, kTransportUdp, "agent", kXferEventType, 0, 0, 0,
                                            m_localPort),
                  kSuccessCode);
        const std::string proxy = "127.0.0.1:" + std::to_string(m_kamailio.Port());
        ASSERT_EQ(manager.SetDefaultProxy(kXferAgent, "127.0.0.1", proxy.c_str(), 0), kSuccessCode);
        // kamailio relays requests to the registered contact, which names
        // the port.
        const std::string contact = std::string(kXferAgent) + ":" + std::to_string(m_localPort);
        manager.AddAlternateLineSetName(kXferAgent, contact.c_str(), 0);

        // The registration line set registers the line set's address.
        ASSERT_EQ(manager.InitializeRegLineSet("127.0.0.1", kXferEventType, 0, 0, 0, m_localPort), kSuccessCode);
        m_binding.contactUri = kXferAgent;
        m_binding.contactPort = m_localPort;
        m_binding.expires = 600;
        // Success here only means that the request was taken on. The registrar's answer arrives
        // later as an event, hence the wait below.
        ASSERT_EQ(manager.RegisterUser(kXferAgent, "agent", nullptr, proxy.c_str(), kTransportUdp, &m_binding, nullptr,
                                       0, 0, 0, nullptr),
                  kSuccessCode);
        ASSERT_TRUE(WaitForEvent("REGISTER_RESPONSE", "responseCode=200")) << m_kamailio.Log();
        // Carol has to be registered before a test calls her, as kamailio finds her through her
        // registration.
        ASSERT_TRUE(CarolLogs("200 OK"));

    }

    void TearDown() override
    {
        if (m_managerStarted) {
            // The manager shuts down while the event queue is still open and before the fixture's
            // members, such as the audio stream given to its calls, are destroyed.
            EXPECT_EQ(m_running.manager.Shutdown(0), kSuccessCode);
        }
        if (m_eventsOpen)
            m_events.Close();
    }

    int32_t Reserve()
    {
        // The line stays -1 when the reservation sets none. EXPECT does not stop the test, so
        // tests that go on to use a call's line check that it is above 0.
        int32_t line = -1;
        EXPECT_EQ(m_running.manager.LineReserve(kXferAgent, &line, nullptr, nullptr, 0), kSuccessCode);
        return line;
    }

    // The line set calls carol, who answers; the call's line.
    int32_t CallCarol()
    {
        const int32_t line = Reserve();
        const std::string carol = "sip:carol@127.0.0.1";
        // These checks are EXPECTs because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(m_running.manager.LineMakeCall(kXferAgent, line, carol.c_str(), &m_audio, 1, nullptr, 0, nullptr,
                                                 nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
                  kSuccessCode);
        EXPECT_TRUE(WaitForEvent("REMOTE_CONNECT", "&lineNumber=" + std::to_string(line) + "&")) << m_carol.Log();
        EXPECT_TRUE(CarolLogs("Call established")) << m_carol.Log();
        return line;
    }

    // Runs the operation on the agent's line set and passes on its result, or a general failure
    // when the token or the line set could not be had. In that case the operation has not run, so
    // what it would have set keeps its old value.
    uint32_t OnLineSet(const std::function<uint32_t(CLineSet&)>& operation)
    {
        // The token lives until the operation has returned. Pointers to the line set or its calls
        // must not be kept beyond that, so operations copy out what they need.
        CTokenScope token(m_running.manager, true);
        CLineSet* lineSet = token.Held() ? m_running.manager.FindLineSet(kXferAgent, 0) : nullptr;
        return lineSet != nullptr ? operation(*lineSet) : kGeneralFailureCode;
    }

    // True once an event of that name whose payload holds the text came.
    bool WaitForEvent(const std::string& name, const std::string& text = "")
    {
        return TestThreads::WaitUntil([&] { return !Matching(name, text).empty(); });
    }

    // The events so far of that name (any when empty) whose payload holds
    // the text.
    std::vector<std::string> Matching(const std::string& name, const std::string& text = "")
    {
        // Events taken off the queue are kept in m_received for the whole test. An event that one
        // wait passed over can still be found by a later one, and an old event can satisfy a new
        // wait unless the text tells them apart.
        for (const std::string& event : m_events.TakeEvents())
            m_received.push_back(event);
        std::vector<std::string> found;
        for (const std::string& event : m_received)
            if ((name.empty() || event.rfind(name + " ", 0) == 0) && event.find(text) != std::string::npos)
                found.push_back(event);
        return found;
    }

    std::string AllEvents()
    {
        // Called only to move waiting events into m_received; its result is not needed.
        Matching("");
        std::string all;
        for (const std::string& event : m_received)
            all += event + "\n";
        return all;
    }

    bool CarolLogs(const std::string& text) const
    {
        // The whole log is searched from its start, so text logged before this call counts as
        // well.
        return TestThreads::WaitUntil([&] { return m_carol.Log().find(text) != std::string::npos; });
    }
    bool DaveLogs(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_dave.Log().find(text) != std::string::npos; });
    }

    // The URI names kamailio's port because carol is given it too and has to reach dave through
    // kamailio; without a port, SIP's default would apply.
    std::string DaveUri() const { return "sip:dave@127.0.0.1:" + std::to_string(m_kamailio.Port()); }

    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CBaresipPeer m_carol;
    TestPeers::CBaresipPeer m_dave;
    testing::CLineSetEventQueue m_events;
    bool m_eventsOpen = false;
    testing::SRunningLineManager m_running;
    bool m_managerStarted = false;
    int m_localPort = 0;
    sLMRegAttributes m_binding;
    UALoopback::SPcmuAudio m_media;
    // Refers into m_media, which therefore has to be declared before it. Both calls of a transfer
    // are offered this same stream.
    sLMMediaConnection& m_audio = m_media.stream;
    std::vector<std::string> m_received;
};

TEST_F(TransferLoopbackTest, OptionsKeepAliveThroughTheRegistrationLineSetIsAnswered)
{
    StartAll(false);
    // An early return inside StartAll only leaves StartAll, so each test has to check for itself
    // whether to go on.
    if (IsSkipped() || HasFatalFailure())
        return;
    const int32_t line = Reserve();
    const std::string server = "127.0.0.1:" + std::to_string(m_kamailio.Port());
    ASSERT_EQ(m_running.manager.LineSendOptions(line, kXferAgent, "agent", server.c_str(), kTransportUdp, 0, &m_binding,
                                                nullptr, 0),
              kSuccessCode);
    EXPECT_TRUE(WaitForEvent("OPTIONS_RESPONSE", "responseCode=200")) << AllEvents() << m_kamailio.Log();
}

TEST_F(TransferLoopbackTest, ControlReferFromAnUnknownSourceIsForbidden)
{
    StartAll(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    // Requests from hosts other than the proxy reach the line set.
    m_running.settings->ints[Config::Param::SipMode] = 1;
    const int32_t line = CallCarol();
    ASSERT_GT(line, 0);
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    // The call's identifiers go into the REFER's Target-Dialog, so that the request names a call
    // that really exists on the line set.
    ASSERT_EQ(OnLineSet([&](CLineSet& lineSet) {
                  SessionCtxt* call = lineSet.FindLine(line);
                  if (call == nullptr)
                      return kGeneralFailureCode;
                  callId = call->mCallID;
                  localTag = call->mLocalTag;
                  remoteTag = call->mRemoteTag;
                  return kSuccessCode;
              }),
              kSuccessCode);
    // Counted once the call is up, so that any later difference comes from the REFER.
    const size_t eventsBefore = Matching("").size();

    // 127.0.0.2 is neither the proxy nor a controller; the REFER asks for
    // the call's transfer.
    CSourceSocket stranger("127.0.0.2");
    ASSERT_GT(stranger.Port(), 0);
    // Via and Contact carry the socket's real address and port, so that the answer comes back to
    // it.
    const std::string via = "127.0.0.2:" + std::to_string(stranger.Port());
    const std::string refer = "REFER sip:agent@127.0.0.1:" + std::to_string(m_localPort) +
                              " SIP/2.0\r\n"
                              "Via: SIP/2.0/UDP " +
                              via +
                              ";branch=z9hG4bK-stranger-1\r\n"
                              "Max-Forwards: 70\r\n"
                              "From: <sip:controller@127.0.0.2>;tag=stranger\r\n"
                              "To: <sip:agent@127.0.0.1>\r\n"
                              "Call-ID: stranger-refer-1\r\n"
                              "CSeq: 1 REFER\r\n"
                              "Contact: <sip:controller@" +
                              via +
                              ">\r\n"
                              "Refer-To: <sip:dave@127.0.0.1>\r\n"
                              "Target-Dialog: " +
                              std::string(callId.GetText()) + ";local-tag=" + localTag.GetText() +
                              ";remote-tag=" + remoteTag.GetText() +
                              "\r\n"
                              "Content-Length: 0\r\n\r\n";
    ASSERT_TRUE(stranger.Send(refer, m_localPort));
    // Comparing the whole list demands exactly one answer. The two seconds of silence that
    // Statuses waits for also give an unwanted event time to appear before the count below.
    EXPECT_EQ(stranger.Statuses(2000), std::vector<std::string>{"SIP/2.0 403 Forbidden"});

    // The call stays as it was and nothing was reported.
    int32_t state = -1;
    // The state remains -1 if the line set cannot be reached or the line is gone, and the
    // comparison below then fails.
    OnLineSet([&](CLineSet& lineSet) {
        SessionCtxt* call = lineSet.FindLine(line);
        state = call != nullptr ? call->mLineState : -1;
        return kSuccessCode;
    });
    EXPECT_EQ(state, LINESTATE_CONNECTED);
    EXPECT_EQ(Matching("").size(), eventsBefore) << AllEvents();
}

TEST_F(TransferLoopbackTest, ReferFromTheFarEndIsReportedAndAcceptedAsANewCall)
{
    StartAll(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    const int32_t line = CallCarol();
    ASSERT_GT(line, 0);
    const std::string lineNumber = "&lineNumber=" + std::to_string(line) + "&";

    // carol asks the line set to call dave instead.
    ASSERT_TRUE(m_carol.Transfer(DaveUri())) << m_carol.Log();
    ASSERT_TRUE(WaitForEvent("UNATTENDED_XFER_REQUEST", lineNumber)) << AllEvents() << m_carol.Log();
    // The first element exists because the wait above succeeded and m_received never loses events.
    const std::string request = Matching("UNATTENDED_XFER_REQUEST")[0];
    EXPECT_NE(request.find("sip:dave@127.0.0.1"), std::string::npos) << request;
    EXPECT_NE(request.find("sip:carol@127.0.0.1"), std::string::npos) << request;

    // The application calls the target on a new line.
    const int32_t newLine = Reserve();
    // The first call stays up while dave is called, so both line numbers are passed: the one the
    // REFER came in on and the one for the new call.
    ASSERT_EQ(m_running.manager.LineAcceptUnattendedTransfer(kXferAgent, line, newLine, DaveUri().c_str(), &m_audio, 1,
                                                             nullptr, -1, nullptr, nullptr, 0),
              kSuccessCode);
    // The first call's REMOTE_CONNECT is still in m_received, so only the new line's number shows
    // that dave answered.
    EXPECT_TRUE(WaitForEvent("REMOTE_CONNECT", "&lineNumber=" + std::to_string(newLine) + "&"))
        << AllEvents() << m_dave.Log();
    EXPECT_TRUE(DaveLogs("Call established")) << m_dave.Log();
    // The line set reports the new call's answer to carol, who then ends the
    // transferred call.
    EXPECT_TRUE(WaitForEvent("REMOTE_DISCONNECT", lineNumber)) << AllEvents() << m_carol.Log();
}

TEST_F(TransferLoopbackTest, UnattendedTransferIsAcceptedAndItsProgressReported)
{
    StartAll(true);
    if (IsSkipped() || HasFatalFailure())
        return;
    const int32_t line = CallCarol();
    ASSERT_GT(line, 0);
    const std::string lineNumber = "&lineNumber=" + std::to_string(line) + "&";

    // Here the line set sends the REFER and carol acts on it. The result only covers the sending;
    // carol's acceptance is the 202 awaited next.
    ASSERT_EQ(m_running.manager.LineTransfer(kXferAgent, line, DaveUri().c_str(), 0), kSuccessCode);
    EXPECT_TRUE(WaitForEvent("REFER_RESPONSE", "responseCode=202")) << AllEvents() << m_carol.Log();
    // carol calls dave and reports the new call's progress in NOTIFYs.
    EXPECT_TRUE(DaveLogs("Call established")) << m_dave.Log();
    EXPECT_TRUE(WaitForEvent("REMOTE_NOTIFICATION", "responseCode=200")) << AllEvents() << m_carol.Log();
    // Every notification so far has to belong to the transferred call's line and to the refer
    // package, not just the one that ended the wait.
    for (const std::string& notification : Matching("REMOTE_NOTIFICATION")) {
        EXPECT_NE(notification.find(lineNumber), std::string::npos) << notification;
        EXPECT_NE(notification.find("&package=refer"), std::string::npos) << notification;
    }
    // No further wait is needed, since the progress report with 100 comes before the final 200 and
    // has been kept in m_received.
    EXPECT_FALSE(Matching("REMOTE_NOTIFICATION", "responseCode=100").empty()) << AllEvents();
    EXPECT_FALSE(Matching("REMOTE_NOTIFICATION", "state=terminated").empty()) << AllEvents();
}

} // namespace
} // namespace ZHSIP
