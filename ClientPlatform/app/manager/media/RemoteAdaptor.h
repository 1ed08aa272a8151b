#pragma once
// Media::CBaseRemoteAdaptor: what the remote audio and video adaptors share.
// Their media engine lives in another component, reached only through the
// bus: each operation sends a request to the engine's listener and, where it
// needs the answer, waits a bounded time for the response that names the
// same request id, client id and response type. The adaptor observes the
// bus's default listener, whose thread hands it the engine's responses; a
// response nobody waits for (one that comes after its waiter gave up) is
// dropped.
//
// Threads and locks: requests are sent and waited for on the caller's
// thread; several callers may wait at once, each on its own pending record.
// The lock guards the pending list: a waiter holds it only to add and remove
// its record, the listener's thread while it matches a response, stores the
// copy and wakes the waiter, so no record is touched after its waiter
// removed it.
#include "core/base/Array.h"
#include "core/base/Event.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/BaseRequest.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/IMessageListenerObserver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Media {

class CBaseRemoteAdaptor : public IMessageListenerObserver {
public:
    // How long a caller waits for the engine's answer.
    static constexpr uint32_t DEFAULT_WAIT_MS = 5000;

    // clientId: the engine's client id; destination: its listener id.
    CBaseRemoteAdaptor(int32_t clientId, int32_t destination);
    // Stops observing the default listener.
    ~CBaseRemoteAdaptor() override;
    CBaseRemoteAdaptor(const CBaseRemoteAdaptor&) = delete;
    CBaseRemoteAdaptor& operator=(const CBaseRemoteAdaptor&) = delete;

    int32_t GetClientId() const { return m_clientId; }
    int32_t GetDestination() const { return m_destination; }
    uint32_t GetWaitMilliseconds() const { return m_waitMs; }
    // Set before the adaptor is used.
    void SetWaitMilliseconds(uint32_t milliseconds) { m_waitMs = milliseconds; }

    // Matches the engine's responses to their waiters; requests and timers
    // are ignored.
    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

protected:
    // Starts (and stops) taking the default listener's messages of the
    // categories.
    void Subscribe(const Utils::CArray<int>& categories);
    void Unsubscribe();

    // Sends the request to the engine and waits for its response of the
    // type; null when none came in time. stampClientId puts the adaptor's
    // client id into the request first, else the request keeps its own.
    std::unique_ptr<Msg::CBaseResponse> WaitForResponse(Msg::CBaseRequest& request, int responseTypeId,
                                                        bool stampClientId);
    // The same, as the response class T (null also for another class).
    template <class T>
    std::unique_ptr<T> WaitFor(Msg::CBaseRequest& request, int responseTypeId, bool stampClientId)
    {
        std::unique_ptr<Msg::CBaseResponse> response = WaitForResponse(request, responseTypeId, stampClientId);
        if (!dynamic_cast<T*>(response.get()))
            return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(response.release()));
    }
    // Sends the request without waiting; its answer will match no record.
    void SendRequest(Msg::CBaseRequest& request);
    // Completes the waiter the response answers; false (dropped) when none
    // waits for it.
    bool CompleteRequest(const Msg::CBaseResponse& response);

private:
    struct PendingRequest {
        unsigned clientId;
        unsigned requestId;
        int responseTypeId;
        std::unique_ptr<Msg::CBaseResponse>* response; // the waiter's slot
        Utils::CEvent completed;
    };

    // Numbers the request when it has no number, names the default
    // listener as the sender for the answer, and sends it to the engine.
    void Address(Msg::CBaseRequest& request);

    const int32_t m_clientId;
    const int32_t m_destination;
    uint32_t m_waitMs = DEFAULT_WAIT_MS;
    bool m_subscribed = false;
    com::qelto::sip::ZHSyncLock m_lock;     // guards m_pending
    std::vector<PendingRequest*> m_pending; // owned by their waiters
};

} // namespace Media
