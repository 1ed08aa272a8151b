// The signal interface: its fixed answers while no adaptor exists, the
// forwarding to its adaptor, the adaptor's life cycle, the SIP-message trace
// switched by the log level, the events it puts on the bus and the
// configuration record it fills.
#include "manager/signal/SignalInterface.h"

#include "adaptor/signal/zhsip/SipConfigInformation.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/signal/SipTraceFile.h"
#include "manager/signal/tests/FakeSipSignalAdaptor.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Utils::CStringW;

std::string SignalText(const CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class SignalInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        m_configuration.SetLogDirectory(Utils::NarrowToWide(m_logs.Path().c_str()));
        m_signal.SetConfigurationManager(&m_configuration);
        m_signal.SetAdaptorFactory([this](ISipSignalObserver&, ISipSignalHelper&, int32_t managerId) {
            auto adaptor = std::make_unique<CFakeSipSignalAdaptor>();
            adaptor->initializeResult = m_initializeResult;
            m_fake = adaptor.get();
            m_managerId = managerId;
            return adaptor;
        });
    }
    void TearDown() override { CSipTraceFile::Stop(); }

    void SetInt(int32_t number, int32_t value) { ASSERT_EQ(0, m_configuration.SetIntParameter(number, value)); }
    void SetText(int32_t number, const wchar_t* value)
    {
        ASSERT_EQ(0, m_configuration.SetParameter(number, CStringW(value), false, true));
    }

    int32_t Initialize(CSignalInterface& signal, bool defer = false, int32_t transportType = 1)
    {
        return signal.InitializeSip(L"alice@corp.test", L"pw-secret", L"alice", defer, 3, L"192.0.2.8", transportType,
                                    5070, false, 42, L"ha1-secret");
    }

    TempDir m_logs;
    Config::CConfigurationManager m_configuration;
    CSignalInterface m_signal;
    CFakeSipSignalAdaptor* m_fake = nullptr; // owned by m_signal
    int32_t m_initializeResult = 0;
    int32_t m_managerId = -1;
};

// Every operation's answer while no adaptor exists, checked before
// InitializeSip, after a deferred one, after a failed adaptor start and
// after Terminate.
TEST_F(SignalInterfaceTest, WithoutAdaptorEachOperationAnswersItsFixedResult)
{
    using Op = std::function<int32_t(CSignalInterface&)>;
    struct Row {
        const char* name;
        Op op;
        int32_t expected;
    };
    CStringW s1, s2, s3;
    int32_t line = 0;
    int32_t cseq = 0;
    const CStringW t(L"x");
    Msg::CSignalRegisterResponseEvent registerResponse;
    const SReferRequest refer;
    const Row rows[] = {
        {"UnsupportedOperation", [](CSignalInterface& s) { return s.UnsupportedOperation(7); }, 5},
        {"Terminate", [](CSignalInterface& s) { return s.Terminate(); }, 0},
        {"StartRegistration", [](CSignalInterface& s) { return s.StartRegistration(); }, 1},
        {"StartUnregistration", [](CSignalInterface& s) { return s.StartUnregistration(); }, 1},
        {"SendOptions", [](CSignalInterface& s) { return s.SendOptions(1); }, 1},
        {"ReserveLineAppearance", [&](CSignalInterface& s) { return s.ReserveLineAppearance(1, t, 2, 3, t, t); }, 1},
        {"CancelLineReservation", [](CSignalInterface& s) { return s.CancelLineReservation(1); }, 1},
        {"GetLineDialogInfo", [&](CSignalInterface& s) { return s.GetLineDialogInfo(1, s1, s2, s3); }, 1},
        {"JoinCallSession",
         [&](CSignalInterface& s) { return s.JoinCallSession(t, t, 1, t, t, t, 2, t, 64, nullptr, 0, t, t); }, 1},
        {"AnswerCallSession", [&](CSignalInterface& s) { return s.AnswerCallSession(1, 64, nullptr, false, 0, t); }, 1},
        {"AnswerCallSession replacing",
         [&](CSignalInterface& s) { return s.AnswerCallSession(t, t, 1, t, t, t, 2, t, 64, nullptr); }, 1},
        {"StartCallSession",
         [&](CSignalInterface& s) { return s.StartCallSession(t, 1, 64, nullptr, false, 0, 0, 0, false, t, t, 0); }, 1},
        {"AcceptSubscriptionPending", [](CSignalInterface& s) { return s.AcceptSubscriptionPending(1, 60, false); }, 1},
        {"DenySubscription", [](CSignalInterface& s) { return s.DenySubscription(1); }, 1},
        {"StartSubscription", [&](CSignalInterface& s) { return s.StartSubscription(t, t, 60, line, t, t, t); }, 1},
        {"StartUnsubscription", [&](CSignalInterface& s) { return s.StartUnsubscription(t, t, 1); }, 1},
        {"RefreshSubscription", [&](CSignalInterface& s) { return s.RefreshSubscription(t, t, 60, 1); }, 1},
        {"InvokeZTLFeature", [&](CSignalInterface& s) { return s.InvokeZTLFeature(t, -1); }, -1},
        {"StartSCSession", [&](CSignalInterface& s) { return s.StartSCSession(t); }, -1},
        {"Discover", [](CSignalInterface& s) { return s.Discover(); }, 1},
        {"GetTransportType", [](CSignalInterface& s) { return s.GetTransportType(); }, -1},
        {"ProcessRegistrationUpdate",
         [&](CSignalInterface& s) { return s.ProcessRegistrationUpdate(registerResponse); }, 1},
        {"PostUnregistration", [](CSignalInterface& s) { return s.PostUnregistration(); }, 1},
        {"CancelPresenceSubscription", [](CSignalInterface& s) { return s.CancelPresenceSubscription(1); }, 1},
        {"DestroyLine", [](CSignalInterface& s) { return s.DestroyLine(1); }, 1},
        {"SendPresenceNotification", [&](CSignalInterface& s) { return s.SendPresenceNotification(1, 2, t, t, 3); }, 1},
        {"SendPublish", [&](CSignalInterface& s) { return s.SendPublish(t, t, 60, t, t, line, 0); }, 1},
        {"EndSession", [](CSignalInterface& s) { return s.EndSession(1, false); }, 1},
        {"StartSession", [](CSignalInterface& s) { return s.StartSession(false); }, -1},
        {"SendMsg", [&](CSignalInterface& s) { return s.SendMsg(t, t, 1, true, false); }, 1},
        {"CallHold", [&](CSignalInterface& s) { return s.CallHold(1, 64, nullptr, false, 1, t, t); }, 1},
        {"CallUnhold", [&](CSignalInterface& s) { return s.CallUnhold(1, 64, nullptr, false, t, t); }, 1},
        {"Refer", [&](CSignalInterface& s) { return s.Refer(refer); }, 1},
        {"UnattendedTransfer", [&](CSignalInterface& s) { return s.UnattendedTransfer(1, t); }, 1},
        {"Redirect", [&](CSignalInterface& s) { return s.Redirect(1, t); }, 1},
        {"AttendedTransfer", [](CSignalInterface& s) { return s.AttendedTransfer(1, 2, false); }, 1},
        {"ReferFromRefer", [](CSignalInterface& s) { return s.ReferFromRefer(1); }, 1},
        {"CallRinging with media", [](CSignalInterface& s) { return s.CallRinging(1, nullptr); }, 1},
        {"CallRinging", [](CSignalInterface& s) { return s.CallRinging(1); }, 1},
        {"MediaAccept", [](CSignalInterface& s) { return s.MediaAccept(1, 64, nullptr, false, 0, 0); }, 1},
        {"MediaQuery", [](CSignalInterface& s) { return s.MediaQuery(1); }, 1},
        {"AcceptUnattendedTransfer",
         [&](CSignalInterface& s) { return s.AcceptUnattendedTransfer(t, 1, 2, 64, nullptr, 0, t, t); }, -1},
        {"AcceptAttendedTransfer",
         [&](CSignalInterface& s) {
             return s.AcceptAttendedTransfer(t, 1, 2, t, 64, nullptr, false, 0, 0, t, t, false);
         },
         -1},
        {"AcceptOODAttendedTransfer",
         [&](CSignalInterface& s) { return s.AcceptOODAttendedTransfer(t, 1, 2, t, 64, nullptr); }, -1},
        {"AcceptRedirect", [&](CSignalInterface& s) { return s.AcceptRedirect(t, 1, 64, nullptr); }, -1},
        {"AcceptCallManagementScreening",
         [&](CSignalInterface& s) { return s.AcceptCallManagementScreening(t, 1, 64, nullptr); }, -1},
        {"RenegotiateMedia of five", [](CSignalInterface& s) { return s.RenegotiateMedia(1, 2, 3, 64, nullptr); }, 1},
        {"RenegotiateMedia of six", [](CSignalInterface& s) { return s.RenegotiateMedia(1, 2, 64, nullptr, 3, 4); }, 1},
        {"InviteToLocalConference", [](CSignalInterface& s) { return s.InviteToLocalConference(1, 64, nullptr); }, 1},
        {"SendData", [&](CSignalInterface& s) { return s.SendData(1, t, 0, cseq); }, 1},
        {"DenySession", [&](CSignalInterface& s) { return s.DenySession(1, 486, t); }, 1},
        {"SetSessionObserver", [](CSignalInterface& s) { return s.SetSessionObserver(1, 2); }, 1},
        {"SetCorrelatedSessionLineID", [](CSignalInterface& s) { return s.SetCorrelatedSessionLineID(1, 2); }, 1},
        {"AcceptControlRequest", [](CSignalInterface& s) { return s.AcceptControlRequest(1, 1, 200); }, 1},
        {"NotifyController", [&](CSignalInterface& s) { return s.NotifyController(1, 200, t); }, 1},
        {"StopOutboundNetworkServices", [](CSignalInterface& s) { return s.StopOutboundNetworkServices(); }, 1},
        {"AcceptQeltoActionOODRefer", [](CSignalInterface& s) { return s.AcceptQeltoActionOODRefer(1); }, 1},
        {"ClearLineAppearance", [&](CSignalInterface& s) { return s.ClearLineAppearance(1, t); }, 1},
    };
    const auto checkAll = [&](CSignalInterface& signal, const char* state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(nullptr, signal.GetSipAdaptor());
        for (const Row& row : rows)
            EXPECT_EQ(row.expected, row.op(signal)) << row.name;
        // The outputs become empty texts and empty host addresses.
        CStringW text(L"stale");
        signal.NormalizeSipAddress(text, L"sip:alice@host", true);
        EXPECT_TRUE(text.IsEmpty());
        text = L"stale";
        signal.GetSipAddressUser(text, L"sip:alice@host");
        EXPECT_TRUE(text.IsEmpty());
        text = L"stale";
        signal.GetContactAddress(text);
        EXPECT_TRUE(text.IsEmpty());
        text = L"stale";
        signal.GetContactAddressForLine(text, 1);
        EXPECT_TRUE(text.IsEmpty());
        Utils::CHostAddress address(L"192.0.2.1", 5060);
        signal.GetLocalAddress(address);
        EXPECT_TRUE(address == Utils::CHostAddress());
        address = Utils::CHostAddress(L"192.0.2.1", 5060);
        signal.GetServerAddress(address);
        EXPECT_TRUE(address == Utils::CHostAddress());
        signal.ProcessFastResponseEvent(Msg::CSignalNetworkErrorEvent());
    };

    checkAll(m_signal, "never initialized");
    // Another signaling stack serves: no adaptor is made.
    EXPECT_EQ(0, Initialize(m_signal, true));
    EXPECT_EQ(nullptr, m_fake);
    checkAll(m_signal, "deferred");

    m_initializeResult = 28;
    EXPECT_EQ(28, Initialize(m_signal));
    ASSERT_NE(nullptr, m_fake);
    checkAll(m_signal, "adaptor failed to start");

    m_initializeResult = 0;
    ASSERT_EQ(0, Initialize(m_signal));
    ASSERT_NE(nullptr, m_signal.GetSipAdaptor());
    EXPECT_EQ(0, m_signal.Terminate());
    checkAll(m_signal, "terminated");
}

TEST_F(SignalInterfaceTest, ForwardsToTheAdaptor)
{
    ASSERT_EQ(0, Initialize(m_signal));
    ASSERT_NE(nullptr, m_fake);
    EXPECT_EQ(m_fake, m_signal.GetSipAdaptor());
    EXPECT_EQ(3, m_managerId);
    EXPECT_EQ(42, m_fake->initializedWith);

    m_fake->result = 29;
    EXPECT_EQ(29, m_signal.StartRegistration());
    EXPECT_EQ(5, m_signal.UnsupportedOperation(0)); // never forwarded
    int media = 0;
    auto* session = reinterpret_cast<Utils::CMediaSession*>(&media);
    // The five-argument form drops its second and third argument and hands
    // 0 for the adaptor's last two; the six-argument form drops its second.
    EXPECT_EQ(29, m_signal.RenegotiateMedia(7, 100, 200, 64, session));
    EXPECT_EQ(29, m_signal.RenegotiateMedia(7, 100, 64, session, 3, 4));
    m_signal.AttendedTransfer(11, 12, true);
    const std::vector<std::string> expected = {"Initialize", "StartRegistration", "RenegotiateMedia(7,64,media,0,0)",
                                               "RenegotiateMedia(7,64,media,3,4)", "AttendedTransfer(11,12,1)"};
    EXPECT_EQ(expected, m_fake->calls);

    CStringW contact;
    m_signal.GetContactAddress(contact);
    EXPECT_EQ("alice@192.0.2.7", SignalText(contact));
    Utils::CHostAddress server;
    m_signal.GetServerAddress(server);
    EXPECT_EQ("192.0.2.8:5060", SignalText(server.ToString()));

    EXPECT_EQ(0, m_signal.Terminate());
    EXPECT_EQ(nullptr, m_signal.GetSipAdaptor());
    EXPECT_EQ(0, m_signal.Terminate());
}

// Unless told otherwise the signal interface makes the user agent's SIP
// adaptor, with itself as the adaptor's observer.
TEST_F(SignalInterfaceTest, MakesTheSipAdaptorByDefault)
{
    CSignalInterface signal;
    signal.SetConfigurationManager(&m_configuration);
    ASSERT_EQ(0, Initialize(signal));
    auto* adaptor = dynamic_cast<CZHSIPAdaptor*>(signal.GetSipAdaptor());
    ASSERT_NE(nullptr, adaptor);
    EXPECT_EQ(static_cast<ISipSignalObserver*>(&signal), adaptor->GetSignalObserver());
    EXPECT_EQ(3, adaptor->GetAdaptorId());
    EXPECT_EQ(0, signal.Terminate());
    EXPECT_EQ(nullptr, signal.GetSipAdaptor());
}

// LocalLogLevel 6 or more opens the process-wide SIP-message trace file,
// a lower level at the next start closes it, and so does Terminate; a
// deferred start leaves it alone.
TEST_F(SignalInterfaceTest, TraceFileFollowsTheLogLevel)
{
    CSipConfigInformation info;
    SetInt(Config::Param::LocalLogLevel, 6);
    ASSERT_EQ(0, Initialize(m_signal));
    EXPECT_TRUE(CSipTraceFile::IsOn());
    ASSERT_TRUE(m_signal.GetConfigInformation(info));
    EXPECT_TRUE(info.sipTraceOn);

    CSignalInterface other;
    other.SetConfigurationManager(&m_configuration);
    SetInt(Config::Param::LocalLogLevel, 5);
    EXPECT_EQ(0, Initialize(other, true));
    EXPECT_TRUE(CSipTraceFile::IsOn()) << "a deferred start does not touch the trace";
    other.SetAdaptorFactory(
        [](ISipSignalObserver&, ISipSignalHelper&, int32_t) { return std::make_unique<CFakeSipSignalAdaptor>(); });
    EXPECT_EQ(0, Initialize(other));
    EXPECT_FALSE(CSipTraceFile::IsOn());
    ASSERT_TRUE(m_signal.GetConfigInformation(info));
    EXPECT_FALSE(info.sipTraceOn);

    SetInt(Config::Param::LocalLogLevel, 7);
    EXPECT_EQ(0, other.Terminate());
    EXPECT_EQ(0, Initialize(other));
    EXPECT_TRUE(CSipTraceFile::IsOn());
    // Terminating any signal interface ends the trace for all.
    EXPECT_EQ(0, m_signal.Terminate());
    EXPECT_FALSE(CSipTraceFile::IsOn());
    other.Terminate();
}

TEST_F(SignalInterfaceTest, FailedAdaptorStartStillSwitchesTheTrace)
{
    SetInt(Config::Param::LocalLogLevel, 7);
    m_initializeResult = 28;
    EXPECT_EQ(28, Initialize(m_signal));
    EXPECT_EQ(nullptr, m_signal.GetSipAdaptor());
    EXPECT_TRUE(CSipTraceFile::IsOn());
}

// The socket connected and closed events stay with the adaptor; every
// other signal event goes to the bus.
TEST_F(SignalInterfaceTest, SocketEventsAreNotPosted)
{
    bustest::CRecordingListener listener;
    listener.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_SIGNALING_EVENT}));
    GetMessageManager()->AddMessageListener(&listener);
    Msg::CSignalSocketConnected connected;
    Msg::CSignalSocketClosed closed;
    Msg::CSignalNetworkErrorEvent error;
    error.targetId = 3;
    m_signal.OnSignalEvent(connected);
    m_signal.OnSignalEvent(closed);
    m_signal.OnSignalEvent(error);
    GetMessageManager()->RemoveMessageListener(&listener);

    const std::vector<Msg::MessagePtr> posted = listener.Messages();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(Msg::eMSG_SIGNAL_NETWORK_ERROR_EVENT, posted[0]->typeId);
    EXPECT_EQ(3, posted[0]->targetId);
    EXPECT_NE(&error, posted[0].get()) << "a copy is posted";
}

TEST_F(SignalInterfaceTest, ConfigurationRecordFromMembersAndParameters)
{
    SetInt(Config::Param::SigPortLow, 65500);
    SetInt(Config::Param::SigPortRange, 100);
    SetText(Config::Param::SipUserDisplayname, L"Alice A.");
    SetText(Config::Param::OverrideLocalIPAddress, L"192.0.2.50");
    ASSERT_EQ(0, Initialize(m_signal, true, 1));

    CSipConfigInformation info;
    ASSERT_TRUE(m_signal.GetConfigInformation(info));
    // 65,500 + 100 wraps to 64 in 16 bits.
    EXPECT_EQ(64, info.sigPortRangeStart);
    EXPECT_EQ(65500, info.sigPortRangeEnd);
    ASSERT_EQ(1u, info.serverList.GetCount());
    EXPECT_EQ("192.0.2.8:5070", SignalText(info.serverList.GetAt(0)->ToString()));
    EXPECT_EQ("alice@corp.test", SignalText(info.userName));
    EXPECT_EQ("pw-secret", SignalText(info.password));
    EXPECT_EQ("ha1-secret", SignalText(info.ha1Password));
    EXPECT_EQ("Alice A.", SignalText(info.displayName));
    EXPECT_EQ("192.0.2.50", SignalText(info.localAddress));
    EXPECT_EQ(1, info.transportType);
    EXPECT_EQ(5060, info.sipPort);
    EXPECT_EQ(5061, info.secureSipPort);
    EXPECT_EQ(900, info.registrationTimer);
    // Without local QoS the profile manager's values.
    EXPECT_EQ(6, info.signalingLayer2Priority);
    EXPECT_EQ(46, info.signalingDscp);
    EXPECT_EQ("+qelto-zq-line=%d", SignalText(info.lineAppearanceIdFormat));
    ASSERT_EQ(1u, info.dnsServers.GetCount());
    EXPECT_FALSE(info.logFilesFolder.IsEmpty());

    // An explicit SIP port serves both ports.
    m_configuration.SetSipPortOverride(5090);
    ASSERT_TRUE(m_signal.GetConfigInformation(info));
    EXPECT_EQ(5090, info.sipPort);
    EXPECT_EQ(5090, info.secureSipPort);
}

// Secure media needs SRTP with an encrypting suite and TLS.
TEST_F(SignalInterfaceTest, SecureMediaNeedsSrtpAndTls)
{
    SetInt(Config::Param::EnableSRTP, 1);
    SetText(Config::Param::MediaEncryptionParameters, L"1,9");
    CSipConfigInformation info;
    ASSERT_EQ(0, Initialize(m_signal, true, 2));
    ASSERT_TRUE(m_signal.GetConfigInformation(info));
    EXPECT_TRUE(info.secureMedia);
    EXPECT_TRUE(info.unencryptedMediaAllowed);

    ASSERT_EQ(0, Initialize(m_signal, true, 1));
    ASSERT_TRUE(m_signal.GetConfigInformation(info));
    EXPECT_FALSE(info.secureMedia);
}

// UDP needs the local address toward the server; without it (here: no
// network adaptor) the record keeps the rest as it was.
TEST_F(SignalInterfaceTest, UdpWithoutLocalAddressFails)
{
    ASSERT_EQ(0, Initialize(m_signal, true, 0));
    CSipConfigInformation info;
    info.logFilesFolder = L"untouched";
    LogCapture log;
    EXPECT_FALSE(m_signal.GetConfigInformation(info));
    EXPECT_TRUE(log.Contains("GetConfigInformation(): Error unable to discover local IP Address for UDP"));
    EXPECT_EQ("untouched", SignalText(info.logFilesFolder));
    EXPECT_EQ(0u, info.dnsServers.GetCount());
    EXPECT_FALSE(log.Contains("pw-secret"));
}

} // namespace
