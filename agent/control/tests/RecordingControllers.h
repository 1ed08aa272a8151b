#pragma once
// The control layer's controllers as the tests see them: each records its
// calls as "Name(arguments)"; the sessions answer what the test set.
#include "agent/control/ControlComponents.h"
#include "manager/config/FeatureConfiguration.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ControlTest {

using Calls = std::vector<std::string>;

inline std::string Call(const QString& name, const QStringList& arguments = {})
{
    return (name + "(" + arguments.join(',') + ")").toStdString();
}
inline QString B(bool value)
{
    return value ? "1" : "0";
}
inline QString N(int value)
{
    return QString::number(value);
}

class RecordingSession : public ISessionStateMachine {
public:
    RecordingSession(Calls& calls, int callId, int state) : m_calls(calls), m_callId(callId), m_state(state) {}
    int getState() const override { return m_state; }
    void setSessionOperation(int operation) override
    {
        m_calls.push_back(Call("setSessionOperation", {N(m_callId), N(operation)}));
    }
    void setPendingSessionOperation(std::shared_ptr<OperationDetails::BaseOperationDetails> operation) override
    {
        pending = std::move(operation);
        m_calls.push_back(Call("setPendingSessionOperation", {N(m_callId), N(pending->getOperationType())}));
    }
    void setSessionToWaitConsult(int operation) override
    {
        m_calls.push_back(Call("setSessionToWaitConsult", {N(m_callId), N(operation)}));
    }
    void StopPlayingGreetings() override { m_calls.push_back(Call("StopPlayingGreetings", {N(m_callId)})); }

    std::shared_ptr<OperationDetails::BaseOperationDetails> pending;

private:
    Calls& m_calls;
    int m_callId;
    int m_state;
};

class FakeSessions : public ISessionsManager {
public:
    int getActiveCallId() override { return activeCallId; }
    int getHeldCallId() override { return heldCallId; }
    int getRingingCallId() override { return ringingCallId; }
    int getOutgoingCallId() override { return outgoingCallId; }
    int getFreeCallAppearanceId() override { return freeLine; }
    int getConsultOperationForActiveCall() override { return 0; }
    bool hasRingingSession() override { return false; }
    bool isAllSessionsIdle() override { return sessions.empty(); }
    bool isActiveCallKXZ() override { return false; }
    bool isMoreThanOneHeldCall() override { return moreThanOneHeld; }
    QList<SessionDetails> getSessionDetailsList() override
    {
        QList<SessionDetails> list;
        for (const auto& session : sessions)
            list << session.first;
        return list;
    }
    ISessionStateMachine* getSessionStateMachine(int callId) override
    {
        for (auto& session : sessions)
            if (session.first.callId == callId)
                return session.second.get();
        return nullptr;
    }
    QList<ISessionStateMachine*> getSessionStateMachines() override
    {
        QList<ISessionStateMachine*> list;
        for (auto& session : sessions)
            list << session.second.get();
        return list;
    }

    int activeCallId = -1;
    int heldCallId = -1;
    int ringingCallId = -1;
    int outgoingCallId = -1;
    bool moreThanOneHeld = false;
    int freeLine = 1;
    std::vector<std::pair<SessionDetails, std::unique_ptr<RecordingSession>>> sessions;
};

class RecordingExtensionController : public IExtensionController {
public:
    explicit RecordingExtensionController(Calls& calls) : m_calls(calls) {}

    // Adds a session with its state machine.
    RecordingSession& AddSession(int callId, int state = 0, int requestId = -1)
    {
        SessionDetails details;
        details.callId = callId;
        details.requestId = requestId;
        fake.sessions.emplace_back(details, std::make_unique<RecordingSession>(m_calls, callId, state));
        return *fake.sessions.back().second;
    }

    ISessionsManager& sessions() override { return fake; }
    void AddListener(IControlListener* /*listener*/) override { m_calls.push_back(Call("AddListener")); }
    bool OnSilentFailoverExpired() override
    {
        m_bMaintenanceTest = false;
        m_calls.push_back(Call("OnSilentFailoverExpired"));
        return true;
    }
    void AnswerCall(int id) override { m_calls.push_back(Call("AnswerCall", {N(id)})); }
    void HoldCall(int id) override { m_calls.push_back(Call("HoldCall", {N(id)})); }
    void HoldConference(int id) override { m_calls.push_back(Call("HoldConference", {N(id)})); }
    void ResumeCall(int id) override { m_calls.push_back(Call("ResumeCall", {N(id)})); }
    void ResumeConference(int id) override { m_calls.push_back(Call("ResumeConference", {N(id)})); }
    void JoinCall(int id) override { m_calls.push_back(Call("JoinCall", {N(id)})); }
    void DropCall(int id) override { m_calls.push_back(Call("DropCall", {N(id)})); }
    void DropParty(int id) override { m_calls.push_back(Call("DropParty", {N(id)})); }
    void MakeCall(int lineId, const QString& number) override
    {
        m_calls.push_back(Call("MakeCall", {N(lineId), number}));
    }
    void TransferCall(int callId, int lineId, const QString& number, bool noHold) override
    {
        m_calls.push_back(Call("TransferCall", {N(callId), N(lineId), number, B(noHold)}));
    }
    void Conference(int callId, int lineId, const QString& number, bool noHold) override
    {
        m_calls.push_back(Call("Conference", {N(callId), N(lineId), number, B(noHold)}));
    }
    void CompleteTransfer(int first, int second) override
    {
        m_calls.push_back(Call("CompleteTransfer", {N(first), N(second)}));
    }
    void CompleteConference(int first, int second) override
    {
        m_calls.push_back(Call("CompleteConference", {N(first), N(second)}));
    }
    void SetMute(bool mute, bool remote) override { m_calls.push_back(Call("SetMute", {B(mute), B(remote)})); }
    void SetVolume(int volume) override { m_calls.push_back(Call("SetVolume", {N(volume)})); }
    void StopRinging() override { m_calls.push_back(Call("StopRinging")); }
    std::shared_ptr<OperationDetails::BaseOperationDetails> GetPendingOperation(int callId) override
    {
        auto* session = static_cast<RecordingSession*>(fake.getSessionStateMachine(callId));
        return session ? session->pending : nullptr;
    }
    void ClearPendingOperation(int callId, bool notify) override
    {
        if (auto* session = static_cast<RecordingSession*>(fake.getSessionStateMachine(callId)))
            session->pending.reset();
        m_calls.push_back(Call("ClearPendingOperation", {N(callId), B(notify)}));
    }
    SessionDetails getSessionDetails(int callId) override
    {
        for (const auto& session : fake.sessions)
            if (session.first.callId == callId)
                return session.first;
        return SessionDetails();
    }
    void SetInitialNumber(const QString& number) override { initialNumber = number; }
    QString getInitialNumber() override { return initialNumber; }
    QString getLastDialedNumber() override { return lastDialedNumber; }

    FakeSessions fake;
    QString initialNumber;
    QString lastDialedNumber;

private:
    Calls& m_calls;
};

class RecordingAgentController : public IAgentController {
public:
    void AddListener(IControlListener* /*listener*/) override {}
};

class RecordingContactController : public IContactController {
public:
    explicit RecordingContactController(Calls& calls) : m_calls(calls) {}
    void Init() override { m_calls.push_back(Call("ContactController::Init")); }

private:
    Calls& m_calls;
};

class NoFeatures : public Config::IFeatureConfiguration {
public:
    bool Initialize() override { return true; }
    int GetBoolValue(int32_t, bool&) override { return 1; }
    int GetIntValue(int32_t, int32_t&) override { return 1; }
    int GetStringValue(int32_t, Utils::CStringW&) override { return 1; }
    int GetRange(int32_t, int32_t&, int32_t&) override { return 1; }
    bool GetBooleanQuery() override { return false; }
    int32_t GetIntegerQuery() override { return 0; }
};

class RecordingScreenPops : public IScreenPopController {
public:
    void init() override {}
    bool isThirdPartyCompletionRequired(const SessionDetails& details) override
    {
        return waitForThirdParty && (details.pendingTransferCompletion || details.pendingConferenceCompletion);
    }
    bool waitForThirdParty = false;
};

class OneStep : public IOneStepConferenceStateMachine {
public:
    void setExtensionController(IExtensionController* /*controller*/) override {}
};

// Hands out the recording controllers and keeps a pointer to each.
class TestComponents : public IControlComponents {
public:
    std::unique_ptr<Config::IFeatureConfiguration> createFeatureConfigController() override
    {
        return std::make_unique<NoFeatures>();
    }
    std::unique_ptr<IExtensionController> createExtensionController() override
    {
        auto controller = std::make_unique<RecordingExtensionController>(calls);
        extension = controller.get();
        return controller;
    }
    std::unique_ptr<IAgentController> createAgentController() override
    {
        return std::make_unique<RecordingAgentController>();
    }
    std::unique_ptr<IContactController> createContactController() override
    {
        return std::make_unique<RecordingContactController>(calls);
    }
    std::unique_ptr<IScreenPopController> createScreenPopController() override
    {
        auto controller = std::make_unique<RecordingScreenPops>();
        screenPops = controller.get();
        return controller;
    }
    std::unique_ptr<IControlListener> createStationStateMachine() override
    {
        calls.push_back(Call("createStationStateMachine"));
        return std::make_unique<IControlListener>();
    }
    std::unique_ptr<IControlListener> createAgentStateMachine() override
    {
        calls.push_back(Call("createAgentStateMachine"));
        return std::make_unique<IControlListener>();
    }
    IOneStepConferenceStateMachine* oneStepConferenceStateMachine() override { return &oneStep; }

    Calls calls;
    RecordingExtensionController* extension = nullptr;
    RecordingScreenPops* screenPops = nullptr;
    OneStep oneStep;
};

} // namespace ControlTest
