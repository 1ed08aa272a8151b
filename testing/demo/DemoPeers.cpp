// demo_peers: the peers of the demo call, started with the test kit's
// harnesses (their configurations generated into folders below TMPDIR):
// kamailio at 127.0.0.2 without authentication, and baresip registered
// there as extension 2000, answering every call at once with a 1 kHz tone
// for 10 s, then hanging up. Prints "sip <port>" and "ready" once both
// run, then waits for SIGTERM, SIGINT or SIGHUP and stops both by their
// process ids. kamailio's log is copied to "kamailio.log" in the folder
// while it runs.
#include "testing/BaresipPeer.h"
#include "testing/KamailioPeer.h"
#include "testing/TestWav.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: demo_peers <folder for the tone>\n";
        return 2;
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, OnStop);
    const std::string tone = std::string(argv[1]) + "/tone-1000Hz.wav";
    constexpr int kRate = 8000;
    // baresip ends the call when its tone ends.
    constexpr int kToneMs = 10000;
    if (!TestAudio::WriteTestWav(tone, TestAudio::MakeTone(kRate, 1000.0, kToneMs, 10000), kRate)) {
        std::cerr << "cannot write " << tone << "\n";
        return 1;
    }
    TestPeers::CKamailioPeer kamailio;
    kamailio.SetAddress("127.0.0.2");
    std::string error;
    if (!kamailio.Start(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    TestPeers::CBaresipPeer baresip;
    baresip.RegisterWith(kamailio.Port(), "demo", kamailio.Address());
    baresip.PlayAndRecord(tone, kRate, argv[1]);
    if (!baresip.Start(error, "2000")) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "sip " << kamailio.Port() << "\nready" << std::endl;
    // kamailio's log (its registrations) stays readable in the folder.
    const std::string log = std::string(argv[1]) + "/kamailio.log";
    while (!g_stop) {
        TestFiles::WriteFileText(log, kamailio.Log());
        usleep(500000);
    }
    TestFiles::WriteFileText(log, kamailio.Log());
    std::cout << "stopping" << std::endl;
    return 0;
}
