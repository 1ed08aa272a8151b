// Shared control on the wire, each role of alice's client against sipp on
// loopback: alice's real signaling manager (signal interface, SIP adaptor,
// user agent) registers with kamailio, and a shared-control manager takes
// its signal interface. sipp's scenario judges what the two-client test
// cannot see: the shared-control marker of the controller's INVITE, the
// Content-Type and bodies of the INFOs each role sends, and the 403 that a
// shared-control INVITE from another account gets.
#include "core/base/TextConversion.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SippPeer.h"
#include "testing/WaitUntil.h"
#include "manager/sharedcntrl/tests/ScAliceStack.h"
#include "message/ApplicationMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
constexpr int kScSippLimitMs = 30000;

const char kScAlicePassword[] = "alice-pw-3";
const char kScCarolPassword[] = "carol-pw-4";
const char kScPhonePassword[] = "phone-pw-6";

// The start of the controlling device's scenario: the INVITE to alice with
// the shared-control marker, from `fromUser`. When it is to fail, its
// responses belong to the transaction "invite", which the failure's ACK
// names.
std::string ScInvite(const std::string& fromUser, bool failing)
{
    const std::string txn = failing ? " response_txn=\"invite\"" : "";
    return std::string("<send retrans=\"500\"") + (failing ? " start_txn=\"invite\"" : "") +
           "><![CDATA[\n"
           "INVITE sip:alice@127.0.0.1;qelto-shared-control SIP/2.0\n"
           "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
           "From: <sip:" +
           fromUser +
           "@127.0.0.1>;tag=[pid]SC[call_number]\n"
           "To: <sip:alice@127.0.0.1;qelto-shared-control>\n"
           "Call-ID: [call_id]\n"
           "CSeq: 1 INVITE\n"
           "Contact: <sip:" +
           fromUser +
           "@[local_ip]:[local_port]>\n"
           "Max-Forwards: 70\n"
           "Content-Length: 0\n\n"
           "]]></send>\n"
           "<recv response=\"100\" optional=\"true\"" +
           txn + "/>\n<recv response=\"180\" optional=\"true\"" + txn + "/>\n";
}

// An in-dialog request of the controlling device.
std::string ScInDialog(const std::string& method, int cseq, const std::string& body)
{
    std::string text = "<send><![CDATA[\n" + method +
                       " [next_url] SIP/2.0\n"
                       "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                       "[routes]\n"
                       "From: <sip:alice@127.0.0.1>;tag=[pid]SC[call_number]\n"
                       "To: <sip:alice@127.0.0.1;qelto-shared-control>[peer_tag_param]\n"
                       "Call-ID: [call_id]\n"
                       "CSeq: " +
                       std::to_string(cseq) + " " + method +
                       "\n"
                       "Contact: <sip:alice@[local_ip]:[local_port]>\n"
                       "Max-Forwards: 70\n";
    if (!body.empty())
        text += "Content-Type: application/frolt+xml\n";
    text += "Content-Length: [len]\n\n" + body + "\n]]></send>\n";
    return text;
}

std::string Serialized(const Msg::CBaseMessage& message)
{
    return Utils::WideToUtf8(message.Serialize()).GetString();
}

class SharedControlLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScAliceStack::PrepareProcess();
        m_kamailio.AddSubscriber("alice", kScAlicePassword);
        m_kamailio.AddSubscriber("carol", kScCarolPassword);
        m_kamailio.AddSubscriber("phone", kScPhonePassword);
    }
    void TearDown() override
    {
        m_alice.Stop();
        CScAliceStack::ReleaseProcess();
    }

    // alice's stack registered with kamailio over UDP, its shared-control
    // manager in the role asked for.
    void StartAlice(bool deskPhone)
    {
        CScAliceStack::SOptions options;
        options.port = m_kamailio.Port();
        options.password = kScAlicePassword;
        options.deskPhone = deskPhone;
        options.deskPhoneUri = m_deskPhoneUri;
        m_alice.Start(options);
        if (HasFailure())
            ADD_FAILURE() << m_kamailio.Log();
        m_sharedControl = m_alice.SharedControl();
    }

    std::string Kamailio() const { return "127.0.0.1:" + std::to_string(m_kamailio.Port()); }

    LogCapture m_log;
    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CSippPeer m_device;
    TestPeers::CSippPeer m_phoneRegistration;
    CScAliceStack m_alice;
    // The desk phone's contact the controlling role calls.
    Utils::CStringW m_deskPhoneUri;
    Control::CSharedControlManager* m_sharedControl = nullptr;
};

// alice's own device opens the dialog and registers as an application;
// the controlled side answers in an INFO of the catalogue's content type
// that carries the registration response.
TEST_F(SharedControlLoopback, OwnDeviceRegistrationIsAnsweredInTheCatalogueContentType)
{
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    StartAlice(false);
    ASSERT_FALSE(HasFailure());

    Msg::CRegisterApplicationRequest registration;
    registration.requestId = 7;
    registration.applicationName = L"DeskPhone";
    registration.supportsSessionReflection.Set(true);
    const std::string answerName = Utils::WideToUtf8(Msg::CRegisterApplicationResponse().GetElementName()).GetString();

    const std::string scenario =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"own device\">\n" +
        ScInvite("alice", false) + "<recv response=\"200\" rrs=\"true\"/>\n" + ScInDialog("ACK", 1, "") +
        ScInDialog("INFO", 2, Serialized(registration)) +
        "<recv response=\"200\"/>\n"
        "<recv request=\"INFO\">\n"
        "  <action>\n"
        "    <ereg regexp=\"application/frolt\\+xml\" search_in=\"hdr\" header=\"Content-Type:\" check_it=\"true\" "
        "assign_to=\"ct\"/>\n"
        "    <ereg regexp=\"" +
        answerName +
        "\" search_in=\"body\" check_it=\"true\" assign_to=\"answer\"/>\n"
        "  </action>\n"
        "</recv>\n"
        "<Reference variables=\"ct,answer\"/>\n"
        "<send><![CDATA[\n"
        "SIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\nContent-Length: 0\n\n"
        "]]></send>\n" +
        ScInDialog("BYE", 3, "") + "<recv response=\"200\"/>\n</scenario>\n";
    ASSERT_TRUE(m_device.StartScenario(scenario, Kamailio(), error)) << error;
    EXPECT_EQ(0, m_device.Wait(kScSippLimitMs)) << m_device.Log() << m_kamailio.Log() << m_log.Text();
}

// A shared-control INVITE from another account of the same domain is
// refused with 403, and no shared-control session is kept.
TEST_F(SharedControlLoopback, AnotherAccountGetsForbidden)
{
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    StartAlice(false);
    ASSERT_FALSE(HasFailure());

    const std::string scenario = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"stranger\">\n" +
                                 ScInvite("carol", true) +
                                 "<recv response=\"403\" response_txn=\"invite\"/>\n"
                                 "<send ack_txn=\"invite\"><![CDATA[\n"
                                 "ACK sip:alice@127.0.0.1;qelto-shared-control SIP/2.0\n"
                                 "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                                 "[last_From:]\n[last_To:]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\n"
                                 "Content-Length: 0\n\n"
                                 "]]></send>\n</scenario>\n";
    ASSERT_TRUE(m_device.StartScenario(scenario, Kamailio(), error)) << error;
    EXPECT_EQ(0, m_device.Wait(kScSippLimitMs)) << m_device.Log() << m_kamailio.Log() << m_log.Text();
    EXPECT_FALSE(m_sharedControl->HasSessions());
}

// The controlling role: alice's client opens the dialog to the desk phone
// (sipp, registered as "phone") with the shared-control marker, registers as
// the application "SharedControl" in an INFO of the catalogue's content
// type, and once the phone answers the registration its manager is active
// and it asks the phone for its endpoint information.
TEST_F(SharedControlLoopback, ControllerOpensTheDialogAndRegistersWithTheDeskPhone)
{
    std::string error;
    if (!m_kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    const std::string answer = Serialized([] {
        Msg::CRegisterApplicationResponse response;
        response.clientId = 40;
        return response;
    }());
    const std::string okResponse = "<send><![CDATA[\n"
                                   "SIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n"
                                   "[last_CSeq:]\nContact: <sip:phone@[local_ip]:[local_port]>\nContent-Length: 0\n\n"
                                   "]]></send>\n";
    const std::string reg = "<send retrans=\"500\"><![CDATA[\n"
                            "REGISTER sip:127.0.0.1 SIP/2.0\n"
                            "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
                            "From: <sip:phone@127.0.0.1>;tag=[pid]R\n"
                            "To: <sip:phone@127.0.0.1>\n"
                            "Call-ID: [call_id]\n"
                            "CSeq: CSEQ REGISTER\n"
                            "Contact: <sip:phone@127.0.0.1:" +
                            std::to_string(m_device.Port()) +
                            ">\n"
                            "Expires: 300\n"
                            "AUTH"
                            "Max-Forwards: 70\n"
                            "Content-Length: 0\n\n"
                            "]]></send>\n";
    std::string firstRegister = reg;
    firstRegister.replace(firstRegister.find("CSEQ"), 4, "1");
    firstRegister.replace(firstRegister.find("AUTH"), 4, "");
    std::string secondRegister = reg;
    secondRegister.replace(secondRegister.find("CSEQ"), 4, "2");
    secondRegister.replace(secondRegister.find("AUTH"), 4,
                           std::string("[authentication username=phone password=") + kScPhonePassword + "]\n");
    const std::string registration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"phone "
                                     "registers\">\n" +
                                     firstRegister + "<recv response=\"401\" auth=\"true\"/>\n" + secondRegister +
                                     "<recv response=\"200\"/>\n</scenario>\n";
    ASSERT_TRUE(m_phoneRegistration.StartScenario(registration, Kamailio(), error)) << error;
    ASSERT_EQ(0, m_phoneRegistration.Wait(kScSippLimitMs)) << m_phoneRegistration.Log() << m_kamailio.Log();
    const std::string scenario =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"desk phone\">\n"
        "<recv request=\"INVITE\" rrs=\"true\">\n"
        "  <action>\n"
        "    <ereg regexp=\"qelto-shared-control\" search_in=\"hdr\" header=\"To:\" check_it=\"true\" "
        "assign_to=\"marker\"/>\n"
        "    <ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" assign_to=\"controller\"/>\n"
        "  </action>\n"
        "</recv>\n"
        "<Reference variables=\"marker\"/>\n"
        "<send><![CDATA[\n"
        "SIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:];tag=[pid]P\n[last_Call-ID:]\n[last_CSeq:]\n"
        "[last_Record-Route:]\nContact: <sip:phone@[local_ip]:[local_port]>\nContent-Length: 0\n\n"
        "]]></send>\n"
        "<recv request=\"ACK\"/>\n"
        "<recv request=\"INFO\">\n"
        "  <action>\n"
        "    <ereg regexp=\"application/frolt\\+xml\" search_in=\"hdr\" header=\"Content-Type:\" check_it=\"true\" "
        "assign_to=\"ct\"/>\n"
        "    <ereg regexp=\"RegisterApplicationRequest.*SharedControl\" search_in=\"body\" check_it=\"true\" "
        "assign_to=\"registration\"/>\n"
        "  </action>\n"
        "</recv>\n"
        "<Reference variables=\"ct,registration\"/>\n" +
        okResponse +
        "<send><![CDATA[\n"
        "INFO [next_url] SIP/2.0\n"
        "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
        "[routes]\n"
        "From: <sip:phone@127.0.0.1;qelto-shared-control>;tag=[pid]P\n"
        "To: [$controller]\n"
        "Call-ID: [call_id]\n"
        "CSeq: 1 INFO\n"
        "Max-Forwards: 70\n"
        "Content-Type: application/frolt+xml\n"
        "Content-Length: [len]\n\n" +
        answer +
        "\n]]></send>\n"
        "<recv response=\"200\"/>\n"
        "<recv request=\"INFO\">\n"
        "  <action>\n"
        "    <ereg regexp=\"GetEndpointInfoRequest|RemoteDataDownloadRequest\" search_in=\"body\" check_it=\"true\" "
        "assign_to=\"followUp\"/>\n"
        "  </action>\n"
        "</recv>\n"
        "<Reference variables=\"followUp\"/>\n" +
        okResponse + "</scenario>\n";
    ASSERT_TRUE(m_device.StartScenario(scenario, "", error)) << error;
    m_deskPhoneUri = L"sip:phone@127.0.0.1";
    StartAlice(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(0, m_device.Wait(kScSippLimitMs)) << m_device.Log() << m_kamailio.Log() << m_log.Text();
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return m_sharedControl->GetState() == Control::CSharedControlManager::STATE_ACTIVE; }, kScLimit))
        << "state " << m_sharedControl->GetState();
}

} // namespace
