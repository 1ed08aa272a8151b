#pragma once
// A small UDP transport on 127.0.0.1 for the transaction layer: the
// network interface of a stack, with a receiver thread that hands every
// datagram to the stack, and a thread that moves the manual timers on with
// the real clock.
#include "TransactionTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace com { namespace qelto { namespace sip {

class LoopbackUdp : public NetworkInterface {
public:
    LoopbackUdp() : stack(&timers, this, 3000) {
        mFd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mFd >= 0 && bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            mPort = ntohs(address.sin_port);
    }
    ~LoopbackUdp() override {
        stop();
        if (mFd >= 0)
            close(mFd);
    }
    LoopbackUdp(const LoopbackUdp&) = delete;
    LoopbackUdp& operator=(const LoopbackUdp&) = delete;

    uint16_t port() const { return mPort; }

    void start() {
        mRunning = true;
        mReceiver = std::thread([this] { receive(); });
        mClock = std::thread([this] {
            auto last = std::chrono::steady_clock::now();
            while (mRunning) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const auto now = std::chrono::steady_clock::now();
                timers.advance(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
                last = now;
            }
        });
    }
    void stop() {
        mRunning = false;
        if (mReceiver.joinable())
            mReceiver.join();
        if (mClock.joinable())
            mClock.join();
    }

    bool sendToNetwork(const char* data, uint32_t length, const NetAddress& destination) override {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(destination.getPort());
        const std::string host(destination.getHost(), static_cast<size_t>(destination.getHostLength()));
        if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
            return false;
        return sendto(mFd, data, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
               static_cast<ssize_t>(length);
    }

    ManualTimers timers;
    SipStack stack;

private:
    void receive() {
        char buffer[65536];
        while (mRunning) {
            pollfd p{mFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(mFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n <= 0)
                continue;
            char host[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
            const NetAddress source(host, ntohs(from.sin_port), Transport::UDP, nullptr);
            stack.decodeMessage(buffer, static_cast<uint32_t>(n), source);
        }
    }

    int mFd = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mRunning{false};
    std::thread mReceiver;
    std::thread mClock;
};

// True once `listener` has recorded `event`, within `boundMs`.
inline bool waitFor(RecordingListener& listener, const std::string& event, int boundMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
        for (const std::string& e : listener.events()) {
            if (e == event)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}}} // namespace com::qelto::sip
