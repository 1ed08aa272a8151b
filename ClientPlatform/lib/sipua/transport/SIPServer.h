#pragma once
// CSIPServer: the user agent's transport and timer hub. It owns the SIP
// sockets (a UDP socket and a listening TCP socket on the SIP port), one
// CUAReceiver per socket or TCP connection, the TCP listener thread and the
// timer-event task that runs the stack's timers and the line timers'
// events. It is the send path both ways: SendMessage hands a message to the
// stack through CUASIPStack, and the stack's network sends come back to
// SendToNetwork, which writes the bytes to a socket. Given an external
// network interface it opens no socket and passes every send, connection
// open and close to that interface.
//
// The line manager creates the server, owns it through a shared pointer and
// starts it; the line sets reach it through ISIPServer. Log lines go to the
// ZHSIP category.
#include "sipua/lineset/SIPServer.h"
#include "sipua/transport/ConnectionRecord.h"
#include "sipua/transport/NetworkCallbacks.h"

#include "sip/txn/SipStackInterfaces.h"
#include "sipua/support/MutexList.h"
#include "sipua/support/Str.h"

#include "core/base/Event.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

// The socket wrappers of sipua/support live outside the namespace.
class CUATCPSocket;
class CUAUDPSocket;
struct SEventQueue;

namespace ZHSIP {

class CLineSet;
class CUAReceiver;
class ISignalBus;
class IUALineManager;
class IUASettings;
struct sSipTransportInfo;

// A timer of the stack: what setTimer registered, found again by its key
// (the event manager's id of its timed event). The timed event carries the
// record's id, never its address.
struct SStackTimer {
    uint32_t id = 0;  // given by AddPendingTimer
    uint32_t key = 0; // the timed event's id
    com::qelto::sip::TimerHandler handler = nullptr;
    void* argument = nullptr;
};

class CSIPServer : public ISIPServer, public std::enable_shared_from_this<CSIPServer> {
public:
    static constexpr int32_t kDefaultSipPort = 5060;
    // Owner, type and names of the timer-event task's events.
    static constexpr int32_t kTimerEventOwner = -2;
    static constexpr int32_t kTimerEventType = 400;

    // The line manager the receivers and the timer task hand up to (null:
    // none exists); the settings give the call server's name for the
    // shutdown log line; the signal bus reports a failed external open.
    CSIPServer(IUALineManager* lineManager, std::shared_ptr<IUASettings> settings,
               std::shared_ptr<ISignalBus> signalBus);
    // Shuts down.
    ~CSIPServer() override;
    CSIPServer(const CSIPServer&) = delete;
    CSIPServer& operator=(const CSIPServer&) = delete;

    // 0 started (or already started), -1 when a socket could not be made.
    // Port 0 or less: 5060. The server must be owned by a shared pointer.
    virtual int32_t Start(const char* localAddress, int32_t port, const SNetworkCallbacks* external);
    // Ends the listener, every receiver and the timer task, frees every
    // connection and pending timer, deletes the stack: 0.
    virtual int32_t Shutdown();

    // ---- ISIPServer ----
    bool ResolveDNSName(CStr& host, int32_t& port) override;
    void* OpenConnection(const char* host, int32_t port, int32_t transport, int32_t owner) override;
    void CloseConnection(void* connection) override;
    // 0 sent, -1 refused before reaching the stack, -2 the stack refused.
    int32_t SendMessage(CSipMessage* message, std::unique_ptr<UATransport> context, const char* host, int32_t port,
                        int32_t transport, int32_t transaction) override;

    // ---- the stack's sends ----
    // 1 sent, 0 the socket write failed, 2 refused.
    int32_t SendToNetwork(const char* bytes, int32_t length, const sSipTransportInfo& address, CLineSet* lineSet,
                          int32_t lineId);
    // 1 or 0.
    int32_t SendTCPMessage(const char* bytes, int32_t length, const sSipTransportInfo& address);
    int32_t SendUDPMessage(const char* bytes, int32_t length, const sSipTransportInfo& address);

    void SetDNSServer(const char* address);
    IUALineManager* GetLineManager() const { return m_lineManager; }
    bool IsStarted() const { return m_started.load(); }
    int32_t GetSipPort() const { return m_sipPort; }

    // ---- the stack's timers (the stack glue and the timer-event task) ----
    // Held by the stack glue's setTimer and cancelTimer and by the timer task
    // while each adds, looks up or removes a record, so a timer is either
    // cancelled or fired, never both. The two calls below expect the caller
    // to hold it; they do not lock.
    std::mutex& PendingTimerLock() { return m_pendingTimerLock; }
    // The record takes a new id (never 0) and joins the pending list: true,
    // or false when the server is not started.
    bool AddPendingTimer(SStackTimer* timer);
    // Gives a pending record the key of its event.
    void SetPendingTimerKey(SStackTimer* timer, uint32_t key);
    // The pending record with that key taken out of the list, or null.
    SStackTimer* TakePendingTimerByKey(uint32_t key);

    // The transport record whose time-out is being handled; SendMessage does
    // not free it.
    void SetTransportInUse(UATransport* transport) { m_transportInUse.store(transport); }

    // The timer-event task's events. "SIPMessageTimeout" carries the
    // SStackTimer's id; "SocketError" carries the ConnectionId of the record
    // whose read failed (a number never reused, unlike the record's address).
    static constexpr const char* kStackTimerEvent = "SIPMessageTimeout";
    static constexpr const char* kSocketErrorEvent = "SocketError";

private:
    // What a connection record gave up, stopped and freed outside the
    // connection list's lock.
    struct SConnectionParts {
        CUAReceiver* receiver = nullptr;
        CUATCPSocket* tcpSocket = nullptr;
        CUAUDPSocket* udpSocket = nullptr;
    };

    // Sockets and tasks of Start (SIPServer.cpp).
    int32_t StartSockets(const char* localAddress);
    // Stops and frees whatever Start began; Shutdown and a failed Start.
    void StopAll();
    // Timer-event task (SIPServerTimers.cpp).
    bool StartTimerTask();
    void StopTimerTask();
    void DestroyTimerQueue();
    static int ProcessTimeouts(void* server);
    void DispatchTimerEvent(const char* name, int32_t dataId);
    void RunStackTimer(uint32_t timerId);
    void OnSocketError(ConnectionId connection);
    void FreePendingTimers();
    // TCP listener (SIPServerListener.cpp).
    bool StartListener();
    void StopListener();
    static int TCPListener(void* server);
    // Connection list helpers (SIPServerConnections.cpp). A Hold answers the
    // record with the list's lock held (the caller ends it with
    // m_connections.EndIteration()), or null with the lock released.
    SConnectionRecord* HoldConnection(const void* context);
    SConnectionRecord* HoldConnection(ConnectionId connection);
    static SConnectionParts DetachParts(SConnectionRecord& connection);
    static void FreeParts(const SConnectionParts& parts);
    // An accepted or opened TCP connection joins the list with a receiver
    // started on its socket.
    SConnectionRecord* AddTcpConnection(CUATCPSocket* socket, bool outbound);
    void FreeAllConnections();
    // Sends over a socket of its own, closed afterwards: 1 or 0.
    int32_t SendOnTemporaryTcp(const char* bytes, int32_t length, const sSipTransportInfo& address);
    int32_t SendOnTemporaryUdp(const char* bytes, int32_t length, const sSipTransportInfo& address);
    // A new socket connected to the address for an outbound connection that
    // lost its own; the send then uses it: 1 or 0.
    int32_t ReconnectAndSend(SConnectionRecord* connection, const char* bytes, int32_t length,
                             const sSipTransportInfo& address);

    IUALineManager* const m_lineManager;
    const std::shared_ptr<IUASettings> m_settings;
    const std::shared_ptr<ISignalBus> m_signalBus;
    std::shared_ptr<CSIPServer> m_self; // held while the timer task runs
    CStr m_localAddress;
    int32_t m_sipPort = 0;
    std::atomic<bool> m_started{false};
    std::unique_ptr<CUAReceiver> m_udpReceiver;
    std::unique_ptr<CUAUDPSocket> m_udpSocket;
    std::unique_ptr<CUATCPSocket> m_listenSocket;
    // Timer-event task.
    std::unique_ptr<Utils::CEvent> m_timerTaskExited;
    std::atomic<bool> m_timerTaskRun{false};
    std::atomic<bool> m_timerTaskStarted{false};
    Utils::CThread m_timerThread;
    // The task's event queue, made before the task starts so that no event
    // put after Start is lost.
    SEventQueue* m_timerQueue = nullptr;
    // TCP listener task.
    std::unique_ptr<Utils::CEvent> m_listenerExited;
    com::qelto::sip::ZHSyncLock m_listenerLock;
    std::atomic<bool> m_listenerRun{false};
    std::atomic<bool> m_listenerStarted{false};
    Utils::CThread m_listenerThread;
    // A second handle on the listening socket: shutting it down ends a
    // blocking accept, and it stays valid when the listener's own handle is
    // closed by a failed accept.
    int m_listenWakeHandle = -1;
    // Start and Shutdown run one at a time.
    std::mutex m_lifecycleLock;
    // Pending stack timers by id.
    std::mutex m_pendingTimerLock;
    std::map<uint32_t, SStackTimer*> m_pendingTimers;
    // Their ids by key: a cancel finds its record at once however many
    // timers are pending.
    std::unordered_map<uint32_t, uint32_t> m_pendingTimerIds;
    uint32_t m_nextTimerId = 0;
    // SConnectionRecord elements.
    CMutexList m_connections;
    bool m_hasExternal = false;
    SNetworkCallbacks m_external{};
    std::mutex m_dnsServerLock;
    CStr m_dnsServer;
    std::atomic<UATransport*> m_transportInUse{nullptr};
};

} // namespace ZHSIP
