#pragma once
// The whole user agent on loopback, started and stopped through the flat
// functions as the SIP adaptor does (event manager, data manager, line
// manager on 127.0.0.1 and a free port, with its own sockets), a named line
// set for the requests that need one, and a plain UDP socket that talks SIP
// to it.
#include "sipua/events/ManagerFunctions.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/support/ResultCode.h"

#include "core/testing/PeerProcess.h"

#include <poll.h>

#include <cstdlib>
#include <string>

namespace UALoopback {

// The line set the requests of the tests are addressed to; its proxy is the
// loopback address, the source of every request, so that the line set
// claims requests from there.
constexpr char kLineSetName[] = "sip:agent@127.0.0.1";
constexpr char kLineSetProxy[] = "127.0.0.1";

class CUserAgentRun {
public:
    // The event type of the line manager's and the line set's events.
    static constexpr int32_t kEventType = 10203;

    explicit CUserAgentRun(int32_t user = 0) : m_user(user) {}
    ~CUserAgentRun() { Stop(); }
    CUserAgentRun(const CUserAgentRun&) = delete;
    CUserAgentRun& operator=(const CUserAgentRun&) = delete;

    // Starts the three managers for the user; the line manager binds UDP and
    // TCP on 127.0.0.1 at `port` (a free one when 0). False with the step
    // that failed.
    bool Start(std::string& error, int port = 0)
    {
        m_port = port != 0 ? port : TestPeers::FreeUdpTcpPort();
        m_started = true;
        if (ZHSIP::IsFailure(EventMgr_Init(m_user)))
            error = "EventMgr_Init failed";
        else if (ZHSIP::IsFailure(DataMgr_Init(m_user)))
            error = "DataMgr_Init failed";
        else if (ZHSIP::IsFailure(LineMgr_InitializeLineManager("loopback-test", kEventType, "127.0.0.1", m_port,
                                                                nullptr, 0, m_user)))
            error = "LineMgr_InitializeLineManager failed on port " + std::to_string(m_port);
        return error.empty();
    }

    // The named line set of the tests, with its proxy.
    bool AddLineSet(std::string& error)
    {
        if (ZHSIP::IsFailure(LineMgr_InitializeLineSet("127.0.0.1", kLineSetName, 0, "loopback-test", kEventType, 5, 5,
                                                       0, m_port)) ||
            ZHSIP::IsFailure(LineMgr_SetDefaultProxy(kLineSetName, "loopback", kLineSetProxy, 0))) {
            error = "the line set could not be made";
            return false;
        }
        return true;
    }

    // Stops the managers in the adaptor's order; the line manager's result
    // (success for the last user).
    uint32_t Stop()
    {
        if (!m_started)
            return ZHSIP::kSuccessCode;
        m_started = false;
        const uint32_t result = LineMgr_Shutdown(m_user);
        DataMgr_Shutdown(m_user);
        EventMgr_Shutdown(m_user);
        return result;
    }

    int Port() const { return m_port; }

private:

    const int32_t m_user;
    int m_port = 0;
    bool m_started = false;
};

// A UDP socket on a free loopback port that sends SIP requests to the user
// agent and reads what comes back to it. Every "{via_port}" of a request
// becomes its port, so that a Via naming it draws the answers here.
class CUdpSipSocket {
public:
    CUdpSipSocket() { m_fd = TestPeers::BindLoopback(SOCK_DGRAM, 0, &m_port); }
    ~CUdpSipSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CUdpSipSocket(const CUdpSipSocket&) = delete;
    CUdpSipSocket& operator=(const CUdpSipSocket&) = delete;

    int Port() const { return m_port; }

    bool Send(std::string request, int toPort)
    {
        for (size_t at = request.find("{via_port}"); at != std::string::npos; at = request.find("{via_port}"))
            request.replace(at, 10, std::to_string(m_port));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(toPort));
        return sendto(m_fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(request.size());
    }

    // The next datagram, or empty when none came within `milliseconds`.
    std::string Receive(int milliseconds)
    {
        pollfd ready{m_fd, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) != 1)
            return std::string();
        char buffer[65536];
        const ssize_t length = recv(m_fd, buffer, sizeof buffer, 0);
        return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The status code of a response's status line, 0 for anything else.
inline int StatusOf(const std::string& response)
{
    return response.rfind("SIP/2.0 ", 0) == 0 ? std::atoi(response.c_str() + 8) : 0;
}

// The Call-ID header's value of a message, empty when it has none.
inline std::string CallIdOf(const std::string& message)
{
    const size_t at = message.find("\r\nCall-ID: ");
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + 11;
    return message.substr(from, message.find("\r\n", from) - from);
}

// A request from peer@127.0.0.1 without a Via (sipsak puts its own on
// top), with Max-Forwards 70, Content-Length 0 and the extra header lines
// given (each ending in CR LF). The CSeq method is the request's unless
// given; the To URI carries the tag when one is given.
inline std::string Request(const std::string& method, const std::string& uri, const std::string& callId,
                           const std::string& headers = "", const std::string& cseqMethod = "",
                           const std::string& toTag = "")
{
    std::string request = method + " " + uri + " SIP/2.0\r\n";
    request += "Max-Forwards: 70\r\n";
    request += "From: <sip:peer@127.0.0.1>;tag=f-" + callId + "\r\n";
    request += "To: <sip:agent@127.0.0.1>" + (toTag.empty() ? "" : ";tag=" + toTag) + "\r\n";
    request += "Call-ID: " + callId + "\r\n";
    request += "CSeq: 1 " + (cseqMethod.empty() ? method : cseqMethod) + "\r\n";
    request += "Contact: <sip:peer@127.0.0.1>\r\n" + headers;
    return request + "Content-Length: 0\r\n\r\n";
}

// The request with a Via on top naming 127.0.0.1:{via_port} over the
// transport ("UDP" or "TCP"), with the branch parameter unless it is empty.
inline std::string WithVia(const std::string& request, const std::string& transport, const std::string& branch)
{
    const size_t lineEnd = request.find("\r\n") + 2;
    const std::string via =
        "Via: SIP/2.0/" + transport + " 127.0.0.1:{via_port}" + (branch.empty() ? "" : ";branch=" + branch) + "\r\n";
    return request.substr(0, lineEnd) + via + request.substr(lineEnd);
}

// The request with its Max-Forwards value replaced.
inline std::string WithMaxForwards(std::string request, const std::string& value)
{
    request.replace(request.find("Max-Forwards: 70"), 16, "Max-Forwards: " + value);
    return request;
}

// An OPTIONS to the tests' line set over the transport.
inline std::string OptionsRequest(const std::string& callId, const std::string& transport = "UDP")
{
    return WithVia(Request("OPTIONS", kLineSetName, callId), transport, "z9hG4bK-" + callId);
}

} // namespace UALoopback
