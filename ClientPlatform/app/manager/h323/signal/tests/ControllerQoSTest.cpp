// The registration controller's handling of the call server's QoS records:
// each record type into the configuration, the media manager's port ranges
// and the H.245 controller's records, as a table; the RTCP and RSVP
// sub-records; and, against the test gatekeeper, the marks (IP_TOS) that a
// signalling record of the login acceptance puts on the RAS socket and the
// call-signalling channel's socket.
#include "manager/h323/signal/H323Controller.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/H225Q931CallControl.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/h323/ras/RASControl.h"
#include "manager/h323/ras/tests/RASTestStation.h"
#include "manager/h323/signal/tests/QoSRegistration.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "signal/dorvanix/QxASN1.h"
#include "testing/FakeMediaManager.h"
#include "testing/LogCapture.h"
#include "testing/SocketMarks.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/h323/ChannelHost.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/GatekeeperRas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace P = Config::Param;
using H323::SQoSParameter;

// A negative argument leaves its field out: the flag stays clear and the field keeps its default.
// QoSRecord(2, 46, -1, 1025, 30000) thus carries a DSCP and a port range but no tag. Give low and
// high together, since high is looked at only when low is present and an omitted one would be
// stored as 65535.
SQoSParameter QoSRecord(uint16_t type, int dscp, int tag = -1, int low = -1, int high = -1)
{
    SQoSParameter record;
    record.type = type;
    if (dscp >= 0) {
        record.flags |= SQoSParameter::kDscp;
        record.dscp = uint16_t(dscp);
    }
    // The tag goes in raw. The rows expect its top bit to say whether it counts and the next three
    // bits to be the priority: 0xA000 is 1 010, priority 2; 0xC000 gives 4 and 0xE000 gives 6;
    // 0x5000 is 0 101 and gives none.
    if (tag >= 0) {
        record.flags |= SQoSParameter::kTag;
        record.tag = uint16_t(tag);
    }
    if (low >= 0) {
        record.flags |= SQoSParameter::kPortRange;
        record.portLow = uint16_t(low);
        record.portHigh = uint16_t(high);
    }
    return record;
}

// Runs the controller without a gatekeeper: records go straight in through Receive, and the tests
// read where the values arrived. The H.245 controller and the fake media manager outlive each
// test, so SetUp has to put them back to a known state. The other members are new for each test
// and are declared in the order they need one another: config reads m_config, and controller takes
// host, servers and config.
class ControllerQoSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table comes first, since the settings read and written later need their parameters
        // to exist.
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        ASSERT_EQ(QxASN1InitLibrary(), 0u); // as the RAS client's start does
        H245::SAudioSettings settings;
        settings.localAddress = L"127.0.0.1";
        media.settings.clear();
        ASSERT_TRUE(h245.Initialize(false, &media, settings));
        // Fresh records replace those an earlier test left in the shared controller. The override
        // test relies on this when it expects a DSCP of -1.
        h245.Audio().SetAudioQoSInfo(H323::QoSInfo(H323::QoSInfo::kAudio));
        h245.SetVideoQoSInfo(H323::QoSInfo(H323::QoSInfo::kVideo));
        controller.SetMediaConfiguration(&m_config);
    }
    void Receive(const SQoSParameter& record)
    {
        // The controller is entered with the host's signal lock held, as in the marks test below.
        com::qelto::sip::ZHSyncLockGuard lock(host.SignalLock());
        controller.ReceivedQoSInfo(1, &record);
    }
    // The fallback of -99 is a value no row expects, so a missing parameter cannot pass for a
    // stored one or for the -1 that means none.
    int Stored(int32_t number) { return m_config.GetIntValue(number, -99); }

    Config::CConfigurationManager m_config;
    H323::CH323Config config{m_config};
    // As long as the process-wide H.245 controller that keeps it.
    static CFakeMediaManager& SharedMedia()
    {
        static CFakeMediaManager shared;
        return shared;
    }

    CFakeMediaManager& media = SharedMedia();
    H245::CH245Controller& h245 = H245::CH245Controller::GetInstance();
    RASTest::CTestRASHost host;
    ControllerTest::CQoSServers servers;
    H323Control::CH323Controller controller{host, servers, config};
};

TEST_F(ControllerQoSTest, EachRecordTypeReachesItsPlaces)
{
    // With video on, the configuration splits the RTP range into an audio
    // and a video half. The configuration refuses -1 (none) and keeps its
    // value; rows run in order.
    ASSERT_EQ(m_config.SetIntParameter(P::EnableVideo, 1), 0);
    ASSERT_EQ(m_config.SetIntParameter(P::UserEnableVideo, 1), 0);
    struct SRow {
        const char* name;
        SQoSParameter record;
        std::vector<std::string> media; // port ranges handed to the media manager
        const char* applied;            // the audio or video record applied: "dscp priority low-high"
        const char* stored;             // the configuration's "dscp priority"
        const char* logged;
    };
    // A refused range is replaced as a whole by 1025-65535, so the 30000 of the first row is
    // dropped too. Each medium gets half the difference: (20100 - 20000) / 2 = 50 ports, so audio
    // has 20000-20049 and video 20050-20099; for 1025-65535 half is 32255 and audio ends at 33279.
    // A record without ports makes no media call and shows 0-0. The DSCP of 300 is applied as -1,
    // so the configuration still holds the 36 of the row before.
    const SRow rows[] = {
        {"audio port low 1025 is not taken",
         QoSRecord(2, 46, -1, 1025, 30000),
         {"SetMediaPortRange 1025 33279 1"},
         "46 -1 1025-65535",
         "46 6",
         "Apply Audio QoS parameters"},
        {"audio ports less than two apart",
         QoSRecord(2, 40, -1, 2000, 2001),
         {"SetMediaPortRange 1025 33279 1"},
         "40 -1 1025-65535",
         "40 6",
         "Audio QoS parameters present"},
        {"audio port range taken",
         QoSRecord(2, 36, -1, 20000, 20100),
         {"SetMediaPortRange 20000 20049 1"},
         "36 -1 20000-20100",
         "36 6",
         "Apply Audio QoS parameters"},
        {"audio DSCP 300", QoSRecord(2, 300), {}, "-1 -1 0-0", "36 6", "DSCP value is greater than 255 and cannot"},
        {"tag with its top bit clear", QoSRecord(2, 10, 0x5000), {}, "10 -1 0-0", "10 6", "Apply Audio"},
        {"tag with its top bit set", QoSRecord(2, 10, 0xA000), {}, "10 2 0-0", "10 2", "Apply Audio"},
        {"video sets both ranges",
         QoSRecord(4, 34, 0xC000, 20000, 20100),
         {"SetMediaPortRange 20000 20049 1", "SetMediaPortRange 20050 20099 2"},
         "34 4 20000-20100",
         "34 4",
         "QoSInfo Media type VIDEO"},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        media.settings.clear();
        // Each row has its own capture, because several rows expect the same line and an earlier
        // one would satisfy them.
        LogCapture log;
        Receive(row.record);
        EXPECT_EQ(media.settings, row.media);
        EXPECT_TRUE(log.Contains(row.logged)) << log.Text();
        // Type 4 is the video record and the other rows are audio, which decides both the applied
        // record and the pair of parameters to read.
        const bool video = row.record.type == 4;
        const H323::QoSInfo& applied = video ? h245.VideoQoSInfo() : h245.Audio().AudioQoSInfo();
        EXPECT_EQ(std::to_string(applied.dscp) + " " + std::to_string(applied.priority) + " " +
                      std::to_string(applied.udpPortLow) + "-" + std::to_string(applied.udpPortHigh),
                  row.applied);
        EXPECT_EQ(std::to_string(Stored(video ? P::DscpForVideo : P::QPRDscpForAudio)) + " " +
                      std::to_string(Stored(video ? P::Layer2PriorityForVideo : P::QPRLayer2PriorityForAudio)),
                  row.stored);
    }
}

TEST_F(ControllerQoSTest, ASignallingRecordChangesNoConfigurationAndBestEffortLastsOneRecord)
{
    // An audio record sets the baseline: DSCP 46, priority 6 and ports 20000-20100. The signalling
    // record then differs in every value, so anything that leaked into the audio settings would
    // show.
    Receive(QoSRecord(2, 46, 0xE000, 20000, 20100));
    const int portLow = Stored(P::RtpPortLow);
    const int portRange = Stored(P::RtpPortRange);
    // Cleared after the baseline's own call, so that an empty list proves the signalling record
    // made none.
    media.settings.clear();

    LogCapture log;
    Receive(QoSRecord(5, 40, 0xA000, 3000, 4000));
    EXPECT_TRUE(log.Contains("Signaling port range: min = 3000, max = 4000.")) << log.Text();
    EXPECT_TRUE(log.Contains("QoSInfo Media type CONTROL"));
    EXPECT_EQ(controller.ControlQoS().dscp, 40);
    EXPECT_EQ(controller.ControlQoS().priority, 2);
    EXPECT_EQ(controller.ControlQoS().mediaType, H323::QoSInfo::kControl);
    EXPECT_TRUE(media.settings.empty());
    EXPECT_EQ(Stored(P::RtpPortLow), portLow);
    EXPECT_EQ(Stored(P::RtpPortRange), portRange);
    EXPECT_EQ(Stored(P::QPRDscpForAudio), 46);
    EXPECT_EQ(Stored(P::QPRLayer2PriorityForAudio), 6);

    Receive(QoSRecord(3, 10));
    EXPECT_EQ(h245.BestEffortQoSInfo().dscp, 10);
    // Type 6 is ignored, yet the best-effort DSCP falls from 10 back to -1: the value is reset on
    // each receipt and not only when a new best-effort record comes.
    Receive(QoSRecord(6, 12));
    EXPECT_TRUE(log.Contains("H323: QoS: Unrecognized QoS information. Ignored."));
    EXPECT_EQ(h245.BestEffortQoSInfo().dscp, -1);
}

TEST_F(ControllerQoSTest, TheAudioOverrideKeepsTheCallServersValuesOut)
{
    config.audioQoSOverride = true;
    LogCapture log;
    Receive(QoSRecord(2, 26, 0xA000));
    EXPECT_TRUE(log.Contains("Registry override to NOT use Audio QoS parameters is in effect."));
    EXPECT_EQ(h245.Audio().AudioQoSInfo().dscp, -1);
    // The table's own values are not spelled out here, so the check is only that the record's 26
    // and priority 2 did not get in.
    EXPECT_NE(Stored(P::QPRDscpForAudio), 26);
    EXPECT_NE(Stored(P::QPRLayer2PriorityForAudio), 2);
}

TEST(ControllerQoSRecords, RtcpAndRsvpSubRecords)
{
    using R = H323::SRTCPParameters;
    struct SRtcpRow {
        const char* name;
        H323::SRTCPParameters rtcp;
        bool enabled;
        const wchar_t* address;
        uint16_t port;
        uint16_t period;
    };
    const SRtcpRow rtcpRows[] = {
        {"monitor and period",
         {R::kEnabledFlag | R::kMonitor | R::kPeriod, true, {10, 1, 2, 3}, 5005, 7},
         true,
         L"10.1.2.3",
         5005,
         7},
        {"monitor 0.0.0.0", {R::kEnabledFlag | R::kMonitor, true, {0, 0, 0, 0}, 5005, 0}, true, L"10.9.9.9", 9, 0},
        {"not enabled",
         {R::kEnabledFlag | R::kMonitor | R::kPeriod, false, {10, 1, 2, 3}, 5005, 7},
         false,
         L"10.9.9.9",
         9,
         0},
    };
    for (const SRtcpRow& row : rtcpRows) {
        SCOPED_TRACE(row.name);
        H323::QoSInfo qos(H323::QoSInfo::kAudio);
        // The monitor starts with values no record carries, so a field left alone can be told from
        // one overwritten or cleared.
        qos.rtcpMonitorAddress = L"10.9.9.9";
        qos.rtcpMonitorPort = 9;
        H323Control::CH323Controller::ReceivedRTCPParameters(row.rtcp, qos);
        EXPECT_EQ(qos.rtcpEnabled, row.enabled);
        EXPECT_EQ(std::wstring(qos.rtcpMonitorAddress.GetString()), row.address);
        EXPECT_EQ(qos.rtcpMonitorPort, row.port);
        EXPECT_EQ(qos.rtcpPeriod, row.period);
    }

    using S = H323::SRSVPParameters;
    LogCapture log;
    H323::QoSInfo qos;
    // The fields after the flags are enabled, profile, refresh interval and failed retry. Profile
    // 2 ends as type 0; the interval of 30 and the retry option are only warned about, and the
    // interval stays -1.
    H323Control::CH323Controller::ReceivedRSVPParameters(
        {S::kEnabledFlag | S::kProfile | S::kRefreshInterval | S::kFailedRetry, true, 2, 30, 1}, qos);
    EXPECT_TRUE(qos.rsvpEnabled);
    EXPECT_EQ(qos.rsvpType, 0);
    EXPECT_EQ(qos.rsvpReservationInterval, -1);
    EXPECT_TRUE(log.Contains("WARNING: H323: QoS: RSVP refresh interval can not be changed"));
    EXPECT_TRUE(log.Contains("WARNING: H323: QoS: RSVP failed retry option can not be changed"));
    // The same QoSInfo is used again, so profile 1 has to move the type from 0 to 1.
    H323Control::CH323Controller::ReceivedRSVPParameters({S::kProfile, false, 1, 0, 0}, qos);
    EXPECT_EQ(qos.rsvpType, 1);
}

// A signalling record in the login acceptance marks the RAS socket; one
// that comes while the controller's call-signalling channel is open marks
// its socket too.
TEST(ControllerQoSMarks, TheLoginAcceptancesSignallingRecordMarksBothSockets)
{
    bustest::CRecordingListener timers;
    GetMessageManager()->AddMessageListener(&timers);
    // Timer messages need a destination before the channel starts its call, so the listener is
    // registered first and removed last.
    H323::CH323Timer::Instance().SetDestinationListenerId(timers.GetListenerId());
    TestPeers::CGatekeeperCallSignalling signalling;
    CChannelHost channelHost;
    H323::CH225Q931CallControl& channel = *H323::CH225Q931CallControl::GetInstance();
    // The peer must be listening before its port is read for setServerAddress, and told to answer
    // before the channel is established, or the call would not become active.
    ASSERT_TRUE(signalling.Listen());
    ASSERT_TRUE(channel.initialize(&channelHost, &channelHost, &channelHost, &channelHost));
    signalling.AnswerSetup();
    channel.getCallSigPort();
    channel.setServerAddress(L"127.0.0.1", signalling.Port());
    ASSERT_TRUE(channel.establishSignalingChannel());
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return channel.getCallState() == H323::CH225Q931CallControl::kU10Active; }));
    // The DSCP fills the upper six bits of the TOS byte, hence the shift: 24 becomes 96 and 46
    // becomes 184. The channel starts with 24, so a later change to 46 is visible.
    EXPECT_EQ(TestSockets::TypeOfServiceAt(SOCK_STREAM, channel.getLocalPort()), 24 << 2);

    Config::CConfigurationManager configuration;
    ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
    ControllerTest::CQoSRegistration registration(configuration);
    // "1:46" is a record of type 1 with DSCP 46. The wrapper is needed because a failed ASSERT
    // inside Register returns only from Register, and the test would go on unregistered.
    ASSERT_NO_FATAL_FAILURE(registration.Register("1:46"));
    const uint16_t rasPort = H323::CRASControl::Existing()->LocalRASPort();
    EXPECT_EQ(TestSockets::TypeOfServiceAt(SOCK_DGRAM, rasPort), 46 << 2);
    EXPECT_EQ(TestSockets::TypeOfServiceAt(SOCK_STREAM, channel.getLocalPort()), 24 << 2) << "not the controller's";
    {
        // The channel is handed over and the record received under one lock, which the block
        // releases before the sockets are read and the registration is ended.
        com::qelto::sip::ZHSyncLockGuard lock(registration.host.SignalLock());
        registration.controller.SetSignallingChannel(&channel);
        // This is the record the login brought, so the channel's new mark can only come from the
        // controller now having the channel.
        const SQoSParameter record = QoSRecord(1, 46);
        registration.controller.ReceivedQoSInfo(1, &record);
    }
    EXPECT_EQ(TestSockets::TypeOfServiceAt(SOCK_STREAM, channel.getLocalPort()), 46 << 2);
    EXPECT_EQ(registration.controller.ControlQoS().dscp, 46);

    registration.Unregister();
    EXPECT_EQ(registration.gatekeeper.LastTos(), 46 << 2) << "the URQ as it arrived";
    // The channel is a process-wide object holding pointers to the local channelHost, so it is
    // terminated before that goes out of scope.
    channel.terminate();
    GetMessageManager()->UnregisterListener(timers.GetListenerId());
}

} // namespace
