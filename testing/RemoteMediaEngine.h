#pragma once
// Test helper: a remote media engine on the process's bus, for the remote
// adaptors' tests. It is a listener with a thread of its own ("tRemoteEngine")
// that records every request sent to it and answers each one as the test
// told it, to the request's sender: a response built by the test's
// responder, no answer at all (no responder, or one that gives null), or an
// answer held back until the test releases it (a slow engine, or one that
// answers after the waiter gave up).
#include "testing/WaitUntil.h"
#include "manager/message/BaseRequest.h"
#include "manager/message/BaseResponse.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace TestMedia {

class RemoteMediaEngine : public IMessageListenerObserver {
public:
    // The answer to a request; null: none.
    using Responder = std::function<std::unique_ptr<Msg::CBaseResponse>(const Msg::CBaseRequest&)>;

    RemoteMediaEngine()
    {
        // The adaptors take their answers on the default listener.
        if (!GetDefaultListener()->IsRunning())
            GetMessageManager()->StartDefaultListener();
        m_listener.SetName(L"tRemoteEngine");
        m_listener.AddObserver(this);
        m_listener.Start();
    }
    ~RemoteMediaEngine() override
    {
        m_listener.Stop();
        m_listener.RemoveObserver(this);
    }
    RemoteMediaEngine(const RemoteMediaEngine&) = delete;
    RemoteMediaEngine& operator=(const RemoteMediaEngine&) = delete;

    // Where the adaptors send their requests.
    int ListenerId() const { return m_listener.GetListenerId(); }

    void SetResponder(int requestTypeId, Responder responder)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_responders[requestTypeId] = std::move(responder);
    }
    // Answers requests of the type with a response of the class T, status
    // 0, after `fill` changed it.
    template <class T>
    void Answer(int requestTypeId, std::function<void(T&, const Msg::CBaseRequest&)> fill = nullptr)
    {
        SetResponder(requestTypeId, [fill](const Msg::CBaseRequest& request) {
            auto response = std::make_unique<T>();
            if (fill)
                fill(*response, request);
            return std::unique_ptr<Msg::CBaseResponse>(std::move(response));
        });
    }
    // Held answers wait until ReleaseHeld.
    void Hold(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = hold;
    }
    // Sends the held answers, the last held first when `reversed`.
    void ReleaseHeld(bool reversed = false)
    {
        std::vector<std::unique_ptr<Msg::CBaseResponse>> held;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            held.swap(m_held);
            m_hold = false;
        }
        if (reversed)
            std::reverse(held.begin(), held.end());
        for (const auto& response : held)
            GetMessageManager()->SendToSender(response.get());
    }
    size_t HeldCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held.size();
    }
    bool WaitForHeld(size_t count) const
    {
        return TestThreads::WaitUntil([&] { return HeldCount() >= count; });
    }

    // The requests received, in order.
    std::vector<std::shared_ptr<const Msg::CBaseRequest>> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // Those of the class T.
    template <class T>
    std::vector<std::shared_ptr<const T>> Of() const
    {
        std::vector<std::shared_ptr<const T>> found;
        for (const auto& request : Requests()) {
            if (auto typed = std::dynamic_pointer_cast<const T>(request))
                found.push_back(typed);
        }
        return found;
    }
    bool WaitForRequests(size_t count) const
    {
        return TestThreads::WaitUntil([&] { return Requests().size() >= count; });
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

    void OnMessageReceived(Msg::MessagePtr message) override
    {
        auto request = std::dynamic_pointer_cast<const Msg::CBaseRequest>(message);
        if (!request)
            return;
        Responder responder;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            auto found = m_responders.find(request->typeId);
            if (found != m_responders.end())
                responder = found->second;
        }
        std::unique_ptr<Msg::CBaseResponse> response = responder ? responder(*request) : nullptr;
        if (!response)
            return;
        // The responder may have set its own ids; the request's fill the rest.
        const unsigned clientId = response->clientId;
        const unsigned requestId = response->requestId;
        response->SetRequestInfo(request.get());
        if (clientId != 0)
            response->clientId = clientId;
        if (requestId != 0)
            response->requestId = requestId;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_hold) {
                m_held.push_back(std::move(response));
                return;
            }
        }
        GetMessageManager()->SendToSender(response.get());
    }
    using IMessageListenerObserver::OnMessageReceived;

private:
    CMessageListener m_listener;
    mutable std::mutex m_mutex;
    std::map<int, Responder> m_responders;
    std::vector<std::shared_ptr<const Msg::CBaseRequest>> m_requests;
    std::vector<std::unique_ptr<Msg::CBaseResponse>> m_held;
    bool m_hold = false;
};

} // namespace TestMedia
