/*
 * Runs a script of RAS steps against a station from a worker thread and records the datagrams of
 * both sides. The constructor binds the sockets, AddAddress may add more, and Run then starts
 * Loop, which takes the steps in order: receive and check, drive a TCP connection through
 * m_connects, or build and send a message. The first step to fail ends the script. m_state belongs
 * to the loop while it runs; the results a caller may read meanwhile are behind m_lock or atomic,
 * and WaitDone tells when the loop has ended.
 */
#include "testing/h323/GatekeeperRas.h"

#include "asn1per/Schema.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "testing/h323/GatekeeperRasMessages.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>

namespace TestH323 {

namespace {

// Takes the wanted port and gives back the bound one: 0 lets the kernel choose, and getsockname
// reads its choice. On failure the port becomes 0 and the result -1, with the descriptor closed.
int BindLoopback(uint16_t& port, const char* loopbackAddress)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, loopbackAddress, &address.sin_addr) != 1) {
        if (fd >= 0)
            close(fd);
        port = 0;
        return -1;
    }
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            close(fd);
        port = 0;
        return -1;
    }
    port = ntohs(address.sin_port);
    const int on = 1;
    // Asks the kernel to attach the type-of-service byte to each datagram as a control message,
    // which Loop reads into m_lastTos.
    setsockopt(fd, IPPROTO_IP, IP_RECVTOS, &on, sizeof on);
    return fd;
}

bool SendDatagram(int fd, uint16_t port, const std::vector<uint8_t>& bytes)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
           ssize_t(bytes.size());
}

} // namespace

CGatekeeperRas::CGatekeeperRas(std::string password, uint16_t port, const char* address)
    : m_port(port), m_state(std::make_unique<SState>(std::move(password)))
{
    m_socket = BindLoopback(m_port, address);
    m_otherSocket = BindLoopback(m_otherPort, address);
    // Entered even when it is -1, so that address number 1 is the constructor's socket and those
    // of AddAddress begin at 2.
    m_addressSockets.push_back(m_socket);
    m_state->port = m_port;
    in_addr bound{};
    if (inet_pton(AF_INET, address, &bound) == 1) {
        const auto* octets = reinterpret_cast<const uint8_t*>(&bound.s_addr);
        m_state->address.assign(octets, octets + 4);
    }
    H323::CNsdMessage::initialize();
}

CGatekeeperRas::~CGatekeeperRas()
{
    // Loop looks at m_stop between the polls of an expect step; a step waiting for a close runs
    // out its own wait first. The join must come before the closes, as the loop still uses the
    // sockets.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        close(m_socket);
    if (m_otherSocket >= 0)
        close(m_otherSocket);
    // Starts at 1 because entry 0 is m_socket, closed above; a second close could hit a descriptor
    // number reused elsewhere.
    for (size_t i = 1; i < m_addressSockets.size(); ++i)
        close(m_addressSockets[i]);
}

bool CGatekeeperRas::AddAddress(uint32_t loopbackAddress)
{
    in_addr binary{};
    binary.s_addr = htonl(loopbackAddress);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &binary, text, sizeof text))
        return false;
    // A copy, since BindLoopback zeroes its port argument on failure and m_port must stay.
    uint16_t port = m_port;
    const int fd = BindLoopback(port, text);
    if (fd < 0)
        return false;
    m_addressSockets.push_back(fd);
    return true;
}

void CGatekeeperRas::Run(std::vector<SGatekeeperStep> steps, int stepWaitMs)
{
    // Waits out the previous script: assigning to a std::thread that is still joinable would
    // terminate the program. Failures and datagrams are not cleared, so they add up over runs.
    if (m_thread.joinable())
        m_thread.join();
    {
        // Reset before the thread starts, or WaitDone could return on the previous script's end.
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = false;
    }
    m_thread =
        std::thread([this, steps = std::move(steps), stepWaitMs]() mutable { Loop(std::move(steps), stepWaitMs); });
}

bool CGatekeeperRas::WaitDone(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate also covers a script that finished before this call, whose notification nobody
    // heard.
    return m_doneChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
}

std::vector<std::string> CGatekeeperRas::Failures() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_failures;
}

std::string CGatekeeperRas::LastReceived() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastReceived;
}

std::vector<std::vector<uint8_t>> CGatekeeperRas::Datagrams() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_datagrams;
}

std::shared_ptr<H323::EKECryptoSession> CGatekeeperRas::Session() const
{
    return m_state->session;
}

void CGatekeeperRas::Loop(std::vector<SGatekeeperStep> steps, int stepWaitMs)
{
    SState& state = *m_state;
    // Takes m_lock itself, so it must be called with the lock free.
    auto fail = [this](const SGatekeeperStep& step, const std::string& what) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_failures.push_back("line " + std::to_string(step.line) + " (" + step.action + " " + step.message +
                             "): " + what);
    };
    auto addressSocket = [this](const SGatekeeperStep& step, const char* field) {
        const int n = step.Number(field, 1);
        // Gives -1 for a number out of range. poll ignores a negative descriptor, so an expect
        // step then times out, while a send fails at once.
        return n >= 1 && size_t(n) <= m_addressSockets.size() ? m_addressSockets[size_t(n) - 1] : -1;
    };
    for (const SGatekeeperStep& step : steps) {
        if (step.action == "expect" || step.action == "ignore") {
            const int socket = addressSocket(step, "at");
            std::vector<uint8_t> bytes;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stepWaitMs);
            while (bytes.empty() && !m_stop && std::chrono::steady_clock::now() < deadline) {
                pollfd ready{socket, POLLIN, 0};
                // Slices of 100 ms let the destructor's m_stop be noticed long before a 15000 ms
                // wait is over.
                if (poll(&ready, 1, 100) != 1)
                    continue;
                uint8_t buffer[65536];
                sockaddr_in from{};
                iovec data{buffer, sizeof buffer};
                alignas(cmsghdr) char control[64];
                msghdr header{};
                header.msg_name = &from;
                header.msg_namelen = sizeof from;
                header.msg_iov = &data;
                header.msg_iovlen = 1;
                header.msg_control = control;
                header.msg_controllen = sizeof control;
                const ssize_t got = recvmsg(socket, &header, 0);
                if (got > 0) {
                    bytes.assign(buffer, buffer + got);
                    // Overwritten by each datagram, so the next send goes to the port the latest
                    // one came from.
                    state.stationPort = ntohs(from.sin_port);
                    m_stationPort = state.stationPort;
                    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c))
                        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TOS)
                            m_lastTos = *CMSG_DATA(c);
                }
            }
            if (bytes.empty()) {
                fail(step, "nothing arrived in time");
                break;
            }
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_datagrams.push_back(bytes);
            }
            state.receivedBytes = bytes;
            asn1per::Value decoded;
            size_t length = bytes.size();
            const asn1per::TypeInfo* pdu = state.world.Pdu("H323-MESSAGES", "RasMessage");
            if (state.world.Decode(*pdu, bytes.data(), length, decoded) != 0) {
                fail(step, "undecodable: " + state.world.ErrorText());
                break;
            }
            state.received = decoded;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_lastReceived = std::string(decoded.Chosen());
            }
            const std::string problem = CheckGatekeeperExpectation(state, step);
            if (!problem.empty()) {
                fail(step, problem);
                break;
            }
            continue;
        }
        if (step.action == "connect" || step.action == "closed" || step.action == "open") {
            const std::string problem =
                step.action == "connect"  ? m_connects.Connect(step.Number("from", 1), state.stationCallSignalPort)
                : step.action == "closed" ? m_connects.WaitClosed(step.Number("conn", 1), stepWaitMs)
                                          : m_connects.CheckOpen(step.Number("conn", 1));
            if (!problem.empty()) {
                fail(step, problem);
                break;
            }
            continue;
        }
        std::string error;
        const std::vector<uint8_t> bytes = BuildGatekeeperMessage(state, step, error);
        // An empty result is the builder's failure sign, with the reason in error.
        if (bytes.empty()) {
            fail(step, error);
            break;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_datagrams.push_back(bytes);
        }
        const int fd = step.Field("via") == "other" ? m_otherSocket : addressSocket(step, "via");
        if (!SendDatagram(fd, state.stationPort, bytes)) {
            fail(step, "could not send");
            break;
        }
    }
    // Reached after the last step and after a failure alike, so true from WaitDone means finished,
    // not passed; Failures tells which.
    std::lock_guard<std::mutex> lock(m_lock);
    m_done = true;
    m_doneChanged.notify_all();
}

} // namespace TestH323
