#include "manager/h323/callsignal/RemotePinger.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <arpa/inet.h>

#include <vector>

namespace H323 {

namespace {

constexpr int kPingerCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kPingerTimeoutMs = 3000;
constexpr size_t kPingerDataSize = 64;

class CIcmpEchoService : public IEchoService {
public:
    explicit CIcmpEchoService(std::unique_ptr<platform::icmp::CIcmpEcho> echo) : m_echo(std::move(echo)) {}
    int SendEcho(uint32_t destination, const uint8_t* data, size_t length, int ttl, int timeoutMs,
                 platform::icmp::EchoReply& reply) override
    {
        return m_echo->SendEcho(destination, data, length, ttl, timeoutMs, reply);
    }

private:
    std::unique_ptr<platform::icmp::CIcmpEcho> m_echo;
};

std::string PingerAddressText(uint32_t address)
{
    in_addr in{};
    in.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

} // namespace

std::unique_ptr<IEchoService> OpenIcmpEchoService()
{
    std::unique_ptr<platform::icmp::CIcmpEcho> echo = platform::icmp::CIcmpEcho::Open();
    if (echo == nullptr)
        return nullptr;
    return std::make_unique<CIcmpEchoService>(std::move(echo));
}

struct CRemotePinger::SRun {
    EchoServiceFactory factory;
    uint32_t destination = kInvalidDestination;
    int requests = 0;
    PingCallback ping;
    TraceRouteCallback trace;
    std::atomic<bool> stop{false};   // the pinger ends the worker
    std::atomic<bool> cancel{false}; // the trace route is cancelled
};

CRemotePinger::CRemotePinger(EchoServiceFactory factory) : m_factory(std::move(factory)) {}

CRemotePinger::~CRemotePinger()
{
    StopThreads();
}

void CRemotePinger::SetPingCallback(PingCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pingCallback = std::move(callback);
}

void CRemotePinger::SetTraceRouteCallback(TraceRouteCallback callback)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_traceCallback = std::move(callback);
}

const char* CRemotePinger::StatusText(uint32_t status)
{
    static const char* const kTexts[] = {"Buffer too small",
                                         "Destination network unreachable",
                                         "Destination host unreachable",
                                         "Destination protocol unreachable",
                                         "Destination port unreachable",
                                         "No resources",
                                         "Bad option",
                                         "Hardware error",
                                         "Packet too big",
                                         "Request timed out",
                                         "Bad req",
                                         "Bad route",
                                         "Time-to-live hop expired - transit",
                                         "Time-to-live hop expired - reassembly",
                                         "Parameter problem",
                                         "Source quench",
                                         "Option too big",
                                         "Bad destination"};
    if (status == 0)
        return "Successful";
    if (status >= 11001 && status <= 11018)
        return kTexts[status - 11001];
    return "Unknown";
}

bool CRemotePinger::Launch(Utils::CThread& thread, const char* name, const std::shared_ptr<SRun>& run,
                           Utils::CThread::ThreadRoutine routine)
{
    if (thread.IsRunning() && !thread.End(kThreadWaitMs))
        Utils::Log()->LogError(kPingerCategory, "ERROR: CRemotePinger: the previous %s thread did not end in time.\n",
                               name);
    auto* holder = new std::shared_ptr<SRun>(run);
    if (thread.Start(Utils::NarrowToWide(name), routine, holder, 0, 0) != 0) {
        delete holder;
        return false;
    }
    return true;
}

void CRemotePinger::StartPing(uint32_t destination, uint16_t requests, uint16_t /*second*/)
{
    Utils::Log()->LogDebug(kPingerCategory, "Entering CRemotePinger::StartPing().\n");
    Utils::Log()->LogInfo(kPingerCategory, "Starting ping to %s, nRetries= %d.\n",
                          PingerAddressText(destination).c_str(), static_cast<int>(requests));
    auto run = std::make_shared<SRun>();
    run->factory = m_factory;
    run->destination = destination;
    run->requests = requests;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        run->ping = m_pingCallback;
    }
    if (!Launch(m_pingThread, "tRemotePing", run, &CRemotePinger::PingThread))
        Utils::Log()->LogError(kPingerCategory,
                               "ERROR: CRemotePinger::StartPing: Can't create the remote ping thread.\n");
}

void CRemotePinger::StartTraceRoute(uint32_t destination)
{
    Utils::Log()->LogDebug(kPingerCategory, "Entering CRemotePinger::StartTraceRoute(destination= %s).\n",
                           PingerAddressText(destination).c_str());
    auto run = std::make_shared<SRun>();
    run->factory = m_factory;
    run->destination = destination;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        run->trace = m_traceCallback;
        if (m_traceRun != nullptr)
            m_traceRun->stop = true;
        m_traceRun = run;
    }
    if (!Launch(m_traceThread, "tRemoteTraceRoute", run, &CRemotePinger::TraceRouteThread))
        Utils::Log()->LogError(kPingerCategory,
                               "ERROR: CRemotePinger::StartTraceRoute: Can't create the remote trace route thread.\n");
}

void CRemotePinger::CancelTraceRoute()
{
    Utils::Log()->LogDebug(kPingerCategory, "Entering CRemotePinger::CancelTraceRoute().\n");
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_traceRun != nullptr && m_traceThread.IsRunning()) {
        Utils::Log()->LogDebug(kPingerCategory, "CancelTraceRoute: Thread is not NULL. Flagging it to cancel.\n");
        m_traceRun->cancel = true;
    }
}

void CRemotePinger::StopThreads()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_traceRun != nullptr)
            m_traceRun->stop = true;
    }
    for (Utils::CThread* thread : {&m_pingThread, &m_traceThread}) {
        thread->RequestStop();
        if (thread->IsRunning() && !thread->End(kThreadWaitMs))
            Utils::Log()->LogError(kPingerCategory,
                                   "ERROR: CRemotePinger: a measurement thread did not end in time.\n");
    }
}

int CRemotePinger::PingThread(void* argument)
{
    std::shared_ptr<SRun> run = std::move(*static_cast<std::shared_ptr<SRun>*>(argument));
    delete static_cast<std::shared_ptr<SRun>*>(argument);
    Utils::Log()->LogDebug(kPingerCategory, "Entering CRemotePinger::PingThread().\n");
    SPingResult result;
    int sum = 0;
    bool failed = false;
    std::unique_ptr<IEchoService> echo = run->factory ? run->factory() : nullptr;
    if (echo == nullptr) {
        Utils::Log()->LogError(kPingerCategory, "ERROR: CRemotePinger: ICMP methods not initialized\n");
        failed = true;
    } else if (run->destination == kInvalidDestination) {
        Utils::Log()->LogError(kPingerCategory, "ERROR: CRemotePinger: Ping destination address (%d) not valid\n",
                               static_cast<int>(run->destination));
        failed = true;
    }
    if (!failed) {
        int requests = run->requests;
        if (requests > kMaxRequests) {
            requests = kMaxRequests;
            Utils::Log()->LogInfo(kPingerCategory, "CRemotePinger: Number of retries reduced to: %d.\n", requests);
        }
        result.destination = run->destination;
        const std::vector<uint8_t> data(kPingerDataSize, 0xAA);
        for (int i = 0; i < requests && !run->stop; ++i) {
            platform::icmp::EchoReply reply;
            const int replies = echo->SendEcho(run->destination, data.data(), data.size(), 0, kPingerTimeoutMs, reply);
            ++result.sent;
            if (replies > 0 && reply.status == platform::icmp::IP_SUCCESS) {
                const int time = static_cast<int>(reply.roundTripMs);
                if (result.received == 0 || time < result.minimum)
                    result.minimum = time;
                if (time > result.maximum)
                    result.maximum = time;
                ++result.received;
                sum += time;
            } else if (reply.status == platform::icmp::IP_REQ_TIMED_OUT) {
                Utils::Log()->LogInfo(kPingerCategory, "Ping request # %d timed out.\n", i);
            } else {
                Utils::Log()->LogError(kPingerCategory, "ERROR: CRemotePinger: Ping failed. IP Status= %s (%d).\n",
                                       StatusText(reply.status), static_cast<int>(reply.status));
                failed = true;
                break;
            }
        }
        if (!failed && result.received == 0) {
            Utils::Log()->LogError(kPingerCategory,
                                   "ERROR: CRemotePinger: Ping failed. All ping attempts timed out.\n");
            failed = true;
        }
    }
    if (!failed)
        result.average = sum / result.received;
    if (run->stop)
        return 0;
    Utils::Log()->LogDebug(kPingerCategory, "Entering OnPingCompleted: cancel ping= %d.\n", 0);
    result.result = failed ? 0 : 1;
    if (run->ping)
        run->ping(result);
    return 0;
}

int CRemotePinger::TraceRouteThread(void* argument)
{
    std::shared_ptr<SRun> run = std::move(*static_cast<std::shared_ptr<SRun>*>(argument));
    delete static_cast<std::shared_ptr<SRun>*>(argument);
    Utils::Log()->LogDebug(kPingerCategory, "Entering CRemotePinger::TraceRouteThread().\n");
    auto report = [&run](SHopResult& hop, int index, bool failed) {
        Utils::Log()->LogDebug(kPingerCategory, "Entering OnTraceRouteUpdate(). m_bCancelTraceRoute= %d.\n",
                               run->cancel ? 1 : 0);
        if (run->cancel || run->stop || index >= kMaxHops)
            return;
        hop.result = failed ? 0 : 1;
        if (run->trace)
            run->trace(hop);
    };
    std::unique_ptr<IEchoService> echo = run->factory ? run->factory() : nullptr;
    if (echo == nullptr || run->destination == kInvalidDestination) {
        if (echo == nullptr)
            Utils::Log()->LogError(kPingerCategory, "ERROR: CRemotePinger: ICMP methods not initialized\n");
        else
            Utils::Log()->LogError(kPingerCategory, "ERROR: Trace route destination address (%d) not valid\n",
                                   static_cast<int>(run->destination));
        SHopResult hop;
        report(hop, 0, true);
        return 0;
    }
    const std::vector<uint8_t> data(kPingerDataSize, 0xAA);
    for (int ttl = 1; ttl <= kMaxHops; ++ttl) {
        SHopResult hop;
        hop.address = run->destination;
        hop.result = 1;
        hop.hop = ttl;
        bool ends = false;
        for (int probe = 0; probe < 3; ++probe) {
            if (run->cancel || run->stop) {
                Utils::Log()->LogInfo(kPingerCategory, "TraceRouteThread: Cancelling the trace route operation...\n");
                return 0;
            }
            platform::icmp::EchoReply reply;
            const int replies =
                echo->SendEcho(run->destination, data.data(), data.size(), ttl, kPingerTimeoutMs, reply);
            hop.address = reply.address;
            const std::string address = PingerAddressText(reply.address);
            Utils::Log()->LogDebug(kPingerCategory, "trace route: TTL= %d, retry= %d, address returned= %s.\n", ttl,
                                   probe, address.c_str());
            if (replies > 0) {
                hop.times[probe] = static_cast<int>(reply.roundTripMs);
                Utils::Log()->LogDebug(kPingerCategory, "m_hopTimes[%d]= %d.\n", probe, hop.times[probe]);
                continue;
            }
            if (reply.status == platform::icmp::IP_TTL_EXPIRED_TRANSIT ||
                reply.status == platform::icmp::IP_TTL_EXPIRED_REASSEM) {
                Utils::Log()->LogInfo(kPingerCategory, "ERROR: Time-to-live expired= %s (code= %d).\n",
                                      StatusText(reply.status), static_cast<int>(reply.status));
                hop.times[probe] = static_cast<int>(reply.roundTripMs);
            } else if (reply.status == platform::icmp::IP_REQ_TIMED_OUT) {
                Utils::Log()->LogError(kPingerCategory,
                                       "ERROR: Trace route request timed out for IP address= %s hop count= %d.\n",
                                       address.c_str(), ttl);
                hop.times[probe] = -2;
            } else {
                Utils::Log()->LogError(kPingerCategory,
                                       "ERROR: Trace route request failed for IP address= %s hop count= %d.\n",
                                       address.c_str(), ttl);
                Utils::Log()->LogError(kPingerCategory, "ERROR: Trace route failure reason= %s (code= %d).\n",
                                       StatusText(reply.status), static_cast<int>(reply.status));
                hop.times[probe] = -1;
            }
            hop.result = 0;
            ends = true;
            break;
        }
        if (hop.address == run->destination) {
            Utils::Log()->LogInfo(kPingerCategory, "RemotePinger: Trace route destination reached.\n");
            hop.reached = true;
            ends = true;
        }
        report(hop, ttl - 1, hop.result != 1);
        if (ends)
            break;
    }
    return 0;
}

} // namespace H323
