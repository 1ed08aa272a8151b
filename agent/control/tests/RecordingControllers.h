#pragma once
// The control layer's controllers as the tests see them: each records its
// calls as "Name(arguments)"; the sessions answer what the test set.
#include "agent/control/ControlComponents.h"
#include "agent/control/ScreenPopController.h"
#include "manager/config/FeatureConfiguration.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ControlTest {

// A list of records without a view of its own: the controllers' models.
class RecordModel : public AbstractMappedTableModel {
public:
    QVariant data(const QModelIndex& /*index*/, int /*role*/) const override { return {}; }
};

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
    void setSessionToHoldAfterConsultFailed() override
    {
        m_calls.push_back(Call("setSessionToHoldAfterConsultFailed", {N(m_callId)}));
    }
    void updateSessionAfterConsult(int callState) override
    {
        m_calls.push_back(Call("updateSessionAfterConsult", {N(m_callId), N(callState)}));
    }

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
    bool hasRingingSession() override { return ringing; }
    bool isAllSessionsIdle() override { return sessions.empty(); }
    bool isActiveCallKXZ() override { return activeCallKXZ; }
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
    ConferenceSessionDetails* getConferenceSessionDetails(int conferenceId) override
    {
        for (auto& conference : conferences)
            if (conference.conferenceId == conferenceId)
                return &conference;
        return nullptr;
    }

    int activeCallId = -1;
    int heldCallId = -1;
    int ringingCallId = -1;
    int outgoingCallId = -1;
    bool moreThanOneHeld = false;
    int freeLine = 1;
    bool activeCallKXZ = false;
    bool ringing = false;
    std::vector<std::pair<SessionDetails, std::unique_ptr<RecordingSession>>> sessions;
    std::vector<ConferenceSessionDetails> conferences;
};

class RecordingExtensionController : public IExtensionController {
public:
    explicit RecordingExtensionController(Calls& calls) : m_calls(calls) {}

    // Adds a session with its state machine.
    RecordingSession& AddSession(int callId, int state = 0, int requestId = -1, int callState = 0)
    {
        SessionDetails details;
        details.callId = callId;
        details.requestId = requestId;
        details.callState = callState;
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
    std::unique_ptr<ConferenceSessionDetails> GetConferenceSessionDetails(int conferenceId) override
    {
        ConferenceSessionDetails* conference = fake.getConferenceSessionDetails(conferenceId);
        return conference ? std::make_unique<ConferenceSessionDetails>(*conference) : nullptr;
    }
    void AddWorkCodeToSession(int callId, const QString& code) override
    {
        m_calls.push_back(Call("AddWorkCodeToSession", {N(callId), code}));
    }
    void SetInitialNumber(const QString& number) override { initialNumber = number; }
    QString getInitialNumber() override { return initialNumber; }
    QString getLastDialedNumber() override { return lastDialedNumber; }
    void Login(const QString& userName, const QString& password, const QString& digest, bool force) override
    {
        m_calls.push_back(Call("ExtensionLogin", {userName, password, digest, B(force)}));
    }
    bool Logoff() override
    {
        m_calls.push_back(Call("Logoff"));
        return true;
    }
    bool CancelLogin() override
    {
        m_calls.push_back(Call("CancelExtensionLogin"));
        return true;
    }
    void PressButton(int button) override { m_calls.push_back(Call("PressButton", {N(button)})); }
    bool IsTCDeviceAvailable() override { return tcDeviceAvailable; }

    FakeSessions fake;
    QString initialNumber;
    QString lastDialedNumber;
    bool tcDeviceAvailable = false;

private:
    Calls& m_calls;
};

class RecordingAgentController : public IAgentController {
public:
    explicit RecordingAgentController(Calls& calls) : m_calls(calls) {}
    void AddListener(IControlListener* /*listener*/) override {}
    void ResetAgentLoginRequest() override { m_calls.push_back(Call("ResetAgentLoginRequest")); }
    bool IsTCAgentLoginInProgress() override { return tcLoginInProgress; }

    void Login(const QString& agentId, const QString& password) override
    {
        m_calls.push_back(Call("AgentLogin", {agentId, password}));
    }
    void Logout(const QString& reasonCode) override { m_calls.push_back(Call("AgentLogout", {reasonCode})); }
    bool CancelLogin() override { return Record("CancelAgentLogin"); }
    bool CheckEnableAgentRegister() override { return Record("CheckEnableAgentRegister"); }
    void CheckTCDevice() override { m_calls.push_back(Call("CheckTCDevice")); }
    void SetTCAgentLoginInProgress(bool inProgress) override
    {
        m_calls.push_back(Call("SetTCAgentLoginInProgress", {B(inProgress)}));
    }
    int GetTCCallId() override { return 7; }
    bool Ready() override { return Record("Ready"); }
    bool Aux(const QString& reasonCode, bool flag) override { return Record("Aux", {reasonCode, B(flag)}); }
    bool AfterCallWork() override { return Record("AfterCallWork"); }
    bool FeatureInvocation(int feature) override { return Record("FeatureInvocation", {N(feature)}); }
    void CancelFeatureInvocation(int feature) override
    {
        m_calls.push_back(Call("CancelFeatureInvocation", {N(feature)}));
    }
    bool NoHoldConferenceFeatureInvocation(const QString& number) override
    {
        return Record("NoHoldConferenceFeatureInvocation", {number});
    }
    void WorkCodeFeatureInvocation(const QString& workCode, int featureIndex) override
    {
        m_calls.push_back(Call("WorkCodeFeatureInvocation", {workCode, N(featureIndex)}));
    }
    int GetWorkCodeFeatureIndex() override { return 4; }
    void SendGetFeatureListRequest() override { m_calls.push_back(Call("SendGetFeatureListRequest")); }
    void RefreshStatsButtons(const QList<CAgentQStatsButtonInfo>& buttons) override
    {
        m_calls.push_back(Call("RefreshStatsButtons", {N(buttons.size())}));
    }
    bool StartServiceObserving(const QString& agentNumber, const QString& mode) override
    {
        return Record("StartServiceObserving", {agentNumber, mode});
    }
    bool EndServiceObserving() override { return Record("EndServiceObserving"); }
    bool EndCoaching() override { return Record("EndCoaching"); }

    // What the operations with a result answer.
    bool result = true;
    bool tcLoginInProgress = false;

private:
    bool Record(const QString& name, const QStringList& arguments = {})
    {
        m_calls.push_back(Call(name, arguments));
        return result;
    }
    Calls& m_calls;
};

// Records its calls; holds a contact list and one model per list id.
class RecordingContactController : public IContactController {
public:
    explicit RecordingContactController(Calls& calls) : m_calls(calls) {}
    void Init() override { m_calls.push_back(Call("ContactController::Init")); }
    void InitLDAP() override { m_calls.push_back(Call("InitLDAP")); }
    void LoadContactList() override { m_calls.push_back(Call("LoadContactList")); }
    void LoadContactHistory() override { m_calls.push_back(Call("LoadContactHistory")); }
    bool IsLockedDownUI() const override { return lockedDownUI; }
    void AddContactListItem(MappedRecord& item, int mode) override
    {
        m_calls.push_back(Call("AddContactListItem", {item.value("work").toString(), N(mode)}));
        item.insert("oid", "1");
    }
    void RemoveContactListItem(const QList<int>& rows, int mode) override
    {
        QStringList texts;
        for (int row : rows)
            texts << N(row);
        m_calls.push_back(Call("RemoveContactListItem", {texts.join(' '), N(mode)}));
    }
    void UpdateContactListItem(MappedRecord& item, int row, int mode) override
    {
        m_calls.push_back(Call("UpdateContactListItem", {item.value("work").toString(), N(row), N(mode)}));
        lastUpdated = item;
    }
    MappedRecord GetContactListItem(int row, int mode) override
    {
        m_calls.push_back(Call("GetContactListItem", {N(row), N(mode)}));
        return row >= 0 && row < contacts.size() ? contacts.at(row) : MappedRecord();
    }
    QList<MappedRecord> FindContactListByCriteria(const QString& key, const QVariant& value, int mode) override
    {
        m_calls.push_back(Call("FindContactListByCriteria", {key, value.toString(), N(mode)}));
        return contacts;
    }
    MappedRecord FindContactListItemByPhone(const QString& phone, int mode) override
    {
        m_calls.push_back(Call("FindContactListItemByPhone", {phone, N(mode)}));
        return contacts.value(0);
    }
    bool SearchRemoteContactsByName(const QString& name, int mode) override
    {
        m_calls.push_back(Call("SearchRemoteContactsByName", {name, N(mode)}));
        return true;
    }
    void StopContactsFetch() override { m_calls.push_back(Call("StopContactsFetch")); }
    bool ClearRemoteContacts() override
    {
        m_calls.push_back(Call("ClearRemoteContacts"));
        return true;
    }
    QAbstractItemModel* GetModel(int mode) override
    {
        m_calls.push_back(Call("GetModel", {N(mode)}));
        return &models[mode < 0 || mode > 2 ? 0 : mode];
    }
    void SetHeaderData(const QStringList& headers, int mode) override
    {
        m_calls.push_back(Call("SetHeaderData", {headers.join(' '), N(mode)}));
    }
    // Like the real controller, the model takes the view's columns.
    void SetModelDataMapping(const QMap<int, int>& mapping, int mode) override
    {
        m_calls.push_back(Call("SetModelDataMapping", {N(mapping.size()), N(mode)}));
        if (mode >= 0 && mode <= 2)
            models[mode].setModelMapping(mapping);
    }
    QList<MappedRecord>& GetContactList() override { return contacts; }
    void ClearContactsPresence(const QString& status, const QString& note) override
    {
        m_calls.push_back(Call("ClearContactsPresence", {status, note}));
    }
    void UpdateContactPresence(MappedRecord& item, const QString& status, const QString& note) override
    {
        item.insert("presence", status);
        item.insert("presenceNote", note);
    }
    bool UpdateDirectoryServerSettings() override
    {
        m_calls.push_back(Call("UpdateDirectoryServerSettings"));
        return true;
    }
    void CleanOldHistoryItemDB() override { m_calls.push_back(Call("CleanOldHistoryItemDB")); }

    QList<MappedRecord> contacts;
    RecordModel models[3];
    // The record of the last UpdateContactListItem.
    MappedRecord lastUpdated;
    bool lockedDownUI = false;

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

// The rules in a real list model; the table is the list "stored".
// The real rule list over a table of the test's own ("stored") instead of
// agent.db; the calls and the completion check are recorded.
class RecordingScreenPops : public ScreenPopController {
public:
    void init() override { loadScreenPopList(); }
    // Any rule with "thirdpartyComplete" (or waitForThirdParty) holds a
    // pending completion.
    bool isThirdPartyCompletionRequired(const SessionDetails& details) override
    {
        bool required = waitForThirdParty;
        for (const MappedRecord& rule : model.records())
            required = required || rule.value("thirdpartyComplete").toBool();
        return required && (details.pendingTransferCompletion || details.pendingConferenceCompletion);
    }
    void loadScreenPopList() override { model.setRecords(stored); }
    void saveScreenPopList() override
    {
        stored = model.records();
        model.setRecords(stored);
        ++saves;
    }
    void processSession(const SessionDetails& details) override
    {
        processed.push_back(details.callId);
        processedDetails.push_back(details);
    }
    void clearParameterConverters() override { ++converterClears; }

    bool waitForThirdParty = false;
    AbstractMappedTableModel& model = *getModel();
    QList<MappedRecord> stored;
    int saves = 0;
    int converterClears = 0;
    std::vector<int> processed;
    std::vector<SessionDetails> processedDetails;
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
        auto controller = std::make_unique<RecordingAgentController>(calls);
        agent = controller.get();
        return controller;
    }
    std::unique_ptr<IContactController> createContactController() override
    {
        auto controller = std::make_unique<RecordingContactController>(calls);
        contacts = controller.get();
        return controller;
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
    RecordingAgentController* agent = nullptr;
    RecordingContactController* contacts = nullptr;
    RecordingScreenPops* screenPops = nullptr;
    OneStep oneStep;
};

} // namespace ControlTest
