#pragma once
// The signal interface end to end on loopback, with its real SIP adaptor and
// user agent against kamailio (and baresip where a call needs a far end):
// the fixture of the signal interface's loopback tests.
//
// The test thread stands in for the signaling manager: it owns the signal
// interface and hands it the connection events the transport sends to the
// manager's listener, as the manager's thread does.
#include "manager/signal/SignalInterface.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "core/security/SecureNetIf.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TestCaTrust.h"
#include "testing/TestConfiguration.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "media/AudioFormat.h"
#include "media/MediaSession.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalLineEvents.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using Utils::CStringW;

// The transport numbers its signaling managers from 0.
constexpr int32_t kLoopbackManagerId = 0;
constexpr int32_t kUdp = 0;
constexpr int32_t kTcp = 1;
constexpr int32_t kTls = 2;
// What StartRegistration answers while the REGISTER is under way.
constexpr int32_t kRegistrationStarted = 29;
// The longest a SIP exchange on loopback may take (generous: the tests run
// in parallel on loaded machines).
constexpr std::chrono::milliseconds kExchangeLimit = 30s;

const char kAgentPassword[] = "alice-pw-7";
const char kCalleePassword[] = "carol-pw-3";

// The first message of the type the listener took, or null.
template <class Event>
std::shared_ptr<Event> FirstOf(const bustest::CRecordingListener& listener)
{
    for (const Msg::MessagePtr& message : listener.Messages())
        if (auto event = std::dynamic_pointer_cast<Event>(message))
            return event;
    return nullptr;
}

class SignalInterfaceLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        // It finds the local address toward a UDP server.
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_SIGNALING_EVENT}));
        GetMessageManager()->AddMessageListener(&m_bus);
        GetMessageManager()->AddMessageListener(&m_manager);
        m_kamailio.AddSubscriber("alice", kAgentPassword);
        m_kamailio.AddSubscriber("carol", kCalleePassword);
        AddAudio(m_audio, false);
    }
    void TearDown() override
    {
        m_signal.Terminate();
        // InitializeSip installed the bus's connection poster.
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_manager);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
        if (m_tlsStarted) {
            CSecureNetIf::GetInstance()->Stop();
            Utils::CCoreHooks::SetCertificateProvider(nullptr);
        }
    }

    // Starts kamailio; false when it cannot run.
    bool StartKamailio(std::string& error, bool tls = false)
    {
        if (tls)
            m_kamailio.EnableTls();
        return m_kamailio.Start(error);
    }

    // The agent's user agent up and registered with kamailio over the
    // transport, the REGISTER answered; the answer's event, or null. Over
    // TLS the certificates are the trust given, by default kamailio's CA.
    std::shared_ptr<Msg::CSignalRegisterResponseEvent> Register(int32_t transportType,
                                                                std::shared_ptr<TestCa::CTrust> trust = nullptr)
    {
        if (transportType == kTls) {
            Utils::CCoreHooks::SetCertificateProvider(trust ? trust
                                                            : std::make_shared<TestCa::CTrust>(m_kamailio.TlsCaFile()));
            m_tlsStarted = true;
            EXPECT_TRUE(CSecureNetIf::GetInstance()->SslInitialize());
        }
        CStringW password = Utils::NarrowToWide(kAgentPassword);
        Utils::ScrambleText(password);
        const int port = transportType == kTls ? m_kamailio.TlsPort() : m_kamailio.Port();
        EXPECT_EQ(0, m_signal.InitializeSip(L"sip:alice@127.0.0.1", password, L"alice", false, kLoopbackManagerId,
                                            L"127.0.0.1", transportType, port, false, m_manager.GetListenerId(), L""));
        const int32_t discovered = m_signal.Discover();
        EXPECT_TRUE(discovered == 0 || discovered == 2) << "done or under way: " << discovered << m_log.Text();
        // Over TCP and TLS the line manager follows the connection.
        if (transportType != kUdp) {
            EXPECT_TRUE(WaitFor([this] { return ConnectionReady(); })) << "no connection to kamailio";
        }
        EXPECT_EQ(kRegistrationStarted, m_signal.StartRegistration()) << m_log.Text();
        std::shared_ptr<Msg::CSignalRegisterResponseEvent> answer;
        EXPECT_TRUE(WaitFor([&] { return (answer = FirstOf<Msg::CSignalRegisterResponseEvent>(m_bus)) != nullptr; }))
            << m_kamailio.Log();
        if (answer)
            m_signal.ProcessRegistrationUpdate(*answer);
        return answer;
    }

    // baresip as carol, registered with the same kamailio; false (with the
    // reason) when it cannot run.
    bool StartCallee(std::string& error)
    {
        m_callee.RegisterWith(m_kamailio.Port(), kCalleePassword);
        if (!m_callee.Start(error))
            return false;
        // baresip reports the registrar's answer.
        if (!TestThreads::WaitUntil([this] { return m_callee.Log().find(" 200 OK ") != std::string::npos; },
                                    kExchangeLimit)) {
            error = "baresip did not register: " + m_callee.Log();
            return false;
        }
        return true;
    }

    // Waits on the condition while handing the manager's connection events
    // to the signal interface.
    bool WaitFor(const std::function<bool()>& done)
    {
        return TestThreads::WaitUntil(
            [&] {
                PassConnectionEvents();
                return done();
            },
            kExchangeLimit);
    }

    // The first signal event of the type on the bus, waited for.
    template <class Event>
    std::shared_ptr<Event> Await()
    {
        std::shared_ptr<Event> event;
        WaitFor([&] { return (event = FirstOf<Event>(m_bus)) != nullptr; });
        return event;
    }

    // Every log line of the test.
    LogCapture m_log;
    // kamailio's refusal of an out-of-dialog request, waited for on the bus
    // as the answer of the type, for the manager and the line.
    template <class Answer>
    void ExpectNotFoundOnLine(int32_t line)
    {
        const auto answer = Await<Answer>();
        ASSERT_NE(answer, nullptr) << m_kamailio.Log();
        EXPECT_EQ(404, answer->responseCode);
        EXPECT_EQ(kLoopbackManagerId, answer->targetId);
        EXPECT_EQ(line, answer->lineNumber);
    }

    CSignalInterface m_signal;
    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CBaresipPeer m_callee;
    // The bus listener under test, and the signaling manager's own.
    bustest::CRecordingListener m_bus;
    bustest::CRecordingListener m_manager;
    Utils::CMediaSession m_audio;

protected:
    // One audio connection on a free loopback port offering PCMU, and G.729
    // (with Annex B) after it when asked.
    static void AddAudio(Utils::CMediaSession& session, bool withG729)
    {
        Utils::CAudioConnection audio;
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", static_cast<uint16_t>(TestPeers::FreePort(SOCK_DGRAM)));
        audio.protocol = Utils::MEDIA_PROTOCOL_RTP;
        audio.state.txState = Utils::MEDIA_STATE_ACTIVE;
        audio.state.rxState = Utils::MEDIA_STATE_ACTIVE;
        Utils::CAudioFormat pcmu(0, 5, 8000, 2, 160, 1);
        audio.rxCapabilities.AddFormat(&pcmu);
        if (withG729) {
            Utils::CAudioFormat g729(18, 13, 8000, 2, 160, 1);
            audio.rxCapabilities.AddFormat(&g729);
        }
        session.AddConnection(audio);
    }

private:
    // Hands the connection events not yet passed on to the signal interface.
    void PassConnectionEvents()
    {
        const std::vector<Msg::MessagePtr> messages = m_manager.Messages();
        for (; m_passed < messages.size(); ++m_passed) {
            if (messages[m_passed]->typeId != Msg::eMSG_SOCKET_CONNECTION_EVENT)
                continue;
            m_signal.ProcessFastResponseEvent(*messages[m_passed]);
            m_readyPassed |= static_cast<const Msg::CSocketConnectionEvent&>(*messages[m_passed]).eventType == 0;
        }
    }

    // The transport's report that its connection is ready (event type 0)
    // was handed on: the line manager is up.
    bool ConnectionReady() const { return m_readyPassed; }

    size_t m_passed = 0;
    bool m_readyPassed = false;
    bool m_tlsStarted = false;
};
