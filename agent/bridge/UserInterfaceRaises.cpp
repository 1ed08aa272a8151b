// The raise methods that write "Emit" and pass their arguments on unchanged.
#include "agent/bridge/WEQAUserInterfaceController.h"

#include "agent/main/logger/trace/Trace.h"

// The trace statement is complete before any slot runs, and its text leaves out the argument. In
// Qt, emit is an ordinary function call: with a direct connection the slots have run when this
// method returns, while under the default connection type a receiver living in another thread gets
// a queued copy later. With nothing connected, the call leaves only the trace. The same holds for
// the methods below.
void WEQAUserInterfaceController::raiseShowPhoneDisplayMessage(const QString& displayString)
{
    WEQ_TRACE() << "Emit";
    emit showPhoneDisplayMessage(displayString);
}

// A queued receiver gets its own copy of info, so the caller may change its object at once. Qt
// must know CAgentQStatsInfo as a meta type for that; otherwise it warns at run time and the slot
// is not called.
void WEQAUserInterfaceController::raiseQStatsRecived(const CAgentQStatsInfo& info)
{
    WEQ_TRACE() << "Emit";
    emit qStatsReceived(info);
}

void WEQAUserInterfaceController::raiseKivmetrRecived(const CAgentKivmetrInfo& info)
{
    WEQ_TRACE() << "Emit";
    emit kivmetrReceived(info);
}

// The MainWindow_ prefix does not mean that a window is touched here: like the raise methods this
// only emits, and the signal has no prefix.
void WEQAUserInterfaceController::MainWindow_setAgentState(AgentState state)
{
    WEQ_TRACE() << "Emit";
    emit setAgentState(state);
}

void WEQAUserInterfaceController::raiseAuxFeatureInvocationFailed()
{
    WEQ_TRACE() << "Emit";
    emit AuxFeatureInvocationFailed();
}

void WEQAUserInterfaceController::raiseShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode)
{
    WEQ_TRACE() << "Emit";
    emit showAgentStateEventError(eErrorResponseCode);
}

void WEQAUserInterfaceController::raiseShowFeatureInvocationErrorMessage()
{
    WEQ_TRACE() << "Emit";
    emit showFeatureInvocationErrorMessage();
}

void WEQAUserInterfaceController::raiseUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister)
{
    WEQ_TRACE() << "Emit";
    emit UpdateEnableAgentRegister(agentRegister);
}

// Only sessionId ties the work code to a session. It is not checked, and under a queued connection
// the session may be gone by the time the slot runs.
void WEQAUserInterfaceController::raiseAddWorkCodeForSession(int sessionId, const QString& workCode)
{
    WEQ_TRACE() << "Emit";
    emit addWorkCodeForSession(sessionId, workCode);
}

void WEQAUserInterfaceController::raiseSMRedirectRequestReceived()
{
    WEQ_TRACE() << "Emit";
    emit doSMRedirectRequestReceived();
}

void WEQAUserInterfaceController::raiseSetLoggedInAgentID(const QString& loggedInAgentID)
{
    WEQ_TRACE() << "Emit";
    emit setLoggedInAgentID(loggedInAgentID);
}

void WEQAUserInterfaceController::raiseSOInfoUpdated(const SOInfo& info)
{
    WEQ_TRACE() << "Emit";
    emit SOInfoUpdated(info);
}

void WEQAUserInterfaceController::raiseShowSOErrorMessage(const QString& errorMessage)
{
    WEQ_TRACE() << "Emit";
    emit showSOErrorMessage(errorMessage);
}

// Receiver and function name travel as raw pointers; neither the object nor the text is copied.
// Both must still exist when a slot uses them, which under a queued connection is after this
// method has returned.
void WEQAUserInterfaceController::raiseAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Emit";
    emit AgentLoginStarted(cancelReceiver, cancelFunction);
}

void WEQAUserInterfaceController::raiseAgentLoginFinishing()
{
    WEQ_TRACE() << "Emit";
    emit AgentLoginFinishing();
}

// Started, finishing and completed are independent signals. Nothing here enforces their order or
// pairs a completion with its start, so it is up to the callers to raise this on failure paths
// too, with false.
void WEQAUserInterfaceController::raiseAgentLoginCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Emit";
    emit AgentLoginCompleted(bSuccess);
}

void WEQAUserInterfaceController::raiseAgentLogoutStarted()
{
    WEQ_TRACE() << "Emit";
    emit AgentLogoutStarted();
}

void WEQAUserInterfaceController::raiseAgentLogoutCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Emit";
    emit AgentLogoutCompleted(bSuccess);
}

void WEQAUserInterfaceController::raiseSetLogoutInProgress()
{
    WEQ_TRACE() << "Emit";
    emit setLogoutInProgress();
}

void WEQAUserInterfaceController::raiseSetCancelButtonAvailability(bool enable)
{
    WEQ_TRACE() << "Emit";
    emit setCancelButtonAvailability(enable);
}

// The two pointers need the same lifetime as in raiseAgentLoginStarted. The signal is a separate
// one, so a slot connected for the agent login is not called for the station.
void WEQAUserInterfaceController::raiseStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction)
{
    WEQ_TRACE() << "Emit";
    emit StationLoginStarted(cancelReceiver, cancelFunction);
}

// Carries an int status where the agent's completion carries a bool. The two types convert
// silently, so swapped arguments compile: (true, 3) would arrive as status 1 with bRecovery true.
void WEQAUserInterfaceController::raiseStationLoginCompleted(int statusCode, bool bRecovery)
{
    WEQ_TRACE() << "Emit";
    emit StationLoginCompleted(statusCode, bRecovery);
}

void WEQAUserInterfaceController::raiseStationLogoutStarted()
{
    WEQ_TRACE() << "Emit";
    emit StationLogoutStarted();
}

void WEQAUserInterfaceController::raiseStationLogoutCompleted(bool bSuccess)
{
    WEQ_TRACE() << "Emit";
    emit StationLogoutCompleted(bSuccess);
}

// The caller does the counting: raiseStationLoginAttempt(2) emits setStationLoginAttempt(2), and
// no counter is kept or reset here.
void WEQAUserInterfaceController::raiseStationLoginAttempt(int attempt)
{
    WEQ_TRACE() << "Emit";
    emit setStationLoginAttempt(attempt);
}

void WEQAUserInterfaceController::MainWindow_setStationState(UIStationState state)
{
    WEQ_TRACE() << "Emit";
    emit setStationState(state);
}

void WEQAUserInterfaceController::MainWindow_showRecovering()
{
    WEQ_TRACE() << "Emit";
    emit showRecovering();
}

void WEQAUserInterfaceController::raiseShowWrongStationMessage()
{
    WEQ_TRACE() << "Emit";
    emit showWrongStationMessage();
}

// No list of sessions is kept and duplicates are not filtered. Adding the same details twice emits
// twice, and raiseRemoveSession emits even for a session that was not added, so the receivers must
// handle both.
void WEQAUserInterfaceController::raiseAddSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Emit";
    emit addSession(details);
}

void WEQAUserInterfaceController::raiseRemoveSession(const SessionDetails& details)
{
    WEQ_TRACE() << "Emit";
    emit removeSession(details);
}

void WEQAUserInterfaceController::raiseConferenceInitiated(const SessionDetails& details)
{
    WEQ_TRACE() << "Emit";
    emit ConferenceInitiated(details);
}

void WEQAUserInterfaceController::raiseConferenceCreateCompleted(ConferenceErrorReason reason)
{
    WEQ_TRACE() << "Emit";
    emit ConferenceCreateCompleted(reason);
}

void WEQAUserInterfaceController::raiseTransferCompleted(const SessionDetails& details)
{
    WEQ_TRACE() << "Emit";
    emit TransferCompleted(details);
}

// Carries no details, unlike TransferCompleted, so a slot cannot tell from its arguments which
// session the failed transfer belonged to.
void WEQAUserInterfaceController::raiseTransferFailed()
{
    WEQ_TRACE() << "Emit";
    emit TransferFailed();
}

void WEQAUserInterfaceController::raiseNoHoldConferenceStateUpdated(const NHCInfo& info)
{
    WEQ_TRACE() << "Emit";
    emit NoHoldConferenceStateUpdated(info);
}

void WEQAUserInterfaceController::raiseShowNoHoldConferenceErrorMessage(const QString& message)
{
    WEQ_TRACE() << "Emit";
    emit showNoHoldConferenceErrorMessage(message);
}

void WEQAUserInterfaceController::raiseShowOverlapNoHoldConferenceMessage()
{
    WEQ_TRACE() << "Emit";
    emit showOverlapNoHoldConferenceMessage();
}

// Start and finish carry no identifier, so receivers cannot tell two overlapping runs apart by the
// signals alone.
void WEQAUserInterfaceController::raiseProcessScreenPopParameterStart()
{
    WEQ_TRACE() << "Emit";
    emit processScreenPopParameterStart();
}

void WEQAUserInterfaceController::raiseProcessScreenPopParameterFinished()
{
    WEQ_TRACE() << "Emit";
    emit processScreenPopParameterFinished();
}

void WEQAUserInterfaceController::raiseProcessScreenPopForOperation(const SessionDetails& details,
                                                                    SessionOperation operation, const QString& number)
{
    WEQ_TRACE() << "Emit";
    emit processScreenPopForOperation(details, operation, number);
}

// Opens nothing itself and does not check the URL; useInternalBrowser is handed to the slot, which
// has to act on it.
void WEQAUserInterfaceController::raiseOpenUrl(const QString& url, bool useInternalBrowser)
{
    WEQ_TRACE() << "Emit";
    emit openUrl(url, useInternalBrowser);
}

// Both arguments are strings, url first and params second, so the compiler does not catch a swap.
// No splitting or quoting of params happens here.
void WEQAUserInterfaceController::raiseLaunchApp(const QString& url, const QString& params)
{
    WEQ_TRACE() << "Emit";
    emit launchApp(url, params);
}

// Two bools side by side, so a swap compiles: (true, false) means muted and not a remote action,
// (false, true) the reverse. setRemoteMute below is a different signal, which slots of setMute do
// not receive.
void WEQAUserInterfaceController::MainWindow_setMute(bool isMuted, bool isRemoteAction)
{
    WEQ_TRACE() << "Emit";
    emit setMute(isMuted, isRemoteAction);
}

void WEQAUserInterfaceController::MainWindow_setRemoteMute(bool isMuted)
{
    WEQ_TRACE() << "Emit";
    emit setRemoteMute(isMuted);
}

void WEQAUserInterfaceController::MainWindow_remoteSetVolume(int nVolume)
{
    WEQ_TRACE() << "Emit";
    emit remoteSetVolume(nVolume);
}

// Here true means failure, the reverse of the bSuccess flags of the login and logout signals. A
// volume change that worked is confirmed with false.
void WEQAUserInterfaceController::MainWindow_remoteConfirmSetVolume(bool bFailed)
{
    WEQ_TRACE() << "Emit";
    emit remoteConfirmSetVolume(bFailed);
}

void WEQAUserInterfaceController::MainWindow_setMuteForGreeting(int value)
{
    WEQ_TRACE() << "Emit";
    emit setMuteForGreeting(value);
}

void WEQAUserInterfaceController::MainWindow_setMuteForGreetingDelay()
{
    WEQ_TRACE() << "Emit";
    emit setMuteForGreetingDelay();
}

void WEQAUserInterfaceController::MainWindow_onPlayGreetingStop()
{
    WEQ_TRACE() << "Emit";
    emit onPlayGreetingStop();
}

void WEQAUserInterfaceController::raiseSetControlDevice(bool supported)
{
    WEQ_TRACE() << "Emit";
    emit setControlDevice(supported);
}

void WEQAUserInterfaceController::raiseChangeInputDeviceAvailability(bool available)
{
    WEQ_TRACE() << "Emit";
    emit changeInputDeviceAvailability(available);
}

// An empty list is emitted too. The single-message method below has its own signal, so a list of
// one does not reach the slots of showAudioErrorMessage.
void WEQAUserInterfaceController::raiseShowAudioErrorMessages(const QStringList& messages)
{
    WEQ_TRACE() << "Emit";
    emit showAudioErrorMessages(messages);
}

void WEQAUserInterfaceController::raiseShowAudioErrorMessage(const QString& message)
{
    WEQ_TRACE() << "Emit";
    emit showAudioErrorMessage(message);
}

void WEQAUserInterfaceController::raiseSCSessionStateChanged(int state)
{
    WEQ_TRACE() << "Emit";
    emit SCSessionStateChanged(state);
}

void WEQAUserInterfaceController::raiseSCH323EndpointLogoutRequested()
{
    WEQ_TRACE() << "Emit";
    emit SCH323EndpointLogoutRequested();
}

void WEQAUserInterfaceController::raiseSCDeviceIPChanged()
{
    WEQ_TRACE() << "Emit";
    emit SCDeviceIPChanged();
}

void WEQAUserInterfaceController::raiseKORPLoginStarted(const QString& sKORPUrl)
{
    WEQ_TRACE() << "Emit";
    emit KORPLoginStarted(sKORPUrl);
}

// The argument is an error number, not a success flag. A bool passed by mistake compiles and
// arrives as 0 or 1.
void WEQAUserInterfaceController::raiseKORPLoginCompleted(int error)
{
    WEQ_TRACE() << "Emit";
    emit KORPLoginCompleted(error);
}

void WEQAUserInterfaceController::raiseKORPDNSDSQueryStarted()
{
    WEQ_TRACE() << "Emit";
    emit KORPDNSSDQueryLookupStarted();
}

// Error and list go out together in whatever combination the caller gives, so a slot cannot take a
// non-empty list as proof of success from this method.
void WEQAUserInterfaceController::raiseKORPDNSDSQueryCompleted(int error, const QStringList& sServiceList)
{
    WEQ_TRACE() << "Emit";
    emit KORPDNSSDQueryLookupCompleted(error, sServiceList);
}

void WEQAUserInterfaceController::raiseKORPDNSSDGetUrlFromQueryResult(const QString& sUrl)
{
    WEQ_TRACE() << "Emit";
    emit KORPDNSSDGetUrlFromQueryResult_UpdateUrl(sUrl);
}

// The signal is KORPTokenRefreshFailed. Its two ints stand apart, error first and seconds last:
// error 5 with 30 seconds left goes out as (5, text, 30). No timer is started here.
void WEQAUserInterfaceController::raiseTokenRefreshFailed(int error, const QString& sErrorString, int secsLeft)
{
    WEQ_TRACE() << "Emit";
    emit KORPTokenRefreshFailed(error, sErrorString, secsLeft);
}

void WEQAUserInterfaceController::raiseTokenRefreshSucceed()
{
    WEQ_TRACE() << "Emit";
    emit KORPTokenRefreshSucceed();
}

void WEQAUserInterfaceController::raiseSwitchToKORPWindowThree()
{
    WEQ_TRACE() << "Emit";
    emit SwitchLoginDialogToKORPWindowThree();
}

void WEQAUserInterfaceController::raiseKORPSAMLLoadAuthPageRequest(const QString& url, bool openInDesktopBrowser)
{
    WEQ_TRACE() << "Emit";
    emit KORPSAMLLoadAuthPageRequest(url, openInDesktopBrowser);
}

// Only the file name is reported, without a cause, and no retry is started here.
void WEQAUserInterfaceController::raiseKORPGreetingFileDownloadFailed(const QString& sFileName)
{
    WEQ_TRACE() << "Emit";
    emit KORPGreetingFileDownloadFailed(sFileName);
}

void WEQAUserInterfaceController::raiseKORPCertificateFileDownloadFailed(const QString& sFileName)
{
    WEQ_TRACE() << "Emit";
    emit KORPCertificateFileDownloadFailed(sFileName);
}

void WEQAUserInterfaceController::raiseKORPLockManagerDownloaded()
{
    WEQ_TRACE() << "Emit";
    emit KORPLockManagerDownloaded();
}

void WEQAUserInterfaceController::raiseDoKORPLogout()
{
    WEQ_TRACE() << "Emit";
    emit doKORPLogout();
}

void WEQAUserInterfaceController::raiseBREXNLoginStarted()
{
    WEQ_TRACE() << "Emit";
    emit BREXNLoginStarted();
}

void WEQAUserInterfaceController::raiseBREXNLoginCompleted(int error)
{
    WEQ_TRACE() << "Emit";
    emit BREXNLoginCompleted(error);
}

void WEQAUserInterfaceController::raiseBREXNLogoutStarted()
{
    WEQ_TRACE() << "Emit";
    emit BREXNLogoutStarted();
}

void WEQAUserInterfaceController::raiseBREXNLogoutCompleted(bool success)
{
    WEQ_TRACE() << "Emit";
    emit BREXNLogoutCompleted(success);
}

// Copying the list for a queued slot is cheap, since QStringList shares its data until one side
// changes it.
void WEQAUserInterfaceController::raisePRVProfilesDownloadFinished(const QStringList& profiles)
{
    WEQ_TRACE() << "Emit";
    emit PRVProfilesDownloadFinished(profiles);
}

void WEQAUserInterfaceController::raisePRVProfileConfigurationDownloadStarted()
{
    WEQ_TRACE() << "Emit";
    emit PRVProfileConfigurationDownloadStarted();
}

void WEQAUserInterfaceController::raiseAddPRVDisabledControl(const QStringList& controls)
{
    WEQ_TRACE() << "Emit";
    emit addPRVDisabledControl(controls);
}

void WEQAUserInterfaceController::raiseQPRDownloadFinished()
{
    WEQ_TRACE() << "Emit";
    emit QPRDownloadFinished();
}

void WEQAUserInterfaceController::raiseUpdateUIonConfigChange()
{
    WEQ_TRACE() << "Emit";
    emit UpdateUIonConfigChange();
}

// closeReceiver, closeFunction and parent are raw pointers that must outlive a queued delivery.
// The last two arguments are both bools, modality before singleShowing, so swapping them goes
// unnoticed by the compiler.
void WEQAUserInterfaceController::raiseShowErrorMessage(const QString& caption, MessageType type,
                                                        const QObject* closeReceiver, const char* closeFunction,
                                                        QWidget* parent, bool modality, bool singleShowing)
{
    WEQ_TRACE() << "Emit";
    emit showErrorMessage(caption, type, closeReceiver, closeFunction, parent, modality, singleShowing);
}

// The order differs from raiseShowErrorMessage: screenCentred comes before parent, and there is no
// singleShowing. A QWidget pointer converts to bool, so a non-null parent put in fifth place would
// read as screenCentred true.
void WEQAUserInterfaceController::raiseShowQuestionMessage(const QString& caption, MessageType type,
                                                           const QObject* closeReceiver, const char* closeFunction,
                                                           bool screenCentred, QWidget* parent, bool modality)
{
    WEQ_TRACE() << "Emit";
    emit showQuestionMessage(caption, type, closeReceiver, closeFunction, screenCentred, parent, modality);
}

// Returns no answer, so the caller cannot learn from this call whether the user confirmed.
void WEQAUserInterfaceController::raiseOpenConfirmQuitDialog(int reason)
{
    WEQ_TRACE() << "Emit";
    emit openConfirmQuitDialog(reason);
}

void WEQAUserInterfaceController::raiseShowValidationErrorMessage(int error)
{
    WEQ_TRACE() << "Emit";
    emit showValidationErrorMessage(error);
}

void WEQAUserInterfaceController::raiseShowCertificateErrorMessage(int errCode)
{
    WEQ_TRACE() << "Emit";
    emit showCertificateErrorMessage(errCode);
}

// Two strings of the same type, expired certificates first and expiring ones second; a swap
// compiles and would show valid certificates as expired.
void WEQAUserInterfaceController::raiseExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList)
{
    WEQ_TRACE() << "Emit";
    emit showExpiredCerts(expiredCertsList, expiringCertsList);
}

void WEQAUserInterfaceController::raiseMyCertFailureMessage()
{
    WEQ_TRACE() << "Emit";
    emit showMyCertFailureMessage();
}

void WEQAUserInterfaceController::raiseOnAlwaysOnTop(bool onTop)
{
    WEQ_TRACE() << "Emit";
    emit alwaysOnTop(onTop);
}

void WEQAUserInterfaceController::raiseFocusOnLoginDialog()
{
    WEQ_TRACE() << "Emit";
    emit FocusOnLoginDialog();
}

void WEQAUserInterfaceController::raiseFocusOnMainWindow()
{
    WEQ_TRACE() << "Emit";
    emit FocusOnMainWindow();
}

// Only the model's address is passed and ownership does not change here. The model must live as
// long as a view uses it, and Qt expects model and view to work in the same thread.
void WEQAUserInterfaceController::raiseSetTableModel(int listId, QAbstractItemModel* model)
{
    WEQ_TRACE() << "Emit";
    emit setTableModel(listId, model);
}

void WEQAUserInterfaceController::raiseLDAPSearchStarted()
{
    WEQ_TRACE() << "Emit";
    emit ldapSearchStarted();
}

// The signal is showFetchEnded and carries no result. An error has its own signal through
// raiseSearchContactsError, and raising one does not raise the other.
void WEQAUserInterfaceController::raiseContactFetchEnded()
{
    WEQ_TRACE() << "Emit";
    emit showFetchEnded();
}

void WEQAUserInterfaceController::raiseSearchContactsError()
{
    WEQ_TRACE() << "Emit";
    emit searchContactsError();
}

void WEQAUserInterfaceController::raiseUpdatePresenceInfo(const PresenceInfo& info)
{
    WEQ_TRACE() << "Emit";
    emit updatePresenceInfo(info);
}

// The user's own presence has a separate signal, so slots connected to updatePresenceInfo do not
// hear of it; a receiver that needs both has to connect to both.
void WEQAUserInterfaceController::raiseUpdateSelfPresenceInfo(const PresenceInfo& info)
{
    WEQ_TRACE() << "Emit";
    emit updateSelfPresenceInfo(info);
}
