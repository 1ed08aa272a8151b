/*
 * Declares a single-instance QObject whose public methods turn plain calls into Qt signals, and
 * which owns a lock manager and a policy manager that callers reach directly. The signal
 * declarations are a contract with Initialize, which names them in strings: a changed name or
 * parameter list has to be changed there and in the receiver's slot too, or the connection is
 * refused at run time. Raise methods return nothing, so a caller cannot learn whether a slot was
 * connected or has run. The pointers that pass through are not stored in any field here, so their
 * owners stay responsible for them.
 */
#pragma once
// The UI signal hub: the one way from the control side (control layer,
// controllers, state machines, application managers) to the windows. Each
// raise method writes one trace line and emits its signal; Initialize
// connects the signals to the chosen UI manager's slots with automatic
// connections, so a raise on the GUI thread runs the slot before it returns
// and a raise on another thread is queued to the GUI thread.
#include "agent/ui/base/LockManager.h"
#include "agent/ui/base/PolicyManager.h"
#include "agent/ui/base/UiRecords.h"
#include "agent/ui/managers/base/WEQObserverInterface.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QWidget;

class WEQAUserInterfaceController : public QObject {
    Q_OBJECT
public:
    // The process-wide hub, created on the first call (on the GUI thread,
    // before any other thread can call it).
    static WEQAUserInterfaceController* Instance();
    // Deletes the hub, and with it every connection of its signals.
    static void Destroy();

    // Connects every signal that has a UI slot to the manager's slot;
    // false for a null manager or when any connection was refused.
    bool Initialize(WEQObserverInterface* manager);

    // Points at a member of the hub: it is not null, must not be deleted by the caller and is
    // valid until Destroy. Calls made through it run on the caller's thread, without the queueing
    // that a signal gives.
    CLockManager* getLockManager() { return &m_lockManager; }
    // Same ownership and lifetime as the lock manager above. Initialize connects no signal to this
    // object, so this pointer is how other code gets to it.
    CPolicyManager* getPolicyManager() { return &m_policyManager; }

    void raiseShowPhoneDisplayMessage(const QString& displayString);
    void raiseQStatsRecived(const CAgentQStatsInfo& info);
    void raiseKivmetrRecived(const CAgentKivmetrInfo& info);
    void MainWindow_setAgentState(AgentState state);
    void raiseAuxFeatureInvocationFailed();
    void raiseShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode);
    void raiseShowFeatureInvocationErrorMessage();
    void raiseUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister);
    void raiseAddWorkCodeForSession(int sessionId, const QString& workCode);
    void raiseSMRedirectRequestReceived();
    void raiseSetLoggedInAgentID(const QString& loggedInAgentID);
    void raiseSOInfoUpdated(const SOInfo& info);
    void raiseShowSOErrorMessage(const QString& errorMessage);
    // The receiver and the function name travel as bare pointers. Both must stay valid until the
    // slot has run, which for a raise on a worker thread is some time after this call has
    // returned.
    void raiseAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction);
    void raiseAgentLoginFinishing();
    void raiseAgentLoginCompleted(bool bSuccess);
    void raiseAgentLogoutStarted();
    void raiseAgentLogoutCompleted(bool bSuccess);
    void raiseSetLogoutInProgress();
    void raiseSetCancelButtonAvailability(bool enable);
    void raiseStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction);
    void raiseStationLoginCompleted(int statusCode, bool bRecovery);
    void raiseStationLogoutStarted();
    void raiseStationLogoutCompleted(bool bSuccess);
    void raiseStationLoginAttempt(int attempt);
    void MainWindow_setStationState(UIStationState state);
    void MainWindow_showRecovering();
    void raiseShowWrongStationMessage();
    void raiseAddSession(const SessionDetails& details);
    void raiseRemoveSession(const SessionDetails& details);
    void raiseConferenceInitiated(const SessionDetails& details);
    void raiseConferenceCreateCompleted(ConferenceErrorReason reason);
    void raiseTransferCompleted(const SessionDetails& details);
    void raiseTransferFailed();
    void raiseNoHoldConferenceStateUpdated(const NHCInfo& info);
    void raiseShowNoHoldConferenceErrorMessage(const QString& message);
    void raiseShowOverlapNoHoldConferenceMessage();
    void raiseProcessScreenPopParameterStart();
    void raiseProcessScreenPopParameterFinished();
    void raiseProcessScreenPopForOperation(const SessionDetails& details, SessionOperation operation,
                                           const QString& number);
    void raiseOpenUrl(const QString& url, bool useInternalBrowser);
    void raiseLaunchApp(const QString& url, const QString& params);
    void MainWindow_setMute(bool isMuted, bool isRemoteAction);
    void MainWindow_setRemoteMute(bool isMuted);
    void MainWindow_remoteSetVolume(int nVolume);
    void MainWindow_remoteConfirmSetVolume(bool bFailed);
    void MainWindow_setMuteForGreeting(int value);
    void MainWindow_setMuteForGreetingDelay();
    void MainWindow_onPlayGreetingStop();
    void raiseSetControlDevice(bool supported);
    void raiseChangeInputDeviceAvailability(bool available);
    void raiseShowAudioErrorMessages(const QStringList& messages);
    void raiseShowAudioErrorMessage(const QString& message);
    void raiseSCSessionStateChanged(int state);
    void raiseSCH323EndpointLogoutRequested();
    void raiseSCDeviceIPChanged();
    void raiseKORPLoginStarted(const QString& sKORPUrl);
    void raiseKORPLoginCompleted(int error);
    void raiseKORPDNSDSQueryStarted();
    void raiseKORPDNSDSQueryCompleted(int error, const QStringList& sServiceList);
    void raiseKORPDNSSDGetUrlFromQueryResult(const QString& sUrl);
    void raiseTokenRefreshFailed(int error, const QString& sErrorString, int secsLeft);
    void raiseTokenRefreshSucceed();
    void raiseSwitchToKORPWindowThree();
    void raiseKORPSAMLLoadAuthPageRequest(const QString& url, bool openInDesktopBrowser);
    void raiseKORPGreetingFileDownloadFailed(const QString& sFileName);
    void raiseKORPCertificateFileDownloadFailed(const QString& sFileName);
    void raiseKORPLockManagerDownloaded();
    void raiseDoKORPLogout();
    void raiseBREXNLoginStarted();
    void raiseBREXNLoginCompleted(int error);
    void raiseBREXNLogoutStarted();
    void raiseBREXNLogoutCompleted(bool success);
    void raisePRVProfilesDownloadFinished(const QStringList& profiles);
    void raisePRVProfileConfigurationDownloadStarted();
    void raiseAddPRVDisabledControl(const QStringList& controls);
    void raiseQPRDownloadFinished();
    void raiseUpdateUIonConfigChange();
    // Takes all seven arguments explicitly, although the signal has defaults for the last five. A
    // caller without a close action or a parent passes null for them.
    void raiseShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* closeFunction, QWidget* parent, bool modality, bool singleShowing);
    // The tail of the list differs from raiseShowErrorMessage: there the parent comes fifth, here
    // a bool comes fifth and the parent sixth. Check the order when turning one call into the
    // other.
    void raiseShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                  const char* closeFunction, bool screenCentred, QWidget* parent, bool modality);
    void raiseOpenConfirmQuitDialog(int reason);
    void raiseShowValidationErrorMessage(int error);
    void raiseShowCertificateErrorMessage(int errCode);
    // Two texts of the same type stand side by side, expired first and expiring second. Swapped
    // arguments compile without complaint.
    void raiseExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList);
    void raiseMyCertFailureMessage();
    void raiseOnAlwaysOnTop(bool onTop);
    void raiseFocusOnLoginDialog();
    void raiseFocusOnMainWindow();
    // The model is passed as a pointer, and the hub has no field to hold it. It has to outlive the
    // delivery, and deleting it remains the job of its owner.
    void raiseSetTableModel(int listId, QAbstractItemModel* model);
    void raiseLDAPSearchStarted();
    void raiseContactFetchEnded();
    void raiseSearchContactsError();
    void raiseUpdatePresenceInfo(const PresenceInfo& info);
    void raiseUpdateSelfPresenceInfo(const PresenceInfo& info);
    // Raise methods with arguments or texts of their own.
    void raiseChangeAuxReasonCode(const QString& reasonCode, bool reasonCodeFromServer, bool auxWorkFeatureButton);
    void raiseMWIUpdate(bool bMessageWaiting);
    // The parameters are in the opposite order to those of the openConfirmAgentLogoutDialog
    // signal; the method body swaps them.
    void raiseOpenConfirmAgentLogoutDialog(bool isLogoutThroughFeatureButton, const QString& logoutReasonCode);
    void raiseUpdateSession(const SessionDetails& details);
    void raiseDisableNewCallDialing(bool disable);
    void raiseEnableCallAppearances(int count);
    void raiseShowProgress(const QString& caption, const QObject* cancelReceiver, const char* cancelFunction);
    void raiseShutdown(const QString& caption);

signals:
    // Signals have no body in the source file: Qt's meta-object compiler generates it. They are
    // public functions in Qt, so other objects can connect to them without going through
    // Initialize.
    void showPhoneDisplayMessage(const QString& displayString);
    void qStatsReceived(const CAgentQStatsInfo& info);
    void kivmetrReceived(const CAgentKivmetrInfo& info);
    void setAgentState(AgentState state);
    void updateAgentStateTime(uint seconds);
    void changeAuxReasonCode(const QString& reasonCode);
    void setFlagReasonCodeFromServer(bool reasonCodeFromServer);
    void setFlagActAgntAuxWorkFeatureButton(bool auxWorkFeatureButton);
    void AuxFeatureInvocationFailed();
    void showAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode);
    void showFeatureInvocationErrorMessage();
    void UpdateEnableAgentRegister(AgentAllowRegisterType agentRegister);
    void addWorkCodeForSession(int sessionId, const QString& workCode);
    void doSMRedirectRequestReceived();
    void setLoggedInAgentID(const QString& loggedInAgentID);
    void MWIUpdate(bool bMessageWaiting);
    void MWIShow(bool bShow);
    void SOInfoUpdated(const SOInfo& info);
    void showSOErrorMessage(const QString& errorMessage);
    void AgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction);
    void AgentLoginFinishing();
    void AgentLoginCompleted(bool bSuccess);
    void AgentLogoutStarted();
    void AgentLogoutCompleted(bool bSuccess);
    void openConfirmAgentLogoutDialog(const QString& logoutReasonCode, bool isLogoutThroughFeatureButton);
    void setLogoutInProgress();
    void setCancelButtonAvailability(bool enable);
    void StationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction);
    void StationLoginCompleted(int statusCode, bool bRecovery);
    void StationLogoutStarted();
    void StationLogoutCompleted(bool bSuccess);
    void setStationLoginAttempt(int attempt);
    void setStationState(UIStationState state);
    void showRecovering();
    void showWrongStationMessage();
    void addSession(const SessionDetails& details);
    void updateSession(const SessionDetails& details);
    void removeSession(const SessionDetails& details);
    // Initialize makes no connection for this signal, so an emission reaches just those objects
    // that connect to it themselves.
    void ConferenceInitiated(const SessionDetails& details);
    void ConferenceCreateCompleted(ConferenceErrorReason reason);
    void TransferCompleted(const SessionDetails& details);
    void TransferFailed();
    // An emission that leaves out the second argument still delivers true to a two-argument slot,
    // because the compiler fills in the default before the signal is sent.
    void disableNewCallDialing(bool disable, bool updatedBySignal = true);
    // raiseEnableCallAppearances emits this with flag set to false.
    void callAppearancesCountUpdated(int count, bool flag);
    void NoHoldConferenceStateUpdated(const NHCInfo& info);
    void showNoHoldConferenceErrorMessage(const QString& message);
    void showOverlapNoHoldConferenceMessage();
    void processScreenPopParameterStart();
    void processScreenPopParameterFinished();
    // As with ConferenceInitiated, Initialize does not wire this signal; a receiver has to connect
    // to it on its own.
    void processScreenPopForOperation(const SessionDetails& details, SessionOperation operation, const QString& number);
    void openUrl(const QString& url, bool useInternalBrowser);
    void launchApp(const QString& url, const QString& params);
    // The default differs from that of disableNewCallDialing: setMute(true) arrives as (true,
    // false), which marks the change as not remote.
    void setMute(bool isMuted, bool isRemoteAction = false);
    void setRemoteMute(bool isMuted);
    void remoteSetVolume(int nVolume);
    void remoteConfirmSetVolume(bool bFailed);
    void setMuteForGreeting(int value);
    void setMuteForGreetingDelay();
    // A signal in spite of its prefix. The manager has a slot with the same name, and Initialize
    // joins the two.
    void onPlayGreetingStop();
    void setControlDevice(bool supported);
    void changeInputDeviceAvailability(bool available);
    void showAudioErrorMessages(const QStringList& messages);
    void showAudioErrorMessage(const QString& message);
    void SCSessionStateChanged(int state);
    void SCH323EndpointLogoutRequested();
    void SCDeviceIPChanged();
    void KORPLoginStarted(const QString& sKORPUrl);
    void KORPLoginCompleted(int error);
    void KORPDNSSDQueryLookupStarted();
    void KORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList);
    void KORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl);
    void KORPTokenRefreshFailed(int error, const QString& sErrorString, int secsLeft);
    void KORPTokenRefreshSucceed();
    void SwitchLoginDialogToKORPWindowThree();
    void KORPSAMLLoadAuthPageRequest(const QString& url, bool openInDesktopBrowser);
    void KORPGreetingFileDownloadFailed(const QString& sFileName);
    void KORPCertificateFileDownloadFailed(const QString& sFileName);
    void KORPLockManagerDownloaded();
    void doKORPLogout();
    void BREXNLoginStarted();
    void BREXNLoginCompleted(int error);
    void BREXNLogoutStarted();
    void BREXNLogoutCompleted(bool success);
    void PRVProfilesDownloadFinished(const QStringList& profiles);
    void PRVProfileConfigurationDownloadStarted();
    // Goes to the hub's own lock manager and not to the UI manager, so it works on the lock state
    // without the manager's part.
    void addPRVDisabledControl(const QStringList& controls);
    void QPRDownloadFinished();
    void UpdateUIonConfigChange();
    // The defaults make a progress display without a cancel action a normal case, so a slot has to
    // accept null for both pointers.
    void showProgress(const QString& caption, const QObject* cancelReceiver = nullptr,
                      const char* cancelFunction = nullptr);
    void shutDown(const QString& caption);
    // A short emission arrives complete: showErrorMessage(text, type) reaches the slot as (text,
    // type, null, null, null, false, false).
    void showErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver = nullptr,
                          const char* closeFunction = nullptr, QWidget* parent = nullptr, bool modality = false,
                          bool singleShowing = false);
    // Used when at most one function name is given. With two to four arguments this is the sole
    // candidate, because the overload below has no defaults before its sixth parameter.
    void showQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver = nullptr,
                             const char* closeFunction = nullptr, bool screenCentred = false, QWidget* parent = nullptr,
                             bool modality = false);
    // Chosen when the fifth argument is a string: a const char* matches exactly here, while the
    // overload above would need a conversion to bool. Changing that argument's type can therefore
    // switch overloads without a compile error.
    void showQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                             const char* acceptFunction, const char* rejectFunction, bool screenCentred = false,
                             QWidget* parent = nullptr, bool modality = false);
    void openConfirmQuitDialog(int reason);
    void showValidationErrorMessage(int error);
    void showCertificateErrorMessage(int errCode);
    void showExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList);
    void showMyCertFailureMessage();
    void alwaysOnTop(bool onTop);
    void FocusOnLoginDialog();
    void FocusOnMainWindow();
    void setTableModel(int listId, QAbstractItemModel* model);
    void ldapSearchStarted();
    void showFetchEnded();
    void searchContactsError();
    // The spelling is part of the contract with the string in Initialize. Corrected here alone,
    // the code would still compile, but the connection would be refused and Initialize would
    // return false.
    void updatePresenceConcectionStatus(bool connected);
    void updatePresenceInfo(const PresenceInfo& info);
    void updateSelfPresenceInfo(const PresenceInfo& info);

private:
    // Private, so that Instance is the place where a hub is created and a second one cannot be
    // made by accident.
    WEQAUserInterfaceController();
    // Private as well, which keeps outside code from deleting the hub and leaving s_instance
    // dangling. For the same reason the hub must not be given a QObject parent: a parent deletes
    // its children through the virtual destructor of QObject, which this access rule does not
    // stop.
    ~WEQAUserInterfaceController() override;
    // The sender is implied and the receiver comes first, unlike in QObject::connect, whose name
    // differs just in the case of one letter.
    bool Connect(const QObject* receiver, const char* signal, const char* slot);

    // Makes the emissions of MWIUpdate, showProgress and shutDown mutually
    // exclusive between threads. Recursive: a slot reached directly from one
    // of them may raise one of them again.
    QRecursiveMutex m_emissionMutex;
    // Held by value, so its address stays the same for the whole life of the hub, and Initialize
    // can use it as a receiver. It is destroyed before the mutex, which is declared earlier.
    CLockManager m_lockManager;
    CPolicyManager m_policyManager;

    // Null before the first Instance call and again after Destroy. It is a plain pointer, neither
    // atomic nor guarded by m_emissionMutex, so creation and deletion must not overlap with use on
    // other threads.
    static WEQAUserInterfaceController* s_instance;
};
