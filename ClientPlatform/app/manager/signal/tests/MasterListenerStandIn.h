#pragma once
// A stand-in for the master signaling manager's listener thread "tMSM" in
// the loopback tests of a signaling manager and the managers it owns: it
// takes the categories it is given and hands the manager every message the
// master would route to it (addressed to the manager, or to the active or
// to every manager: the manager is the only one). The test thread calls the
// manager through Run, under the same lock, so the manager runs on one
// thread at a time as under the master. A log-in request on the bus starts
// the manager's registration, which is what the master's log-in comes to
// with one server.
#include "testing/WaitUntil.h"
#include "manager/message/BaseMessage.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/signal/SignalingManager.h"
#include "message/MessageTypeIds.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMasterListenerStandIn : public IMessageListenerObserver {
public:
    explicit CMasterListenerStandIn(std::initializer_list<int> categories) : m_categories(categories)
    {
        m_listener.SetName(L"tMSM");
        m_listener.SetCategories(bustest::Categories(categories));
        m_listener.AddObserver(this);
    }
    ~CMasterListenerStandIn() override { m_listener.RemoveObserver(this); }

    // Before Start: the listener takes these categories as well.
    void AlsoTake(const std::vector<int>& categories)
    {
        m_categories.insert(m_categories.end(), categories.begin(), categories.end());
        Utils::CArray<int> all;
        for (const int category : m_categories)
            all.Add(category);
        m_listener.SetCategories(all);
    }
    bool Start() { return m_listener.Start() == 0; }
    void Stop() { m_listener.Stop(); }
    CBaseMessageListener& Listener() { return m_listener; }

    void SetManager(std::shared_ptr<Control::CSignalingManager> manager)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_manager = std::move(manager);
    }
    template <class Call>
    auto Run(Call call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return call(*m_manager);
    }

    // The manager becomes this listener's, is initialised with the
    // arguments and registers; false (with the reason) when it is not
    // registered within the limit.
    bool InitializeAndRegister(std::shared_ptr<Control::CSignalingManager> manager,
                               const Control::CSignalingManager::CInitArgs& args, std::chrono::seconds limit,
                               std::string& error)
    {
        SetManager(std::move(manager));
        if (!Run([&](Control::CSignalingManager& m) { return m.Initialize(args); })) {
            error = "the signaling manager did not initialise";
            return false;
        }
        Run([](Control::CSignalingManager& m) { return m.StartRegistration(); });
        if (!TestThreads::WaitUntil(
                [&] {
                    return Run([](Control::CSignalingManager& m) { return m.GetStateId(); }) ==
                           Control::CSignalingManager::STATE_ESTABLISHED;
                },
                limit)) {
            error = "the signaling manager did not register";
            return false;
        }
        return true;
    }
    // Terminates the manager (it unregisters) and lets it go.
    void EndManager()
    {
        Run([](Control::CSignalingManager& m) { return m.Terminate(); });
        SetManager(nullptr);
    }

    // A log-in request starts the manager's registration, as the master's
    // log-in does; every other message goes to the manager when the master
    // would route it there.
    void OnMessageReceived(Msg::MessagePtr message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_manager)
            return;
        if (message->typeId == Msg::eMSG_LOGIN_REQUEST)
            m_manager->StartRegistration();
        else if (RoutedToManager(*message))
            m_manager->OnMessageReceived(message);
    }
    using IMessageListenerObserver::OnMessageReceived;

private:
    bool RoutedToManager(const Msg::CBaseMessage& message) const
    {
        return message.targetId == m_manager->GetId() || message.targetId == Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER ||
               message.targetId == Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS;
    }

    std::vector<int> m_categories;
    CMessageListener m_listener;
    std::mutex m_mutex;
    std::shared_ptr<Control::CSignalingManager> m_manager;
};
