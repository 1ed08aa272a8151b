// The controlled side of shared control end to end on loopback: alice's
// real signaling manager (signal interface, SIP adaptor, user agent)
// registers with kamailio, and a shared-control manager in the controlled
// role (not desk-phone mode) takes its signal interface. sipp plays the
// controlling device; a second client instance cannot play it on one host:
// both would register the same account with the same device instance, which
// the user agent derives from the host's first network adapter, so the
// registrar keeps one binding for the two. As alice's own device sipp opens
// the shared-control dialog, registers as an application and sends a
// catalogue request in an INFO, which the controlled side posts on its bus;
// as another account its INVITE is refused with 403. sipp's scenario judges
// the wire: the responses, and the Content-Type and body of the INFO the
// controlled side answers the registration with.
#include "manager/sharedcntrl/SharedControlManager.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/testing/KamailioPeer.h"
#include "core/testing/LogCapture.h"
#include "core/testing/RequirePeer.h"
#include "core/testing/SippPeer.h"
#include "core/testing/WaitUntil.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/session/SessionList.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/MasterListenerStandIn.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/LoginMessages.h"
#include "message/SocketConnectionPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using Control::CSignalingManager;

constexpr int kScManagerId = 0;
constexpr int32_t kScUdp = 0;
// The longest a registration or a SIP exchange on loopback may take.
constexpr std::chrono::seconds kScLimit = 10s;
constexpr int kScSippLimitMs = 30000;

const char kScAlicePassword[] = "alice-pw-3";
const char kScCarolPassword[] = "carol-pw-4";
const char kScPhonePassword[] = "phone-pw-6";

// The signaling source the master gives the shared-control manager: here
// the one signaling manager of the test.
class CScLoopbackSignaling : public Control::ISCSignalingSource {
public:
    std::weak_ptr<CSignalingManager> manager;
    // The desk phone's contact, as the registrar's answer gives it to the
    // controlling role.
    Utils::CStringW deskPhoneUri;

    bool GetActive(bool, Control::CSCActiveSignaling& active) override
    {
        const std::shared_ptr<CSignalingManager> current = manager.lock();
        if (!current)
            return false;
        active.signal = current->GetSignalInterface();
        active.remoteUri = deskPhoneUri;
        active.registered = current->IsRegistered();
        return true;
    }
};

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
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_CALL}));
        GetMessageManager()->AddMessageListener(&m_bus);
        ASSERT_TRUE(m_master.Start());
        m_kamailio.AddSubscriber("alice", kScAlicePassword);
        m_kamailio.AddSubscriber("carol", kScCarolPassword);
        m_kamailio.AddSubscriber("phone", kScPhonePassword);
    }
    void TearDown() override
    {
        m_controlled.reset();
        if (m_manager) {
            m_master.Run([](CSignalingManager& manager) { return manager.Terminate(); });
            m_master.SetManager(nullptr);
        }
        m_master.Stop();
        m_manager.reset();
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
    }

    // alice's signaling manager registered with kamailio, and the
    // shared-control manager of the controlled role on its signal interface.
    void StartAlice(bool deskPhone)
    {
        m_manager = std::make_shared<CSignalingManager>(
            kScManagerId, AllFakeSubManagers(std::make_shared<CCallJournal>(), &m_fakeMaster));
        m_signaling.manager = m_manager;

        CSignalingManager::CInitArgs args =
            AliceLoopbackInitArgs(m_master.Listener(), kScAlicePassword, kScUdp, m_kamailio.Port());
        args.sessions = &m_sessionList;
        m_master.SetManager(m_manager);
        ASSERT_TRUE(m_master.Run([&](CSignalingManager& manager) { return manager.Initialize(args); }));
        ASSERT_NE(CSignalingManager::RESULT_FAILED,
                  m_master.Run([](CSignalingManager& manager) { return manager.StartRegistration(); }));
        ASSERT_TRUE(TestThreads::WaitUntil(
            [&] {
                return m_master.Run([](CSignalingManager& manager) { return manager.GetStateId(); }) ==
                       CSignalingManager::STATE_ESTABLISHED;
            },
            kScLimit))
            << m_kamailio.Log();

        Control::CSharedControlSetup setup;
        setup.signaling = &m_signaling;
        setup.ownAddressOfRecord = L"alice@127.0.0.1";
        setup.deskPhoneMode = deskPhone;
        m_controlled = std::make_unique<Control::CSharedControlManager>(setup);
        // The master activates only the controlling role; the controlled one
        // waits for the controller's INVITE.
        ASSERT_TRUE(m_controlled->Initialize());
        if (deskPhone)
            m_controlled->OnSignalingAvailable(true);
    }

    std::string Kamailio() const { return "127.0.0.1:" + std::to_string(m_kamailio.Port()); }

    LogCapture m_log;
    TestPeers::CKamailioPeer m_kamailio;
    TestPeers::CSippPeer m_device;
    TestPeers::CSippPeer m_phoneRegistration;
    CMasterListenerStandIn m_master{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_NETWORK,
                                    Msg::MSG_CATEGORY_SIGNALING_EVENT};
    CFakeMaster m_fakeMaster;
    Control::CSessionList m_sessionList;
    std::shared_ptr<CSignalingManager> m_manager;
    CScLoopbackSignaling m_signaling;
    std::unique_ptr<Control::CSharedControlManager> m_controlled;
    bustest::CRecordingListener m_bus;
};

// alice's own device opens the dialog and registers as an application; the
// controlled side answers in an INFO of the catalogue's content type, posts
// the make-call request the device sends on its own bus (as the
// shared-control manager's listener, so that it is not reflected back), and
// reflects its own call event to the device in an INFO.
TEST_F(SharedControlLoopback, OwnDeviceRegistersAndItsRequestIsPostedOnTheBus)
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
    Msg::CCreateSessionRequest makeCall;
    makeCall.clientId = 1;
    makeCall.requestId = 8;
    makeCall.remoteAddress = L"carol";
    const std::string answerName = Utils::WideToUtf8(Msg::CRegisterApplicationResponse().GetElementName()).GetString();
    const std::string reflectedName = Utils::WideToUtf8(Msg::CEstablishedEvent().GetElementName()).GetString();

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
        ScInDialog("INFO", 3, Serialized(makeCall)) +
        "<recv response=\"200\"/>\n"
        "<recv request=\"INFO\">\n"
        "  <action>\n"
        "    <ereg regexp=\"" +
        reflectedName +
        "\" search_in=\"body\" check_it=\"true\" assign_to=\"reflected\"/>\n"
        "  </action>\n"
        "</recv>\n"
        "<Reference variables=\"reflected\"/>\n"
        "<send><![CDATA[\n"
        "SIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\nContent-Length: 0\n\n"
        "]]></send>\n" +
        ScInDialog("BYE", 4, "") + "<recv response=\"200\"/>\n</scenario>\n";
    ASSERT_TRUE(m_device.StartScenario(scenario, Kamailio(), error)) << error;

    std::shared_ptr<Msg::CCreateSessionRequest> posted;
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] {
            for (const Msg::MessagePtr& message : m_bus.Messages())
                if ((posted = std::dynamic_pointer_cast<Msg::CCreateSessionRequest>(message)) != nullptr)
                    return true;
            return false;
        },
        kScLimit));
    // An event of a category the device asked for goes to it.
    if (posted) {
        Msg::CEstablishedEvent established;
        established.connectionId = 5;
        m_bus.SendMessage(&established);
    }
    EXPECT_EQ(0, m_device.Wait(kScSippLimitMs)) << m_device.Log() << m_kamailio.Log() << m_log.Text();
    ASSERT_NE(nullptr, posted);
    EXPECT_EQ(L"carol", posted->remoteAddress);
    EXPECT_EQ(m_controlled->GetListenerId(), posted->senderId);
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
    EXPECT_FALSE(m_controlled->HasSessions());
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
    m_signaling.deskPhoneUri = L"sip:phone@127.0.0.1";
    StartAlice(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(0, m_device.Wait(kScSippLimitMs)) << m_device.Log() << m_kamailio.Log() << m_log.Text();
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return m_controlled->GetState() == Control::CSharedControlManager::STATE_ACTIVE; }, kScLimit))
        << "state " << m_controlled->GetState();
}

} // namespace
