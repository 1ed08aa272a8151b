#pragma once
// The test gatekeeper's RAS side: a scripted peer on a free loopback UDP
// port (and a second one, "other", from which it can answer as a stranger)
// that runs its steps (GatekeeperScript.h) against the station on a thread
// of its own, over the project's codec. It checks what the station sends
// (field matchers, the password-encrypted clear token, the key exchange and
// the integrity check value of every later message) and answers as the
// steps say, with a session token on every message the station checks in
// key-exchange mode. Every datagram received and sent is kept, so that a
// test can have tshark dissect them.
#include "testing/h323/GatekeeperConnects.h"
#include "testing/h323/GatekeeperScript.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace H323 {
class EKECryptoSession;
}

namespace TestH323 {

class CGatekeeperRas {
public:
    // The password the station registers with (clear text); on a free port,
    // or on `port` (such as the standard 1719 in the test's own network
    // namespace), at a loopback address (127.0.0.2 for a second server).
    explicit CGatekeeperRas(std::string password, uint16_t port = 0, const char* address = "127.0.0.1");
    ~CGatekeeperRas();
    CGatekeeperRas(const CGatekeeperRas&) = delete;
    CGatekeeperRas& operator=(const CGatekeeperRas&) = delete;

    // 0 when no port could be bound.
    uint16_t Port() const { return m_port; }
    uint16_t OtherPort() const { return m_otherPort; }

    // Answers also on another loopback address (in host order, e.g.
    // 127.0.0.2) at the same port: the steps' "at" (expect) and "via"
    // (reply, send) fields name the addresses by number, 1 the first.
    // Before Run.
    bool AddAddress(uint32_t loopbackAddress);

    // Runs the steps; each "expect" waits at most `stepWaitMs`. A script
    // run before must have finished (WaitDone); a key exchange's session
    // lasts until the next GRQ.
    void Run(std::vector<SGatekeeperStep> steps, int stepWaitMs = 15000);
    // True once every step ran (or one failed) within the wait.
    bool WaitDone(int timeoutMs);
    // What went wrong, one line each ("line N: ..."); empty when all matched.
    std::vector<std::string> Failures() const;
    // The RasMessage alternative of the last datagram received ("" before
    // the first).
    std::string LastReceived() const;
    // Every datagram, received and sent, in order.
    std::vector<std::vector<uint8_t>> Datagrams() const;
    // The IP type-of-service byte of the last datagram received.
    int LastTos() const { return m_lastTos; }
    // The station's RAS port (the source of the first datagram).
    uint16_t StationPort() const { return m_stationPort; }
    // The key-exchange session the last GCF made (null in password mode or
    // after a GRQ), for the call-signalling side of that registration; read
    // between runs.
    std::shared_ptr<H323::EKECryptoSession> Session() const;

    struct SState;

private:
    void Loop(std::vector<SGatekeeperStep> steps, int stepWaitMs);

    int m_socket = -1;
    int m_otherSocket = -1;
    std::vector<int> m_addressSockets; // the first is m_socket
    uint16_t m_port = 0;
    uint16_t m_otherPort = 0;
    std::atomic<uint16_t> m_stationPort{0};
    std::atomic<int> m_lastTos{-1};
    std::atomic<bool> m_stop{false};
    std::unique_ptr<SState> m_state;
    CGatekeeperConnects m_connects; // the loop's own
    mutable std::mutex m_lock;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    std::vector<std::string> m_failures;
    std::string m_lastReceived;
    std::vector<std::vector<uint8_t>> m_datagrams;
    std::thread m_thread;
};

} // namespace TestH323
