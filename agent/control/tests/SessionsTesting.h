#pragma once
// The fixture of the sessions' tests: the application's settings loaded, the
// program's log in a folder of its own, a fresh sessions manager per test and
// a UI signal hub whose session raised are recorded.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionServices.h"
#include "agent/control/SessionsManager.h"
#include "agent/ui/base/BaseUIManager.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/AppLogFolder.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SessionsTest {

// The session raised as "add 5 4" (signal, session, call state).
class SessionSignals : public BaseUIManager {
public:
    void onAddSession(const SessionDetails& d) override { Record("add", d); }
    void onUpdateSession(const SessionDetails& d) override { Record("update", d); }
    void onRemoveSession(const SessionDetails& d) override { Record("remove", d); }

    std::vector<std::string> raised;
    std::vector<SessionDetails> records;

private:
    void Record(const char* what, const SessionDetails& d)
    {
        raised.push_back(std::string(what) + " " + std::to_string(d.callId) + " " + std::to_string(d.callState));
        records.push_back(d);
    }
};

// The agent state the line displays ask for.
class AgentServices : public ISessionServices {
public:
    int GetAgentState() override { return agentState; }
    int agentState = 0;
};

class SessionsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        RegisterUiMetaTypes();
    }
    void SetUp() override
    {
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(&ui);
        SetSessionServices(&services);
        sessions = CSessionsManager::instance();
        m_logStart = AppLogFolder::Text().size();
    }
    void TearDown() override
    {
        delete CSessionsManager::instance();
        SetSessionServices(nullptr);
        WEQAUserInterfaceController::Destroy();
    }

    // What this test has logged so far.
    std::string Logged() const { return AppLogFolder::Text().substr(m_logStart); }
    bool LoggedLine(const std::string& text) const { return Logged().find(text) != std::string::npos; }

    // A session in the machine state the core's call-session list gives it:
    // 7 alerting, 9 established, 11 held, other remote alerting.
    CSessionStateMachine* Session(int connectionId, int connectionState = 9, int callAppearanceId = -1)
    {
        CSessionStateMachine* machine = sessions->createSession(callAppearanceId, connectionId);
        EXPECT_NE(machine, nullptr);
        if (machine)
            machine->applySessionInfo("name", "100", connectionState, 0, false);
        return machine;
    }

    static CLineAppearance Line(int id, int state = 0)
    {
        CLineAppearance line;
        line.id = id;
        line.state = state;
        return line;
    }

    // SIP and the computer's audio unless a test says otherwise.
    TestConfig::ScopedParameter m_signaling{1, 2};
    TestConfig::ScopedParameter m_loginMode{169, 1};
    WEQAUserInterfaceController* hub = nullptr;
    SessionSignals ui;
    AgentServices services;
    CSessionsManager* sessions = nullptr;

private:
    size_t m_logStart = 0;
};

} // namespace SessionsTest
