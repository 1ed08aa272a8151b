/*
 * Turns what a machine does to its surroundings into short strings, so that a test checks content
 * and order by comparing one vector. The bridge and the lambdas connected to the hub append to the
 * same record, which keeps their relative order. SetUp connects the hub and marks the current end
 * of the log, TakeLog returns the text after that mark and moves it, and TearDown destroys the
 * hub. A derived fixture that overrides SetUp has to call this one first, because hub is null
 * until then.
 */
#pragma once
// The fixture of the state machines' tests: the program's parameter table,
// the default log in a folder of the program's own, the real UI signal hub,
// and one ordered record of what the machines sent to the hub's signals and
// to the application bridge.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/StateMachineBridge.h"
#include "testing/AppLogFolder.h"
#include "testing/TestConfiguration.h"

#include <QObject>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MachinesTest {

using Record = std::vector<std::string>;

// The application bridge as the machines see it; answers what it is told.
class RecordingBridge : public IStateMachineBridge {
public:
    explicit RecordingBridge(Record& record) : m_record(record) {}
    void SetStationRegistered(bool registered) override
    {
        // std::to_string prints a bool as 1 or 0, hence "SetStationRegistered(1)".
        m_record.push_back("SetStationRegistered(" + std::to_string(registered) + ")");
    }
    void SetAgentState(int state, const QString& reasonCode) override
    {
        m_record.push_back("SetAgentState(" + std::to_string(state) + "," + reasonCode.toStdString() + ")");
    }
    void SetPendingAgentState(int state) override
    {
        m_record.push_back("SetPendingAgentState(" + std::to_string(state) + ")");
    }
    // The two queries answer from the public fields below and leave no entry in the record.
    QString GetDoNotDisturbReasonCode() override { return doNotDisturbCode; }
    bool IsPresenceConnected() override { return presenceConnected; }

    QString doNotDisturbCode = "-1";
    bool presenceConnected = false;

private:
    Record& m_record;
};

class MachineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // googletest calls this once per suite, but the static makes the table load once per
        // program. A failed load is remembered too and fails the later suites as well.
        static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
        ASSERT_TRUE(loaded);
        RegisterUiMetaTypes();
    }
    void SetUp() override
    {
        hub = WEQAUserInterfaceController::Instance();
        using Hub = WEQAUserInterfaceController;
        const auto add = [this](std::string text) { record.push_back(std::move(text)); };
        // Prints enums and bools alike as their integer value, true as 1.
        const auto n = [](auto value) { return std::to_string(int(value)); };
        // A connection without a context object is direct: the lambda runs inside the emit, in the
        // emitting thread, so the entry is there when the machine's call returns.
        QObject::connect(hub, &Hub::setStationState, [=](UIStationState s) { add("setStationState(" + n(s) + ")"); });
        QObject::connect(hub, &Hub::showRecovering, [=] { add("showRecovering"); });
        QObject::connect(hub, &Hub::StationLoginCompleted, [=](int status, bool recovery) {
            add("StationLoginCompleted(" + n(status) + "," + n(recovery) + ")");
        });
        QObject::connect(hub, &Hub::StationLogoutCompleted,
                         [=](bool success) { add("StationLogoutCompleted(" + n(success) + ")"); });
        QObject::connect(hub, &Hub::setAgentState, [=](AgentState s) { add("setAgentState(" + n(s) + ")"); });
        QObject::connect(hub, &Hub::changeAuxReasonCode,
                         [=](const QString& code) { add("changeAuxReasonCode(" + code.toStdString() + ")"); });
        QObject::connect(hub, &Hub::setFlagReasonCodeFromServer,
                         [=](bool fromServer) { add("auxFromServer(" + n(fromServer) + ")"); });
        QObject::connect(hub, &Hub::AgentLoginCompleted,
                         [=](bool success) { add("AgentLoginCompleted(" + n(success) + ")"); });
        QObject::connect(hub, &Hub::AgentLogoutCompleted,
                         [=](bool success) { add("AgentLogoutCompleted(" + n(success) + ")"); });
        logStart = AppLogFolder::Text().size();
    }
    void TearDown() override { WEQAUserInterfaceController::Destroy(); }

    // The log since SetUp or the last call of TakeLog.
    std::string TakeLog()
    {
        const std::string text = AppLogFolder::Text();
        // substr throws when the start lies past the end, so the mark is capped at the text's
        // size.
        const std::string since = text.substr(std::min(logStart, text.size()));
        logStart = text.size();
        return since;
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int count = 0;
        // The search resumes one character after a hit, so overlapping hits count as well.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    // Stands before bridge, which keeps a reference to it, and so is also destroyed after it.
    Record record;
    RecordingBridge bridge{record};
    WEQAUserInterfaceController* hub = nullptr;
    size_t logStart = 0;
};

} // namespace MachinesTest
