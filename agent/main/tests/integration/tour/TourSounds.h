#pragma once
// The program's sounds in the tour, played from its installation's share
// folder and heard on WAV devices of the test's own, each found by its
// frequencies with the test kit's tone detector: a call to a party that
// lets it ring plays the ring-back on the loudspeaker, a dial-pad key in
// the answered call plays the key's tone there, and a call to the station
// rings on the ringer device (setting 727, in the data folder before the
// start) in a panel that names the party as its contact. The party is a baresip of the test's own, 2002 at the demo's
// kamailio, silent in its calls, that lets calls ring and calls the
// station.
#include "agent/main/tests/integration/tour/TourProgram.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/BaresipPeer.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace TourSteps {

// The ringer, and the loudspeaker while the call sounds are heard.
constexpr const char* kTourRinger = "wav:tour-ringer";
constexpr const char* kTourSoundsSpeaker = "wav:tour-sounds";
constexpr const char* kTourParty = "2002";
constexpr int kTourPartySilenceMs = 120000;
// The sounds' frequencies (share/ringback.wav, the rings, share/dtmf9.wav).
constexpr double kRingbackHz[] = {440.0, 480.0};
constexpr double kRingHz[] = {660.0, 880.0};
constexpr double kKeyNineHz[] = {852.0, 1477.0};
// Each sound lasts at least a second of the panel's timer, of which the
// ring-back plays all (it sounds 2 s at a time) and a ring at least the
// half; a key sounds 100 ms, of which a device starved on a loaded machine
// may play only part (40 ms seen): a fifth of it is heard.
constexpr int kTourRingbackHeardMs = 800;
constexpr int kTourRingHeardMs = 500;
constexpr int kTourKeyHeardMs = 20;

class CTourSounds {
public:
    ~CTourSounds()
    {
        qvoe::UnregisterWavDevice(kTourRinger);
        qvoe::UnregisterWavDevice(kTourSoundsSpeaker);
    }

    // Before the program starts: the devices registered, the ringer named in
    // the data folder's configuration, and the party registered with the
    // demo's kamailio at 127.0.0.2:`sipPort`; false with the reason.
    bool Prepare(const std::string& configuration, const std::string& sipPort, std::string& error)
    {
        qvoe::RegisterWavDevice(kTourRinger, "", RingerHeard());
        qvoe::RegisterWavDevice(kTourSoundsSpeaker, "", SpeakerHeard());
        if (!AddSettings(configuration, {{"ApplicationSetting727", kTourRinger}})) {
            error = "no configuration in " + configuration;
            return false;
        }
        m_sipPort = sipPort;
        const std::string silence = m_folder.Path() + "/silence.wav";
        if (!TestAudio::WriteTestWav(silence, TestAudio::MakeTone(8000, 1000.0, kTourPartySilenceMs, 0), 8000)) {
            error = "cannot write " + silence;
            return false;
        }
        m_party.PlayAndRecord(silence, 8000, m_folder.Path());
        m_party.LetCallsRing();
        m_party.RegisterWith(std::stoi(sipPort), "demo", "127.0.0.2");
        if (!m_party.Start(error, kTourParty))
            return false;
        if (!TestThreads::WaitUntil([this] { return m_party.Log().find("200 OK") != std::string::npos; })) {
            error = "the party did not register: " + m_party.Log();
            return false;
        }
        return true;
    }

    // Ring-back and a key's tone of a call to the party, and the ring of
    // its call to the station; the loudspeaker is `speaker` again at the end.
    void HearCallSounds(CWEQMainWindow& window, const char* speaker)
    {
        using FirstCallTest::Click;
        using FirstCallTest::PanelSecondsPass;
        using FirstCallTest::PanelShowing;
        using FirstCallTest::Until;
        auto* container = FirstCallTest::Find<CallPanelContainer>();
        ASSERT_NE(container, nullptr);
        ASSERT_TRUE(SwitchSpeaker(kTourSoundsSpeaker));

        // The party's call rings there: the ring-back plays here.
        DialPad* dialPad = FirstCallTest::EnterOnDialPad(window, *container, kTourParty);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_NE(dialPad, nullptr);
        ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtnDial")));
        CallPanel* outgoing = PanelShowing(*container, "Outgoing Call");
        ASSERT_NE(outgoing, nullptr);
        ASSERT_TRUE(Until([this] { return m_party.Log().find("Incoming call") != std::string::npos; }))
            << m_party.Log();
        // The ring-back starts once the station hears the party ring, which
        // a loaded machine may take seconds to relay.
        ASSERT_TRUE(Until([outgoing] { return outgoing->getCallerDetails().callState == kCallStateDelivered; }));
        ASSERT_TRUE(PanelSecondsPass(*outgoing, 1));

        // Answered, the call takes the dial pad's 9 as a digit.
        ASSERT_TRUE(m_party.Accept());
        CallPanel* active = PanelShowing(*container, "Active Call");
        ASSERT_NE(active, nullptr) << m_party.Log();
        ASSERT_NO_FATAL_FAILURE(Click(active->findChild<QToolButton*>("CallPanel_EnableDTMFBtn")));
        ASSERT_NO_FATAL_FAILURE(Click(dialPad->findChild<QToolButton*>("m_pBtn9")));
        ASSERT_TRUE(PanelSecondsPass(*active, 1));
        ASSERT_TRUE(m_party.HangUp());
        ASSERT_TRUE(Until([&] { return FirstCallTest::StatusText(*active) == "Idle"; }));

        // The party, in the contact list, calls the station: its panel names
        // the contact; the party gives up after a second of ringing.
        CWEQAdaptor::Instance()->AddContactListItem(
            {{"firstName", "Ring"}, {"lastName", "Party"}, {"work", kTourParty}}, 0);
        ASSERT_TRUE(m_party.Dial(std::string("sip:") + "1000@127.0.0.2:" + m_sipPort));
        CallPanel* incoming = PanelShowing(*container, "Incoming Call");
        ASSERT_NE(incoming, nullptr) << m_party.Log();
        EXPECT_TRUE(Until([incoming] {
            for (const QLabel* label : incoming->findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains("Ring Party"))
                    return true;
            return false;
        })) << "the incoming panel does not name the contact";
        ASSERT_TRUE(PanelSecondsPass(*incoming, 1));
        ASSERT_TRUE(m_party.HangUp());
        ASSERT_TRUE(Until([&] { return FirstCallTest::StatusText(*incoming) == "Idle"; }));

        // The ringer device stops with the ring, and the loudspeaker's file
        // is complete once another device plays.
        const SToneDominance rings{100.0, 10.0, 6.0};
        for (const double hz : kRingHz)
            EXPECT_TRUE(Until([&] { return HeardMs(RingerHeard(), hz, rings) >= kTourRingHeardMs; }))
                << hz << " Hz: " << HeardMs(RingerHeard(), hz, rings) << " ms";
        ASSERT_TRUE(SwitchSpeaker(speaker));
        for (const double hz : kRingbackHz)
            EXPECT_TRUE(Until([&] { return HeardMs(SpeakerHeard(), hz) >= kTourRingbackHeardMs; }))
                << hz << " Hz: " << HeardMs(SpeakerHeard(), hz) << " ms";
        for (const double hz : kKeyNineHz)
            EXPECT_GE(HeardMs(SpeakerHeard(), hz), kTourKeyHeardMs) << hz << " Hz";
    }

private:
    using SToneDominance = TestAudio::SToneDominance;

    std::string RingerHeard() const { return m_folder.Path() + "/ringer.wav"; }
    std::string SpeakerHeard() const { return m_folder.Path() + "/speaker.wav"; }

    static bool SwitchSpeaker(const char* device)
    {
        return WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetPlaybackDeviceName(Utils::NarrowToWide(device));
    }
    // How long the frequency sounds in a device's file (0 before it is
    // written), in milliseconds.
    static int HeardMs(const std::string& path, double frequency, const SToneDominance& dominance = SToneDominance())
    {
        std::vector<int16_t> samples;
        std::string error;
        if (!qvoe::ReadAudioFile(path, qvoe::kFileFormatWavFile, samples, error))
            return 0;
        const double ms = 1000.0 * static_cast<double>(samples.size()) / qvoe::kEngineRate;
        return static_cast<int>(ms * TestAudio::ToneFraction(samples, qvoe::kEngineRate, frequency,
                                                             FirstCallTest::kHeardDb, 0, -1, dominance));
    }

    TempDir m_folder;
    TestPeers::CBaresipPeer m_party;
    std::string m_sipPort;
};

} // namespace TourSteps
