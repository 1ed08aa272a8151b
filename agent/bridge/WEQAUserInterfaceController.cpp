/*
 * Creates, wires and deletes the one hub object through which events reach the user interface, so
 * a caller needs no pointer to a window. Control enters at a raise method, which logs and then
 * emits; Qt picks the connected slots and either calls them or posts an event, depending on the
 * thread each receiver lives in. The calls belong in a fixed order: Instance, Initialize with the
 * manager, the raises, and Destroy last. An emission made before Initialize reaches no manager,
 * and nothing is kept to deliver it later. Some raises also share a mutex, so that their emissions
 * do not overlap between threads.
 */
#include "agent/bridge/WEQAUserInterfaceController.h"

#include "agent/main/logger/trace/Trace.h"

#include <QMutexLocker>

WEQAUserInterfaceController* WEQAUserInterfaceController::s_instance = nullptr;

// Returns the existing hub or builds it on demand. The test and the assignment run without a lock,
// so the first call has to be over before other threads come here; two threads that both saw null
// would each build a hub, and connections made on one would not exist on the other.
WEQAUserInterfaceController* WEQAUserInterfaceController::Instance()
{
    if (!s_instance) {
        // The creating thread matters beyond the race: a QObject belongs to the thread that
        // constructs it, and the lock manager is a member built together with the hub. Its slot,
        // connected in Initialize, is therefore run in this thread when the signal is raised
        // elsewhere.
        s_instance = new WEQAUserInterfaceController();
    }
    return s_instance;
}

// Ends the hub's life. Calling it when no hub exists, or twice in a row, does nothing, because
// deleting a null pointer has no effect. No thread may still be inside a raise method, and
// pointers obtained from Instance, getLockManager or getPolicyManager are dangling afterwards.
void WEQAUserInterfaceController::Destroy()
{
    delete s_instance;
    // Without this reset the next Instance call would hand out the deleted object. With it, that
    // call builds a new hub which has no connections, so Initialize has to run again before its
    // signals reach a manager.
    s_instance = nullptr;
}

WEQAUserInterfaceController::WEQAUserInterfaceController()
{
    WEQ_TRACE() << "Constructor";
}

// The members go first, in reverse order of declaration, and the QObject base goes last and drops
// the connections that remain. A manager destroyed earlier needs no step here either, since Qt
// removes the connections of a receiver when that receiver dies.
WEQAUserInterfaceController::~WEQAUserInterfaceController() = default;

// Ties one of the hub's own signals to a slot of the given receiver. Both names are strings made
// by the SIGNAL and SLOT macros, so the compiler does not check them: a misspelt name or an
// unfitting parameter list shows up at run time, as a Qt warning and a false result.
bool WEQAUserInterfaceController::Connect(const QObject* receiver, const char* signal, const char* slot)
{
    // Qt returns a connection handle that converts to true just when the connection was made,
    // hence the cast. AutoConnection leaves the choice between a direct call and a queued one to
    // the moment of each emission, comparing the emitting thread with the receiver's thread, so
    // the same connection serves GUI and worker threads.
    return static_cast<bool>(connect(this, signal, receiver, slot, Qt::AutoConnection));
}

// Call it once per manager. The connections are not made with Qt::UniqueConnection, so a second
// call with the same manager would add a second set, and one emission would then run each slot
// twice. When it returns false for a refused connection, the others stay in place; nothing is
// rolled back.
bool WEQAUserInterfaceController::Initialize(WEQObserverInterface* manager)
{
    // Tested before the first Connect, so a null manager leaves the hub without a single new
    // connection, including the one to its own lock manager at the end.
    if (!manager) {
        return false;
    }
    bool ok = true;
    // Connect stands to the left of && on purpose: it is evaluated even when ok is already false.
    // Written as ok && Connect(...), the first refusal would skip all later connections. Example:
    // if this one fails and the next succeeds, ok goes true, false, false, yet the second signal
    // is connected.
    ok = Connect(manager, SIGNAL(showPhoneDisplayMessage(QString)), SLOT(onShowPhoneDisplayMessage(QString))) && ok;
    // The signal is declared with a const reference, but the string names the plain type. Qt
    // normalises signatures by dropping const and the reference from such parameters, so the two
    // match. For a queued delivery Qt copies the argument, which requires the type to be known to
    // its meta-type system.
    ok = Connect(manager, SIGNAL(qStatsReceived(CAgentQStatsInfo)), SLOT(onQStatsReceived(CAgentQStatsInfo))) && ok;
    ok = Connect(manager, SIGNAL(kivmetrReceived(CAgentKivmetrInfo)), SLOT(onKivmetrReceived(CAgentKivmetrInfo))) && ok;
    ok = Connect(manager, SIGNAL(setAgentState(AgentState)), SLOT(onSetAgentStateChange(AgentState))) && ok;
    ok = Connect(manager, SIGNAL(updateAgentStateTime(uint)), SLOT(onUpdateAgentStateTime(uint))) && ok;
    ok = Connect(manager, SIGNAL(changeAuxReasonCode(QString)), SLOT(onChangeAuxReasonCode(QString))) && ok;
    ok = Connect(manager, SIGNAL(setFlagReasonCodeFromServer(bool)), SLOT(onSetFlagReasonCodeFromServer(bool))) && ok;
    ok = Connect(manager, SIGNAL(setFlagActAgntAuxWorkFeatureButton(bool)),
                 SLOT(onSetFlagActAgntAuxWorkFeatureButton(bool))) &&
         ok;
    ok = Connect(manager, SIGNAL(AuxFeatureInvocationFailed()), SLOT(onAuxFeatureInvocationFailed())) && ok;
    ok = Connect(manager, SIGNAL(showAgentStateEventError(etAGENT_ERROR_CODES)),
                 SLOT(onShowAgentStateEventError(etAGENT_ERROR_CODES))) &&
         ok;
    ok = Connect(manager, SIGNAL(showFeatureInvocationErrorMessage()), SLOT(onShowFeatureInvocationErrorMessage())) &&
         ok;
    ok = Connect(manager, SIGNAL(UpdateEnableAgentRegister(AgentAllowRegisterType)),
                 SLOT(onUpdateEnableAgentRegister(AgentAllowRegisterType))) &&
         ok;
    ok = Connect(manager, SIGNAL(addWorkCodeForSession(int, QString)), SLOT(onAddWorkCodeForSession(int, QString))) &&
         ok;
    ok = Connect(manager, SIGNAL(doSMRedirectRequestReceived()), SLOT(onSMRedirectRequestReceived())) && ok;
    ok = Connect(manager, SIGNAL(setLoggedInAgentID(QString)), SLOT(onSetLoggedInAgentID(QString))) && ok;
    ok = Connect(manager, SIGNAL(MWIUpdate(bool)), SLOT(onMWIUpdate(bool))) && ok;
    ok = Connect(manager, SIGNAL(MWIShow(bool)), SLOT(onMWIShow(bool))) && ok;
    ok = Connect(manager, SIGNAL(SOInfoUpdated(SOInfo)), SLOT(onSOInfoUpdated(SOInfo))) && ok;
    ok = Connect(manager, SIGNAL(showSOErrorMessage(QString)), SLOT(onShowSOErrorMessage(QString))) && ok;
    // The const in front of a pointer's target is part of the type and is not normalised away, so
    // it has to be written in both strings. A queued delivery copies the two pointers and not what
    // they point to.
    ok = Connect(manager, SIGNAL(AgentLoginStarted(const QObject*, const char*)),
                 SLOT(onAgentLoginStarted(const QObject*, const char*))) &&
         ok;
    ok = Connect(manager, SIGNAL(AgentLoginFinishing()), SLOT(onAgentLoginFinishing())) && ok;
    ok = Connect(manager, SIGNAL(AgentLoginCompleted(bool)), SLOT(onAgentLoginCompleted(bool))) && ok;
    ok = Connect(manager, SIGNAL(AgentLogoutStarted()), SLOT(onAgentLogoutStarted())) && ok;
    ok = Connect(manager, SIGNAL(AgentLogoutCompleted(bool)), SLOT(onAgentLogoutCompleted(bool))) && ok;
    ok = Connect(manager, SIGNAL(openConfirmAgentLogoutDialog(QString, bool)),
                 SLOT(onOpenConfirmAgentLogoutDialog(QString, bool))) &&
         ok;
    ok = Connect(manager, SIGNAL(setLogoutInProgress()), SLOT(onSetLogoutInProgress())) && ok;
    ok = Connect(manager, SIGNAL(setCancelButtonAvailability(bool)), SLOT(onSetCancelButtonAvailability(bool))) && ok;
    ok = Connect(manager, SIGNAL(StationLoginStarted(const QObject*, const char*)),
                 SLOT(onStationLoginStarted(const QObject*, const char*))) &&
         ok;
    ok = Connect(manager, SIGNAL(StationLoginCompleted(int, bool)), SLOT(onStationLoginCompleted(int, bool))) && ok;
    ok = Connect(manager, SIGNAL(StationLogoutStarted()), SLOT(onStationLogoutStarted())) && ok;
    ok = Connect(manager, SIGNAL(StationLogoutCompleted(bool)), SLOT(onStationLogoutCompleted(bool))) && ok;
    ok = Connect(manager, SIGNAL(setStationLoginAttempt(int)), SLOT(onSetStationLoginAttempt(int))) && ok;
    ok = Connect(manager, SIGNAL(setStationState(UIStationState)), SLOT(onSetStationState(UIStationState))) && ok;
    ok = Connect(manager, SIGNAL(showRecovering()), SLOT(onShowRecovering())) && ok;
    ok = Connect(manager, SIGNAL(showWrongStationMessage()), SLOT(onShowWrongStationMessage())) && ok;
    ok = Connect(manager, SIGNAL(addSession(SessionDetails)), SLOT(onAddSession(SessionDetails))) && ok;
    ok = Connect(manager, SIGNAL(updateSession(SessionDetails)), SLOT(onUpdateSession(SessionDetails))) && ok;
    ok = Connect(manager, SIGNAL(removeSession(SessionDetails)), SLOT(onRemoveSession(SessionDetails))) && ok;
    ok = Connect(manager, SIGNAL(ConferenceCreateCompleted(ConferenceErrorReason)),
                 SLOT(onConferenceCreateCompleted(ConferenceErrorReason))) &&
         ok;
    ok = Connect(manager, SIGNAL(TransferCompleted(SessionDetails)), SLOT(onTransferCompleted(SessionDetails))) && ok;
    ok = Connect(manager, SIGNAL(TransferFailed()), SLOT(onTransferFailed())) && ok;
    // The signal has a default for its second parameter, so Qt also knows a one-argument form of
    // it. Connecting the full form is what lets the slot receive the second value.
    ok = Connect(manager, SIGNAL(disableNewCallDialing(bool, bool)), SLOT(onDisableNewCallDialing(bool, bool))) && ok;
    ok = Connect(manager, SIGNAL(callAppearancesCountUpdated(int, bool)),
                 SLOT(onCallAppearancesCountUpdated(int, bool))) &&
         ok;
    ok = Connect(manager, SIGNAL(NoHoldConferenceStateUpdated(NHCInfo)),
                 SLOT(onNoHoldConferenceStateUpdated(NHCInfo))) &&
         ok;
    ok = Connect(manager, SIGNAL(showNoHoldConferenceErrorMessage(QString)),
                 SLOT(onShowNoHoldConferenceErrorMessage(QString))) &&
         ok;
    ok = Connect(manager, SIGNAL(showOverlapNoHoldConferenceMessage()), SLOT(onShowOverlapNoHoldConferenceMessage())) &&
         ok;
    ok = Connect(manager, SIGNAL(processScreenPopParameterStart()), SLOT(onProcessScreenPopParameterStart())) && ok;
    ok = Connect(manager, SIGNAL(processScreenPopParameterFinished()), SLOT(onProcessScreenPopParameterFinished())) &&
         ok;
    ok = Connect(manager, SIGNAL(openUrl(QString, bool)), SLOT(onOpenUrl(QString, bool))) && ok;
    ok = Connect(manager, SIGNAL(launchApp(QString, QString)), SLOT(onLaunchApp(QString, QString))) && ok;
    // Slot names do not always follow the signal name: setMute goes to onMuteStateChanged, and
    // setControlDevice below goes to onSupportedDevice. Look a slot up here rather than deriving
    // its name.
    ok = Connect(manager, SIGNAL(setMute(bool, bool)), SLOT(onMuteStateChanged(bool, bool))) && ok;
    ok = Connect(manager, SIGNAL(setRemoteMute(bool)), SLOT(onSetRemoteMute(bool))) && ok;
    ok = Connect(manager, SIGNAL(remoteSetVolume(int)), SLOT(onRemoteSetVolume(int))) && ok;
    ok = Connect(manager, SIGNAL(remoteConfirmSetVolume(bool)), SLOT(onRemoteConfirmSetVolume(bool))) && ok;
    ok = Connect(manager, SIGNAL(setMuteForGreeting(int)), SLOT(onSetMuteForGreeting(int))) && ok;
    ok = Connect(manager, SIGNAL(setMuteForGreetingDelay()), SLOT(onSetMuteForGreetingDelay())) && ok;
    // Signal and slot share this name. The first belongs to the hub and the second to the manager,
    // so the emission does not loop back to the hub.
    ok = Connect(manager, SIGNAL(onPlayGreetingStop()), SLOT(onPlayGreetingStop())) && ok;
    ok = Connect(manager, SIGNAL(setControlDevice(bool)), SLOT(onSupportedDevice(bool))) && ok;
    ok = Connect(manager, SIGNAL(changeInputDeviceAvailability(bool)), SLOT(onInputDeviceAvailabilityChanged(bool))) &&
         ok;
    ok = Connect(manager, SIGNAL(showAudioErrorMessages(QStringList)), SLOT(onShowAudioErrorMessages(QStringList))) &&
         ok;
    ok = Connect(manager, SIGNAL(showAudioErrorMessage(QString)), SLOT(onShowAudioErrorMessage(QString))) && ok;
    ok = Connect(manager, SIGNAL(SCSessionStateChanged(int)), SLOT(onSCSessionStateChanged(int))) && ok;
    ok = Connect(manager, SIGNAL(SCH323EndpointLogoutRequested()), SLOT(onSCH323EndpointLogoutRequested())) && ok;
    ok = Connect(manager, SIGNAL(SCDeviceIPChanged()), SLOT(onSCDeviceIPChanged())) && ok;
    ok = Connect(manager, SIGNAL(KORPLoginStarted(QString)), SLOT(onKORPLoginStarted(QString))) && ok;
    ok = Connect(manager, SIGNAL(KORPLoginCompleted(int)), SLOT(onKORPLoginCompleted(int))) && ok;
    ok = Connect(manager, SIGNAL(KORPDNSSDQueryLookupStarted()), SLOT(onKORPDNSSDQueryLookupStarted())) && ok;
    ok = Connect(manager, SIGNAL(KORPDNSSDQueryLookupCompleted(int, QStringList)),
                 SLOT(onKORPDNSSDQueryLookupCompleted(int, QStringList))) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPDNSSDGetUrlFromQueryResult_UpdateUrl(QString)),
                 SLOT(onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(QString))) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPTokenRefreshFailed(int, QString, int)),
                 SLOT(onKORPTokenRefreshFailed(int, QString, int))) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPTokenRefreshSucceed()), SLOT(onKORPTokenRefreshSucceed())) && ok;
    ok = Connect(manager, SIGNAL(SwitchLoginDialogToKORPWindowThree()), SLOT(onSwitchLoginDialogToKORPWindowThree())) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPSAMLLoadAuthPageRequest(QString, bool)),
                 SLOT(onKORPSAMLLoadAuthPageRequest(QString, bool))) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPGreetingFileDownloadFailed(QString)),
                 SLOT(onKORPGreetingFileDownloadFailed(QString))) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPCertificateFileDownloadFailed(QString)),
                 SLOT(onKORPCertificateFileDownloadFailed(QString))) &&
         ok;
    ok = Connect(manager, SIGNAL(KORPLockManagerDownloaded()), SLOT(onKORPLockManagerDownloaded())) && ok;
    ok = Connect(manager, SIGNAL(doKORPLogout()), SLOT(onKORPForceLogout())) && ok;
    ok = Connect(manager, SIGNAL(BREXNLoginStarted()), SLOT(onBREXNLoginStarted())) && ok;
    ok = Connect(manager, SIGNAL(BREXNLoginCompleted(int)), SLOT(onBREXNLoginCompleted(int))) && ok;
    ok = Connect(manager, SIGNAL(BREXNLogoutStarted()), SLOT(onBREXNLogoutStarted())) && ok;
    ok = Connect(manager, SIGNAL(BREXNLogoutCompleted(bool)), SLOT(onBREXNLogoutCompleted(bool))) && ok;
    ok = Connect(manager, SIGNAL(PRVProfilesDownloadFinished(QStringList)),
                 SLOT(onPRVProfilesDownloadFinished(QStringList))) &&
         ok;
    ok = Connect(manager, SIGNAL(PRVProfileConfigurationDownloadStarted()),
                 SLOT(onPRVProfileConfigurationDownloadStarted())) &&
         ok;
    ok = Connect(manager, SIGNAL(QPRDownloadFinished()), SLOT(onQPRDownloadFinished())) && ok;
    ok = Connect(manager, SIGNAL(UpdateUIonConfigChange()), SLOT(onUpdateUIonConfigChanges())) && ok;
    ok = Connect(manager, SIGNAL(showProgress(QString, const QObject*, const char*)),
                 SLOT(onShowProgress(QString, const QObject*, const char*))) &&
         ok;
    ok = Connect(manager, SIGNAL(shutDown(QString)), SLOT(onShutdown(QString))) && ok;
    ok = Connect(manager,
                 SIGNAL(showErrorMessage(QString, MessageType, const QObject*, const char*, QWidget*, bool, bool)),
                 SLOT(onShowErrorMessage(QString, MessageType, const QObject*, const char*, QWidget*, bool, bool))) &&
         ok;
    // showQuestionMessage is overloaded, and the parameter list in the string selects the
    // overload. This one has a single function name and seven parameters; the next connection
    // takes the form with two function names and eight. Each needs its own connection, as emitting
    // one overload does not trigger the other.
    ok =
        Connect(manager,
                SIGNAL(showQuestionMessage(QString, MessageType, const QObject*, const char*, bool, QWidget*, bool)),
                SLOT(onShowQuestionMessage(QString, MessageType, const QObject*, const char*, bool, QWidget*, bool))) &&
        ok;
    // The line break inside the macro is harmless: turning the argument into a string reduces it
    // to one space, and Qt ignores such spaces when it compares signatures.
    ok = Connect(manager,
                 SIGNAL(showQuestionMessage(QString, MessageType, const QObject*, const char*, const char*, bool,
                                            QWidget*, bool)),
                 SLOT(onShowQuestionMessage(QString, MessageType, const QObject*, const char*, const char*, bool,
                                            QWidget*, bool))) &&
         ok;
    ok = Connect(manager, SIGNAL(openConfirmQuitDialog(int)), SLOT(onOpenConfirmQuitDialog(int))) && ok;
    ok = Connect(manager, SIGNAL(showValidationErrorMessage(int)), SLOT(onShowValidationErrorMessage(int))) && ok;
    ok = Connect(manager, SIGNAL(showCertificateErrorMessage(int)), SLOT(onShowCertificateErrorMessage(int))) && ok;
    ok = Connect(manager, SIGNAL(showExpiredCerts(QString, QString)), SLOT(onShowExpiredCerts(QString, QString))) && ok;
    ok = Connect(manager, SIGNAL(showMyCertFailureMessage()), SLOT(onShowMyCertFailureMessage())) && ok;
    ok = Connect(manager, SIGNAL(alwaysOnTop(bool)), SLOT(onAlwaysOnTop(bool))) && ok;
    ok = Connect(manager, SIGNAL(FocusOnLoginDialog()), SLOT(onFocusOnLoginDialog())) && ok;
    ok = Connect(manager, SIGNAL(FocusOnMainWindow()), SLOT(onFocusOnMainWindow())) && ok;
    ok = Connect(manager, SIGNAL(setTableModel(int, QAbstractItemModel*)),
                 SLOT(onSetTableModel(int, QAbstractItemModel*))) &&
         ok;
    ok = Connect(manager, SIGNAL(ldapSearchStarted()), SLOT(onLdapSearchStarted())) && ok;
    ok = Connect(manager, SIGNAL(showFetchEnded()), SLOT(onStopContactsFetch())) && ok;
    ok = Connect(manager, SIGNAL(searchContactsError()), SLOT(onSearchContactError())) && ok;
    ok =
        Connect(manager, SIGNAL(updatePresenceConcectionStatus(bool)), SLOT(onPresenceConnectionStatusChanged(bool))) &&
        ok;
    ok = Connect(manager, SIGNAL(updatePresenceInfo(PresenceInfo)), SLOT(onUpdatePresenceInfo(PresenceInfo))) && ok;
    ok = Connect(manager, SIGNAL(updateSelfPresenceInfo(PresenceInfo)), SLOT(onUpdateSelfPresenceInfo(PresenceInfo))) &&
         ok;
    // The one connection whose receiver is not the manager: the list of controls goes to the hub's
    // own lock manager. Running Initialize for a second manager would connect this slot again as
    // well.
    ok = Connect(&m_lockManager, SIGNAL(addPRVDisabledControl(QStringList)),
                 SLOT(onPRVDisabledContolAdded(QStringList))) &&
         ok;
    return ok;
}

// Splits one change into three signals, for example ("3", true, false) into
// changeAuxReasonCode("3"), setFlagReasonCodeFromServer(true) and
// setFlagActAgntAuxWorkFeatureButton(false).
void WEQAUserInterfaceController::raiseChangeAuxReasonCode(const QString& reasonCode, bool reasonCodeFromServer,
                                                           bool auxWorkFeatureButton)
{
    WEQ_TRACE() << "Emit, Code: " << reasonCode << " From server? " << reasonCodeFromServer << " Feature button? "
                << auxWorkFeatureButton;
    // The code goes out before its two flags. On the receiver's thread the slot for the code has
    // finished before either flag arrives, so it cannot rely on the flags of this same change.
    // From another thread the three are posted in this order and handled as separate events.
    emit changeAuxReasonCode(reasonCode);
    emit setFlagReasonCodeFromServer(reasonCodeFromServer);
    emit setFlagActAgntAuxWorkFeatureButton(auxWorkFeatureButton);
}

void WEQAUserInterfaceController::raiseMWIUpdate(bool bMessageWaiting)
{
    WEQ_TRACE() << "Emit";
    // Held until the method returns, so it spans the emission. With a direct call the slot runs
    // under the lock and must not wait for a thread that is itself raising one of the locked
    // signals. With a queued call the lock covers just the posting, and the slot runs later
    // without it.
    QMutexLocker lock(&m_emissionMutex);
    emit MWIUpdate(bMessageWaiting);
}

void WEQAUserInterfaceController::raiseOpenConfirmAgentLogoutDialog(bool isLogoutThroughFeatureButton,
                                                                    const QString& logoutReasonCode)
{
    WEQ_TRACE() << "Emit";
    // The arguments change places: the method takes the flag first, the signal takes the reason
    // code first. A call with (true, "2") is emitted as ("2", true).
    emit openConfirmAgentLogoutDialog(logoutReasonCode, isLogoutThroughFeatureButton);
}

void WEQAUserInterfaceController::raiseUpdateSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Emit raiseUpdateSession for session = " << details.callId
                << ", new callState = " << details.callState << ", conferenceId = " << details.conferenceId;
    // Once this returns the caller may change or drop its record: a direct slot has already run,
    // and a queued one works on Qt's copy.
    emit updateSession(details);
}

void WEQAUserInterfaceController::raiseDisableNewCallDialing(bool disable)
{
    WEQ_TRACE() << "Emit";
    // The second argument is fixed to true, the same value the signal has as its default. Both
    // directions use this method: false is emitted as (false, true).
    emit disableNewCallDialing(disable, true);
}

void WEQAUserInterfaceController::raiseEnableCallAppearances(int count)
{
    WEQ_TRACE() << "Emit callAppearancesCountUpdated(" << count << ", false)";
    // The flag is fixed to false and the count is passed on unchecked, so zero or a negative
    // number reaches the slot as it is. A count of 3 is emitted as (3, false).
    emit callAppearancesCountUpdated(count, false);
}

void WEQAUserInterfaceController::raiseShowProgress(const QString& caption, const QObject* cancelReceiver,
                                                    const char* cancelFunction)
{
    WEQ_TRACE() << "Emit";
    // The trace line is written before the lock is taken, so a thread that has to wait here is
    // already in the log, and the order of trace lines can differ from the order of emissions.
    QMutexLocker lock(&m_emissionMutex);
    emit showProgress(caption, cancelReceiver, cancelFunction);
}

// Announces a shutdown and stops nothing itself. Called from a thread other than the receiver's,
// it returns before the slot has run, so the caller must not take its return as the end of the
// application.
void WEQAUserInterfaceController::raiseShutdown(const QString& caption)
{
    WEQ_TRACE() << "Emit";
    // The locker and the emission still use the hub while a direct slot runs, so a slot must not
    // call Destroy from inside this emission; the unlock at the end would touch a deleted mutex.
    QMutexLocker lock(&m_emissionMutex);
    emit shutDown(caption);
}
