// Transfers, REFER control and OPTIONS keep-alives of a registered line set
// against real peers: the line manager on its own sockets registers its
// line set with kamailio, where baresip (carol, and dave as a transfer
// target) is registered too. The test reads the line set's named events off
// its event type's queue and drives the line set as the application does.
#include "sipua/linemgr/tests/LineManagerTesting.h"
#include "sipua/lineset/tests/LineSetEventQueue.h"

#include "core/testing/BaresipPeer.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/PeerProcess.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/WaitUntil.h"
#include "sipua/events/TokenScope.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ZHSIP {
namespace {

constexpr char kXferAgent[] = "sip:agent@127.0.0.1";
constexpr int32_t kXferEventType = 10203;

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

        ASSERT_TRUE(m_events.Open(0, kXferEventType));
        m_eventsOpen = true;
        CLineManager& manager = m_running.manager;
        // Out-of-dialog REFERs come over UDP here.
        m_running.settings->ints[Config::Param::EnableOODMsgTlsOnly] = 0;
        manager.SetLineSetFactory([](int32_t index) { return new CLineSet(index); });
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
        ASSERT_EQ(manager.RegisterUser(kXferAgent, "agent", nullptr, proxy.c_str(), kTransportUdp, &m_binding, nullptr,
                                       0, 0, 0, nullptr),
                  kSuccessCode);
        ASSERT_TRUE(WaitForEvent("REGISTER_RESPONSE", "responseCode=200")) << m_kamailio.Log();
        ASSERT_TRUE(CarolLogs("200 OK"));

        strcpy(m_pcmu.szPayloadType, "0");
        strcpy(m_pcmu.szEncodingName, "PCMU");
        m_pcmu.nClockRate = 8000;
        m_pcmu.nPacketTime = 20;
        strcpy(m_audio.szMediaType, "audio");
        m_audio.nAddressType = kAddressTypeIPv4;
        strcpy(m_audio.szConnectionAddress, "127.0.0.1");
        m_audio.nPort = TestPeers::FreePort(SOCK_DGRAM);
        m_audio.nDirection = kDirectionSendRecv;
        strcpy(m_audio.szTransport, "RTP/AVP");
        m_audio.nFormatCount = 1;
        m_audio.pAudioFormats = &m_pcmu;
    }

    void TearDown() override
    {
        if (m_managerStarted) {
            EXPECT_EQ(m_running.manager.Shutdown(0), kSuccessCode);
        }
        if (m_eventsOpen)
            m_events.Close();
    }

    int32_t Reserve()
    {
        int32_t line = -1;
        EXPECT_EQ(m_running.manager.LineReserve(kXferAgent, &line, nullptr, nullptr, 0), kSuccessCode);
        return line;
    }

    // The line set calls carol, who answers; the call's line.
    int32_t CallCarol()
    {
        const int32_t line = Reserve();
        const std::string carol = "sip:carol@127.0.0.1";
        EXPECT_EQ(m_running.manager.LineMakeCall(kXferAgent, line, carol.c_str(), &m_audio, 1, nullptr, 0, nullptr,
                                                 nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
                  kSuccessCode);
        EXPECT_TRUE(WaitForEvent("REMOTE_CONNECT", "&lineNumber=" + std::to_string(line) + "&")) << m_carol.Log();
        EXPECT_TRUE(CarolLogs("Call established")) << m_carol.Log();
        return line;
    }

    uint32_t OnLineSet(const std::function<uint32_t(CLineSet&)>& operation)
    {
        CTokenScope token(m_running.manager, true);
        CLineSet* lineSet = token.Held() ? m_running.manager.FindLineSet(kXferAgent, 0) : nullptr;
        return lineSet != nullptr ? operation(*lineSet) : kGeneralFailureCode;
    }

    // True once an event of that name whose payload holds the text came.
    bool WaitForEvent(const std::string& name, const std::string& text = "")
    {
        return TestThreads::WaitUntil([&] { return !Matching(name, text).empty(); });
    }

    // The events so far of that name whose payload holds the text.
    std::vector<std::string> Matching(const std::string& name, const std::string& text = "")
    {
        for (const std::string& event : m_events.TakeEvents())
            m_received.push_back(event);
        std::vector<std::string> found;
        for (const std::string& event : m_received)
            if (event.rfind(name + " ", 0) == 0 && event.find(text) != std::string::npos)
                found.push_back(event);
        return found;
    }

    std::string AllEvents()
    {
        Matching("");
        std::string all;
        for (const std::string& event : m_received)
            all += event + "\n";
        return all;
    }

    bool CarolLogs(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_carol.Log().find(text) != std::string::npos; });
    }
    bool DaveLogs(const std::string& text) const
    {
        return TestThreads::WaitUntil([&] { return m_dave.Log().find(text) != std::string::npos; });
    }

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
    sLMAudioFormat m_pcmu;
    sLMMediaConnection m_audio;
    std::vector<std::string> m_received;
};

TEST_F(TransferLoopbackTest, OptionsKeepAliveThroughTheRegistrationLineSetIsAnswered)
{
    StartAll(false);
    if (IsSkipped() || HasFatalFailure())
        return;
    const int32_t line = Reserve();
    const std::string server = "127.0.0.1:" + std::to_string(m_kamailio.Port());
    ASSERT_EQ(m_running.manager.LineSendOptions(line, kXferAgent, "agent", server.c_str(), kTransportUdp, 0, &m_binding,
                                                nullptr, 0),
              kSuccessCode);
    EXPECT_TRUE(WaitForEvent("OPTIONS_RESPONSE", "responseCode=200")) << AllEvents() << m_kamailio.Log();
}

} // namespace
} // namespace ZHSIP
