// The adaptor's session operations over the real engine: the offered
// formats, create, start, restart and end through the sessions pool,
// mute-all, SRTP capabilities and their keys, the queries over the started
// calls, and the QoS values and monitoring flow a started call is marked
// with.
#include "core/base/RegistryKey.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"
#include "media/AudioFormat.h"
#include "media/qos/WindowsQoSAdaptor.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace WEQMedia;
using calltest::MakeSession;
using calltest::SessionPlan;

namespace {

bool Logged(const LogCapture& log, const std::string& text)
{
    return log.Text().find(text) != std::string::npos;
}

uint16_t SessionLocalPort(const Utils::CMediaSession& session)
{
    return session.GetAudioConnection()->localAddress.GetPort();
}

class AdaptorSessionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        adaptor = CWRTCAudioAdaptor::GetInstance();
        adaptor->SetMediaPortRange(21000, 21100);
    }
    // A session with its own id, sending to a port nobody reads.
    static Utils::CMediaSession Session(int32_t id, int32_t suite = 0, int32_t options = 0)
    {
        SessionPlan plan;
        plan.id = id;
        plan.remotePort = 9000;
        plan.suite = suite;
        plan.options = options;
        plan.localKey = 0x11;
        plan.remoteKey = 0x22;
        return MakeSession(plan);
    }

    std::shared_ptr<CWRTCAudioAdaptor> adaptor;
};

} // namespace

TEST(AdaptorFormatsTest, OffersG711AndTheFourG729FormsWithTelephoneEvents)
{
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    const Utils::CMediaCapabilities& offered = adaptor->GetSupportedMediaCapabilities();
    const struct {
        int32_t payloadType, codecId, packetSize;
    } expected[] = {{0, 4, 160}, {8, 2, 160}, {18, 11, 240}, {18, 13, 240}, {18, 12, 240}, {18, 17, 240}};
    ASSERT_EQ(offered.GetFormatCount(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto* format = dynamic_cast<const Utils::CAudioFormat*>(offered.GetFormatAt(i));
        ASSERT_NE(format, nullptr) << i;
        EXPECT_EQ(format->payloadType, expected[i].payloadType) << i;
        EXPECT_EQ(format->codecId, expected[i].codecId) << i;
        EXPECT_EQ(format->sampleRate, 8000) << i;
        EXPECT_EQ(format->packetSize, expected[i].packetSize) << i;
    }
    EXPECT_TRUE(adaptor->IsTelephoneEventSupported());
}

TEST_F(AdaptorSessionsTest, UnknownSessionsGive23AndFalse)
{
    LogCapture log;
    const Utils::CMediaSession never = Session(77);
    EXPECT_EQ(adaptor->StartSession(never), 23);
    EXPECT_TRUE(Logged(log, "Session not found"));
    EXPECT_EQ(adaptor->ModifySession(never), 23);
    EXPECT_EQ(adaptor->UpdateSession(never), 23);
    EXPECT_EQ(adaptor->MuteSession(never), 23);
    EXPECT_EQ(adaptor->EndSession(never, true, true), 23);
    EXPECT_EQ(adaptor->EndSession(never, false, false), 0); // removing nothing is no error
    EXPECT_FALSE(adaptor->IsMuted(never));
    EXPECT_FALSE(adaptor->Mute(77));
    Utils::CMediaSession noAudio(0);
    EXPECT_EQ(adaptor->CreateSession(noAudio), 1);
    EXPECT_TRUE(Logged(log, "Invalid audio connection is passed in"));
}

TEST_F(AdaptorSessionsTest, CreateGivesTheLocalPortAndEndWithReservationKeepsIt)
{
    Utils::CMediaSession session = Session(1);
    session.requestUrl = L"sip:2001@corp.test";
    ASSERT_EQ(adaptor->CreateSession(session), 0);
    const uint16_t port = SessionLocalPort(session);
    EXPECT_EQ(port, 21000);
    EXPECT_EQ(adaptor->GetLastRequestURL(), Utils::CStringW(L"sip:2001@corp.test"));
    EXPECT_EQ(adaptor->GetSessionCount(), 1);
    std::shared_ptr<CIPCall> call = CIPSessionsPool::Instance()->Get(1);
    const int32_t channel = call->GetChannelId();

    ASSERT_EQ(adaptor->StartSession(session), 0);
    EXPECT_TRUE(call->IsStarted());
    ASSERT_EQ(adaptor->EndSession(session, true, true), 0);
    EXPECT_FALSE(call->IsStarted());
    EXPECT_EQ(adaptor->GetSessionCount(), 1);
    ASSERT_EQ(adaptor->StartSession(session), 0);
    EXPECT_EQ(call->GetChannelId(), channel);
    EXPECT_EQ(SessionLocalPort(call->GetSession()), port);
    ASSERT_EQ(adaptor->ModifySession(session), 0);
    EXPECT_TRUE(call->IsStarted());

    ASSERT_EQ(adaptor->EndSession(session, false, false), 0);
    EXPECT_EQ(adaptor->GetSessionCount(), 0);
    // The call ends with its last holder: here once the call ender let go.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return call.use_count() == 1; }));
    call.reset();
    // Its port is free again for the next call.
    Utils::CMediaSession next = Session(2);
    ASSERT_EQ(adaptor->CreateSession(next), 0);
    EXPECT_EQ(SessionLocalPort(next), port);
    EXPECT_EQ(adaptor->EndSession(next, false, false), 0);
}

// The thread id of the first line holding all the texts, -1 without one.
long LoggedThread(const LogCapture& log, std::initializer_list<const char*> texts)
{
    std::istringstream lines(log.Text());
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (const char* text : texts)
            all = all && line.find(text) != std::string::npos;
        const size_t open = line.find('[');
        if (all && open != std::string::npos)
            return std::stol(line.substr(open + 1));
    }
    return -1;
}

// The ids of this process's threads with the name.
std::set<std::string> ThreadsNamed(const std::string& name)
{
    std::set<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            found.insert(task.path().filename().string());
    }
    return found;
}

// A call's end leaves the caller (the signaling thread) without starting or
// joining a thread: the sound devices run on into the next call, whose start
// finds them running; the ended call's channel goes on the call ender's
// thread, where the devices stop (and their threads are joined) once no call
// uses them. Once the adaptor is gone none of these threads is left.
TEST_F(AdaptorSessionsTest, EndedCallsLeaveTheDevicesToTheNextCallAndGoOnTheEndersThread)
{
    constexpr const char* kDeviceThreads[] = {"voe-wav-play", "voe-wav-rec"};
    LogCapture log;
    Utils::CMediaSession first = Session(1);
    ASSERT_EQ(adaptor->CreateSession(first), 0);
    ASSERT_EQ(adaptor->StartSession(first), 0);
    std::set<std::string> devices;
    for (const char* name : kDeviceThreads) {
        const std::set<std::string> named = ThreadsNamed(name);
        EXPECT_EQ(named.size(), 1u) << name;
        devices.insert(named.begin(), named.end());
    }
    const std::weak_ptr<CIPCall> ended = CIPSessionsPool::Instance()->Get(1);
    ASSERT_EQ(adaptor->EndSession(first, false, false), 0);
    // Its media stopped at once (the ender holds it for a while yet).
    if (const std::shared_ptr<CIPCall> call = ended.lock()) {
        EXPECT_FALSE(call->IsStarted());
    }
    Utils::CMediaSession second = Session(2);
    ASSERT_EQ(adaptor->CreateSession(second), 0);
    ASSERT_EQ(adaptor->StartSession(second), 0);
    EXPECT_TRUE(CIPSessionsPool::Instance()->Get(2)->IsStarted());
    std::set<std::string> running;
    for (const char* name : kDeviceThreads) {
        const std::set<std::string> named = ThreadsNamed(name);
        running.insert(named.begin(), named.end());
    }
    EXPECT_EQ(running, devices);
    // The first call's channel went on another thread.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return LoggedThread(log, {"Ending Session ID: 1 ", "Reservation: 0"}) != -1;
    }));
    EXPECT_NE(LoggedThread(log, {"Ending Session ID: 1 ", "Reservation: 0"}), static_cast<long>(syscall(SYS_gettid)));

    ASSERT_EQ(adaptor->EndSession(second, false, false), 0);
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({kDeviceThreads[0], kDeviceThreads[1]}));
    EXPECT_EQ(TestThreads::CountOsThreadsNamed("tWRTCCallEnder"), 1);
    adaptor.reset();
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({"tWRTCCallEnder"}));
}

TEST_F(AdaptorSessionsTest, FailedPortSearchLeavesNoCall)
{
    adaptor->SetMediaPortRange(21005, 21005);
    Utils::CMediaSession session = Session(3);
    EXPECT_EQ(adaptor->CreateSession(session), 1);
    EXPECT_EQ(adaptor->GetSessionCount(), 0);
}

TEST_F(AdaptorSessionsTest, MuteAllReachesCallsStartedLater)
{
    EXPECT_FALSE(adaptor->IsAdaptorMuted());
    EXPECT_TRUE(adaptor->Mute());
    EXPECT_TRUE(adaptor->IsAdaptorMuted());
    Utils::CMediaSession session = Session(4);
    ASSERT_EQ(adaptor->CreateSession(session), 0);
    ASSERT_EQ(adaptor->StartSession(session), 0);
    EXPECT_TRUE(adaptor->IsMuted(session));
    // While the adaptor is muted, unmuting one call changes nothing.
    EXPECT_TRUE(adaptor->Unmute(4));
    EXPECT_TRUE(adaptor->IsMuted(session));
    EXPECT_EQ(adaptor->UnMuteSession(session), 0);
    EXPECT_FALSE(adaptor->IsMuted(session));

    // Mute-all reaches a call that is created but not started, too.
    Utils::CMediaSession idle = Session(5);
    ASSERT_EQ(adaptor->CreateSession(idle), 0);
    EXPECT_TRUE(adaptor->Mute());
    EXPECT_TRUE(adaptor->IsMuted(session));
    EXPECT_TRUE(adaptor->IsMuted(idle));
    EXPECT_TRUE(adaptor->Unmute());
    EXPECT_FALSE(adaptor->IsAdaptorMuted());
    EXPECT_FALSE(adaptor->IsMuted(session));
    EXPECT_FALSE(adaptor->IsMuted(idle));
    EXPECT_TRUE(adaptor->Mute(4));
    EXPECT_TRUE(adaptor->IsMuted(session));
    EXPECT_TRUE(adaptor->Unmute(4));
    EXPECT_FALSE(adaptor->IsMuted(session));
    EXPECT_EQ(adaptor->MuteSession(session), 0);
    EXPECT_TRUE(adaptor->IsMuted(session));
    adaptor->EndSession(session, false, false);
    adaptor->EndSession(idle, false, false);
}

TEST_F(AdaptorSessionsTest, QueriesUseTheLastStartedCall)
{
    EXPECT_EQ(adaptor->GetCryptoType(), -1);
    int dscp = 99, tag = 99;
    adaptor->GetQoSParameters(dscp, tag);
    EXPECT_EQ(dscp, 99); // untouched without a started call
    EXPECT_EQ(tag, 99);
    EXPECT_EQ(adaptor->GetSpeechOutputLevel(), 0);

    Utils::CMediaSession low = Session(6, eCS_AES_CM_128_HMAC_SHA1_80);
    Utils::CMediaSession high = Session(7, eCS_AES_CM_128_HMAC_SHA1_32, 1);
    Utils::CMediaSession idle = Session(8, eCS_AES_CM_128_HMAC_SHA1_80, 4);
    for (Utils::CMediaSession* session : {&low, &high, &idle})
        ASSERT_EQ(adaptor->CreateSession(*session), 0);
    adaptor->SetSRTP(true);
    ASSERT_EQ(adaptor->StartSession(high), 0);
    ASSERT_EQ(adaptor->StartSession(low), 0);
    // The higher session id wins; a call not started does not count.
    EXPECT_EQ(adaptor->GetCryptoType(), 8);
    adaptor->GetQoSParameters(dscp, tag);
    EXPECT_EQ(dscp, 46); // the profile service's defaults
    EXPECT_EQ(tag, 6);

    CAudioLevels levels;
    adaptor->GetAudioLevels(levels);
    EXPECT_TRUE(levels.valid);
    EXPECT_GE(levels.speechInputLevel, 0);
    EXPECT_EQ(levels.reserved[0], 0);
    const CAudioStatistics statistics = adaptor->GetAudioStatistics();
    for (const uint8_t value : statistics.values)
        EXPECT_EQ(value, 0);
    adaptor->SetSRTP(false);
    for (Utils::CMediaSession* session : {&low, &high, &idle})
        adaptor->EndSession(*session, false, false);
}

TEST_F(AdaptorSessionsTest, SrtpConfigurationsAreCopiedAndDroppedWithTheLastCall)
{
    Utils::CMediaSession offer = Session(9, eCS_AES_CM_128_HMAC_SHA1_80);
    Utils::CMediaCapabilities& offered = offer.GetAudioConnection()->txCapabilities;
    offered.SetSRTPEnabled(true);
    offered.SetCapabilityNegotiation(true);
    LogCapture log;
    adaptor->AddSRTPCapabilities(offered);
    EXPECT_TRUE(Logged(log, "Set SRTP: 1"));
    Utils::CMediaCapabilities& own = adaptor->GetSupportedMediaCapabilities();
    EXPECT_TRUE(own.IsSRTPEnabled());
    EXPECT_TRUE(own.IsCapabilityNegotiation());
    ASSERT_EQ(own.GetCapabilityCfgCount(), 1u);
    // A deep copy: the caller's set may go.
    offered.RemoveAllCapabilityCfgs();
    ASSERT_NE(own.FirstCryptoParam(), nullptr);
    EXPECT_EQ(own.FirstCryptoParam()->keyParams.GetAt(0)->masterKey[0], 0x11);
    // Handing the adaptor its own set keeps its configurations.
    adaptor->AddSRTPCapabilities(own);
    EXPECT_EQ(own.GetCapabilityCfgCount(), 1u);
    // A second offer replaces the first one's configurations.
    Utils::CMediaSession second = Session(10, eCS_AES_CM_128_HMAC_SHA1_32);
    adaptor->AddSRTPCapabilities(second.GetAudioConnection()->txCapabilities);
    ASSERT_EQ(own.GetCapabilityCfgCount(), 1u);
    EXPECT_EQ(own.FirstCryptoParam()->suite, eCS_AES_CM_128_HMAC_SHA1_32);

    // The keys stay while a call runs, whatever is retained, and go with the
    // last call.
    Utils::CMediaSession first = Session(11), other = Session(12);
    ASSERT_EQ(adaptor->CreateSession(first), 0);
    ASSERT_EQ(adaptor->CreateSession(other), 0);
    adaptor->EndSession(first, true, true);
    adaptor->EndSession(first, false, false);
    EXPECT_EQ(own.GetCapabilityCfgCount(), 1u);
    adaptor->EndSession(other, false, false);
    EXPECT_EQ(own.GetCapabilityCfgCount(), 0u);
}

TEST(AdaptorSrtpHooksTest, InitializeAndDeleteOnlyWriteTheirLine)
{
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    LogCapture log;
    adaptor->InitializeSRTP();
    adaptor->DeleteSRTP();
    EXPECT_TRUE(Logged(log, "WEQMedia::CWRTCAudioAdaptor::InitializeSRTP: Enter"));
    EXPECT_TRUE(Logged(log, "WEQMedia::CWRTCAudioAdaptor::DeleteSRTP: Enter"));
}

namespace {

constexpr uint8_t kSessionsMarkDscp = 3;
constexpr uint8_t kSessionsMark8021p = 4;

struct MarkRequest {
    uint8_t kind;
    int destinationPort;
    uint8_t value;
};

// A started call's marking requests as the local QoS service receives them.
class AdaptorMarkingTest : public AdaptorSessionsTest {
protected:
    void SetUp() override
    {
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        AdaptorSessionsTest::SetUp();
        CWindowsQoSAdaptor::Release();
        CRegistryKey(HKEY_CURRENT_USER).SetDword(L"SOFTWARE\\QELTO\\WEQQoSService", L"ServicePort", m_service.Port());
        ASSERT_TRUE(CWindowsQoSAdaptor::Instance()->IsConnected());
    }
    void TearDown() override
    {
        Config::CConfigurationManager::GetInstance()->SetBoolParameter(Config::Param::EnableLocalQOS, false);
        CWindowsQoSAdaptor::Release();
    }
    // Starts a call and collects its marking requests.
    std::vector<MarkRequest> MarksOfAStartedCall(int32_t id)
    {
        Utils::CMediaSession session = Session(id);
        EXPECT_EQ(adaptor->CreateSession(session), 0);
        EXPECT_EQ(adaptor->StartSession(session), 0);
        adaptor->EndSession(session, false, false); // its reset ends the list
        std::vector<MarkRequest> seen;
        for (;;) {
            const std::string d = m_service.Receive();
            if (d.size() != 22 || d[0] == 2)
                break;
            const auto byte = [&](int i) { return static_cast<uint8_t>(d[static_cast<size_t>(i)]); };
            seen.push_back({byte(0), byte(16) | byte(17) << 8, byte(20)});
        }
        m_service.Receive(); // the RTCP flow's reset
        return seen;
    }

    TempDir m_temp;
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_temp.Path().c_str()};
    UdpReceiver m_service;
};

} // namespace

TEST_F(AdaptorMarkingTest, ProfileServiceValuesThenLocalQoSWithoutLocalValues)
{
    std::vector<MarkRequest> marks = MarksOfAStartedCall(13);
    ASSERT_EQ(marks.size(), 4u); // DSCP then 802.1p, each for RTP and RTCP
    EXPECT_EQ(marks[0].kind, kSessionsMarkDscp);
    EXPECT_EQ(marks[0].value, 46);
    EXPECT_EQ(marks[2].kind, kSessionsMark8021p);
    EXPECT_EQ(marks[2].value, 6);

    Config::CConfigurationManager::GetInstance()->SetBoolParameter(Config::Param::EnableLocalQOS, true);
    marks = MarksOfAStartedCall(14);
    ASSERT_EQ(marks.size(), 2u); // DSCP 0, no tag
    EXPECT_EQ(marks[0].kind, kSessionsMarkDscp);
    EXPECT_EQ(marks[0].value, 0);
    EXPECT_EQ(marks[1].destinationPort, 9001);
}

TEST_F(AdaptorMarkingTest, MonitoringFlowOnlyWhileMonitoringIsOn)
{
    LogCapture log;
    adaptor->SetRtcpMonitorParameters(L"127.0.0.2", 5005);
    EXPECT_TRUE(Logged(log, "SetRtcpMonitorParameters: Zelk Server is 127.0.0.2:5005"));
    std::vector<MarkRequest> marks = MarksOfAStartedCall(15);
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[2].kind, kSessionsMarkDscp);
    EXPECT_EQ(marks[2].destinationPort, 5005);

    adaptor->SetRtcpMonitorParameters(L"", 5005);
    marks = MarksOfAStartedCall(16);
    EXPECT_EQ(marks.size(), 4u);

    // A name that does not resolve leaves monitoring off.
    adaptor->SetRtcpMonitorParameters(L"no-such-host.invalid", 5005);
    EXPECT_TRUE(Logged(log, "Cannot resolve the monitoring server no-such-host.invalid"));
    marks = MarksOfAStartedCall(17);
    EXPECT_EQ(marks.size(), 4u);
}
