#pragma once
// The first call's world, shared by the tests of the real program and of
// its start-up in this process: kamailio at 127.0.0.2 as the registrar (it
// takes every REGISTER), two baresip agents registered there as 2000 and
// 2001 that answer every call at once, each playing a tone of its own into
// its calls and recording what each call sends and receives, and the
// client's data folder (FirstCallHome): a user who went through the first
// run, local configuration, and a station signed in at the start as
// extension 1000 of that registrar, as the demo's script writes it. The
// station's server is given on the command line (StationArguments).
//
// The program leaves the QApplication to its tests (the start-up function
// makes its own): a test that needs one without it holds a
// QeltoTest::TestApplication.
#include "testing/AppHome.h"
#include "testing/BaresipControl.h"
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "testing/qt/QtTestMain.h"
#include "voiceengine/audio/AudioFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const bool g_applicationLeftToTests = QeltoTest::LeaveApplicationToTests();

} // namespace

namespace FirstCallTest {

constexpr const char* kRegistrarAddress = "127.0.0.2";
constexpr const char* kStationExtension = "1000";
// Bounds of a peer's answer and of the client's steps.
constexpr int kPeerMs = 30000;
// The client's tones are written at 16 kHz, the agents' at G.711's rate:
// baresip sends those as they are (its resampler would take some 13 dB off
// a tone at 1300 Hz), resamples them for a wideband call, and ends a call
// when its tone ends.
constexpr int kToneRate = 16000;
constexpr int kAgentToneRate = 8000;
constexpr int kToneMs = 180000;
constexpr int16_t kToneAmplitude = 8000;
// The client's microphone plays this tone into its calls.
constexpr double kClientToneHz = 900.0;
// A tone counts as heard at this level (G.711 and concealment cost a few
// dB of the -12 dBFS written).
constexpr double kHeardDb = -40.0;

// One auto-answering agent: its baresip, the control connection that
// follows its events (the only one: a new connection would take them), and
// the folder of its recordings.
class FirstCallAgent {
public:
    FirstCallAgent(std::string extension, double toneHz) : m_extension(std::move(extension)), m_toneHz(toneHz) {}

    bool Start(const TestPeers::CKamailioPeer& kamailio, std::string& error)
    {
        const std::string tone = m_folder.Path() + "/tone.wav";
        if (!TestAudio::WriteTestWav(tone, TestAudio::MakeTone(kAgentToneRate, m_toneHz, kToneMs, kToneAmplitude),
                                     kAgentToneRate)) {
            error = "cannot write " + tone;
            return false;
        }
        std::filesystem::create_directories(Records());
        m_peer.PlayAndRecord(tone, kAgentToneRate, Records());
        m_peer.RegisterWith(kamailio.Port(), "agent-" + m_extension, kamailio.Address());
        if (!m_peer.Start(error, m_extension))
            return false;
        m_control = std::make_unique<TestPeers::CBaresipControl>(m_peer.ControlPort());
        if (!m_control->Connect()) {
            error = "no control connection to baresip " + m_extension;
            return false;
        }
        return true;
    }

    const std::string& Extension() const { return m_extension; }
    double ToneHz() const { return m_toneHz; }
    TestPeers::CBaresipPeer& Peer() { return m_peer; }
    TestPeers::CBaresipControl& Control() { return *m_control; }
    // The UDP ports its calls' RTP and RTCP may take: those of its
    // configuration (see CBaresipPeer) and the two around them, as baresip
    // puts RTP on an even port and RTCP on the one above.
    std::vector<int> RtpPorts() const
    {
        const int first = m_peer.ControlPort();
        return {first, first + 1, first + 2, first + 3, first + 4, first + 5};
    }
    // Where baresip writes "dump-<time>-enc.wav" (what a call sends) and
    // "dump-<time>-dec.wav" (what it receives), one pair per call.
    std::string Records() const { return m_folder.Path() + "/records"; }

    // The recordings of what its calls received, in name (start) order.
    std::vector<std::string> ReceivedFiles() const { return Recordings("-dec.wav"); }
    std::vector<std::string> SentFiles() const { return Recordings("-enc.wav"); }

    // How long the tone sounds in a recording (complete once its call
    // closed), in milliseconds.
    static int HeardMs(const std::string& path, double frequency)
    {
        std::vector<int16_t> samples;
        std::string error;
        if (!qvoe::ReadAudioFile(path, qvoe::kFileFormatWavFile, samples, error))
            return 0;
        return TestAudio::ToneMs(samples, qvoe::kEngineRate, frequency, kHeardDb);
    }

private:
    std::vector<std::string> Recordings(const std::string& ending) const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(Records())) {
            const std::string name = entry.path().string();
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                files.push_back(name);
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string m_extension;
    double m_toneHz;
    TempDir m_folder;
    TestPeers::CBaresipPeer m_peer;
    std::unique_ptr<TestPeers::CBaresipControl> m_control;
};

// How long the tone sounds in 8 kHz samples, in milliseconds.
inline int HeardMsAt8k(const std::vector<int16_t>& samples, double frequency)
{
    return TestAudio::ToneMs(samples, 8000, frequency, kHeardDb);
}

class FirstCallPeers {
public:
    // Starts kamailio, then both agents, and waits (bounded) until both
    // registered; false with the reason.
    bool Start(std::string& error)
    {
        m_kamailio.SetAddress(kRegistrarAddress);
        if (!m_kamailio.Start(error) || !agent2000.Start(m_kamailio, error) || !agent2001.Start(m_kamailio, error))
            return false;
        if (!TestThreads::WaitUntil(
                [this] { return Registered(agent2000.Extension()) && Registered(agent2001.Extension()); },
                std::chrono::milliseconds(kPeerMs))) {
            error = "the agents did not register: " + m_kamailio.Log();
            return false;
        }
        return true;
    }

    const TestPeers::CKamailioPeer& Kamailio() const { return m_kamailio; }

    // The client's options that name the station's server, as scripts/run.sh
    // gives them.
    std::vector<std::string> StationArguments() const
    {
        return {"--ZqPrimaryAddress",
                m_kamailio.Address() + ":" + std::to_string(m_kamailio.Port()) + ";transport=udp"};
    }

    // The address of an extension at the registrar.
    std::string Uri(const std::string& extension) const
    {
        return "sip:" + extension + "@" + m_kamailio.Address() + ":" + std::to_string(m_kamailio.Port());
    }

    // True once kamailio answered a REGISTER of the extension with 200
    // (baresip's contact is "sip:<user>-<instance>@...").
    bool Registered(const std::string& extension) const
    {
        return m_kamailio.RegisterAnswered([&](const auto& request) {
            return request.contact.find("sip:" + extension + "@") != std::string::npos ||
                   request.contact.find("sip:" + extension + "-") != std::string::npos;
        });
    }

    // The agents' tones and the client's stand 400 Hz apart, so that each
    // stands alone where two are heard at once (an agent in a conference).
    FirstCallAgent agent2000{"2000", 500.0};
    FirstCallAgent agent2001{"2001", 1300.0};

private:
    TestPeers::CKamailioPeer m_kamailio;
};

// The client's data folder (QELTO_AGENT_HOME of this process too), with
// the settings definitions, written by the demo's script.
// The settings (by name) added to the data folder's configuration that the
// demo's script wrote; false when the file is not one.
inline bool AddSettings(const std::string& file, const std::map<std::string, std::string>& settings)
{
    std::string text = TestFiles::ReadFileText(file);
    const size_t end = text.rfind("</ConfigData>");
    if (end == std::string::npos)
        return false;
    std::string added;
    for (const auto& [name, value] : settings)
        added += "<parameter>\n<name>" + name + "</name>\n<value>" + value + "</value>\n</parameter>\n";
    text.insert(end, added);
    TestFiles::WriteFileText(file, text);
    return true;
}

class FirstCallHome {
public:
    // False with the reason when the script failed; `options` go to the
    // script after the folder.
    bool Write(std::string& error, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> command{"python3", TestTree::SourcePath("scripts/demo_home.py"), m_home.Path()};
        command.insert(command.end(), options.begin(), options.end());
        TestPeers::CPeerProcess script;
        if (!script.Spawn(command, error))
            return false;
        if (script.WaitExit(kPeerMs) != 0) {
            error = "the data folder's script failed";
            return false;
        }
        return true;
    }
    std::string Path() const { return m_home.Path(); }
    std::string ConfigurationText() const { return TestFiles::ReadFileText(m_home.Path() + "/config.xml"); }

private:
    AppTestKit::AppHome m_home{TestTree::SourcePath("config")};
};

} // namespace FirstCallTest
