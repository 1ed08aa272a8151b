#pragma once
// Test helper: a UDP relay on a free loopback port that stands between two
// sides as a bad network would. Side A sends to Port() (the relay learns A
// from the first datagram that does not come from B); side B is given. Each
// datagram from A goes on to B, and each from B back to A, from the relay's
// port, with impairments of its direction:
//   loss       the datagram is dropped;
//   duplicate  it is sent twice;
//   reorder    it is held and sent right after the next datagram of its
//              direction (or after kHoldMs, when none follows);
//   delay      it is sent `delayMs` plus up to `jitterMs` (uniform) later;
//              delays that vary by more than the datagrams' spacing reorder
//              them too, as a real path's would.
// The decisions come from a random generator seeded with `seed`, drawn in
// the same order for each datagram, so a run is repeatable for the same
// sequence of datagrams. Datagrams from a third address are dropped (and
// counted), as are those from B before A is known.
//
// One thread receives and sends; it waits in poll() with the time left to
// the next datagram due, never in a sleep. The relay stops and joins it
// when it goes.
#include "testing/PeerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace TestPeers {

// What happens to the datagrams of one direction.
struct SUdpImpairments {
    double loss = 0.0;      // probability of a drop
    double duplicate = 0.0; // probability of a second copy
    double reorder = 0.0;   // probability of being held behind the next one
    int delayMs = 0;        // extra delay of every datagram
    int jitterMs = 0;       // further delay, uniform in [0, jitterMs]
};

// What the relay did in one direction.
struct SUdpRelayCounts {
    int received = 0;   // datagrams taken from the sending side
    int sent = 0;       // datagrams sent on, duplicates included
    int dropped = 0;    // by the loss
    int duplicated = 0; // second copies made
    int reordered = 0;  // datagrams held behind the next one
};

class CUdpRelay {
public:
    // How long a held datagram waits for the next one of its direction.
    static constexpr int kHoldMs = 100;

    // Binds a free loopback port and relays between A and 127.0.0.1:`portB`;
    // Port() is 0 when no port could be bound (nothing runs then).
    CUdpRelay(int portB, const SUdpImpairments& towardB, const SUdpImpairments& towardA = SUdpImpairments(),
              uint32_t seed = 1)
        : m_random(seed)
    {
        m_direction[kTowardB].impairments = towardB;
        m_direction[kTowardA].impairments = towardA;
        m_b = LoopbackAddress(portB);
        int port = 0;
        m_fd = BindLoopback(SOCK_DGRAM, 0, &port);
        m_wake = eventfd(0, EFD_NONBLOCK);
        if (m_fd < 0 || m_wake < 0)
            return;
        m_port = static_cast<uint16_t>(port);
        m_thread = std::thread([this] { Run(); });
    }

    ~CUdpRelay()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            const ssize_t woken = write(m_wake, &one, sizeof one); // an eventfd's counter takes it at once
            (void)woken;
            m_thread.join();
        }
        if (m_fd >= 0)
            close(m_fd);
        if (m_wake >= 0)
            close(m_wake);
    }
    CUdpRelay(const CUdpRelay&) = delete;
    CUdpRelay& operator=(const CUdpRelay&) = delete;

    // Where side A sends; 0 when the relay could not bind.
    uint16_t Port() const { return m_port; }

    // What it did so far toward B (A's datagrams) and toward A (B's).
    SUdpRelayCounts TowardB() const { return Counts(kTowardB); }
    SUdpRelayCounts TowardA() const { return Counts(kTowardA); }
    // Datagrams dropped for coming from neither side (or from B before A
    // was known).
    int Strays() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_strays;
    }

private:
    using Clock = std::chrono::steady_clock;
    enum { kTowardB = 0, kTowardA = 1 };

    struct SDirection {
        SUdpImpairments impairments;
        SUdpRelayCounts counts;
        bool holding = false;
        std::string held;
        int heldCopies = 1;
        Clock::time_point heldSince;
    };

    // A datagram due to be sent: in order of due time, then of scheduling.
    struct SDue {
        int direction;
        std::string bytes;
    };

    static bool Same(const sockaddr_in& a, const sockaddr_in& b)
    {
        return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
    }

    SUdpRelayCounts Counts(int direction) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_direction[direction].counts;
    }

    void Run()
    {
        for (;;) {
            pollfd ready[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (poll(ready, 2, TimeoutMs()) < 0 && errno != EINTR)
                return;
            if (ready[1].revents != 0)
                return;
            if (ready[0].revents != 0)
                ReceiveAll();
            ReleaseHeld();
            SendDue();
        }
    }

    // Milliseconds until the next datagram is due or a held one is
    // released, rounded up; -1 when nothing waits.
    int TimeoutMs()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Clock::time_point next = Clock::time_point::max();
        if (!m_due.empty())
            next = m_due.begin()->first.first;
        for (const SDirection& direction : m_direction)
            if (direction.holding)
                next = std::min(next, direction.heldSince + std::chrono::milliseconds(kHoldMs));
        if (next == Clock::time_point::max())
            return -1;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now()).count();
        return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    }

    void ReceiveAll()
    {
        static thread_local char buffer[65536];
        for (;;) {
            sockaddr_in source{};
            socklen_t length = sizeof source;
            const ssize_t got =
                recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&source), &length);
            if (got < 0)
                return;
            Take(source, std::string(buffer, static_cast<size_t>(got)));
        }
    }

    // Decides the datagram's fate and schedules what is to be sent.
    void Take(const sockaddr_in& source, std::string bytes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int way = kTowardB;
        if (Same(source, m_b)) {
            way = kTowardA;
        } else if (!m_knowsA) {
            m_a = source;
            m_knowsA = true;
        } else if (!Same(source, m_a)) {
            ++m_strays;
            return;
        }
        if (way == kTowardA && !m_knowsA) {
            ++m_strays;
            return;
        }
        SDirection& direction = m_direction[way];
        ++direction.counts.received;
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        const bool lose = chance(m_random) < direction.impairments.loss;
        const bool duplicate = chance(m_random) < direction.impairments.duplicate;
        const bool reorder = chance(m_random) < direction.impairments.reorder;
        const int jitter = std::uniform_int_distribution<int>(0, std::max(direction.impairments.jitterMs, 0))(m_random);
        if (lose) {
            ++direction.counts.dropped;
            return;
        }
        const int copies = duplicate ? 2 : 1;
        direction.counts.duplicated += copies - 1;
        const Clock::time_point now = Clock::now();
        const Clock::time_point due =
            now + std::chrono::milliseconds(std::max(direction.impairments.delayMs, 0) + jitter);
        if (reorder && !direction.holding) {
            ++direction.counts.reordered;
            direction.holding = true;
            direction.held = std::move(bytes);
            direction.heldCopies = copies;
            direction.heldSince = now;
            return;
        }
        Schedule(due, way, bytes, copies);
        if (direction.holding) {
            direction.holding = false;
            Schedule(due, way, std::move(direction.held), direction.heldCopies);
        }
    }

    // Sends held datagrams on that waited kHoldMs for a next one in vain.
    void ReleaseHeld()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const Clock::time_point now = Clock::now();
        for (int way : {kTowardB, kTowardA}) {
            SDirection& direction = m_direction[way];
            if (direction.holding && now >= direction.heldSince + std::chrono::milliseconds(kHoldMs)) {
                direction.holding = false;
                Schedule(now, way, std::move(direction.held), direction.heldCopies);
            }
        }
    }

    // Under m_lock: the copies of the datagram are sent at `due`, after
    // those scheduled for then before.
    void Schedule(Clock::time_point due, int way, const std::string& bytes, int copies)
    {
        for (int i = 0; i < copies; ++i)
            m_due.emplace(std::make_pair(due, m_scheduled++), SDue{way, bytes});
    }

    void SendDue()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const Clock::time_point now = Clock::now();
        while (!m_due.empty() && m_due.begin()->first.first <= now) {
            const SDue& due = m_due.begin()->second;
            const sockaddr_in& target = due.direction == kTowardB ? m_b : m_a;
            if (sendto(m_fd, due.bytes.data(), due.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                       sizeof target) == static_cast<ssize_t>(due.bytes.size()))
                ++m_direction[due.direction].counts.sent;
            m_due.erase(m_due.begin());
        }
    }

    mutable std::mutex m_lock;
    std::mt19937 m_random;
    SDirection m_direction[2];
    sockaddr_in m_a{};
    sockaddr_in m_b{};
    bool m_knowsA = false;
    int m_strays = 0;
    std::map<std::pair<Clock::time_point, uint64_t>, SDue> m_due;
    uint64_t m_scheduled = 0;
    int m_fd = -1;
    int m_wake = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

} // namespace TestPeers
