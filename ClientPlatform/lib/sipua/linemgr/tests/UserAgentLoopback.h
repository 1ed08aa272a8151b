#pragma once
// The whole user agent on loopback, started and stopped through the flat
// functions as the SIP adaptor does (event manager, data manager, line
// manager on 127.0.0.1 and a free port, with its own sockets), a named line
// set for the requests that need one, registrations of its registration
// line sets, a reader of the events it raises, and a plain UDP socket that
// talks SIP to it.
#include "sipua/events/ManagerFunctions.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineStates.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/ResultCode.h"
#include "sipua/transport/NetworkCallbacks.h"

#include "core/base/Random.h"
#include "core/base/StringW.h"
#include "testing/PeerProcess.h"

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace UALoopback {

// The line set the requests of the tests are addressed to; its proxy is the
// loopback address, the source of every request, so that the line set
// claims requests from there.
constexpr char kLineSetName[] = "sip:agent@127.0.0.1";
constexpr char kLineSetProxy[] = "127.0.0.1";

class CUserAgentRun {
public:
    // The event type the line sets raise their events with.
    static constexpr int32_t kEventType = 10203;

    explicit CUserAgentRun(int32_t user = 0) : m_user(user) {}
    ~CUserAgentRun() { Stop(); }
    CUserAgentRun(const CUserAgentRun&) = delete;
    CUserAgentRun& operator=(const CUserAgentRun&) = delete;

    // Starts the three managers for the user; the line manager binds UDP and
    // TCP on 127.0.0.1 at `port` (a free one when 0), or, given the network
    // callbacks of an outside transport, uses that one. False with the step
    // that failed.
    bool Start(std::string& error, int port = 0, const ZHSIP::SNetworkCallbacks* callbacks = nullptr)
    {
        m_port = port != 0 ? port : TestPeers::FreeUdpTcpPort();
        m_started = true;
        if (ZHSIP::IsFailure(EventMgr_Init(m_user)))
            error = "EventMgr_Init failed";
        else if (ZHSIP::IsFailure(DataMgr_Init(m_user)))
            error = "DataMgr_Init failed";
        else if (ZHSIP::IsFailure(LineMgr_InitializeLineManager("loopback-test", kEventType, "127.0.0.1", m_port,
                                                                callbacks, 0, m_user)))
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

    // The password as the layer above hands it down: scrambled, as line
    // sets keep it (printable ASCII stays printable ASCII).
    static std::string Scrambled(const std::string& password)
    {
        Utils::CStringW wide;
        wide = password.c_str();
        Utils::ScrambleText(wide);
        std::string scrambled;
        for (int i = 0; i < wide.GetLength(); ++i)
            scrambled += static_cast<char>(wide.GetAt(i));
        return scrambled;
    }

    // Registers sip:<user>@127.0.0.1 with the registrar at 127.0.0.1:
    // `registrarPort` through the registration line set of `index` (made
    // when missing), with the plain-text password, binding the user agent's own address for `expires`
    // seconds (0 removes the binding); called again, it refreshes the
    // registration. False with the line manager's result when refused.
    bool Register(int32_t index, const std::string& user, const std::string& password, int registrarPort,
                  int32_t transport, int32_t expires, std::string& error)
    {
        uint32_t result = LineMgr_InitializeRegLineSet("127.0.0.1", kEventType, 0, 0, index, m_port);
        if (!ZHSIP::IsFailure(result)) {
            const std::string registrar = "sip:" + user + "@127.0.0.1";
            const std::string proxy = "127.0.0.1:" + std::to_string(registrarPort);
            ZHSIP::sLMRegAttributes binding;
            binding.contactUri = registrar.c_str();
            binding.contactPort = m_port;
            binding.expires = expires;
            const std::string scrambled = Scrambled(password);
            result = LineMgr_RegisterUser(registrar.c_str(), user.c_str(), scrambled.c_str(), proxy.c_str(), transport,
                                          &binding, nullptr, 0, 0, index, nullptr);
        }
        if (ZHSIP::IsFailure(result))
            error = "the registration was refused: " + std::to_string(result);
        return !ZHSIP::IsFailure(result);
    }

private:
    const int32_t m_user;
    int m_port = 0;
    bool m_started = false;
};

// A thread that takes the events of the line sets' event type off an event
// queue of the started event manager and hands each, with its payload read
// out of its data tuple (which frees it), to a callback. Stopped (its queue
// destroyed) with the object, before the event manager stops: an owner
// declares it after everything its callback uses.
class CEventQueueThread {
public:
    using Callback = std::function<void(const std::string& name, const std::string& payload)>;

    explicit CEventQueueThread(Callback onEvent) : m_onEvent(std::move(onEvent)) {}
    ~CEventQueueThread() { Stop(); }
    CEventQueueThread(const CEventQueueThread&) = delete;
    CEventQueueThread& operator=(const CEventQueueThread&) = delete;

    bool Start(std::string& error)
    {
        const int32_t type = CUserAgentRun::kEventType;
        if (ZHSIP::IsFailure(EventMgr_CreateEventQueue(kAnyOwner, &type, 1, 0, &m_queue))) {
            error = "no event queue";
            return false;
        }
        m_thread = std::thread([this, queue = m_queue] { Run(queue); });
        return true;
    }

    // Destroying the queue wakes the thread, which the event manager then
    // refuses.
    void Stop()
    {
        if (m_queue != nullptr)
            EventMgr_DestroyEventQueue(m_queue);
        m_queue = nullptr;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    static constexpr int32_t kAnyOwner = -2;

    void Run(SEventQueue* queue)
    {
        for (;;) {
            SEventRecord record{};
            if (EventMgr_GetEvent(queue, &record) != ZHSIP::kSuccessCode)
                return;
            std::string payload;
            int32_t length = 0;
            if (record.dataId != 0 && DataMgr_GetDataTupleLength(record.dataId, &length) == ZHSIP::kSuccessCode &&
                length > 0) {
                std::vector<char> bytes(static_cast<size_t>(length));
                if (DataMgr_ConsumeDataTuple(record.dataId, bytes.data(), &length) == ZHSIP::kSuccessCode)
                    payload.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
            }
            m_onEvent(record.name, payload);
        }
    }

    const Callback m_onEvent;
    SEventQueue* m_queue = nullptr;
    std::thread m_thread;
};

// Keeps the events of the line sets' event type as they come, so that a
// test can wait for them with a bound.
class CEventReader {
public:
    struct SEvent {
        std::string name;
        std::string payload; // without the terminating zero
    };

    CEventReader() = default;

    bool Start(std::string& error) { return m_thread.Start(error); }
    void Stop() { m_thread.Stop(); }

    // Waits (at most `limit`, by default a bound generous for loaded
    // machines) until `count` events of the name were taken; true when they
    // were.
    bool WaitFor(const std::string& name, size_t count, std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_taken.wait_for(hold, limit, [&] { return Named(name).size() >= count; });
    }

    // The events of the name taken so far, in order.
    std::vector<SEvent> Events(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return Named(name);
    }

private:
    std::vector<SEvent> Named(const std::string& name) const
    {
        std::vector<SEvent> named;
        for (const auto& event : m_events)
            if (event.name == name)
                named.push_back(event);
        return named;
    }

    void Take(const std::string& name, const std::string& payload)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_events.push_back(SEvent{name, payload});
        m_taken.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_taken;
    std::vector<SEvent> m_events;
    CEventQueueThread m_thread{[this](const std::string& name, const std::string& payload) {
        Take(name, payload);
    }};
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

// The line number of a line set event's payload ("&lineNumber=<n>"), -1
// when it names none.
inline int32_t LineNumberOf(const std::string& payload)
{
    const size_t at = payload.find("&lineNumber=");
    return at == std::string::npos ? -1 : static_cast<int32_t>(std::atoi(payload.c_str() + at + 12));
}

// True when the tests' line set has no line of that number: asking for
// its media is refused as for a line that does not exist.
inline bool LineGone(int32_t line)
{
    ZHSIP::sLMMediaConnection media;
    return LineMgr_LineGetMediaConnection(kLineSetName, line, 0, &media, 0, 0) ==
           ZHSIP::LineSetFailure(ZHSIP::kInvalidLineNumber);
}

// One PCMU audio stream on 127.0.0.1 and a free UDP port, sent and
// received: the media the tests answer calls with.
struct SPcmuAudio {
    SPcmuAudio()
    {
        strcpy(pcmu.szPayloadType, "0");
        strcpy(pcmu.szEncodingName, "PCMU");
        pcmu.nClockRate = 8000;
        pcmu.nPacketTime = 20;
        strcpy(stream.szMediaType, "audio");
        stream.nAddressType = ZHSIP::kAddressTypeIPv4;
        strcpy(stream.szConnectionAddress, "127.0.0.1");
        stream.nPort = TestPeers::FreePort(SOCK_DGRAM);
        stream.nDirection = ZHSIP::kDirectionSendRecv;
        strcpy(stream.szTransport, "RTP/AVP");
        stream.nFormatCount = 1;
        stream.pAudioFormats = &pcmu;
    }
    SPcmuAudio(const SPcmuAudio&) = delete;
    SPcmuAudio& operator=(const SPcmuAudio&) = delete;

    ZHSIP::sLMAudioFormat pcmu;
    ZHSIP::sLMMediaConnection stream;
};

// Answers every call offered to the tests' line set with PCMU audio, on a
// thread of its own that takes the line sets' events off an event queue of
// the started event manager as they come, and counts them by name. Stopped
// (its queue destroyed) with the object, before the event manager stops.
class CCallAnswerer {
public:
    CCallAnswerer() = default;

    bool Start(std::string& error) { return m_events.Start(error); }
    void Stop() { m_events.Stop(); }

    // Events of the name taken so far, and answers the line set refused.
    size_t Count(const std::string& name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto found = m_counts.find(name);
        return found == m_counts.end() ? 0 : found->second;
    }
    size_t Refused()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_refused;
    }
    // The lines of the calls taken.
    std::set<int32_t> Lines()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lines;
    }

private:
    static constexpr int32_t kAnyInstance = -2;

    void Answer(const std::string& name, const std::string& payload)
    {
        const int32_t line = LineNumberOf(payload);
        const bool call = name == "INCOMING_CALL";
        const bool refused = call && ZHSIP::IsFailure(LineMgr_LineAnswer(kLineSetName, line, "Agent", &m_audio.stream, 1,
                                                                         nullptr, -1, 0, nullptr, kAnyInstance));
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_counts[name];
        m_refused += refused ? 1 : 0;
        if (call)
            m_lines.insert(line);
    }

    SPcmuAudio m_audio;
    std::mutex m_lock;
    std::map<std::string, size_t> m_counts;
    size_t m_refused = 0;
    std::set<int32_t> m_lines;
    CEventQueueThread m_events{[this](const std::string& name, const std::string& payload) { Answer(name, payload); }};
};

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

// A MESSAGE over TCP too large for the user agent to assemble, whose body
// carries a whole OPTIONS over TCP; and where that OPTIONS starts.
inline std::pair<std::string, size_t> OversizedCarrier(const std::string& innerCallId)
{
    const std::string inner = OptionsRequest(innerCallId, "TCP");
    std::string request = WithVia(Request("MESSAGE", kLineSetName, "carrier"), "TCP", "z9hG4bK-carrier");
    const std::string body = std::string(35000, 'x') + inner + std::string(5000, 'y');
    request.replace(request.find("Content-Length: 0"), 17,
                    "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()));
    return {request + body, request.size() + 35000};
}

// A stream peer's plan: the oversized carrier sent in pieces on connection
// "a" up to the start of the request in its body, a wait for the user agent
// to close "a", the rest sent after the close, then an OPTIONS with
// `nextCallId` on a new connection "b" that must get its one answer.
template <class StreamPeer>
void PlanOversizedCarrierThenNewConnection(StreamPeer& peer, const std::string& nextCallId)
{
    const auto [carrier, innerAt] = OversizedCarrier("inner");
    peer.Connect("a");
    peer.Send("a", carrier.substr(0, 20000));
    peer.Send("a", carrier.substr(20000, innerAt - 20000));
    peer.ExpectClosed("a");
    peer.Send("a", carrier.substr(innerAt));
    peer.Connect("b");
    peer.Send("b", OptionsRequest(nextCallId, "TCP"));
    peer.Expect("b", 1);
}

} // namespace UALoopback
