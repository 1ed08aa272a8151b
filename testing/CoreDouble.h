#pragma once
// Test helper: a core of the test's own for the core adaptor
// (CClientPlatformAdaptor::CreateInstance), recording what it was asked and
// answering as the test says, and posting broadcasts as the core does.
#include "agent/bridge/CoreFacade.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ApplicationMessages.h"

#include <atomic>
#include <functional>
#include <memory>

namespace CoreDouble {

// What the test's core was asked and how it answers.
struct CoreState {
    std::atomic<bool> initResult{true};
    std::atomic<bool> startResult{true};
    // Run by Start, on the caller's thread.
    std::function<void()> onStart;
    // Parses what ReadConfigurationData is given and answers, as the core's
    // parser would; none: nothing is answered.
    std::function<void(const Utils::CStringA& data, const IClientPlatform::ConfigDataCallback& callback)>
        readConfiguration;
    std::atomic<int> inits{0};
    std::atomic<int> starts{0};
    std::atomic<int> shutdowns{0};
    std::atomic<int> releases{0};
    CStartupInfo info;
};

class TestCore : public ICoreFacade {
public:
    explicit TestCore(std::shared_ptr<CoreState> state) : m_state(std::move(state)) {}

    void Create() override {}
    bool Init(const CStartupInfo& info) override
    {
        ++m_state->inits;
        m_state->info = info;
        return m_state->initResult;
    }
    bool Start() override
    {
        ++m_state->starts;
        if (m_state->onStart)
            m_state->onStart();
        return m_state->startResult;
    }
    void Shutdown() override { ++m_state->shutdowns; }
    void Release() override { ++m_state->releases; }
    CMessageManager* GetMessageManager() override { return ::GetMessageManager(); }
    Config::IConfigurationManager* GetConfigurationManager() override
    {
        return Config::CConfigurationManager::GetInstance();
    }
    void ReadConfigurationData(const Utils::CStringA& data,
                               const IClientPlatform::ConfigDataCallback& callback) override
    {
        if (m_state->readConfiguration)
            m_state->readConfiguration(data, callback);
    }

private:
    std::shared_ptr<CoreState> m_state;
};

// Posts a broadcast as the core does.
inline void Post(const Msg::CBaseMessage& message)
{
    ::GetMessageManager()->SendMessage(&message, 0);
}

inline void PostStartupStatus(const wchar_t* status)
{
    Msg::CStartupStatusEvent event;
    event.status = status;
    Post(event);
}

} // namespace CoreDouble
