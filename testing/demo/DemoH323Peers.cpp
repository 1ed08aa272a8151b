// demo_h323_peers: the peers of the H.323 demo, over the test kit: the test
// gatekeeper at 127.0.0.1 on the standard RAS port serving any station
// (discovery, registration in password mode, or with --eke in
// key-exchange mode, the station data download with three call
// appearances, hold, drop and release, keep-alives, unregistration, admissions) for
// as long as it runs, and its call-signalling side on a free loopback port
// with the scripted call server playing the given script (--script FILE).
// With --client-home DIR the station's password is stored in the credential
// store of that data folder first. Prints "ras <port>", "call-signalling
// <port>" and "ready", then waits for SIGTERM, SIGINT or SIGHUP; each
// registration and unregistration served is printed as it happens.
#include "testing/AppStationPassword.h"
#include "testing/h323/GatekeeperService.h"
#include "testing/h323call/CallAudio.h"
#include "testing/h323call/SocketCallServer.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

volatile std::sig_atomic_t g_demoH323Stop = 0;
volatile std::sig_atomic_t g_demoH323Ring = 0;

void OnDemoH323Stop(int)
{
    g_demoH323Stop = 1;
}

void OnDemoH323Ring(int)
{
    g_demoH323Ring = 1;
}

constexpr double kDemoH323ToneHz = 600.0;
constexpr int kDemoH323PollMs = 100;

std::mutex g_demoH323Print;

void Print(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_demoH323Print);
    std::cout << line << std::endl;
}

constexpr const char* kDemoH323Usage =
    "usage: demo_h323_peers --password TEXT [--eke] [--script FILE] [--client-home DIR]\n";

} // namespace

int main(int argc, char** argv)
{
    TestH323::SGatekeeperServiceOptions options;
    std::string script;
    std::string clientHome;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--eke") == 0)
            options.keyExchange = true;
        else if (std::strcmp(argv[i], "--password") == 0 && hasValue)
            options.password = argv[++i];
        else if (std::strcmp(argv[i], "--script") == 0 && hasValue)
            script = argv[++i];
        else if (std::strcmp(argv[i], "--client-home") == 0 && hasValue)
            clientHome = argv[++i];
        else {
            std::cerr << kDemoH323Usage;
            return 2;
        }
    }
    if (options.password.empty()) {
        std::cerr << kDemoH323Usage;
        return 2;
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, OnDemoH323Stop);
    std::signal(SIGUSR1, OnDemoH323Ring);
    if (!clientHome.empty() && !AppTestKit::StoreStationPassword(clientHome, options.password)) {
        std::cerr << "cannot store the station's password for " << clientHome << "\n";
        return 1;
    }
    h323call::CSocketCallServer callServer;
    if (!callServer.Listen()) {
        std::cerr << "cannot listen for call signalling on 127.0.0.1\n";
        return 1;
    }
    if (script.empty())
        script = QELTO_DEMO_H323_CALLS;
    if (!callServer.Script().PlayFile(script)) {
        std::cerr << callServer.Script().Failures().back() << "\n";
        return 1;
    }
    options.callSignalPort = callServer.Port();
    options.callSignalling = &callServer.Gatekeeper();
    TestH323::CGatekeeperService gatekeeper(options);
    std::string error;
    if (!gatekeeper.Start(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    Print("ras " + std::to_string(options.port) + "\ncall-signalling " + std::to_string(callServer.Port()) +
          "\nready");
    // The audio of each call: the call server's fast-start answer names an
    // RTP peer sending the tone; a hold closes the channels, a resume opens
    // them again.
    h323call::CCallAudio audio(callServer, kDemoH323ToneHz, Print);
    audio.Start();
    int registrations = 0;
    int unregistrations = 0;
    size_t states = 0;
    size_t failures = 0;
    while (!g_demoH323Stop) {
        if (gatekeeper.Registrations() != registrations)
            Print("registered " + std::to_string(registrations = gatekeeper.Registrations()));
        if (gatekeeper.Unregistrations() != unregistrations)
            Print("unregistered " + std::to_string(unregistrations = gatekeeper.Unregistrations()));
        const std::vector<std::string> entered = callServer.Script().States();
        for (; states < entered.size(); ++states)
            Print("call " + entered[states]);
        const std::vector<std::string> objections = callServer.Script().Failures();
        for (; failures < objections.size(); ++failures)
            Print("call server: " + objections[failures]);
        if (g_demoH323Ring) {
            g_demoH323Ring = 0;
            if (!callServer.Script().Trigger())
                Print("call server: no call can ring in state " + callServer.Script().State());
        }
        usleep(kDemoH323PollMs * 1000);
    }
    audio.Stop();
    gatekeeper.Stop();
    for (const std::string& failure : gatekeeper.Failures())
        Print("gatekeeper: " + failure);
    Print("stopping");
    return 0;
}
