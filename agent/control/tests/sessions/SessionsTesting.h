#pragma once
// The fixture of the sessions' tests: the application's settings loaded, the
// program's log in a folder of its own, a fresh sessions manager per test and
// a UI signal hub whose session raised are recorded.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionServices.h"
#include "agent/control/SessionsManager.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "core/base/TextConversion.h"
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
    void onLoginModeChanged(int) override {}
    void onAddSession(const SessionDetails& d) override { Record("add", d); }
    void onUpdateSession(const SessionDetails& d) override { Record("update", d); }
    void onRemoveSession(const SessionDetails& d) override { Record("remove", d); }
    // The greeting signals, each delivered on the GUI thread.
    void onSetMuteForGreeting(int value) override { greetingMutes.push_back(value); }
    void onSetMuteForGreetingDelay() override { ++greetingDelays; }
    void onPlayGreetingStop() override { ++greetingStops; }

    std::vector<int> greetingMutes;
    int greetingDelays = 0;
    int greetingStops = 0;

    std::vector<std::string> raised;
    std::vector<SessionDetails> records;

private:
    void Record(const char* what, const SessionDetails& d)
    {
        raised.push_back(std::string(what) + " " + std::to_string(d.callId) + " " + std::to_string(d.callState));
        records.push_back(d);
    }
};

// What the sessions ask of the parts above the control layer, answered as
// the test sets it; the consult completions handed over are recorded.
class TestServices : public ISessionServices {
public:
    int GetAgentState() override { return agentState; }
    QMap<QString, QString> FindContactListItemByPhone(const QString& number, int /*kind*/) override
    {
        return contacts.value(number);
    }
    QString GetInitialNumber() override { return initialNumber; }
    void ClearInitialNumber() override { initialNumber.clear(); }
    QString GetGreetingFilePathByKXZ(const QString& kxz) override { return greetings.value(kxz); }
    bool isSOSession(int session) override { return session == observedSession; }
    QString soEntity() override { return "4711"; }
    void InitiateOperationCompleteWaiting(int callId, int operation,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> details) override
    {
        completions.push_back(std::to_string(callId) + " " + std::to_string(operation) + " " +
                              std::to_string(details ? details->getOperationType() : -1));
    }
    int OneStepConferenceId() override { return 31; }
    int OneStepConferenceDestinationId() override { return oneStepDestination; }
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> GetAudioAdaptor() override { return audio; }
    void AddTramelFeatureForSession(int session, const CQeltoTramelFeature& feature) override
    {
        tramel.push_back("add " + std::to_string(session) + " " + Utils::WideToUtf8(feature.featureId).GetString());
    }
    void DropTramelFeaturesForSession(int session) override { tramel.push_back("drop " + std::to_string(session)); }

    int agentState = 0;
    QMap<QString, QMap<QString, QString>> contacts;
    QString initialNumber;
    QMap<QString, QString> greetings;
    int observedSession = -1;
    int oneStepDestination = -1;
    std::vector<std::string> completions;
    std::vector<std::string> tramel;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audio;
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
        QObject::connect(hub, &WEQAUserInterfaceController::processScreenPopForOperation,
                         [this](const SessionDetails& details, SessionOperation operation, const QString&) {
                             screenPops.push_back(std::to_string(details.callId) + " " + std::to_string(operation));
                         });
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
    TestServices services;
    CSessionsManager* sessions = nullptr;
    std::vector<std::string> screenPops;

private:
    size_t m_logStart = 0;
};

} // namespace SessionsTest
