#pragma once
// ExtAppAPI::CExtAppManager: the external-application interface. Clients of
// this user connect to the local socket "QeltoTPLZ-<user>" (see
// Utils::CIPCSocket), register, drive the station's calls and receive call
// and audio-device events in the version they registered with.
//
// Threads: "tExtAppSocketListener" accepts clients; one reader "Receiver
// Socket <n>" per client runs that client's whole request processing;
// "tExternalAppInterface" takes the core's messages and sends the events.
// All of them hold the manager's lock for the whole of one message; only the
// call creation's wait for the core's answer releases it.
#include "core/base/ZHSyncLock.h"
#include "core/net/IPCListener.h"
#include "core/net/IPCReceiver.h"
#include "external/extapp/ExtAppCall.h"
#include "external/extapp/ExtAppContext.h"
#include "external/extapp/ExtAppEvents.h"
#include "external/extapp/ExtAppResponses.h"
#include "external/extapp/ExtAppTypeRelations.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Media {
class CMediaManager;
}
namespace Msg {
class CAudioDeviceNameChangedEvent;
class CCreateSessionResponse;
class CGenericCallSessionInformationChangedEvent;
}

namespace ExtAppAPI {

class CExtAppManager : public Utils::IIPCListenerObserver,
                       public Utils::IIPCReceiverObserver,
                       public IMessageListenerObserver,
                       public IExternalAppMessageHandler {
public:
    // How long a call creation waits for the core's answer.
    static constexpr uint32_t kCreateWaitMs = 5000;
    // The clients connected at once (each has a descriptor and a reader
    // thread); one more is closed as it connects.
    static constexpr size_t kMaxClients = 32;

    static CExtAppManager* GetInstance();
    static void DestroyInstance();

    CExtAppManager();
    // Sends every client its DisconnectRequest, then closes them all.
    ~CExtAppManager() override;

    // Starts the core listener "tExternalAppInterface"; true.
    bool StartListener();
    bool IsListenerRunning() { return m_listener.IsRunning(); }
    // The media service for the audio-device and video requests; null for none.
    void SetMediaManager(Media::CMediaManager* mediaManager);
    // Opens the socket and starts the listener thread; false when the socket
    // cannot be opened.
    bool StartInterface();

    // Utils::IIPCListenerObserver, Utils::IIPCReceiverObserver
    void OnConnectionReceived(const std::shared_ptr<Utils::CIPCSocket>& connection) override;
    void OnSocketDataReceived(const std::shared_ptr<Utils::CIPCSocket>& connection, char* data, int length) override;
    void OnSocketClosed(const std::shared_ptr<Utils::CIPCSocket>& connection) override;

    // IMessageListenerObserver: the core's messages.
    void OnMessageReceived(Msg::MessagePtr message) override;

    // IExternalAppMessageHandler, with the manager's lock held.
    void OnResponse(const std::shared_ptr<CExternalAppResponse>& response) override;
    void OnRequest(const std::shared_ptr<CExternalAppRequest>& request) override;
    void OnMessage(const MessagePtr& message) override;
    void OnEvent(const std::shared_ptr<CExternalAppEvent>& event) override;
    void OnError(const std::shared_ptr<CExternalAppError>& error) override;

    // The pipe name of this user: "\\.\pipe\QeltoTPLZ-" and USER, else
    // USERNAME, else "plovd".
    static Utils::CStringW PipeName();

private:
    // An answer or an error; at most one is set.
    struct SResult {
        std::shared_ptr<CExternalAppResponse> answer;
        std::shared_ptr<CExternalAppError> error;
    };
    // The manager's lock, counted so that the call creation can release it
    // entirely while it waits.
    class CLock;

    void ProcessMessage(const std::shared_ptr<Utils::CIPCSocket>& connection, const Utils::CStringA& text);
    int FindContextIndex(const std::shared_ptr<Utils::CIPCSocket>& connection) const;
    void PurgeContexts();
    void CloseContext(const ContextPtr& context);
    void SendDisconnectRequest(const ContextPtr& context);
    // Logs a received message of a kind the interface only takes in.
    static void LogUnhandled(const MessagePtr& message, const char* nullText, const char* unhandledText);
    // Sends what the request processing made; a failed send closes the client.
    void SendResult(const std::shared_ptr<CExternalAppRequest>& request, const SResult& result);

    // Request processing (ExtAppRequestHandling.cpp).
    SResult HandleRequest(const std::shared_ptr<CExternalAppRequest>& request);
    SResult Register(const std::shared_ptr<CExternalAppRequest>& request);
    SResult HandleCallRequest(const std::shared_ptr<CExternalAppRequest>& request);
    SResult CreateCall(const std::shared_ptr<CExternalAppRequest>& request);
    SResult ActiveAudioDevices(const std::shared_ptr<CExternalAppRequest>& request);
    SResult VideoRefusal(const std::shared_ptr<CExternalAppRequest>& request, const char* log, const char* text);
    std::shared_ptr<CExternalAppResponse> CreateResponseFor(const std::shared_ptr<CExternalAppRequest>& request);
    std::shared_ptr<CExternalAppResponse> CreateCallResponseFor(const std::shared_ptr<CExternalAppRequest>& request,
                                                                const CallPtr& call);
    std::shared_ptr<CExternalAppError> CreateErrorFor(const MessagePtr& request, unsigned code,
                                                      const Utils::CStringA& text);
    CallPtr FindCall(const std::shared_ptr<CExternalAppRequest>& request, SResult& result);

    // Core messages and events (ExtAppCoreMessages.cpp).
    void OnCreateSessionResponse(const Msg::CCreateSessionResponse& response);
    void OnCallInformation(const Msg::CGenericCallSessionInformationChangedEvent& event);
    void InsertCall(int32_t connectionId, const CGenericCallSessionInformation& record);
    void SendCallUpdateEvent(const CallPtr& call);
    void SendDeviceChangedEvent(const Msg::CAudioDeviceNameChangedEvent& event);
    // Sends each registered client the event named for its registration,
    // filled by fill; message code for the log.
    template <class Event, class Fill>
    void FanOut(Utils::CStringA (CExtAppTypeRelations::*nameFor)(const Utils::CStringA&) const, int code,
                const Fill& fill);
    // The registered, open clients, in order.
    std::vector<ContextPtr> RegisteredContexts() const;

    mutable com::qelto::sip::ZHSyncLock m_lock;
    int m_lockDepth = 0;  // changed only by the lock's holder
    bool m_stopping = false;
    std::unordered_map<int32_t, CallPtr> m_calls;
    // The record of each call being created, by its create-session request:
    // the call is listed as initiated when the core's answer comes, before
    // the core's reports of the call that follow it.
    std::unordered_map<int, CGenericCallSessionInformation> m_creating;
    std::shared_ptr<Utils::CIPCSocket> m_server;
    std::vector<ContextPtr> m_contexts;
    // Readers of closed clients whose threads may still run.
    std::vector<std::unique_ptr<Utils::CIPCReceiver>> m_closing;
    CMessageListener m_listener;
    std::unique_ptr<Utils::CIPCListener> m_socketListener;
    Media::CMediaManager* m_mediaManager = nullptr;
    std::shared_ptr<IExtAppAudioState> m_audio;
    CExtAppTypeRelations m_relations;
};

} // namespace ExtAppAPI
