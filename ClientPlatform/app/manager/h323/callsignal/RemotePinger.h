#pragma once
// CRemotePinger: the call server's network measurements from the station,
// a remote ping (echo requests with round-trip statistics) and a remote
// trace route (echoes with growing time-to-live, one report per hop), each
// on a worker thread of its own ("tRemotePing", "tRemoteTraceRoute") over
// the ICMP stand-in. Results go to two callbacks on those threads.
//
// A worker checks its stop request before every echo and each echo waits
// at most 3 s, so ending it within the 5 s the pinger gives it never fails
// in practice; should it, the worker finishes on its own with a run state
// of its own, never beside its successor's.
#include "core/base/Thread.h"
#include "platform/icmp/IcmpEcho.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace H323 {

struct SPingResult {
    uint32_t destination = 0; // network order
    int sent = 0;
    int received = 0;
    int minimum = 0, maximum = 0, average = 0; // ms
    int result = -1;                           // -1 not run, 0 failed, 1 success
};

struct SHopResult {
    int times[3] = {-1, -1, -1}; // ms; -1 no answer, -2 timed out
    uint32_t address = 0;        // network order
    int hop = 0;
    int result = -1; // -1 reset, 0 failed, 1 answered
    bool reached = false;
};

// The echo service a worker uses: the ICMP stand-in, or a test's script.
class IEchoService {
public:
    virtual ~IEchoService() = default;
    virtual int SendEcho(uint32_t destination, const uint8_t* data, size_t length, int ttl, int timeoutMs,
                         platform::icmp::EchoReply& reply) = 0;
};
using EchoServiceFactory = std::function<std::unique_ptr<IEchoService>()>;
// Opens the ICMP stand-in (null when no ICMP socket can be opened).
std::unique_ptr<IEchoService> OpenIcmpEchoService();

class CRemotePinger {
public:
    static constexpr uint32_t kInvalidDestination = 0xFFFFFFFFu;
    static constexpr int kMaxRequests = 255;
    static constexpr int kMaxHops = 30;
    static constexpr uint32_t kThreadWaitMs = 5000;

    using PingCallback = std::function<void(const SPingResult&)>;
    using TraceRouteCallback = std::function<void(const SHopResult&)>;

    explicit CRemotePinger(EchoServiceFactory factory = OpenIcmpEchoService);
    ~CRemotePinger();
    CRemotePinger(const CRemotePinger&) = delete;
    CRemotePinger& operator=(const CRemotePinger&) = delete;

    void SetPingCallback(PingCallback callback);
    void SetTraceRouteCallback(TraceRouteCallback callback);

    void StartPing(uint32_t destination, uint16_t requests, uint16_t second);
    void StartTraceRoute(uint32_t destination);
    void CancelTraceRoute();
    void StopThreads();
    // Whether a trace route's worker runs (tests).
    bool getTraceRunning() const { return m_traceThread.IsRunning(); }

    // The IP status text of an echo's status code.
    static const char* StatusText(uint32_t status);

    struct SRun;

private:
    static int PingThread(void* argument);
    static int TraceRouteThread(void* argument);
    bool Launch(Utils::CThread& thread, const char* name, const std::shared_ptr<SRun>& run,
                Utils::CThread::ThreadRoutine routine);

    EchoServiceFactory m_factory;
    std::mutex m_lock; // the callbacks and the current trace run
    PingCallback m_pingCallback;
    TraceRouteCallback m_traceCallback;
    std::shared_ptr<SRun> m_traceRun;
    Utils::CThread m_pingThread;
    Utils::CThread m_traceThread;
};

} // namespace H323
