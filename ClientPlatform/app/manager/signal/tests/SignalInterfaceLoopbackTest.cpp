// The signal interface end to end on loopback, with its real SIP adaptor:
// brought up by InitializeSip, it registers with kamailio over UDP, TCP and
// TLS; a call it places is answered by baresip and ended; a call baresip
// places arrives; a subscription, a publication and a message are answered. Each time the signal events
// reach a listener on the bus, addressed to the signaling manager.
#include "manager/signal/tests/SignalInterfaceLoopback.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"

#include <initializer_list>

namespace {

// The call is placed by name: the adaptor completes the address, kamailio
// finds carol's binding. baresip rings, answers, and the call ends here.
TEST_F(SignalInterfaceLoopback, CallPlacedIsAnsweredByBaresipAndEndedHere)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    if (!StartCallee(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);

    const int32_t line = m_signal.StartSession(false);
    ASSERT_GT(line, 0);
    ASSERT_EQ(0, m_signal.StartCallSession(L"carol", line, 64, &m_audio, false, -1, 0, 0, false, L"", L"", 0));
    const auto connected = Await<Msg::CSignalRemoteConnectEvent>();
    ASSERT_NE(connected, nullptr) << m_callee.Log() << m_kamailio.Log();
    const auto alerted = FirstOf<Msg::CSignalRemoteAlertEvent>(m_bus);
    ASSERT_NE(alerted, nullptr) << "the ringing comes before the answer";
    EXPECT_EQ(180, alerted->responseCode);

    ASSERT_EQ(0, m_signal.EndSession(line, false));
    const auto ended = Await<Msg::CSignalLocalDisconnectEvent>();
    ASSERT_NE(ended, nullptr) << m_callee.Log();
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return m_callee.Log().find("session closed") != std::string::npos; },
                                       kExchangeLimit))
        << "baresip heard the BYE: " << m_callee.Log();
    for (const Msg::CSignalLineEvent* event :
         std::initializer_list<const Msg::CSignalLineEvent*>{alerted.get(), connected.get(), ended.get()}) {
        SCOPED_TRACE(Utils::WideToUtf8(event->GetElementName()).GetString());
        EXPECT_EQ(kLoopbackManagerId, event->targetId);
        EXPECT_EQ(line, event->lineNumber);
    }
}

// baresip calls the agent's address of record; the call arrives on a line
// of its own, is answered here and ended by baresip.
TEST_F(SignalInterfaceLoopback, CallFromBaresipArrivesIsAnsweredAndEndedThere)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    if (!StartCallee(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);

    ASSERT_TRUE(m_callee.Dial("sip:alice@127.0.0.1:" + std::to_string(m_kamailio.Port())));
    const auto incoming = Await<Msg::CSignalIncomingCallEvent>();
    ASSERT_NE(incoming, nullptr) << m_callee.Log() << m_kamailio.Log();
    EXPECT_EQ(kLoopbackManagerId, incoming->targetId);
    EXPECT_GT(incoming->lineNumber, 0);
    EXPECT_EQ(L"carol@127.0.0.1", incoming->from);
    EXPECT_EQ(L"alice@127.0.0.1", incoming->to);

    ASSERT_EQ(0, m_signal.AnswerCallSession(incoming->lineNumber, 64, &m_audio, false, 0, L""));
    const auto acknowledged = Await<Msg::CSignalRemoteConnectAckEvent>();
    ASSERT_NE(acknowledged, nullptr) << m_callee.Log();
    ASSERT_TRUE(m_callee.HangUp());
    const auto ended = Await<Msg::CSignalRemoteDisconnectEvent>();
    ASSERT_NE(ended, nullptr) << m_callee.Log();
    for (const Msg::CSignalLineEvent* event :
         std::initializer_list<const Msg::CSignalLineEvent*>{acknowledged.get(), ended.get()}) {
        SCOPED_TRACE(Utils::WideToUtf8(event->GetElementName()).GetString());
        EXPECT_EQ(kLoopbackManagerId, event->targetId);
        EXPECT_EQ(incoming->lineNumber, event->lineNumber);
    }
}

// Over TLS, with a certificate of its own to accept connections, the
// station registers the port it listens on: a call reaches it through a
// server that opens a connection of its own to the contact rather than
// reusing the one the station registered over.
TEST_F(SignalInterfaceLoopback, CallOverTlsArrivesThroughAConnectionTheServerOpens)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    certs.Ca("ca", "Station CA");
    certs.Leaf("station", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    m_kamailio.CloseConnectionsAfterRegister();
    std::string error;
    if (!StartKamailio(error, true))
        QELTO_PEER_MISSING() << error;
    if (!StartCallee(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kTls, std::make_shared<TestCa::CTrust>(m_kamailio.TlsCaFile(), certs.Path("station.pem"),
                                                              certs.Path("station.key"))),
              nullptr);

    ASSERT_TRUE(m_callee.Dial("sip:alice@127.0.0.1:" + std::to_string(m_kamailio.Port())));
    const auto incoming = Await<Msg::CSignalIncomingCallEvent>();
    ASSERT_NE(incoming, nullptr) << m_callee.Log() << m_kamailio.Log();
    EXPECT_EQ(L"carol@127.0.0.1", incoming->from);
    ASSERT_EQ(0, m_signal.AnswerCallSession(incoming->lineNumber, 64, &m_audio, false, 0, L""));
    EXPECT_NE(Await<Msg::CSignalRemoteConnectAckEvent>(), nullptr) << m_callee.Log();
    EXPECT_TRUE(m_callee.HangUp());
    EXPECT_NE(Await<Msg::CSignalRemoteDisconnectEvent>(), nullptr) << m_callee.Log();
}

// kamailio has no presence or message service: a SUBSCRIBE, a PUBLISH and
// a MESSAGE to a user it does not know are refused, and each refusal is the
// request's answer on the bus, for the line the request went out on.
TEST_F(SignalInterfaceLoopback, SubscriptionPublishAndMessageAnswersReachTheBus)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);
    const CStringW nobody = L"sip:nobody@127.0.0.1";

    int32_t subscriptionLine = 0;
    ASSERT_EQ(0, m_signal.StartSubscription(nobody, L"presence", 300, subscriptionLine, L"", L"", L""));
    EXPECT_GT(subscriptionLine, 0) << "a line is reserved for it";
    ExpectNotFoundOnLine<Msg::CSignalSubscribeResponseEvent>(subscriptionLine);

    int32_t publishLine = -1;
    ASSERT_EQ(0, m_signal.SendPublish(nobody, L"presence", 300, L"", L"", publishLine, 0));
    EXPECT_GT(publishLine, 0) << "a line is reserved for it";
    ExpectNotFoundOnLine<Msg::CSignalPublishResponseEvent>(publishLine);

    const int32_t messageLine = m_signal.StartSession(false);
    ASSERT_GT(messageLine, 0);
    ASSERT_EQ(0, m_signal.SendMsg(L"hello", nobody, messageLine, true, true));
    ExpectNotFoundOnLine<Msg::CSignalIMResponseEvent>(messageLine);
}

// One registration per transport, each with its own kamailio.
struct STransportCase {
    const char* name;
    int32_t transportType;
};

void PrintTo(const STransportCase& transport, std::ostream* out)
{
    *out << transport.name;
}

class SignalInterfaceRegistration : public SignalInterfaceLoopback,
                                    public ::testing::WithParamInterface<STransportCase> {};

TEST_P(SignalInterfaceRegistration, RegistersAndTheAnswerReachesTheBusForTheManager)
{
    const int32_t transportType = GetParam().transportType;
    std::string error;
    if (!StartKamailio(error, transportType == kTls))
        QELTO_PEER_MISSING() << error;

    const auto answer = Register(transportType);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(200, answer->responseCode);
    EXPECT_EQ(kLoopbackManagerId, answer->targetId);
    EXPECT_EQ(transportType, m_signal.GetTransportType());
    const auto trace = m_kamailio.RegisterTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(GetParam().name, trace.front().protocol);
    EXPECT_EQ(std::string::npos, m_log.Text().find(kAgentPassword)) << "the password is never logged";
}

INSTANTIATE_TEST_SUITE_P(Transports, SignalInterfaceRegistration,
                         ::testing::Values(STransportCase{"udp", kUdp}, STransportCase{"tcp", kTcp},
                                           STransportCase{"tls", kTls}),
                         [](const ::testing::TestParamInfo<STransportCase>& info) { return info.param.name; });

} // namespace
