// A call of the whole program that a blind transfer fails to hand over, as
// the demo runs it (its peers with the second party, 2001, answering with a
// 1.5 kHz tone for 120 s; the program's own start-up in this process under
// Xvfb, the station signed in as 1000): 2001, called from the dial pad, is
// transferred to a number nobody has; the window says "Transfer failed" and
// the call goes on, with 2001's tone heard again within a second. Then the
// call is held and resumed. In each stretch of the call (before the
// transfer, after it failed, after the resume) the station sends its RTP
// from the port its last SDP gave, the port 2001 sends to; tshark reads
// both off the wire (the station's RTP port range is narrowed to 32 ports,
// which the capture takes whole).
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/RequirePeer.h"
#include "testing/RtpCaptureCheck.h"
#include "testing/SipCapture.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using FirstCallTest::Click;
using FirstCallTest::PanelShowing;
using FirstCallTest::StatusText;
using FirstCallTest::Until;

// The data folder's sound device; each stretch of the call plays into a
// device of its own, so that its file starts with the stretch.
constexpr const char* kDevice = "wav:qelto-agent";
const char* const kStretchDevices[] = {"wav:call", "wav:failed-transfer", "wav:resumed"};
constexpr const char* kParty = "2001";
constexpr double kPartyHz = 1500.0;
constexpr const char* kNobody = "2999";
// The station's RTP (even) and RTCP ports: the smallest range it takes.
constexpr int kRtpPortLow = 1024;
constexpr int kRtpPortRange = 32;
// The party's tone is found in the first second of each stretch: it sounds
// at least this long in it (none at all while the call is deaf).
constexpr int kStretchMs = 1000;
constexpr int kHeardInStretchMs = 250;

// One stretch of the call: when it was heard, on which device.
struct SStretch {
    const char* device = nullptr;
    int64_t from = 0;
    int64_t to = 0;
};

class ProgramFailedTransferTest : public TourSteps::TourProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartDemoWithSecondParty(QELTO_DEMO_PEERS, kRtpPortLow, kRtpPortRange));
        if (IsSkipped())
            return;
        std::string error;
        const std::string tone = scratch.Path() + "/tone.wav";
        ASSERT_TRUE(TestAudio::WriteTestWav(tone, TestAudio::MakeTone(8000, 700.0, 120000, 8000), 8000));
        qvoe::RegisterWavDevice(kDevice, tone, scratch.Path() + "/heard.wav");
        for (const char* device : kStretchDevices)
            qvoe::RegisterWavDevice(device, "", Heard(device));
        if (!sip.Start(std::stoi(port), error))
            QELTO_PEER_MISSING() << error;
        std::vector<int> ports;
        for (int each = kRtpPortLow; each <= kRtpPortLow + kRtpPortRange; ++each)
            ports.push_back(each);
        if (!rtp.Start(ports, error))
            QELTO_PEER_MISSING() << error;
    }
    void TearDown() override
    {
        qvoe::UnregisterWavDevice(kDevice);
        for (const char* device : kStretchDevices)
            qvoe::UnregisterWavDevice(device);
    }

    std::string Heard(const char* device) const { return scratch.Path() + "/" + std::string(device + 4) + ".wav"; }

    // The call played into the device from now on until a second of it is
    // written: the party's tone sounds in that second.
    void HearStretch(const char* device)
    {
        SStretch stretch{device, TestPeers::CRtpCaptureCheck::NowMicros(), 0};
        ASSERT_TRUE(WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(device)));
        std::vector<int16_t> heard;
        ASSERT_TRUE(Until([&] {
            std::string error;
            heard.clear();
            return qvoe::ReadAudioFile(Heard(device), qvoe::kFileFormatWavFile, heard, error) &&
                   heard.size() >= static_cast<size_t>(qvoe::kEngineRate * kStretchMs / 1000);
        })) << device
            << ": " << heard.size() << " samples";
        stretch.to = TestPeers::CRtpCaptureCheck::NowMicros();
        heard.resize(static_cast<size_t>(qvoe::kEngineRate * kStretchMs / 1000));
        EXPECT_GE(TestAudio::ToneMs(heard, qvoe::kEngineRate, kPartyHz, FirstCallTest::kHeardDb), kHeardInStretchMs)
            << device;
        stretches.push_back(stretch);
    }

    void Call(CWEQMainWindow& window);
    void CheckPorts();

    TempDir scratch;
    TestPeers::CSipCapture sip;
    TestPeers::CRtpCaptureCheck rtp;
    std::vector<SStretch> stretches;
};

void ProgramFailedTransferTest::Call(CWEQMainWindow& window)
{
    auto* container = FirstCallTest::Find<CallPanelContainer>();
    ASSERT_NE(container, nullptr);
    DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, *container, kParty);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dialPad, nullptr);
    ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
    CallPanel* panel = PanelShowing(*container, "Active Call");
    ASSERT_NE(panel, nullptr) << Logs();
    ASSERT_NO_FATAL_FAILURE(HearStretch(kStretchDevices[0]));

    ASSERT_NO_FATAL_FAILURE(
        FirstCallTest::TransferFailsAndTheCallGoesOn(window, *panel, kNobody, [this] { return Logs(); }));
    ASSERT_NO_FATAL_FAILURE(HearStretch(kStretchDevices[1]));

    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_HoldCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*panel) == "Held Call"; })) << Logs();
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RetrieveCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*panel) == "Active Call"; })) << Logs();
    ASSERT_NO_FATAL_FAILURE(HearStretch(kStretchDevices[2]));

    ASSERT_TRUE(WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(kDevice)));
    ASSERT_NO_FATAL_FAILURE(Click(panel->findChild<QToolButton*>("CallPanel_RejectCallBtn")));
    ASSERT_TRUE(Until([&] { return StatusText(*panel) == "Idle"; })) << Logs();
}

// In each stretch the party sends to the port of the station's last SDP
// before it, and the station sends to the party's from that port alone.
void ProgramFailedTransferTest::CheckPorts()
{
    sip.Stop();
    rtp.Stop();
    const std::vector<TestPeers::CSipCapture::SMessage> messages = sip.Messages();
    // The station sends its requests from one port and takes what comes
    // to it on the port its Via names.
    int stationFrom = 0;
    int stationTo = 0;
    for (const auto& message : messages)
        if (stationFrom == 0 && message.text.rfind(std::string("INVITE sip:") + kParty + "@", 0) == 0) {
            stationFrom = message.sourcePort;
            const std::string via = message.Header("Via");
            const size_t colon = via.find(':');
            stationTo = colon == std::string::npos ? 0 : std::atoi(via.c_str() + colon + 1);
        }
    ASSERT_NE(stationFrom, 0) << "no INVITE of the station";
    ASSERT_NE(stationTo, 0) << "no Via port in the station's INVITE";
    for (const SStretch& stretch : stretches) {
        int stationRtp = 0;
        int partyRtp = 0;
        for (const auto& message : messages) {
            if (message.epochMicros > stretch.from || message.AudioPort() == 0)
                continue;
            if (message.sourcePort == stationFrom)
                stationRtp = message.AudioPort();
            else if (message.destinationPort == stationTo)
                partyRtp = message.AudioPort();
        }
        ASSERT_NE(stationRtp, 0) << stretch.device;
        ASSERT_NE(partyRtp, 0) << stretch.device;
        int toStation = 0;
        int fromStation = 0;
        std::string strays;
        for (const auto& [ports, packets] : rtp.Flows(stretch.from, stretch.to)) {
            if (ports.second == partyRtp) {
                if (ports.first == stationRtp)
                    fromStation += packets;
                else
                    strays += std::to_string(ports.first) + " ";
            }
            if (ports.second == stationRtp)
                toStation += packets;
        }
        EXPECT_GT(toStation, 0) << stretch.device << ": nothing reached the station's port " << stationRtp;
        EXPECT_GT(fromStation, 0) << stretch.device << ": nothing left the station's port " << stationRtp;
        EXPECT_EQ(strays, "") << stretch.device << ": the station sent from other ports than " << stationRtp;
    }
}

TEST_F(ProgramFailedTransferTest, TheCallGoesOnWithItsSoundOnThePortsOfItsLastOffer)
{
    Run({"--ZqPrimaryAddress", "127.0.0.2:" + port + ";transport=udp"}, [this](CWEQMainWindow& window) {
        ASSERT_NO_FATAL_FAILURE(Call(window));
        ASSERT_NO_FATAL_FAILURE(TourSteps::SignOutAndQuit(window, home));
    });
    ASSERT_NO_FATAL_FAILURE(CheckPorts());
}

} // namespace
