// demo_peers: the peers of the demo call, started with the test kit's
// harnesses (their configurations generated into folders below TMPDIR):
// kamailio at 127.0.0.2 without authentication, and baresip registered
// there (with kamailio as its outbound proxy) as extension 2000, answering every call at once with a 1 kHz tone
// for 10 s, then hanging up. With --second-party, a second baresip as
// extension 2001 answers the same way with a 1.5 kHz tone for 120 s (the
// party a conference adds or a transfer hands over to; its recordings go
// into "2001" in the folder). With --xmpp USER PASSWORD, prosody serves
// the domain "xmpp.test" with that user and a slixmpp client signed in as
// "party@xmpp.test", which greets USER with "hello from the party" (kept
// by the server until USER signs in) and sends every message back to its
// sender; its events are copied to "xmpp-party.log" in the folder while it
// runs.
// Prints "sip <port>", with --xmpp "xmpp <address> <CA file>", and
// "ready" once all run, then waits for SIGTERM, SIGINT or SIGHUP and stops
// them by their process ids. kamailio's log is copied to "kamailio.log"
// in the folder while it runs.
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/ProsodyPeer.h"
#include "testing/TestWav.h"
#include "testing/XmppPartyPeer.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStop(int)
{
    g_stop = 1;
}

constexpr int kDemoRate = 8000;
// Calls a party holds at once: a conference's, a transfer's, and the
// station's next ones while those still run.
constexpr int kDemoPartyCalls = 4;

struct SDemoOptions {
    std::string folder;
    bool secondParty = false;
    std::string xmppUser;
    std::string xmppPassword;
};

bool ReadDemoOptions(int argc, char** argv, SDemoOptions& options)
{
    if (argc < 2)
        return false;
    options.folder = argv[1];
    for (int at = 2; at < argc; ++at) {
        const std::string option = argv[at];
        if (option == "--second-party") {
            options.secondParty = true;
        } else if (option == "--xmpp" && at + 2 < argc) {
            options.xmppUser = argv[++at];
            options.xmppPassword = argv[++at];
        } else {
            return false;
        }
    }
    return true;
}

// A baresip extension of the registrar (its outbound proxy too) answering with a tone of its own
// that lasts `toneMs` (it ends each call when the tone ends), recording
// into `records`.
bool StartDemoAgent(TestPeers::CBaresipPeer& agent, const TestPeers::CKamailioPeer& kamailio,
                    const std::string& extension, double toneHz, int toneMs, const std::string& records,
                    std::string& error)
{
    std::filesystem::create_directories(records);
    const std::string tone = records + "/tone-" + std::to_string(int(toneHz)) + "Hz.wav";
    if (!TestAudio::WriteTestWav(tone, TestAudio::MakeTone(kDemoRate, toneHz, toneMs, 10000), kDemoRate)) {
        error = "cannot write " + tone;
        return false;
    }
    agent.RegisterWith(kamailio.Port(), "demo", kamailio.Address());
    agent.ThroughRegistrar();
    agent.PlayAndRecord(tone, kDemoRate, records);
    return agent.Start(error, extension);
}

} // namespace

int main(int argc, char** argv)
{
    SDemoOptions options;
    if (!ReadDemoOptions(argc, argv, options)) {
        std::cerr << "usage: demo_peers <folder for the tone> [--second-party] [--xmpp USER PASSWORD]\n";
        return 2;
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, OnStop);
    TestPeers::CPortDraw::Instance().UseDemoHalf();
    TestPeers::CKamailioPeer kamailio;
    kamailio.SetAddress("127.0.0.2");
    // The parties send every request through it.
    kamailio.RelayOtherHosts();
    std::string error;
    if (!kamailio.Start(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    TestPeers::CBaresipPeer baresip(kDemoPartyCalls);
    if (!StartDemoAgent(baresip, kamailio, "2000", 1000.0, 10000, options.folder, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::unique_ptr<TestPeers::CBaresipPeer> second;
    if (options.secondParty) {
        second = std::make_unique<TestPeers::CBaresipPeer>(kDemoPartyCalls);
        if (!StartDemoAgent(*second, kamailio, "2001", 1500.0, 120000, options.folder + "/2001", error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    TestPeers::CProsody prosody;
    TestPeers::CXmppParty party;
    const bool xmpp = !options.xmppUser.empty();
    if (xmpp) {
        party.Echo();
        prosody.KeepOfflineMessages();
        if (!prosody.AddUser(options.xmppUser, options.xmppPassword, error) ||
            !prosody.AddUser("party", "party-secret", error) || !prosody.Start(error) ||
            !party.Start(prosody, prosody.Jid("party") + "/demo", "party-secret", error)) {
            std::cerr << error << "\n";
            return 1;
        }
        party.Send("<message to='" + prosody.Jid(options.xmppUser) +
                   "' type='chat' id='demo-greeting'><body>hello from the party</body></message>");
    }
    std::cout << "sip " << kamailio.Port() << "\n";
    if (xmpp)
        std::cout << "xmpp " << prosody.Address() << " " << prosody.CaFile() << "\n";
    std::cout << "ready" << std::endl;
    // The peers' logs (kamailio's registrations, what the XMPP party got)
    // stay readable in the folder.
    const auto copyLogs = [&] {
        TestFiles::WriteFileText(options.folder + "/kamailio.log", kamailio.Log());
        if (xmpp)
            TestFiles::WriteFileText(options.folder + "/xmpp-party.log", party.Events());
    };
    while (!g_stop) {
        copyLogs();
        usleep(500000);
    }
    copyLogs();
    std::cout << "stopping" << std::endl;
    return 0;
}
