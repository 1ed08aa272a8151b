#pragma once
// Registration point through which the core reaches services of layers built
// on top of it, without depending on them:
// - the poster of asynchronous-connect completions (the message bus installs
//   one that turns them into socket connection events);
// - the certificate provider of the TLS code (installed by the certificate
//   management);
// - the QoS gate that says whether sockets mark their packets.
// Until a hook is installed the core behaves as documented at each getter.
#include "core/net/CertificateProvider.h"

#include <functional>
#include <memory>

namespace Utils {

class CCoreHooks {
public:
    // Completion of an asynchronous connect, for the listener and target
    // given with the connect: the socket handle and the event type
    // (SOCKET_EVENT_CONNECTED or SOCKET_EVENT_CONNECT_FAILED).
    using ConnectionEventPoster =
        std::function<void(int listenerId, int targetId, int socketHandle, int eventType)>;
    // Whether traffic of a kind (1 audio, 2 video, 3 signalling and other
    // sockets) is to be marked.
    using QoSGate = std::function<bool(int trafficKind)>;

    // Event types of an asynchronous connect.
    enum eSocketEvent : int {
        SOCKET_EVENT_CONNECT_FAILED = 3,
        SOCKET_EVENT_CONNECTED = 4,
    };
    // Traffic kind of the core's sockets.
    static constexpr int QOS_KIND_SIGNALLING = 3;

    static void SetConnectionEventPoster(ConnectionEventPoster poster);
    // Hands the completion to the installed poster; false (and a logged
    // error) when none is installed.
    static bool PostConnectionEvent(int listenerId, int targetId, int socketHandle, int eventType);

    static void SetQoSGate(QoSGate gate);
    // Without a gate, marking is applied directly.
    static bool IsQoSEnabled(int trafficKind);

    static void SetCertificateProvider(std::shared_ptr<ICertificateProvider> provider);
    // Null until a provider is installed.
    static std::shared_ptr<ICertificateProvider> GetCertificateProvider();
};

} // namespace Utils
