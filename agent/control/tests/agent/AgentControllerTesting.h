/*
 * Gives each agent test a working controller between two observable ends: a test drives it by
 * calling its methods and handlers directly, then reads what it put on the bus and what it told
 * its surroundings. The bridge, the listener and the hub's connected signals append to one shared
 * vector of strings, so a single comparison checks both content and order across the three. What
 * the bridge answers are plain fields that a test sets before the call. SetUp builds the core
 * adaptor before the controller, and TearDown takes them down in the reverse order.
 */
#pragma once
// The fixture of the agent controller's tests: the feature manager's
// fixture (the application's settings, the UI signal hub, a fresh manager),
// the core adaptor over a core of the test's own, the bus as the core sees
// it, a bridge and an agent event listener that record what they are told,
// and one ordered record of the hub's agent signals.
#include "../features/FeatureTesting.h"

#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/control/AgentController.h"
#include "agent/control/AgentControllerBridge.h"
#include "agent/control/AgentEventListener.h"
#include "core/data/AgentRecords.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/CoreDouble.h"

#include <memory>
#include <string>
#include <vector>

namespace AgentControllerTest {

using FeatureTest::Row;
using Record = std::vector<std::string>;

inline std::string Text(const QString& text)
{
    return text.toStdString();
}

// SetAgentState only writes to the record. GetAgentState answers from the public field, so a test
// that needs the state to follow must set the field itself.
class RecordingBridge : public IAgentControllerBridge {
public:
    explicit RecordingBridge(Record& record) : m_record(record) {}
    int GetAgentState() override { return agentState; }
    void SetAgentState(int state, const QString& reasonCode) override
    {
        m_record.push_back("SetAgentState(" + std::to_string(state) + "," + Text(reasonCode) + ")");
    }
    // Kind 0 gives 9 and the other kinds 8, so a sent reason code shows which default was asked
    // for: a sign-in that turns into aux work carries 9, the logout of a cancelled sign-in carries
    // 8.
    QString GetDefaultReasonCode(int kind) override { return kind == 0 ? "9" : "8"; }
    void SetAuxReasonInfo(const CReasonInfo& info) override
    {
        m_record.push_back("SetAuxReasonInfo(" + std::to_string(info.code) + ")");
    }
    int GetActiveCallId() override { return activeCallId; }
    bool IsAllSessionsIdle() override { return allSessionsIdle; }
    void MakeCall(const QString& number) override { m_record.push_back("MakeCall(" + Text(number) + ")"); }
    int GetServiceObservingState() override { return observingState; }
    void ProcessSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& /*event*/) override
    {
        m_record.push_back("ProcessSOInfoUpdatedEvent");
    }
    void NotifyNoHoldConferenceFailure(int statusCode) override
    {
        m_record.push_back("NotifyNoHoldConferenceFailure(" + std::to_string(statusCode) + ")");
    }
    void AddWorkCode(int sessionId, const QString& workCode) override
    {
        m_record.push_back("AddWorkCode(" + std::to_string(sessionId) + "," + Text(workCode) + ")");
    }

    int agentState = 0;
    // -1 stands for no active call; a work code is then refused unless the agent state allows one.
    int activeCallId = -1;
    bool allSessionsIdle = true;
    int observingState = 0;

private:
    // A reference, not a copy: the record must exist before this object and outlive it.
    Record& m_record;
};

class RecordingListener : public IAgentEventListener {
public:
    explicit RecordingListener(Record& record) : m_record(record) {}
    void AcdStateChanged(const Msg::CAgentStateEvent& event) override
    {
        // The parts are the login state, the agent state and the reason code: ReportState(1, 2,
        // L"5") gives AcdStateChanged(1,2,5).
        m_record.push_back("AcdStateChanged(" + std::to_string(event.agentLoginState) + "," +
                           std::to_string(event.currentStateInfo.Get().agentState) + "," +
                           FeatureTest::Narrow(event.currentStateInfo.Get().reasonCode) + ")");
    }
    void H323AgentLoginCompleted(bool inWorkState) override
    {
        // The bool is promoted to int, so it prints as 1 or 0.
        m_record.push_back("H323AgentLoginCompleted(" + std::to_string(inWorkState) + ")");
    }
    void H323AgentLogoutCompleted() override { m_record.push_back("H323AgentLogoutCompleted"); }
    void PhoneDisplayEventReceived(const Utils::CStringW& text) override
    {
        m_record.push_back("PhoneDisplay(" + FeatureTest::Narrow(text) + ")");
    }
    void QStatsReceived(const CAgentQStatsInfo& /*info*/) override { m_record.push_back("QStatsReceived"); }
    void KivmetrReceived(const CAgentKivmetrInfo& /*info*/) override { m_record.push_back("KivmetrReceived"); }

private:
    Record& m_record;
};

// The feature with the names of the attributes it requires.
inline CFeature WithRequired(CFeature feature, const std::vector<const wchar_t*>& names)
{
    // The feature came in by value, so the names go to a copy and the caller's feature stays as it
    // was.
    for (const wchar_t* name : names)
        feature.requiredAttributeList.Add(name);
    return feature;
}

// One sent feature invocation: its name, client id and attributes
// ("name=value", or "name" for one sent without a value).
struct Sent {
    std::string fnu;
    unsigned clientId;
    std::vector<std::string> attributes;
    // Taken from a flag of the request itself, which the attributes do not show.
    bool auxButton;
};

class AgentControllerFixture : public FeatureTest::FeatureManagerTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the hub and the manager used below are its members.
        FeatureManagerTest::SetUp();
        using Hub = WEQAUserInterfaceController;
        // The connections copy this lambda, which holds only a pointer to the fixture, so they
        // keep writing to the same record after a test clears it.
        const auto add = [this](std::string text) { record.push_back(std::move(text)); };
        const auto n = [](auto value) { return std::to_string(int(value)); };
        QObject::connect(hub, &Hub::AgentLoginCompleted, [=](bool ok) { add("AgentLoginCompleted(" + n(ok) + ")"); });
        QObject::connect(hub, &Hub::AgentLogoutCompleted, [=](bool ok) { add("AgentLogoutCompleted(" + n(ok) + ")"); });
        QObject::connect(hub, &Hub::AgentLoginFinishing, [=] { add("AgentLoginFinishing"); });
        QObject::connect(hub, &Hub::setLogoutInProgress, [=] { add("setLogoutInProgress"); });
        QObject::connect(hub, &Hub::showFeatureInvocationErrorMessage, [=] { add("showFeatureInvocationError"); });
        QObject::connect(hub, &Hub::AuxFeatureInvocationFailed, [=] { add("AuxFeatureInvocationFailed"); });
        QObject::connect(hub, &Hub::showAgentStateEventError,
                         [=](int code) { add("showAgentStateEventError(" + n(code) + ")"); });
        QObject::connect(hub, &Hub::MWIUpdate, [=](bool waiting) { add("MWIUpdate(" + n(waiting) + ")"); });
        QObject::connect(hub, &Hub::openConfirmAgentLogoutDialog, [=](const QString& text, bool button) {
            add("openConfirmAgentLogoutDialog(" + Text(text) + "," + n(button) + ")");
        });
        QObject::connect(hub, &Hub::addWorkCodeForSession, [=](int session, const QString& code) {
            add("addWorkCodeForSession(" + n(session) + "," + Text(code) + ")");
        });
        CClientPlatformAdaptor::Options options;
        options.core = std::make_unique<CoreDouble::TestCore>(std::make_shared<CoreDouble::CoreState>());
        // A failure here returns from SetUp at once, with the controller still null.
        ASSERT_NE(CClientPlatformAdaptor::CreateInstance(std::move(options)), nullptr);
        controller = std::make_unique<CAgentController>(hub, &bridge);
        // The controller gets plain pointers to the bridge and the listener, which stay the
        // fixture's. A test that replaces the controller loses this listener unless it adds it
        // again.
        controller->AddListener(&listener);
    }
    void TearDown() override
    {
        // The controller goes while the adaptor it was built after still exists; the base fixture,
        // set up first, is torn down last.
        controller.reset();
        CClientPlatformAdaptor::Shutdown();
        FeatureManagerTest::TearDown();
    }

    // Places the features as a full list from the core.
    void Place(const std::vector<CFeature>& features)
    {
        CFeatureList list;
        list.state = L"full";
        for (const CFeature& feature : features)
            list.feature.Add(feature);
        // The update needs a flag to report through; nothing here reads it back.
        bool changed = false;
        manager->updateFeatureList(list, 0, 1, L"", true, changed);
    }
    void Place(const std::vector<Row>& rows)
    {
        std::vector<CFeature> features;
        for (const Row& row : rows)
            features.push_back(FeatureTest::MakeFeature(row));
        Place(features);
    }

    // The feature invocations the controller put on the bus.
    std::vector<Sent> Invocations() const
    {
        // Rebuilt from the captured messages on each call, so after bus.Clear() the list starts
        // again from empty.
        std::vector<Sent> sent;
        for (const auto& request : bus.Of<Msg::CFeatureInvocationRequest>()) {
            Sent entry{FeatureTest::Narrow(request->feature.fnu), request->clientId, {}, request->AuxWorkFeatureButton};
            const auto& list = request->feature.attributeList;
            for (unsigned i = 0; i < list.GetSize(); ++i) {
                const CFeatureAttribute& attribute = *list.GetAt(static_cast<int>(i));
                // A value that is set but empty prints as "name=", an unset one as "name" alone.
                entry.attributes.push_back(
                    FeatureTest::Narrow(attribute.name) +
                    (attribute.value.IsSet() ? "=" + FeatureTest::Narrow(attribute.value.Get()) : ""));
            }
            sent.push_back(entry);
        }
        return sent;
    }
    std::vector<std::string> InvokedNames() const
    {
        std::vector<std::string> names;
        for (const Sent& sent : Invocations())
            names.push_back(sent.fnu);
        return names;
    }
    // Counts by the base type, so cancel requests count as well as feature invocations, and 0 is a
    // stronger statement than an empty Invocations().
    size_t RequestsSent() const { return bus.Of<Msg::CBaseRequest>().size(); }

    // An agent-state event from the core.
    void ReportState(int loginState, int state, const wchar_t* reasonCode = L"-1", const wchar_t* agentId = L"")
    {
        // The event lives on the stack and goes straight to the handler, not over the bus, so its
        // direct effects can be checked as soon as this returns. The agent id is empty unless
        // given, which matters: an empty id can overwrite the stored one.
        Msg::CAgentStateEvent event;
        event.agentLoginState = loginState;
        event.agentID = agentId;
        event.currentStateInfo.Value().agentState = state;
        event.currentStateInfo.Value().reasonCode = reasonCode;
        event.currentStateInfo.SetPresent();
        controller->OnAgentStateChanged(&event);
    }

    TestBus::BusCapture bus;
    // Declared before the bridge and the listener, which bind to it when they are constructed.
    // Members are destroyed in reverse order, so the controller goes before the objects it points
    // to even if TearDown has not reset it.
    Record record;
    RecordingBridge bridge{record};
    RecordingListener listener{record};
    std::unique_ptr<CAgentController> controller;
};

} // namespace AgentControllerTest
