#pragma once
// The control layer: the windows' way (through the application bridge) to
// the telephony and contact-centre logic. init creates the controllers and
// state machines, starts the core adaptor, brings the settings database up
// to date and opens it; the destructor stops the core on a thread of its
// own and waits for it. Everything runs on the GUI thread.
#include "agent/control/ControlComponents.h"
#include "agent/settings/korp/KorpServices.h"
#include "agent/ui/callviews/models/ControlLayerModels.h"
#include "core/data/AgentRecords.h"
#include "core/data/ConfigRecords.h"
#include "core/data/SettingsRecords.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class CClientPlatformAdaptor;
class QSqlDatabase;
class SecurityStorageModule;
class WEQAUserInterfaceController;
namespace WEQMedia {
class CWRTCAudioAdaptor;
}

class WEQAControlLayer {
public:
    WEQAControlLayer();
    ~WEQAControlLayer();
    WEQAControlLayer(const WEQAControlLayer&) = delete;
    WEQAControlLayer& operator=(const WEQAControlLayer&) = delete;

    // The parts init creates the controllers with; the program sets them
    // before init. Not owned.
    static void SetComponents(IControlComponents* components);

    // 0 success, 1 the settings database failed to initialise, 2 the core
    // did not start. Throws upgrade_error when the settings upgrade failed
    // (after the database was initialised).
    int init(WEQAUserInterfaceController* uiController);

    // Starts the core's shutdown on a thread of its own; null when there is
    // no core adaptor. Only the destructor calls it.
    std::unique_ptr<std::thread> stopClientPlatform();

    void setAgentState(int state);

    // The settings database (ControlLayerDatabase): openDB, then the
    // greeting and reason-code lists.
    void initializeDB();

    // Calls. makeCall answers false when it refused the call itself (an
    // error shown, the station not signed in, a maintenance test).
    bool makeCall(const QString& number, bool applyDialingRules);
    QString ApplyDialingRules(const QString& number);
    void answerCall(int callId);
    void holdCall(int callId);
    void holdConference(int conferenceId);
    void resumeCall(int callId);
    void resumeConference(int conferenceId);
    void resumeSession(int callId);
    void joinCall(int callId);
    void disconnectCall(int callId, int participantId);
    void dropAllCalls();
    void Transfer(int callId, int lineId, const QString& number, bool applyDialingRules, bool noHold);
    void Conference(int callId, int lineId, const QString& number, bool applyDialingRules, bool noHold);
    void PrepareTransfer(const OperationDetails::InitiatedFields& fields);
    void PrepareConference(const OperationDetails::InitiatedFields& fields);
    void CompletePendingTransferOperation(int callId);
    void CompletePendingConferenceOperation(int callId);
    void CompletePendingSessionOperation(int callId);
    void ClearPendingSessionOperation(int callId);
    void completeTransfer(int firstId, int secondId);
    void completeConference(int firstId, int secondId);
    void GeneratePendingSessionOperationStatusEvent(int callId, int status, int operationType, bool waitForThirdParty);
    void stopRinging();
    void stopPlayingGreetings();
    void setMute(bool mute, bool remote);
    void setPlaybackVolume(int volume);

    // Queries: the extension controller's sessions, or the defaults when
    // there is no extension controller.
    int getActiveCallId();
    int getHeldCallId();
    int getRingingCallId();
    int getOutgoingCallId();
    int getFreeCallAppearanceId();
    int getConsultOperationForActiveCall();
    bool hasRingingSession();
    bool isAllSessionsIdle();
    bool isActiveCallKXZ();
    bool moreThanOneHeldCall();
    QList<SessionDetails> getSessionDetailsList();
    QString getLastDialedNumber();
    QString getInitialNumber();
    // A copy of the conference's record; null for an unknown conference.
    std::unique_ptr<ConferenceSessionDetails> GetConferenceSessionDetails(int conferenceId);
    int getMaxCallId();

    // Audio (WEQAControlLayerAudio.cpp): routes the audio adaptor to the
    // stored output, ringer and microphone devices (each falling back to the
    // default device, whose name is stored unless the configuration was
    // cancelled), sets the volumes of the flagged ones and, with processing,
    // the voice processing. Nothing without an audio adaptor.
    void restoreAudioSettings(bool output, bool ringer, bool microphone, bool processing, bool configCancelled);

    // The core's parameter record of a setting: the core's name for the id
    // (empty, with an ERR line, when it has none) and the setting's current
    // value as text (WEQAControlLayerParameters.cpp).
    static CParameter getParameter(int32_t settingId);

    // Reason codes (WEQAControlLayerReasonCodes.cpp), on the table
    // "ReasonCodes"; load and save throw control_error.
    void loadReasonCodes();
    void loadReasonCodesIfChanged();
    void saveReasonCodes();
    void saveReasonCodesIfChanged();
    bool ReasonCodesHasCachedData();
    void cacheReasonCodesData();
    void restoreReasonCodesDataFromCache();
    void addReasonCode(const MappedRecord& record);
    void addReasonCode(int type);
    void updateReasonCode(int row, int column, const QVariant& value);
    void removeReasonCode(const QList<int>& rows, bool force);
    void clearReasonCodes(int type);
    void setDefaultReasonCode(int value, int type);
    void unlockPRVReasonCode();
    QList<MappedRecord> getReasonCodes(int type);
    QString getDefaultReasonCode(int type);
    QString getDefaultReasonCodeDescription(int type, const QString& value);
    MappedRecord createDefaultReasonCode(int type);
    bool hasReasonCodeDuplicates();
    int getReasonCodeDuplicateType();
    QList<int> getReasonCodeDuplicateTypes();
    ReasonCodesTableModel* getReasonCodesModel();
    void setReasonCodesModelMapping(const QMap<int, int>& mapping);
    // Written on the agent listener thread, read on the GUI thread.
    void setAuxReasonInfo(CReasonInfo info);
    QString getZQDefaultAuxReasonCode();

    // Greetings (WEQAControlLayerGreetings.cpp): the rules on the table
    // "Greetings" and the greeting files. Load and save throw control_error,
    // rows outside a list control_error "Invalid index".
    void loadGreetings();
    void loadGreetingsIfChanged();
    // False when unfinished rules (duration -1) were dropped.
    bool saveGreetings();
    bool saveGreetingsIfChanged();
    bool GreetingsHasCachedData();
    void cacheGreetingsData();
    void restoreGreetingsDataFromCache();
    void addGreeting(const MappedRecord& record);
    void addGreeting();
    void updateGreeting(int row, const MappedRecord& record);
    void updateGreeting(int row, int column, const QVariant& value);
    void removeGreeting(int row);
    void clearGreetingsModel();
    bool hasEmptyGreetingFields();
    QStringList getAutoPlayList();
    // The file to play for a call through the KXZ; empty when none. Called
    // on the agent listener thread.
    QString getGreetingFilePathByKXZ(const QString& kxz);
    GreetingsTableModel* getGreetingsModel();
    void setGreetingsModelMapping(const QMap<int, int>& mapping);
    QStringList getAvailableGreetingList();
    GreetingsListModel* getGreetingsListModel();
    int getRowGreetingsListByPath(const QString& path);
    void addGreetingPath(const QVariant& path);
    void updateGreetingPath(int row, const QVariant& path);
    void removeGreetingPath(int row);
    void setGreetingsListModelMapping(const QMap<int, int>& mapping);

    // Certificates (WEQAControlLayerCertificates.cpp), on the table
    // "CERTIFICATES"; load and save throw control_error.
    void loadCertificates();
    void saveCertificates();
    bool saveCertificatesIfChanged();
    void addCertificate(const MappedRecord& record);
    // Throws control_error "Invalid index" for a row outside the list.
    void removeCertificate(int row);
    void clearThirdPartyCertificates();
    CertificatesListModel* getCertificatesListModel();
    void setCertificatesListModelMapping(const QMap<int, int>& mapping);

    // Screen pops (WEQAControlLayerScreenPops.cpp): the cache copy of the
    // table "ScreenPops" (also without a screen-pop controller).
    bool ScreenPopsHasCachedData();
    void cacheScreenPopsData();
    // Holds a transfer (1, 3) or conference (2, 4, 5) completion when the
    // call's screen pop waits for an outside confirmation; reports the
    // outcome in the pending-operation status event (not for 0 and 6).
    bool InitiateOperationCompleteWaiting(int callId, int operationType,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> operationData);

    // The screen-pop list (WEQAControlLayerScreenPopList.cpp): the
    // controller's rules, edited by the configuration dialog. Each does
    // nothing (null, for the model) without a screen-pop controller.
    void restoreScreenPopsDataFromCache();
    void saveScreenPopsIfChanged();
    void addScreenPop(const MappedRecord& record);
    void addDefaultScreenPop();
    // Rows and columns outside the model are logged and left alone.
    void updateScreenPop(int row, int column, const QVariant& value);
    // From the highest row down; read-only rules stay.
    void removeScreenPopListItems(const QList<int>& rows);
    void clearScreenPopList();
    // Drops the unsaved edits: the stored list, modified clear.
    void cancelScreenPopChanges();
    void releaseScreenPopConverters();
    void processScreenPop(const SessionDetails& details);
    AbstractMappedTableModel* getScreenPopListModel();
    void setScreenPopListModelMapping(const QMap<int, int>& mapping);

    // Contacts (WEQAControlLayerContacts.cpp), forwarded to the contact
    // controller; the list id (mode) as the controller takes it. Without a
    // contact controller each does nothing and returns the empty value.
    void addContactListItem(MappedRecord& record, int listId);
    void removeContactListItem(const QList<int>& rows, int listId);
    void updateContactListItem(MappedRecord& record, int row, int listId);
    MappedRecord getContactListItem(int row, int listId);
    QList<MappedRecord> findContactListByCriteria(const QString& field, const QVariant& value, int listId);
    MappedRecord findContactListItemByPhone(const QString& phone, int listId);
    bool searchContact(const QString& name, int listId);
    void stopContactsFetch();
    bool removeRemotes();
    // Hands the hub the contact controller's model of the list id (0, 1 or
    // 2); null for any other id.
    void callSetContactListModel(int listId);
    void setContactListHeaderData(const QStringList& headers, int listId);
    void setContactListModelMapping(const QMap<int, int>& mapping, int listId);
    // The contact controller's contacts; null without one.
    QList<MappedRecord>* getContactListModel();
    void clearContactsPresence();
    // The contacts whose "work" number is the address.
    void onPresenceChanged(const QString& address, const QString& state, const QString& note);
    void loadContactList();
    void loadContactHistory();
    void initLDAP();
    bool updateDirectoryServerSettings();
    void cleanOldHistoryItemDB();

    // Pass-throughs (WEQAControlLayerPassThroughs.cpp). The details of the
    // call (ids -1 without an extension controller).
    SessionDetails getSessionDetails(int callId);
    // The work code recorded with the call, which keeps it for its history
    // entry; nothing without an extension controller.
    void addWorkCodeToSession(int callId, const QString& code);
    void clearInitialNumber();
    // Sends the core one settings request with the dial-plan parameters'
    // current values.
    void updateDialingRules();
    // The conference's details; null without an extension controller or
    // for an unknown conference.
    ConferenceSessionDetails* getConferenceSessionDetails(int conferenceId);
    // After a failed consult: held sessions held again; in H.323 the
    // sessions waiting for the consult active again.
    void updateSessionStateAfterConsultFailed();
    void ResetAgentLoginRequest();
    bool IsTCAgentLoginInProgress();
    // The device-services client's local values written back.
    static void RestoreKORPLocalSettings(const WEQConfigurationModule::LocalSettingsMap& values);
    // Lends the map to the settings module's next applying pass, which
    // records the values it replaces there; the map must outlive it.
    static void SaveKORPLocalSettings(WEQConfigurationModule::LocalSettingsMap& values);
    // The device-services server's settings file: the core parses it and
    // hands the record to onKORPConfigDataRead.
    void OnKORPConfigReceived(const QByteArray& data);
    // The control manager's augment file, the same way, read by
    // onPRVAugmentConfigDataRead.
    void OnPRVAugmentConfigReceived(const QByteArray& data);

    // Station sign-in and buttons (WEQAControlLayerStation.cpp). The sign-in
    // reads the user name (740), the station password from the credential
    // store and the digest (712); the passwords go to the controllers only.
    void extensionLogin(bool force);
    bool extensionLogout();
    bool cancelExtensionLogin();
    void raiseStationLoginAttempt(int attempt);
    // True without an extension controller.
    bool isTCDeviceAvailable();
    void pressButton(int button);

    // Agent sign-in, work states, features and service observing
    // (WEQAControlLayerAgent.cpp); the guarded ones only end a running
    // maintenance test. Each does nothing (false, -1) without an agent
    // controller.
    void agentLogin();
    void agentLogout(const QString& reasonCode);
    bool cancelAgentLogin();
    bool checkEnableAgentRegister();
    void checkTCDevice();
    void SetTCAgentLoginInProgress(bool inProgress);
    int GetTCCallId();
    bool setAgentReady();
    bool setAgentAux(const QString& reasonCode, bool flag);
    bool setAgentAfterCallWork();
    bool invokeFeature(int feature);
    void invokeCancelFeatureInvocation(int feature);
    bool invokeNoHoldConferenceFeature(const QString& number);
    // Nothing for index -1.
    void invokeWorkCodeFeature(const QString& workCode, int featureIndex);
    int getWorkCodeFeatureIndex();
    void updateFeatureList();
    void refreshStatsButtons(const QList<CAgentQStatsButtonInfo>& buttons);
    bool startServiceObserving(const QString& agentNumber, const QString& mode);
    bool endServiceObserving();
    bool endCoaching();

    // The device-services configuration the core parsed
    // (WEQAControlLayerServerConfig.cpp): applied to the settings, then the
    // windows refresh; a file that did not parse or has no parameters
    // changes nothing (an ERR or a DBG line).
    void onKORPConfigDataRead(CConfigData& data, bool parsed);
    // The control manager's augment file the core parsed: the core's record
    // carries no augment settings in this build, so a parsed file is
    // reported as holding none (WRN), one that did not parse at ERR.
    void onPRVAugmentConfigDataRead(CConfigData& data, bool parsed);

    // The credential store the sign-ins read the passwords from. Not owned.
    // Test seam: the process-wide one (SecurityStorageModule::instance())
    // unless set; agent_application_tests, agent_control_extension_tests,
    // agent_korp_core_tests and the test kit's application layers
    // (testing/AppLayers.h) give their own.
    static void SetCredentialStore(SecurityStorageModule* store);
    static SecurityStorageModule* CredentialStore();
    // Who starts a parked no-hold conference; null: none. Not owned.
    static void SetNoHoldConferenceCompletion(INoHoldConferenceCompletion* completion);
    static INoHoldConferenceCompletion* NoHoldConferenceCompletion();

    // Written by the bridge and the station states.
    int m_stationState = 0;
    // Also read by the agent sign-in worker and the agent listener thread.
    std::atomic<int> m_agentState{0};
    int m_previousAgentState = 0;
    int m_requestedAgentState = -1;

private:
    // In H.323 a held session is resumed before its initiated transfer or
    // conference goes on (the resume completes it); true when it was.
    bool ResumeHeldSessionFirst(int callId);
    // While the maintenance test runs: ends it (true) and the operation
    // does nothing else.
    bool MaintenanceTestBlocks();
    bool NoFreeLine(int lineId);
    // A copy of the greeting rules, taken under m_greetingsMutex.
    QList<MappedRecord> greetingRules();
    void checkDefaultReasonCode(QSqlDatabase& db, int type);
    void createDbDefaultReasonCode(QSqlDatabase& db, int type);
    void updateDbReasonCodeAttr(QSqlDatabase& db, int type, const QString& value, int flags);
    void ShowError(const char* text, bool singleShowing);
    void PrepareOperation(int operation, const OperationDetails::InitiatedFields& fields);
    void TransferOrConference(int operation, int callId, int lineId, QString number, bool applyDialingRules,
                              bool noHold);

    WEQAUserInterfaceController* m_pUIController = nullptr;
    std::unique_ptr<IExtensionController> m_pExtensionController;
    std::unique_ptr<IAgentController> m_pAgentController;
    std::unique_ptr<IContactController> m_pContactController;
    std::unique_ptr<IControlListener> m_pAgentStateMachine;
    std::unique_ptr<IControlListener> m_pStationStateMachine;
    CClientPlatformAdaptor* m_pClientPlatformAdaptor = nullptr;
    std::unique_ptr<IScreenPopController> m_pScreenPopController;
    // Taken by every use of the screen-pop controller's rules: the dialog's
    // edits on the GUI thread and the completion check on "tCWEQAgent".
    std::mutex m_screenPopsMutex;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> m_audioAdaptor;
    std::mutex m_greetingsMutex;
    std::unique_ptr<GreetingsTableModel> m_pGreetingsModel;
    std::unique_ptr<GreetingsListModel> m_pGreetingFilesModel;
    std::unique_ptr<ReasonCodesTableModel> m_pReasonCodesModel;
    std::unique_ptr<Config::IFeatureConfiguration> m_pFeatureConfigController;
    std::unique_ptr<CertificatesListModel> m_pCertificatesModel;
    std::mutex m_reasonInfoMutex;
    CReasonInfo m_reasonInfo;
};
