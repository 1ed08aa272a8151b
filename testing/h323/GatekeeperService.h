#pragma once
// CGatekeeperService: the test gatekeeper serving any station for as long
// as it runs, for the demo and the program's end-to-end tests. It takes
// whatever RAS message comes ("expect any") and answers by its kind: a GRQ
// with the GCF (password or key-exchange mode), the RRQ that follows with
// the login accepted and the station data download (the service's
// buttons), a later RRQ as a keep-alive, a URQ with the UCF, an ARQ with
// the ACF naming the call-signalling side; anything else goes unanswered.
// In key-exchange mode the call-signalling side it is given takes each
// registration's session as soon as the GCF made it.
#include "testing/h323/GatekeeperRas.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace H323 {
class EKECryptoSession;
}

namespace TestPeers {
class CGatekeeperCallSignalling;
}

namespace TestH323 {

struct SGatekeeperServiceOptions {
    std::string password;     // the stations' password (clear text)
    bool keyExchange = false; // the GCF asks for the encrypted key exchange
    uint16_t port = 1719;     // the RAS port, at 127.0.0.1
    int timeToLive = 60;      // seconds, in every RCF
    // The call-signalling side named in the RCF and the ACF.
    uint16_t callSignalPort = 1720;
    // That side, when it is this process's: it shares the key-exchange
    // session of each registration (its own sequence numbers from 0).
    TestPeers::CGatekeeperCallSignalling* callSignalling = nullptr;
    // The download's buttons, "module:number:type[:aux],...": three call
    // appearances, hold, drop and release, which the program needs to end
    // its calls (the station adds its fixed transfer and conference buttons
    // itself).
    std::string buttons = "1:7:6,1:8:6,1:9:6,1:10:4,1:11:1,1:12:50";
};

class CGatekeeperService {
public:
    explicit CGatekeeperService(SGatekeeperServiceOptions options);
    ~CGatekeeperService();
    CGatekeeperService(const CGatekeeperService&) = delete;
    CGatekeeperService& operator=(const CGatekeeperService&) = delete;

    // Binds the RAS port and starts serving; false with the reason.
    bool Start(std::string& error);
    // Stops serving (the datagrams and failures stay readable).
    void Stop();

    // Stations registered (download answered) and unregistered so far.
    int Registrations() const { return m_registrations; }
    int Unregistrations() const { return m_unregistrations; }
    std::vector<std::string> Failures() const;
    // Every datagram, received and sent, in order.
    std::vector<std::vector<uint8_t>> Datagrams() const;

private:
    void Serve();
    // Runs the steps and waits until they ran or the service stops; false
    // when it stops first.
    bool RunSteps(const std::string& text, int stepWaitMs);
    // Gives the call-signalling side the session the last GCF made.
    void ShareSession();

    SGatekeeperServiceOptions m_options;
    std::unique_ptr<CGatekeeperRas> m_gatekeeper;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_registrations{0};
    std::atomic<int> m_unregistrations{0};
    std::shared_ptr<H323::EKECryptoSession> m_sharedSession; // the last one shared
    std::thread m_thread;
};

} // namespace TestH323
