#pragma once
// The application bridge: the UI managers' and windows' way to the control
// layer. Initialize wires it to the control layer and the UI signal hub and
// applies the headset-integration rules; Shutdown closes the application:
// the control layer is deleted and the event loop asked to end with 0, on
// the GUI thread, once. Everything runs on the GUI thread but the two
// sign-in workers (AgentLoginWorker.h), which report back queued.
#include "agent/bridge/TelephonyAction.h"
#include "agent/bridge/application/AdaptorManagers.h"
#include "agent/bridge/application/AppManagerFactory.h"
#include "agent/bridge/application/ConfigServerClients.h"
#include "agent/bridge/application/GreetingPlayback.h"
#include "agent/bridge/application/SchemeCommand.h"
#include "agent/bridge/application/SchemeCommandSupport.h"
#include "agent/control/AgentControllerBridge.h"
#include "agent/control/ExtensionServices.h"
#include "agent/control/FeatureModel.h"
#include "agent/control/StateMachineBridge.h"
#include "agent/control/OperationDetails.h"
#include "agent/control/SessionServices.h"
#include "agent/settings/korp/KorpServices.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "core/data/AgentRecords.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace WEQConfigurationModule {
class IKorpBridge;
}
class IMonitorAudio;
namespace platform::audio {
class IEndpointMonitor;
}
class ControlLayerAccess;
class CertificatesListModel;
class GreetingsListModel;
class GreetingsTableModel;
class ReasonCodesTableModel;
class WEQAControlLayer;
class WEQAUserInterfaceController;
class QWidget;

class CWEQAdaptor : public IConfigSrvAdaptorObserver,
                    public IStateMachineBridge,
                    public IExtensionServices,
                    public IAgentControllerBridge {
    Q_OBJECT
public:
    // The one bridge, created on first call (on the GUI thread).
    static CWEQAdaptor* Instance();
    static void Destroy();

    // False, with nothing changed, when either pointer is null. The bridge
    // takes ownership of the control layer: it deletes it when the
    // application closes (or with the bridge, if it never closed).
    bool Initialize(WEQAControlLayer* controlLayer, WEQAUserInterfaceController* uiController);
    // True when the control layer is set; otherwise a WRN line and false.
    bool IsControlInitialized();

    // Migrates the password-storage choice of an older installation from
    // "config.xml" of the data folder into setting 786 while that is 0.
    void ParseOldConfigParameters();

    // Starts closing the application; a second call repeats the notices but
    // closes nothing again.
    void Shutdown(bool synchronous);
    // Synchronous: the control layer is deleted before the return;
    // otherwise that is queued to the GUI thread's event loop.
    void doCloseApp(bool synchronous);
    // Deletes the control layer (its destructor stops the core) and asks
    // the application to exit with 0.
    void doCloseControlLayer();

    void SetConnectionRecovery() { m_connectionRecovery = true; }
    void SetCertificateError(int code) override { m_pendingCertificateError = code; }
    void SetLogoutInProgress(bool inProgress) { m_logoutInProgress = inProgress; }

    void OpenConfirmQuitDialog(int reason);
    void ShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                          const char* closeFunction, QWidget* parent, bool modality, bool singleShowing);
    void ShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                             const char* closeFunction, bool screenCentred, QWidget* parent, bool modality);
    void ShowSOErrorMessage(const QString& errorMessage);

    int closeState() const { return m_closeState; }
    // The quit's teardown marks its start (AdaptorConstants::kQuitRequested).
    void setCloseState(int state) { m_closeState = state; }

    // The managers calls and sign-ins are handed to (not owned): Initialize
    // takes them from the managers' factory; this replaces them all.
    void SetManagers(const AdaptorManagers& managers) { m_managers = managers; }
    // Where Initialize gets the headset and presence managers it owns, the
    // application-platform features and the no-hold conference and
    // service-observing managers from (not owned; null: none).
    static void SetAppManagerFactory(IAppManagerFactory* factory);

    // Presence and the calls' application-platform features
    // (CWEQAdaptorPresence.cpp); without the managers each does nothing.
    void UpdatePresenceFromStationState(int state, int needUpdate);
    void AddTramelFeatureForSession(int sessionId, const CQeltoTramelFeature& feature);
    QList<CQeltoTramelFeature> GetTramelActionsForSession(int sessionId);
    QStringList GetTramelLabelsForSession(int sessionId);
    void HandleTramelButtonClicked(int sessionId, const QString& featureId);
    // The call ended or a new call took the session's id.
    void DropTramelFeaturesForSession(int sessionId);
    // The contact's presence while presence is connected, else a default.
    PresenceInfo GetContactPresence(const QString& userName);
    // The user's own presence, as the presence server last reported it,
    // under the same condition (state -1 otherwise).
    PresenceInfo getSelfPresenceInfo();

    // Call operations (CWEQAdaptorTelephony.cpp): the action codes of
    // TelephonyAction on the control layer; false without it, for action 4
    // and when no free line is left for a consultative transfer or
    // conference (an error message then).
    bool PerformTelephonyAction(int callId, int secondId, TelephonyAction action, const QString& number, bool flag);
    // Another application confirms or cancels the call's pending
    // operation; a request id other than the pending one is ignored.
    void onThirdPartyCancelRequest(int callId, int requestId);
    void onThirdPartyConfirmConference(int callId, int requestId);
    void onThirdPartyConfirmTransfer(int callId, int requestId);
    void CompletePendingOperationAfterUnhold(int callId);
    void CompletePendingOperationFromSC(int callId);
    QString ApplyDialingRules(const QString& number);
    // Holds a transfer or conference completion while the call's screen pop
    // waits for an outside confirmation; false without the control layer.
    bool InitiateOperationCompleteWaiting(int callId, int operationType,
                                          std::shared_ptr<OperationDetails::BaseOperationDetails> operationData);
    QString lastDialedNumber() const { return m_lastDialedNumber; }

    // DTMF (CWEQAdaptorDtmf.cpp): each symbol of 0-9, * and # into the
    // active call, by the station's button (H.323, "Desk Phone", DTMF type
    // 0) or the media engine (types 1 in-band, 2 out-of-band), and a local
    // 100 ms tone. An ERR line and nothing sent without an active call.
    void SendDTMFString(const QString& symbols) override;
    void SendDTMF(int buttonCode, int toneCode);
    void PressButton(int buttonCode);

    // Features, no-hold conference and service observing
    // (CWEQAdaptorFeatures.cpp).
    bool InvokeFeature(int featureIndex);
    void InvokeWorkCodeFeature(const QString& workCode, int featureIndex);
    void InitiateNoHoldConference(const QString& number, bool applyDialingRules);
    void CancelPendingNoHoldConferenceInvocation();
    void OverlapCurrentNoHoldConferenceSession(bool overlap);
    bool InvokeNoHoldConferenceFeature(const QString& number);
    bool InvokeServiceObserving(const QString& agentNumber, const QString& mode);
    bool InvokeEndServiceObserving();
    bool InvokeEndCoaching();

    // The screen-pop rules the configuration dialog edits
    // (CWEQAdaptorScreenPopList.cpp): nothing before the control layer is
    // initialised. Reloading drops the unsaved edits.
    void ReloadScreenPops();
    void RemoveScreenPops(const QList<int>& rows);
    void RestoreScreenPopsDataFromCache();
    void SaveScreenPopsIfChanged();
    void UpdateScreenPop(int row, int column, const QVariant& value);
    void SetScreenPopListModelMapping(const QMap<int, int>& mapping);
    // Whether the agent sign-in waits on the telecommuter phone's call;
    // false before the control layer is initialised.
    bool IsTCAgentLoginInProgress();
    // Takes back the feature's pending invocation.
    void CancelFeatureInvocation(int featureIndex);
    bool ChangeServiceObservingMode(int mode);
    bool CreateServiceObservingSession(const QString& agentNumber);
    int GetServiceObservingMode();
    // A copy of the service-observing session's record; empty without a
    // manager.
    SOInfo GetServiceObservingInfo();
    bool IsServiceObservingActive();
    bool CanMakeNewCall();
    bool IsServiceObservingFeatureConfigured();
    bool IsServiceObservingAvailable();

    // The agent's feature buttons (CWEQAdaptorFeatureButtons.cpp). The
    // models belong to the agent feature manager; a caller reading them or
    // a feature holds its feature-list mutex. A statistics refresh invokes
    // the feature at each location; locations without one are skipped.
    FeatureModelList GetFeatureButtonModels();
    const CFeature* GetFeatureByLocation(int location);
    bool IsFeatureActiveByLocation(int location);
    void RefreshStatsButtons(const QList<int>& locations);

    // The eleven call and agent commands of the keyboard shortcuts
    // (CWEQAdaptorKeyStrokes.cpp), registered by Initialize.
    void RegisterKeyStrokeCommands();

    // Sign-in flows (CWEQAdaptorSignIn.cpp). The agent signs in only on a
    // signed-in station; a cancelled or ended sign-in deletes the passwords
    // the user chose not to save (792 agent, 793 station).
    void AgentLogin();
    // The automatic agent sign-in waits for the feature list on a worker.
    void AutoAgentLogin(bool recovery);
    void CancelAutoAgentLogin();
    void AgentLogout(const QString& reasonCode, bool silent);
    bool SetAgentReady();
    // Only while the agent is Ready (1).
    void ChangeAgentReadyMode();
    bool SetAgentAux(const QString& reasonCode, bool flag);
    bool SetAgentAfterCallWork();
    void SetAuxReasonInfo(const CReasonInfo& info) override;
    bool checkEnableAgentRegister();
    // Blocked by a pending certificate error.
    void StartExtensionLogin();
    void ContinueExtensionLogin();
    void ExtensionForceLogin();
    // Signs a signed-in station out and, on the sign-out report, in again;
    // true without doing anything on a signed-out station.
    bool ReLoginExtension();
    void ExtensionLogout() override;
    // True while a cancelled station sign-in waits for its final sign-out
    // report (which then comes from completeLogout after the wait).
    bool IsLoginCancellationPending();
    int GetStationState();
    void UpdateAgentState(int state, const QString& reasonText);
    int GetAgentState() override;
    int GetPreviousAgentState();
    void SetPendingAgentState(int state) override;
    bool IsTCDeviceAvailable();
    // Whether an agent sign-in waits for the telecommuter call's answer.
    void SetAgentLoginWaitTCCallResponse(bool waiting);
    // The ring tone stops (every call notification was closed).
    void StopRinging();
    void RaiseStationLoginAttempt(int attempt) override;
    bool stationLoginInProgress() const { return m_stationLoginInProgress; }
    // A signed-in station is being signed out to be signed in again
    // (ReLoginExtension), until that sign-in's result.
    bool IsReLoginInProgress() const { return m_reLoginPending; }
    // How long a cancelled station sign-in waits (10 s).
    void SetCancellationWaitMs(int ms) { m_cancellationWaitMs = ms; }

public slots:
    void startAgentLogin(bool featuresAvailable, bool recovery);
    bool cancelAgentLogin();
    bool cancelExtensionLogin();
    void completeLogout();
    void onStationLoginCompleted(int statusCode, bool recovery);
    void onStationLogoutCompleted(bool success);
    void setLoginProcessStatus(int status, bool recovery);

public:
    // Pass-throughs to the control layer (CWEQAdaptorPassThroughs.cpp).
    // Without a control layer each gives its fallback (a WRN line, nothing
    // done); those with a failure text catch the control layer's
    // control_error and log the text at ERR or show it to the user.
    void AddReasonCode(int type);
    void CacheReasonCodesData();
    void ClearReasonCodes(int type);
    QString GetZQDefaultAuxReasonCode();
    QString GetDefaultReasonCode(int type) override;
    int GetReasonCodeDuplicateType();
    QList<int> GetReasonCodeDuplicateTypes();
    QList<MappedRecord> GetReasonCodes(int type);
    bool HasReasonCodeDuplicates();
    bool ReasonCodesHasCachedData();
    // A non-zero type removes rows that are locked or default, too.
    void RemoveReasonCode(const QList<int>& rows, int type);
    void RestoreReasonCodes();
    void RestoreReasonCodesDataFromCache();
    void SaveReasonCodes();
    void SetDefaultReasonCode(int row, int type);
    void SetReasonCodesModelMapping(const QMap<int, int>& mapping);
    void UnlockPRVReasonCode();
    void UpdateReasonCode(int row, int column, const QVariant& value);
    ReasonCodesTableModel* getReasonCodesModel();
    // The value of the first aux-work reason code described as
    // "Do not disturb"; "-1" for none.
    QString getReasonCodeForDoNotDisturb();

    void AddGreeting();
    void AddGreetingPath(const QVariant& path);
    void CacheGreetingsData();
    void ClearGreetingsModel();
    QStringList GetAutoPlayList();
    QString GetGreetingFilePathByKXZ(const QString& kxz);
    GreetingsListModel* GetGreetingsListModel();
    int GetRowGreetingsListByPath(const QString& path);
    bool GreetingsHasCachedData();
    bool HasEmptyGreetingFields();
    bool RemoveGreeting(int row);
    bool RemoveGreetingPath(int row);
    void RestoreGreetings();
    void RestoreGreetingsDataFromCache();
    bool SaveGreetings();
    void SetGreetingsListModelMapping(const QMap<int, int>& mapping);
    void SetGreetingsModelMapping(const QMap<int, int>& mapping);
    void UpdateGreeting(int row, const MappedRecord& record);
    void UpdateGreeting(int row, int column, const QVariant& value);
    void UpdateGreetingPath(int row, const QVariant& path);
    GreetingsTableModel* getGreetingsModel();

    void AddCertificate(const MappedRecord& record);
    void ClearThirdPartyCertificates();
    CertificatesListModel* GetCertificatesListModel();
    void LoadCertificates();
    bool RemoveCertificate(int row);
    bool SaveCertificatesIfChanged();
    bool SetCertificatesListModelMapping(const QMap<int, int>& mapping);
    bool ScreenPopsHasCachedData();
    void CacheScreenPopsData();

    int GetActiveCallId() override;
    int GetHeldCallId();
    int GetFreeCallAppearanceId();
    bool MoreThanOneHeldCall();
    bool HasRingingSession();
    int GetConsultOperationForActiveCall();
    QString GetLastDialedNumber();
    QString GetInitialNumber();
    // A copy of the conference's record, taken under the control layer's
    // lock; null for an unknown conference or without a control layer.
    std::unique_ptr<ConferenceSessionDetails> GetConferenceSessionDetails(int conferenceId);
    void ClearInitialNumber();
    SessionDetails GetSessionDetails(int callId);
    QList<SessionDetails> GetSessionDetailsList();
    bool SetMute(bool mute, bool remote);
    bool SetPlaybackVolume(int volume);
    void RestoreAudioSettings(int output, int ringer, int microphone, int processing);
    // False for the device-services results 0, 5 and 6.
    static bool IsKORPLoginFailure(int result);

    // The reason code and greeting a configuration pass adds (a failure
    // logged); AddReasonCode(type) and AddGreeting() are the dialog's (a
    // failure shown).
    void AddReasonCode(const MappedRecord& record);
    void AddGreeting(const MappedRecord& record);
    // The screen-pop list (no trace line).
    void AddScreenPop(const MappedRecord& record);
    // A rule with the defaults of a new one.
    void AddNewScreenPop();
    void ClearScreenPopList();
    void ReleaseScreenPopConverters();
    // Closes the screen pops started for calls (at the station's sign-out).
    void ClearScreenPops();
    AbstractMappedTableModel* GetScreenPopListModel();
    // The agent controller's telecommuter call id; -1 for none.
    int GetTCCallId();
    int GetWorkCodeFeatureIndex();
    bool UpdateSessionStateAfterConsultFailed();

    // Contacts (CWEQAdaptorContacts.cpp) of the list id (0 the contact
    // list, 1 the history, 2 the directory search). A contact added to or
    // updated in list 0 also has its presence asked for.
    void AddContactListItem(MappedRecord record, int listId);
    void UpdateContactListItem(MappedRecord record, int row, int listId);
    void RemoveContactListItem(int row, int listId);
    void CallSetContactListModel(int listId);
    QList<MappedRecord> FindContactListByCriteria(const QString& field, const QVariant& value, int listId);
    MappedRecord FindContactListItemByPhone(const QString& number, int listId);
    MappedRecord GetContactListItem(int row, int listId);
    bool RemoveRemotes();
    bool SearchContact(const QString& text, int listId);
    bool SetContactsHeaderData(const QStringList& headers, int listId);
    bool SetContactsModelMapping(const QMap<int, int>& mapping, int listId);
    void StopContactsFetch();
    // The directory server's settings applied again (after a station
    // sign-in).
    void UpdateDirectoryServerSettings();

    // Station and agent values of the control layer (no trace line). State
    // 0 (signed out) also clears every contact's presence.
    void SetStationState(int state);
    // The agent controller's flag that a telecommuter-device check waits.
    void SetTCDeviceCheckPending(bool pending);
    void ResetAgentLoginRequest() override;
    // At station sign-out and close: the passwords kept in the settings in
    // the vault-only storage mode, and every stored password whose saving
    // is off.
    void DeleteUserData();

    // A number to call from another program, as a click-to-dial command.
    void onClickToDial(const QString& number);
    // The program's command server and click-to-dial command (not owned;
    // null: none).
    static void SetSchemeCommandSupport(ISchemeCommandSupport* support);
    // Ends every call (a quit with calls up); nothing without the control
    // layer.
    void DropAllCalls();

public slots:
    // A URL-scheme command of another program (the click-to-dial server's).
    void onCommandReceived(SchemeCommands::ISchemeCommandRef command);
    // Every session change: the headset's hook state, the screen pops.
    void onSessionUpdated(const SessionDetails& details);
    // A transfer or conference operation's screen pop (operations 1 to 8
    // but 6).
    void onProcessScreenPopForOperation(const SessionDetails& details, SessionOperation operation,
                                        const QString& text);

public:

    // The configuration-server clients (not owned; null: none, and the
    // sign-ins to device services and the control manager are not
    // available).
    static void SetConfigServerClients(IConfigServerClients* clients);

    // Device-services sign-in (CWEQAdaptorKorp.cpp). KORPAutoLogin: 0
    // started, 1 not possible, 2 credentials missing, 3 an e-mail address
    // given as the URL (the auto sign-in is switched off).
    int KORPAutoLogin();
    // Whether the device-services server provided the setting; false
    // without a device-services client.
    bool HasKorpParameter(int settingId);
    void KORPLogin(const QString& user, const QString& password, const QString& url);
    int KORPDNSSDQuery(const QString& address);
    int KORPDNSSDGetUrlFromQueryResult(const QString& serviceName);
    void onKORPLoginStepChangedOnUI(int step, int value);
    void ForwardKORPOAuthCallback(const QString& callback);
    // trustAlways: the user answered "Always": the client is asked to
    // trust the presented certificate from now on (it pins it) rather than
    // to stop checking certificates.
    int ContinueKORPLoginIgnoringSSLErrors(bool trustAlways = false);
    void ResetKORPLogin();
    void DeleteKORPOAuthToken();
    void RemoveKORPSessionData();
    bool IsKORPEnabled();
    bool IsKORPLoginInProgress() const { return m_korpLoginInProgress; }
    bool IsKORPLoggedIn() const { return m_korpLoggedIn; }
    QString GetKORPConfigurationsUrl();
    void DownloadKORPGreetingsFiles(const QStringList& urls);
    void DownloadKORPLockManagerFile(const QString& url);
    void DownloadKORPCertFiles(const QStringList& urls, int kind);
    // True when the device-services client received the setting.
    bool IsParameterFromKORP(int settingId);

    // Control-manager sign-in, profile download and upload
    // (CWEQAdaptorBrexn.cpp).
    void BREXNLogin(const QString& user, const QString& password, int authenticationMode);
    void RetryBREXNLoginIgnoringSSLErrors(bool trustAlways = false);
    void DoPRVProfileDownload(const QString& profile);
    void BREXNLogout();
    void BREXNLocalLogout();
    // A control-manager sign-in kind is configured (743 neither 3 nor 4)
    // and the client is registered.
    bool IsBREXNEnabled();
    bool IsBREXNLoggedIn() const { return m_brexnLoggedIn; }
    bool IsBREXNLoginStarted() const { return m_brexnLoginStarted; }
    void SetBREXNLoginStarted() { m_brexnLoginStarted = true; }
    void ClearBREXNLoginStarted() { m_brexnLoginStarted = false; }
    // 0 control manager, 1 agent, 2 station and agent, 3 station, 4 device
    // services.
    int determinateLoginWindowType();

    // Workers and links (CWEQAdaptorWorkers.cpp): the program started
    // detached on a thread of its own, the link handed to the desktop, a GET
    // fired on a thread of its own.
    void LaunchExtApp(const QString& path, const QString& arguments);
    void OpenUrl(const QString& url);
    void SendHttpRequest(const QString& url);


    // The control headset and headset call control (CWEQAdaptorHeadset.cpp),
    // through the managers' headset and service observing; without a
    // headset manager every operation does nothing.
    // Not owned.
    // Test seam: null, the media adaptor's greeting player, unless set;
    // agent_application_tests and agent_managers_tests give their own.
    static void SetGreetingPlayback(IGreetingPlayback* playback);
    // A greeting is being played into the call.
    static bool IsGreetingPlaying();
    QStringList getControlDeviceNameList();
    bool hasControlDevice();
    bool isDeviceSupportedAdvancedSDK(const QString& name);
    bool isHoldSupportedForDevice(const QString& name);
    void setEnableHeadsetIntegration(bool enable);
    void setMuteOnHeadset(bool mute);
    // The session state last passed to the headset, replayed to a newly
    // selected one.
    void setLastSessionState(int state, int value);
    int callIdWatermark() const { return m_callIdWatermark; }

    // The audio-device monitor (CWEQAdaptorMonitor.cpp) on a thread of its
    // own, over the media adaptor and the engine's device lists (or those
    // given); stopMonitorDevice ends it.
    void startMonitorDevice();
    void startMonitorDevice(std::unique_ptr<IMonitorAudio> audio,
                            std::unique_ptr<platform::audio::IEndpointMonitor> monitor);

    // The media engine's errors 10020 (devices changed) and 10028 (the
    // headset failed) while a greeting plays: the greeting is stopped with
    // a message. Registered with the media adaptor from Initialize; the
    // engine's thread reaches the GUI thread queued.
    void AudioCallbackOnError(int code);

    // What the control layer's controllers and state machines ask of the
    // bridge (CWEQAdaptorControlServices.cpp). Without a control layer each
    // does nothing and gives its neutral value; the presence connection is
    // the presence manager's last report. The sessions' questions are answered by
    // an object of the bridge's own, registered with SetSessionServices
    // from Initialize until the control layer is deleted.
    void SetStationRegistered(bool registered) override;
    void SetAgentState(int state, const QString& reasonCode) override;
    QString GetDoNotDisturbReasonCode() override;
    bool IsPresenceConnected() override;
    void SetRecoveryFlag() override;
    // 1 while the station is signed in (the control layer's station flag).
    int GetControlLayerAgentFlag() override;
    bool IsExtensionLoginCancelled() override;
    void CancelAgentLogin() override;
    void ClearServiceObserving() override;
    Media::IBaseAudioAdaptor* GetAudioAdaptor() override;
    bool IsAllSessionsIdle() override;
    // A call to the number with the dialing rules applied.
    void MakeCall(const QString& number) override;
    int GetServiceObservingState() override;
    void ProcessSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& event) override;
    void NotifyNoHoldConferenceFailure(int statusCode) override;
    void AddWorkCode(int sessionId, const QString& workCode) override;
    bool IsServiceObservingOn() override;
    void ObserveServiceSession(int connectionId) override;
    int GetAgentLoginConnectionId() override;
    bool IsAgentLoginPending() override;
    void SetAgentLoginPending(bool pending) override;
    void CompleteOperationFromDeskPhone(int connectionId) override;
    // "first last" of the local contact with the number; empty when none.
    QString ContactNameByPhone(const QString& number) override;

public slots:
    void onSelfPresenceChanged(const PresenceInfo& info);
    void onPresenceSubscriptionCompleted();
    void onContactPresenceChanged(const PresenceInfo& info);
    void onPresenceConnectionStatusChanged(bool connected);

public slots:
    void onDisconnectAudioDevices(const QStringList& messages);
    void onInputDeviceAvailabilityChanged(bool available);
    bool setControlDevice(const QString& name);
    void setControlDeviceAvailability(bool available);
    void onDisconnectControlDevice();
    void onHeadsetInitDone();
    void onHookStateChanged(TelephonyAction action);
    void onMuted(bool mute);

public slots:
    void onIterationProgress(int iteration, int percent) override;
    void onUploadFinished(int error) override;
    void onDownloadFinished(int error) override;
    void onReadyToCopyFiles() override;
    void onControlDisabled(QStringList disabledControls) override;
    void onProfilesDownloadFinished(QStringList profiles) override;
    void onKORPBasicLogin_Finished(KORPAdaptorError error) override;
    void onKORPDNSSDQuery_Finished(KORPDNSSDResult result, const QStringList& services) override;
    void onKORPDNSSDGetUrlFromQueryResult_Finished(const QString& url) override;
    void onTokenRefreshFailed(int result, const QString& text) override;
    void onTokenRefreshSucceed() override;
    void onStartSAML3PartyAuthRequest(const QString& url, bool openInDesktopBrowser) override;
    void onKORPSAMLLogin_Finished(KORPAdaptorError error) override;
    void onKORPConfigReceived(const QByteArray& data) override;
    void onPRVAugmentConfigReceived(const QByteArray& data) override;
    void onSwitchToKORPWindowThree() override;
    void onKORPFileDownloadFailed(eKORPDownloadFileType fileType, const QString& fileName) override;
    void onKORPStationLogout();
    void onSaveKORPLocalSettings(QMap<int, QString>* settings);
    void onRestoreKORPLocalSettings(const QMap<int, QString>& settings);

signals:
    void stopMonitorDevice();
    // Has no receiver in this program.
    void checkAudioDevices();

private:
    CWEQAdaptor();
    ~CWEQAdaptor() override;

    void applyHeadsetIntegrationMode();
    void RequestExternalAppInterface();
    // Takes back what was registered for the control layer and deletes it.
    void deleteControlLayer();
    // Resets the password setting unless the user saves it, and deletes the
    // credential.
    void forgetUnsavedPassword(int type);
    // The keyboard commands' call steps; each needs the control layer.
    void answerRingingCall();
    void endActiveOrOutgoingCall();
    void disconnectActiveCall();
    void resumeHeldCall();
    // Runs a control-layer operation; its control_error is written at ERR
    // (log) or shown to the user (show) with the failure text. False after
    // a failure.
    enum class Failure { Log, Show };
    // Registers the bridge's operations for the device-services settings
    // (or takes them back).
    void RegisterKorpBridge(bool registered);
    static IConfigServerClients* Clients();
    // The device-services client, with a WRN line when there is none.
    KORPAdaptor* Korp();
    void onKORPLoginFinished(int error);
    // The device-services sign-out at close, keeping the auto sign-in.
    void doKORPShutdown();
    // The control manager's client, made on first use; null (with a WRN
    // line) when the program has none.
    BREXNAdaptor* Brexn();
    bool ServiceObserving();
    void onBasicHookRequest(int action, int active, int ringing, int held, int outgoing);
    void onAdvancedHookRequest(int action, int active, int ringing, int held, int outgoing);
    // The media adaptor's error callback to AudioCallbackOnError, or none.
    void RegisterAudioErrorCallback(bool registered);
    bool Guarded(const char* failureText, Failure failure, const std::function<void()>& operation);

    WEQAUserInterfaceController* m_uiController = nullptr;
    WEQAControlLayer* m_controlLayer = nullptr;
    bool m_connectionRecovery = false;
    bool m_brexnLoggedIn = false;
    bool m_korpLoggedIn = false;
    bool m_logoutInProgress = false;
    int m_pendingCertificateError = 0;
    int m_closeState = 0;
    AdaptorManagers m_managers;
    QString m_lastDialedNumber;
    bool m_stationLoginCancelled = false;
    bool m_stationLoginInProgress = false;
    bool m_reLoginPending = false;
    int m_cancellationWaitMs = 10000;
    bool m_korpLoginInProgress = false;
    bool m_brexnLoginStarted = false;
    int m_brexnServerIndex = 0;
    std::unique_ptr<BREXNAccessor> m_brexnAccessor;
    std::unique_ptr<BREXNAdaptor> m_brexnAdaptor;
    std::unique_ptr<WEQConfigurationModule::IKorpBridge> m_korpBridge;
    // The device-services client's map of the local values a settings file
    // replaces, and the settings module's record of them while the file is
    // applied.
    QMap<int, QString>* m_korpLentMap = nullptr;
    WEQConfigurationModule::LocalSettingsMap m_korpLocalValues;
    int m_callIdWatermark = -1;
    int m_lastSessionState = -1;
    int m_lastSessionValue = 0;
    // The sessions' services; registered while the control layer is set.
    void RegisterSessionServices(bool registered);
    std::unique_ptr<ISessionServices> m_sessionServices;
    // The sign-in workers' way to the control layer, released before it is
    // deleted.
    std::shared_ptr<ControlLayerAccess> m_workerAccess;
    // Made or named by the managers' factory in Initialize.
    void CreateManagers();
    void CreatePresenceManager();
    std::unique_ptr<IHeadsetManager> m_headsetManager;
    std::unique_ptr<IPresenceManager> m_presenceManager;
    bool m_presenceConnected = false;
    // The server of the commands other processes hand over; made by the
    // scheme-command support in Initialize, deleted with the bridge.
    std::unique_ptr<QObject> m_clickToDialServer;
    static ISchemeCommandSupport*& SchemeSupport();
    void removeCachedSipControllerList();
};
