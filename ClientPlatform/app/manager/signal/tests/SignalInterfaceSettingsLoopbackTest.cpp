// The user agent's settings come from the configuration manager: parameters
// set there, and nowhere in the user agent, are seen on the wire between the
// station (signal interface, SIP adaptor, user agent) and kamailio, in a
// capture of kamailio's port: reliable provisional responses offered or not
// (Supported, Allow), the User-Agent text, G.729 offered or not, an
// out-of-dialog REFER over UDP refused or not, and a change made while
// registered that applies to the next call at once.
#include "manager/signal/tests/SignalInterfaceLoopback.h"

#include "testing/SipCapture.h"
#include "testing/SipsakPeer.h"

#include <cstdlib>
#include <vector>

namespace {

namespace P = Config::Param;
using TestPeers::CSipCapture;

// The parameters the tests change, put back to their defaults afterwards.
constexpr int32_t kChangedParameters[] = {P::RFC3262Support, P::EnableG729, P::EnableOODMsgTlsOnly};

Config::CConfigurationManager& Configuration()
{
    return *Config::CConfigurationManager::GetInstance();
}

// The captured requests of the method, in order.
std::vector<CSipCapture::SMessage> RequestsOf(const std::vector<CSipCapture::SMessage>& messages,
                                              const std::string& method)
{
    std::vector<CSipCapture::SMessage> found;
    for (const auto& message : messages)
        if (message.text.rfind(method + " ", 0) == 0)
            found.push_back(message);
    return found;
}

bool OffersG729(const CSipCapture::SMessage& invite)
{
    return invite.text.find("a=rtpmap:18 G729/8000") != std::string::npos;
}

class SignalInterfaceSettings : public SignalInterfaceLoopback {
protected:
    // The product texts the endpoint hands the configuration at start-up.
    void SetUp() override
    {
        SignalInterfaceLoopback::SetUp();
        Config::CConfigurationManager& configuration = Configuration();
        m_savedProduct = {configuration.vendorName, configuration.productName, configuration.productVersion,
                          configuration.productText6};
        configuration.vendorName = L"Qelto";
        configuration.productName = L"Vyrn Deskphone";
        configuration.productVersion = L"6.2";
        configuration.productText6 = L"Beta";
    }
    void TearDown() override
    {
        SignalInterfaceLoopback::TearDown();
        Config::CConfigurationManager& configuration = Configuration();
        configuration.vendorName = m_savedProduct[0];
        configuration.productName = m_savedProduct[1];
        configuration.productVersion = m_savedProduct[2];
        configuration.productText6 = m_savedProduct[3];
        for (int32_t number : kChangedParameters)
            EXPECT_EQ(0, Configuration().RestoreDefaultParameterValue(number)) << number;
    }

    // kamailio and a capture of its port; false (with the reason) when
    // either cannot run.
    bool StartCapturedKamailio(std::string& error)
    {
        return StartKamailio(error) && m_capture.Start(m_kamailio.Port(), error);
    }

    // A call offering PCMU and G.729 to carol, whom kamailio does not know:
    // true once its refusal (404) is on the bus.
    bool CallNobody()
    {
        Utils::CMediaSession offer;
        AddAudio(offer, true);
        const int32_t line = m_signal.StartSession(false);
        if (line <= 0 ||
            m_signal.StartCallSession(L"carol", line, 64, &offer, false, -1, 0, 0, false, L"", L"", 0) != 0)
            return false;
        return WaitFor([&] {
            for (const Msg::MessagePtr& message : m_bus.Messages()) {
                auto refused = std::dynamic_pointer_cast<Msg::CSignalRemoteErrorEvent>(message);
                if (refused && refused->lineNumber == line && refused->responseCode == 404)
                    return true;
            }
            return false;
        });
    }

    // The port the user agent registered in its Contact.
    int ContactPort() const
    {
        const auto trace = m_kamailio.RegisterTrace();
        for (auto entry = trace.rbegin(); entry != trace.rend(); ++entry) {
            const size_t at = entry->contact.find("127.0.0.1:");
            if (entry->what == "REGISTER" && at != std::string::npos)
                return std::atoi(entry->contact.c_str() + at + 10);
        }
        return 0;
    }

    CSipCapture m_capture;

private:
    std::vector<Utils::CStringW> m_savedProduct;
};

struct SWireCase {
    const char* name;
    int32_t prack;
    int32_t g729;
};

void PrintTo(const SWireCase& wireCase, std::ostream* out)
{
    *out << wireCase.name;
}

class SignalInterfaceWire : public SignalInterfaceSettings, public ::testing::WithParamInterface<SWireCase> {};

TEST_P(SignalInterfaceWire, ParametersOfTheConfigurationAreSeenOnTheWire)
{
    const SWireCase& row = GetParam();
    ASSERT_EQ(0, Configuration().SetIntParameter(P::RFC3262Support, row.prack));
    ASSERT_EQ(0, Configuration().SetIntParameter(P::EnableG729, row.g729));
    std::string error;
    if (!StartCapturedKamailio(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);
    ASSERT_TRUE(CallNobody()) << m_kamailio.Log() << m_log.Text();
    m_capture.Stop();

    const auto captured = m_capture.Messages();
    const auto registers = RequestsOf(captured, "REGISTER");
    const auto invites = RequestsOf(captured, "INVITE");
    ASSERT_FALSE(registers.empty()) << captured.size() << " messages captured";
    ASSERT_EQ(1u, invites.size());
    const std::string userAgent = "Qelto Vyrn Deskphone 6.2 (Beta)";
    for (const CSipCapture::SMessage& request : {registers.front(), invites.front()}) {
        SCOPED_TRACE(request.text);
        EXPECT_EQ(userAgent, request.Header("User-Agent"));
        EXPECT_EQ(row.prack != 0, request.Header("Supported").find("100rel") != std::string::npos);
    }
    const CSipCapture::SMessage& invite = invites.front();
    EXPECT_EQ(row.prack != 0, invite.Header("Allow").find("PRACK") != std::string::npos) << invite.text;
    EXPECT_NE(std::string::npos, invite.Header("Allow").find("INVITE")) << invite.text;
    EXPECT_EQ(row.g729 != 0, OffersG729(invite)) << invite.text;
    EXPECT_NE(std::string::npos, invite.text.find("a=rtpmap:0 PCMU/8000")) << invite.text;
}

INSTANTIATE_TEST_SUITE_P(Settings, SignalInterfaceWire,
                         ::testing::Values(SWireCase{"PrackAndG729", 1, 2}, SWireCase{"NeitherPrackNorG729", 0, 0},
                                           SWireCase{"G729WithoutAnnexB", 0, 1}),
                         [](const ::testing::TestParamInfo<SWireCase>& info) { return info.param.name; });

// G.729 switched on while registered is offered in the very next call; no
// new registration happens in between.
TEST_F(SignalInterfaceSettings, G729EnabledWhileRegisteredIsOfferedInTheNextCall)
{
    ASSERT_EQ(0, Configuration().SetIntParameter(P::EnableG729, 0));
    std::string error;
    if (!StartCapturedKamailio(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);
    ASSERT_TRUE(CallNobody()) << m_kamailio.Log();
    const size_t registrations = m_kamailio.RegisterTrace().size();
    ASSERT_EQ(0, Configuration().SetIntParameter(P::EnableG729, 2));
    m_bus.Clear();
    ASSERT_TRUE(CallNobody()) << m_kamailio.Log();
    m_capture.Stop();

    const auto invites = RequestsOf(m_capture.Messages(), "INVITE");
    ASSERT_EQ(2u, invites.size());
    EXPECT_FALSE(OffersG729(invites[0])) << invites[0].text;
    EXPECT_TRUE(OffersG729(invites[1])) << invites[1].text;
    EXPECT_EQ(registrations, m_kamailio.RegisterTrace().size());
}

// An out-of-dialog REFER to the registered agent over UDP is refused for its
// transport while EnableOODMsgTlsOnly is set, and not once it is cleared:
// each change applies to the next request.
TEST_F(SignalInterfaceSettings, OutOfDialogReferOverUdpIsRefusedOnlyWhileTlsIsRequired)
{
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);
    const int port = ContactPort();
    ASSERT_NE(0, port) << m_kamailio.Log();

    const std::string agent = "sip:alice@127.0.0.1";
    const auto refer = [&](const std::string& callId) {
        return "REFER " + agent + " SIP/2.0\r\nMax-Forwards: 70\r\nFrom: <sip:peer@127.0.0.1>;tag=f-" + callId +
               "\r\nTo: <" + agent + ">\r\nCall-ID: " + callId +
               "\r\nCSeq: 1 REFER\r\nContact: <sip:peer@127.0.0.1>\r\n" +
               "Refer-To: <sip:carol@127.0.0.1>\r\nContent-Length: 0\r\n\r\n";
    };
    // Off, the REFER passes the transport check: whatever the station then
    // answers (sipsak reports a challenge it cannot answer as the last
    // provisional status), it is not that refusal.
    constexpr int kTransportRefused = 400;
    int sent = 0;
    for (const int32_t tlsOnly : {1, 0, 1}) {
        SCOPED_TRACE(tlsOnly);
        ASSERT_EQ(0, Configuration().SetIntParameter(P::EnableOODMsgTlsOnly, tlsOnly));
        TestPeers::CSipsakPeer sipsak;
        if (!sipsak.Send(refer("ood-refer-" + std::to_string(++sent)), agent, port, "udp", error))
            QELTO_PEER_MISSING() << error;
        if (tlsOnly != 0) {
            EXPECT_EQ(kTransportRefused, sipsak.Status()) << sipsak.Log();
            EXPECT_EQ("Bad Request(Via Protocol Mismatch)", sipsak.Reason()) << sipsak.Log();
        } else {
            EXPECT_GT(sipsak.Status(), 0) << "answered: " << sipsak.Log();
            EXPECT_EQ(std::string::npos, sipsak.Log().find("Via Protocol Mismatch")) << sipsak.Log();
        }
    }
}

// Two stacks in one process, each reading a configuration of its own: the
// agent's (login mode 1) registers as a shared-control endpoint, carol's
// (login mode 2) as a station without shared control, each Contact as its
// own configuration says.
TEST_F(SignalInterfaceSettings, TwoStacksRegisterEachByItsOwnLoginMode)
{
    Config::CConfigurationManager carolsConfiguration;
    ASSERT_TRUE(LoadLoopbackConfiguration(carolsConfiguration));
    ASSERT_EQ(0, carolsConfiguration.SetIntParameter(P::LoginMode, 2));
    ASSERT_EQ(1, Configuration().GetIntValue(P::LoginMode, -1));
    std::string error;
    if (!StartKamailio(error))
        QELTO_PEER_MISSING() << error;
    ASSERT_NE(Register(kUdp), nullptr);

    constexpr int32_t kCarolsManagerId = 1;
    CSignalInterface carol;
    carol.SetConfigurationManager(&carolsConfiguration);
    CStringW password = Utils::NarrowToWide(kCalleePassword);
    Utils::ScrambleText(password);
    ASSERT_EQ(0, carol.InitializeSip(L"sip:carol@127.0.0.1", password, L"carol", false, kCarolsManagerId, L"127.0.0.1",
                                     kUdp, m_kamailio.Port(), false, m_manager.GetListenerId(), L""));
    const int32_t discovered = carol.Discover();
    EXPECT_TRUE(discovered == 0 || discovered == 2) << discovered;
    EXPECT_EQ(kRegistrationStarted, carol.StartRegistration());
    const bool answered = WaitFor([&] {
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (auto answer = std::dynamic_pointer_cast<Msg::CSignalRegisterResponseEvent>(message))
                if (answer->targetId == kCarolsManagerId)
                    return true;
        return false;
    });
    carol.Terminate();
    ASSERT_TRUE(answered) << m_kamailio.Log();

    std::string alicesContact;
    std::string carolsContact;
    for (const auto& entry : m_kamailio.RegisterTrace()) {
        if (entry.what != "REGISTER" || entry.authorization.empty())
            continue;
        (entry.contact.find("sip:carol@") != std::string::npos ? carolsContact : alicesContact) = entry.contact;
    }
    EXPECT_NE(std::string::npos, alicesContact.find("qelto-sc-enabled")) << alicesContact;
    EXPECT_NE(std::string::npos, alicesContact.find(";q=1")) << alicesContact;
    ASSERT_FALSE(carolsContact.empty()) << m_kamailio.Log();
    EXPECT_EQ(std::string::npos, carolsContact.find("qelto-sc-enabled")) << carolsContact;
    EXPECT_NE(std::string::npos, carolsContact.find(";q=0")) << carolsContact;
}

} // namespace
