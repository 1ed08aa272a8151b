#pragma once
// CUANetworkInterface: the SIP transport of the SIP adaptors. One process-wide
// object carries the signaling of every signaling manager over UDP, TCP and
// TLS; each manager (known by its id) has a network context with its default
// outbound connection, its listening socket and its temporary connections.
//
// The SIP adaptor drives set-up and clean-up on the signaling thread; the
// user agent opens, uses and closes connections through the three plain
// functions of GetNetworkCallbacks; listener, receiver and TLS handshake
// threads report sockets and data.
//
// Lock order: the interface lock, then a network context's outbound or
// inbound lock, then a socket context's lock, then the socket's own lock.
// All are re-entrant. The lookups expect the caller to hold the interface
// lock; they take the list locks themselves.
#include "SocketContext.h"

#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/net/SocketListener.h"
#include "core/net/SocketReceiver.h"
#include "message/SignalManagerEvents.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace Utils {
class CBaseSocket;
class CHostAddress;
}

namespace ZHSIP {
struct sSipTransportInfo;
struct SNetworkCallbacks;
} // namespace ZHSIP

class CSocketContext;
class CTLSHandshakeHandler;
class CUANetworkContext;
class CUserRecord;
class IUAAdaptorHelper;
class IUAEventHandlerObserver;

class CUANetworkInterface : public Utils::ISocketListenerObserver,
                            public Utils::ISocketReceiverObserver,
                            public ISocketContextObserver {
public:
    // ConnectToServer results.
    enum eConnectResult : int32_t {
        CONNECT_DONE = 0,
        CONNECT_FAILED = 1,
        CONNECT_IN_PROGRESS = 2,
    };
    // The priority value of the transport's threads.
    static constexpr int kThreadPriority = 120;
    // Outbound local ports are taken from the next local port up; past this
    // one the next socket starts again at kLowestLocalPort.
    static constexpr int32_t kHighestNextLocalPort = 64511;
    static constexpr int32_t kLowestLocalPort = 1024;
    // Seconds an asynchronous connect may take.
    static constexpr int kAsyncConnectTimeoutSeconds = 30;
    // How long a running TLS handshake is waited for by a clean-up.
    static constexpr uint32_t kHandshakeEndWaitMs = 100;
    // Connections peers open to the listening sockets, over all signaling
    // managers: at most this many at once (each has a receiver thread), and
    // each is closed once it has brought nothing (not even a TLS handshake)
    // for this long.
    static constexpr int32_t kDefaultMaxInboundConnections = 256;
    static constexpr int32_t kDefaultInboundIdleTimeoutMs = 300000;

    // The process-wide transport over the process's configuration, made on
    // the first call.
    static CUANetworkInterface* GetInstance();

    // A transport over the given configuration (the process uses
    // GetInstance). Reads the first local port for outbound sockets.
    explicit CUANetworkInterface(Config::IConfigurationManager& configuration);
    // Terminate.
    ~CUANetworkInterface() override;
    CUANetworkInterface(const CUANetworkInterface&) = delete;
    CUANetworkInterface& operator=(const CUANetworkInterface&) = delete;

    // "TCP", "UDP", "TLS" for the user agent's transport types, else
    // "Unknown".
    static const wchar_t* TransportTypeToText(int32_t transportType);
    // The socket type of a transport type: TCP 2, UDP 1, TLS 4, else 0.
    static int TransportTypeToSocketType(int32_t transportType);

    // ---- the SIP adaptor, on the signaling thread ----

    // Makes the network context of the id for the adaptor (an existing one
    // stays); the adaptor is also the last adaptor interface.
    void Initialize(IUAAdaptorHelper* adaptorInterface, int32_t id);
    // Opens (or shares) the listening socket of the id: its local port, 0 on
    // failure.
    int32_t StartUASServices(int32_t id);
    // Connects the id's default connection to its server: CONNECT_DONE with
    // the connection's local address text written to localAddress,
    // CONNECT_FAILED, or CONNECT_IN_PROGRESS while an asynchronous connect
    // runs; its end goes as Msg::CSocketConnectionEvent to the listener id.
    int32_t ConnectToServer(int32_t id, int32_t listenerId, Utils::CStringW& localAddress);
    // The connector reported a completed connect of the socket.
    void OnSocketConnected(int32_t listenerId, int socketHandle);
    // CloseConnection of the default context that owns the socket handle.
    void CloseConnectionBySocket(int socketHandle);
    // The socket of the default context that owns the socket handle, or null.
    std::shared_ptr<Utils::CBaseSocket> GetOutboundSocket(int socketHandle);
    // The local port to bind the next time a connection to the server
    // address is made.
    void RememberLocalPort(const Utils::CStringW& serverAddress, int32_t port);
    // Removes the id's default and temporary outbound connections; with full
    // also its inbound connections, its listening socket and its network
    // context.
    void Cleanup(int32_t id, bool full);
    // Cleans every id up in full and forgets the listening ports.
    void Terminate();
    // The bound of inbound connections and their idle time-out (values
    // below 1 keep the current one), for connections accepted from now on.
    // At the bound, a new connection takes the place of the inbound one that
    // brought bytes longest ago, unless that one comes from a server of a
    // default connection; with only such ones left, the new one is refused.
    void SetInboundConnectionLimits(int32_t maxConnections, int32_t idleTimeoutMs);

    // ---- the user agent ----

    // A connection (the socket context) to the dotted address and port over
    // the transport type: the connected default connection to that address
    // when there is one, else a new synchronous one, listed as temporary
    // outbound; null on failure.
    CSocketContext* OpenConnection(const char* address, int32_t port, int32_t protocol, int32_t id, int32_t listenerId);
    // Unlists and releases a temporary outbound connection; any other
    // connection is left alone. Always 1.
    int32_t CloseConnection(CSocketContext* connection);
    // Sends on the destination's connection (or, with useDefault, on a
    // default connection when that one is gone): true when bytes went out.
    bool SendData(const char* data, int32_t length, const ZHSIP::sSipTransportInfo* destination, bool useDefault);
    // The three functions to register with the user agent; they act on
    // GetInstance().
    static ZHSIP::SNetworkCallbacks GetNetworkCallbacks();
    static void* OpenConnectionCallback(const char* address, int32_t port, int32_t protocol, int32_t id,
                                        int32_t listenerId);
    static void CloseConnectionCallback(void* connection);
    static int32_t SendDataCallback(const char* data, int32_t length, const ZHSIP::sSipTransportInfo* destination,
                                    bool useDefault);

    // ---- socket threads ----

    void OnConnectionReceived(const std::shared_ptr<Utils::CBaseSocket>& socket) override;
    void OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data, int length,
                              const char* sourceAddress, uint16_t sourcePort) override;
    void OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>& socket) override;
    // The user agent drops what it holds of the context's stream.
    void OnSocketContextGone(const CSocketContext* context) override;

    // Starts the context's receiver, marks QoS and reports the connection
    // (or the failed certificate checks of a TLS socket).
    void SendSocketConnectedEvent(int32_t listenerId, CSocketContext* context);
    // Finishes an outbound TLS connection on a handshake thread of its own.
    void StartTLSHandshake(int32_t listenerId, CSocketContext* context);
    // Signal events to the id's adaptor.
    void ReportError(int32_t id, int32_t errorCode, int32_t errorKind, int32_t detail, const Utils::CStringW& text);
    void ReportValidationError(int32_t id, int32_t error);
    void SendSignalSocketConnectedEvent(int32_t id, const std::shared_ptr<Utils::CBaseSocket>& socket);

    // ---- lookups (under the interface lock; first hit in id order) ----

    // The connected default context whose socket has this remote address
    // text, socket type and remote port (0 = any) and whose id is this one
    // (-1 = any).
    CSocketContext* GetOutboundContext(const Utils::CStringW& address, int32_t port, int socketType, int32_t id);
    // The default context whose socket has this handle.
    CSocketContext* GetOutboundContext(int socketHandle);
    // A connected default context of the socket type (0 = any).
    CSocketContext* FindDefaultContext(int socketType);
    // The context itself when a network context holds it as default,
    // temporary outbound or temporary inbound context; else null.
    CSocketContext* FindContext(CSocketContext* context);
    // The temporary inbound context of the socket (over all network
    // contexts), else its default or temporary outbound context.
    CSocketContext* FindSocketContext(const Utils::CBaseSocket* socket);
    // The listening context with this local address text, socket type and
    // local port.
    CSocketContext* FindListeningContext(const Utils::CStringW& localAddress, int32_t port, int socketType);
    // The id of the first signaling manager listening on the socket's local
    // address and port with its type; -1 when none does.
    int32_t ListeningManagerId(const Utils::CBaseSocket& socket);

    // The network context of a valid id, else null.
    CUANetworkContext* GetNetworkContext(int32_t id);
    IUAAdaptorHelper* GetLastAdaptorInterface();

    // The listening ports (-1 = none yet).
    int32_t GetStreamListeningPort();
    int32_t GetTLSListeningPort();

private:
    // The network context of the id, or null after logging
    // "<operation>: Invalid Signal Mgr Id (%d)" or "<operation>: No Helper
    // for (%d)".
    CUANetworkContext* CheckId(int32_t id, const char* operation);
    // The user record of the id's adaptor, or null.
    CUserRecord* GetUserRecord(int32_t id);
    // Makes, binds and serves the listening socket; portLow may move up
    // (5061 is kept for TLS). Null on failure.
    CSocketContext* OpenUASNetworkResources(const Utils::CStringW& localAddress, int32_t& portLow, int32_t portHigh,
                                            int socketType, int32_t id);
    // Makes, binds and connects an outbound socket to the server. Null on
    // failure.
    CSocketContext* CreateOutboundContext(const Utils::CHostAddress& server, int socketType, int32_t id,
                                          bool asynchronous, int32_t listenerId);
    // Binds the socket at the first free port from the next local port up
    // that is none of the media's ports; the handle or -1.
    int BindFromNextLocalPort(Utils::CBaseSocket& socket, const char* localAddress);
    // Ends a TLS handshake thread that a clean-up took from its context.
    void EndTLSHandshake(const std::shared_ptr<CTLSHandshakeHandler>& handler, int32_t id);
    // Marks the socket with the id's signalling priority and DSCP.
    void SetSignallingQoS(Utils::CBaseSocket* socket, int32_t id);
    // Starts a receiver thread of the interface on the socket (with the idle
    // time-out in milliseconds when above 0); null when it does not start.
    Utils::CSocketReceiver* StartReceiver(const std::shared_ptr<Utils::CBaseSocket>& socket, const wchar_t* name,
                                          int32_t idleTimeoutMs = 0);
    // Under the interface lock: the number of inbound connections over all
    // network contexts.
    int32_t CountInboundContexts();
    // Under the interface lock: closes inbound connections until one more
    // fits under the bound, each handed to `closed` for its closed event;
    // false when only spared ones are left.
    bool MakeRoomForInbound(std::vector<Msg::CSignalSocketClosed>& closed);
    // Under the interface lock: closes the context's socket, unlists and
    // retires it when it is an inbound one, and fills the closed event;
    // false when it belongs to no network context (nothing to report then).
    bool CloseSocketContext(CSocketContext* context, Utils::CBaseSocket& socket, Msg::CSignalSocketClosed& event,
                            bool& wasDefault);
    // Under the interface lock, inside a CSocketContextDestroyScope: lets go
    // of the retired contexts, whose receivers are waited for once the lock
    // is released.
    void ReleaseRetiredContexts();
    // Reports a closed connection to the event's adaptor.
    void ReportSocketClosed(Msg::CSignalSocketClosed& event);
    // The adaptor of the id as the receiver of signal events: null after
    // logging "<operation>: Invalid Signal Mgr Id (%d)" when the id has no
    // network context, null without a log line when the network context
    // has no adaptor.
    IUAEventHandlerObserver* EventObserverOf(int32_t id, const char* operation);

    Config::IConfigurationManager& m_configuration;
    int32_t m_nextLocalPort;
    int32_t m_streamListeningPort = -1;
    int32_t m_tlsListeningPort = -1;
    std::map<std::wstring, int32_t> m_localPortMemory;
    // Closed inbound connections, one reference each, until their receiver
    // threads may be waited for.
    std::vector<CSocketContext*> m_retiredContexts;
    int32_t m_maxInboundConnections = kDefaultMaxInboundConnections;
    int32_t m_inboundIdleTimeoutMs = kDefaultInboundIdleTimeoutMs;
    com::qelto::sip::ZHSyncLock m_lock;
    Utils::CArray<CUANetworkContext*> m_networkContexts;
    IUAAdaptorHelper* m_lastAdaptorInterface = nullptr;

    // ---- socket events and data: the held-back TLS peer, the network input ----
public:
    // The id's default TLS connection, whose data has been dropped since its
    // peer's certificate checks failed, is taken into use: its data reaches
    // the user agent from now on and the connection is reported ready to the
    // listener id, as after a clean handshake. False (logged) when the id
    // has no connection waiting for that.
    bool AcceptValidationError(int32_t id, int32_t listenerId);
    // Where received bytes go, and where the end of a connection goes (the
    // address records' connection): the user agent's
    // LineMgr_InputNetworkBuffer and LineMgr_ConnectionClosed, or the
    // replacements set here (a null input restores the user agent's; a null
    // close with a replaced input tells nobody). An input that refuses a
    // stream's bytes with ZHSIP::kStreamInputRefused ends that connection.
    // Test seam: the user agent's pair unless set; adaptor_zhsip_tests record
    // what arrives in their place.
    using NetworkInput = uint32_t (*)(const char* bytes, int32_t length, const ZHSIP::sSipTransportInfo& source);
    using ConnectionClosedInput = uint32_t (*)(const void* connection);
    void SetNetworkInput(NetworkInput input, ConnectionClosedInput closed = nullptr);

private:
    // Posts Msg::CSocketConnectionEvent (connection ready) to the listener
    // and the connected event to the id's signal observer.
    void ReportConnectionReady(int32_t listenerId, int32_t id, const std::shared_ptr<Utils::CBaseSocket>& socket);
    // The peers whose data is dropped until their failed certificate checks
    // are accepted.
    void HoldBackUntilAccepted(const std::shared_ptr<Utils::CBaseSocket>& socket);
    bool IsHeldBack(const std::shared_ptr<Utils::CBaseSocket>& socket);
    // Under the interface lock: the source record and the context of
    // received bytes, traced, with a reference to the context taken for the
    // caller, and the input that takes them. False (logged) when the bytes
    // are dropped.
    bool TakeReceivedData(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data, int length,
                          const char* sourceAddress, int32_t port, ZHSIP::sSipTransportInfo& record,
                          CSocketContext*& context, NetworkInput& input);
    // The raw SIP trace's receiver: the one the last adaptor's user record
    // holds, or null.
    IUAEventHandlerObserver* GetRawTraceObserver();

    NetworkInput m_networkInput = nullptr;
    std::atomic<ConnectionClosedInput> m_connectionClosedInput{nullptr};
    std::vector<std::weak_ptr<Utils::CBaseSocket>> m_unacceptedPeers;
};
