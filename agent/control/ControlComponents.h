#pragma once
// What the control layer drives: the station (extension) controller with
// its sessions, the agent and contact controllers, the screen-pop
// controller, the feature configuration and the state machines. The control
// layer creates them through IControlComponents, which the program
// registers at start-up (WEQAControlLayer::SetComponents).
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "agent/control/OperationDetails.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "core/data/AgentRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

namespace Config {
class IFeatureConfiguration;
}

// A state machine that listens to a controller.
class IControlListener {
public:
    virtual ~IControlListener() = default;
};

class ISessionStateMachine {
public:
    virtual ~ISessionStateMachine() = default;
    // 0 for a session that may wait for a consult, 3 held.
    virtual int getState() const = 0;
    virtual void setSessionOperation(int operation) = 0;
    virtual void setPendingSessionOperation(std::shared_ptr<OperationDetails::BaseOperationDetails> operation) = 0;
    virtual void setSessionToWaitConsult(int operation) = 0;
    virtual void StopPlayingGreetings() = 0;
    // After a failed consult: a session waiting for it (call state 13) is
    // held again (6).
    virtual void setSessionToHoldAfterConsultFailed() = 0;
    // Sets the call state after a consult step.
    virtual void updateSessionAfterConsult(int callState) = 0;
};

// The sessions of the station; each query -1 (or false) when none.
class ISessionsManager {
public:
    virtual ~ISessionsManager() = default;
    virtual int getActiveCallId() = 0;
    virtual int getHeldCallId() = 0;
    virtual int getRingingCallId() = 0;
    virtual int getOutgoingCallId() = 0;
    virtual int getFreeCallAppearanceId() = 0;
    virtual int getConsultOperationForActiveCall() = 0;
    virtual bool hasRingingSession() = 0;
    virtual bool isAllSessionsIdle() = 0;
    virtual bool isActiveCallKXZ() = 0;
    virtual bool isMoreThanOneHeldCall() = 0;
    virtual QList<SessionDetails> getSessionDetailsList() = 0;
    // Null for an unknown call.
    virtual ISessionStateMachine* getSessionStateMachine(int callId) = 0;
    // Every session's state machine, in the manager's order.
    virtual QList<ISessionStateMachine*> getSessionStateMachines() = 0;
    // The conference session's details; null for an unknown conference.
    virtual ConferenceSessionDetails* getConferenceSessionDetails(int conferenceId) = 0;
};

class IExtensionController : public CClientPlatformObserverAdaptor {
public:
    // Set while the maintenance test runs; also read by the agent sign-in
    // worker's thread.
    std::atomic<bool> m_bMaintenanceTest{false};

    virtual ISessionsManager& sessions() = 0;
    virtual void AddListener(IControlListener* listener) = 0;
    // Ends the maintenance test and starts the connection recovery.
    virtual bool OnSilentFailoverExpired() = 0;

    virtual void AnswerCall(int callId) = 0;
    virtual void HoldCall(int callId) = 0;
    virtual void HoldConference(int conferenceId) = 0;
    virtual void ResumeCall(int callId) = 0;
    virtual void ResumeConference(int conferenceId) = 0;
    virtual void JoinCall(int callId) = 0;
    virtual void DropCall(int callId) = 0;
    virtual void DropParty(int participantId) = 0;
    virtual void MakeCall(int lineId, const QString& number) = 0;
    virtual void TransferCall(int callId, int lineId, const QString& number, bool noHold) = 0;
    virtual void Conference(int callId, int lineId, const QString& number, bool noHold) = 0;
    virtual void CompleteTransfer(int firstId, int secondId) = 0;
    virtual void CompleteConference(int firstId, int secondId) = 0;
    virtual void SetMute(bool mute, bool remote) = 0;
    virtual void SetVolume(int volume) = 0;
    // Stops the ring tone on the audio adaptor (H.323).
    virtual void StopRinging() = 0;
    virtual std::shared_ptr<OperationDetails::BaseOperationDetails> GetPendingOperation(int callId) = 0;
    // The session forgets its pending operation; with notify the status
    // event "CLEANUP" is sent.
    virtual void ClearPendingOperation(int callId, bool notify) = 0;
    virtual SessionDetails getSessionDetails(int callId) = 0;
    // A copy of the conference's record, taken under the controller's
    // lock; null for an unknown conference.
    virtual std::unique_ptr<ConferenceSessionDetails> GetConferenceSessionDetails(int /*conferenceId*/)
    {
        return nullptr;
    }
    // Records a work code the server accepted with the call; nothing for an
    // unknown call.
    virtual void AddWorkCodeToSession(int callId, const QString& code) = 0;
    virtual void SetInitialNumber(const QString& number) = 0;
    virtual QString getInitialNumber() = 0;
    virtual QString getLastDialedNumber() = 0;

    // Station sign-in and buttons. The password reaches the core only.
    virtual void Login(const QString& userName, const QString& password, const QString& digest, bool force) = 0;
    virtual bool Logoff() = 0;
    virtual bool CancelLogin() = 0;
    virtual void PressButton(int button) = 0;
    // Whether the telecommuter device answered its check.
    virtual bool IsTCDeviceAvailable() = 0;
};

class IAgentController : public CClientPlatformObserverAdaptor {
public:
    virtual void AddListener(IControlListener* listener) = 0;
    // Forgets the pending agent sign-in request.
    virtual void ResetAgentLoginRequest() = 0;
    // Whether an agent sign-in over a telecommuter device is under way.
    virtual bool IsTCAgentLoginInProgress() = 0;

    // Agent sign-in and work states. The password reaches the core only.
    virtual void Login(const QString& agentId, const QString& password) = 0;
    virtual void Logout(const QString& reasonCode) = 0;
    virtual bool CancelLogin() = 0;
    virtual bool CheckEnableAgentRegister() = 0;
    // Starts the check of the telecommuter device.
    virtual void CheckTCDevice() = 0;
    virtual void SetTCAgentLoginInProgress(bool inProgress) = 0;
    // The telecommuter call, -1 when none.
    virtual int GetTCCallId() = 0;
    virtual bool Ready() = 0;
    virtual bool Aux(const QString& reasonCode, bool flag) = 0;
    virtual bool AfterCallWork() = 0;

    // Features and service observing.
    virtual bool FeatureInvocation(int feature) = 0;
    virtual void CancelFeatureInvocation(int feature) = 0;
    virtual bool NoHoldConferenceFeatureInvocation(const QString& number) = 0;
    virtual void WorkCodeFeatureInvocation(const QString& workCode, int featureIndex) = 0;
    virtual int GetWorkCodeFeatureIndex() = 0;
    virtual void SendGetFeatureListRequest() = 0;
    virtual void RefreshStatsButtons(const QList<CAgentQStatsButtonInfo>& buttons) = 0;
    virtual bool StartServiceObserving(const QString& agentNumber, const QString& mode) = 0;
    virtual bool EndServiceObserving() = 0;
    virtual bool EndCoaching() = 0;
};

// The contacts and the call history. mode: 1 the history, any other the
// contact list; GetModel also tells 0 (the contacts without the
// directory's results) from 2 (with them).
class IContactController : public CClientPlatformObserverAdaptor {
public:
    virtual void Init() = 0;
    virtual void InitLDAP() = 0;
    virtual void LoadContactList() = 0;
    virtual void LoadContactHistory() = 0;
    // Setting 696 as Init read it: the call history is neither loaded nor
    // recorded.
    virtual bool IsLockedDownUI() const = 0;
    virtual void AddContactListItem(MappedRecord& item, int mode) = 0;
    virtual void RemoveContactListItem(const QList<int>& rows, int mode) = 0;
    virtual void UpdateContactListItem(MappedRecord& item, int row, int mode) = 0;
    // An empty record for a row outside the list.
    virtual MappedRecord GetContactListItem(int row, int mode) = 0;
    virtual QList<MappedRecord> FindContactListByCriteria(const QString& key, const QVariant& value, int mode) = 0;
    virtual MappedRecord FindContactListItemByPhone(const QString& phone, int mode) = 0;
    virtual bool SearchRemoteContactsByName(const QString& name, int mode) = 0;
    // Cancels the running directory search.
    virtual void StopContactsFetch() = 0;
    // Drops the directory's results and refreshes the contact model.
    virtual bool ClearRemoteContacts() = 0;
    virtual QAbstractItemModel* GetModel(int mode) = 0;
    virtual void SetHeaderData(const QStringList& headers, int mode) = 0;
    virtual void SetModelDataMapping(const QMap<int, int>& mapping, int mode) = 0;
    // The local contacts (the contact model's rows).
    virtual QList<MappedRecord>& GetContactList() = 0;
    // Sets every contact's "presence" and "presenceNote" from the status.
    virtual void ClearContactsPresence(const QString& status, const QString& note) = 0;
    virtual void UpdateContactPresence(MappedRecord& item, const QString& status, const QString& note) = 0;
    // Applies the directory server's settings to the directory search.
    virtual bool UpdateDirectoryServerSettings() = 0;
    // Deletes the history rows past the newest ones kept.
    virtual void CleanOldHistoryItemDB() = 0;
};

class IScreenPopController {
public:
    virtual ~IScreenPopController() = default;
    virtual void init() = 0;
    // Whether the call's screen pop waits for an outside completion.
    virtual bool isThirdPartyCompletionRequired(const SessionDetails& details) = 0;
    // The rules (fields "id", "name", "url", "params", "trigger",
    // "triggerOnlyForKXZ", "kxz", "readOnly", "type", "urlHolder",
    // "applicationPathHolder", "thirdpartyComplete"), the model the dialog
    // shows. The control layer edits it.
    virtual AbstractMappedTableModel* getModel() = 0;
    // Replaces the model's rows by the table "ScreenPops" (modified clear).
    virtual void loadScreenPopList() = 0;
    virtual void saveScreenPopList() = 0;
    virtual void saveScreenPopListIfChanged() = 0;
    // Drops unsaved edits and loads the table again.
    virtual void reloadScreenPopList() = 0;
    // Appends a new rule with the defaults ("New Rule").
    virtual void addDefaultScreenPopListItem() = 0;
    // Appends the record as a new, unsaved rule.
    virtual void addScreenPopListItem(const MappedRecord& record) = 0;
    // Removes the rows, read-only rules excepted.
    virtual void removeScreenPopListItem(const QList<int>& rows) = 0;
    // Sets the field a view column shows of one rule.
    virtual void updateScreenPopListItem(int row, int column, const QVariant& value) = 0;
    virtual void setScreenPopListModelMapping(const QMap<int, int>& mapping) = 0;
    // The lock that every use of the rules takes (the control layer's);
    // processSession reads the rules under it and starts the screen pops
    // after it is released.
    virtual void setRulesLock(std::mutex& lock) = 0;
    // Starts the screen pop that matches the call.
    virtual void processSession(const SessionDetails& details) = 0;
    // Drops every pending screen pop (its parameter converter).
    virtual void clearParameterConverters() = 0;
};

// The process-wide one-step conference state machine.
class IOneStepConferenceStateMachine : public IControlListener {
public:
    virtual void setExtensionController(IExtensionController* controller) = 0;
};

class IControlComponents {
public:
    virtual ~IControlComponents() = default;
    virtual std::unique_ptr<Config::IFeatureConfiguration> createFeatureConfigController() = 0;
    virtual std::unique_ptr<IExtensionController> createExtensionController() = 0;
    virtual std::unique_ptr<IAgentController> createAgentController() = 0;
    virtual std::unique_ptr<IContactController> createContactController() = 0;
    virtual std::unique_ptr<IScreenPopController> createScreenPopController() = 0;
    virtual std::unique_ptr<IControlListener> createStationStateMachine() = 0;
    virtual std::unique_ptr<IControlListener> createAgentStateMachine() = 0;
    virtual IOneStepConferenceStateMachine* oneStepConferenceStateMachine() = 0;
};
