#include "agent/ui/base/BaseUIManager.h"

void BaseUIManager::onShowPhoneDisplayMessage(const QString&) {}
void BaseUIManager::onQStatsReceived(const CAgentQStatsInfo&) {}
void BaseUIManager::onKivmetrReceived(const CAgentKivmetrInfo&) {}
void BaseUIManager::onSetAgentStateChange(AgentState) {}
void BaseUIManager::onUpdateAgentStateTime(uint) {}
void BaseUIManager::onChangeAuxReasonCode(const QString&) {}
void BaseUIManager::onSetFlagReasonCodeFromServer(bool) {}
void BaseUIManager::onSetFlagActAgntAuxWorkFeatureButton(bool) {}
void BaseUIManager::onAuxFeatureInvocationFailed() {}
void BaseUIManager::onShowAgentStateEventError(etAGENT_ERROR_CODES) {}
void BaseUIManager::onShowFeatureInvocationErrorMessage() {}
void BaseUIManager::onUpdateEnableAgentRegister(AgentAllowRegisterType) {}
void BaseUIManager::onAddWorkCodeForSession(int, const QString&) {}
void BaseUIManager::onSMRedirectRequestReceived() {}
void BaseUIManager::onSetLoggedInAgentID(const QString&) {}
void BaseUIManager::onMWIUpdate(bool) {}
void BaseUIManager::onMWIShow(bool) {}
void BaseUIManager::onSOInfoUpdated(const SOInfo&) {}
void BaseUIManager::onShowSOErrorMessage(const QString&) {}
void BaseUIManager::onAgentLoginStarted(const QObject*, const char*) {}
void BaseUIManager::onAgentLoginFinishing() {}
void BaseUIManager::onAgentLoginCompleted(bool) {}
void BaseUIManager::onAgentLogoutStarted() {}
void BaseUIManager::onAgentLogoutCompleted(bool) {}
void BaseUIManager::onOpenConfirmAgentLogoutDialog(const QString&, bool) {}
void BaseUIManager::onSetLogoutInProgress() {}
void BaseUIManager::onSetCancelButtonAvailability(bool) {}
void BaseUIManager::onStationLoginStarted(const QObject*, const char*) {}
void BaseUIManager::onStationLoginCompleted(int, bool) {}
void BaseUIManager::onStationLogoutStarted() {}
void BaseUIManager::onStationLogoutCompleted(bool) {}
void BaseUIManager::onSetStationLoginAttempt(int) {}
void BaseUIManager::onSetStationState(UIStationState) {}
void BaseUIManager::onShowRecovering() {}
void BaseUIManager::onShowWrongStationMessage() {}
void BaseUIManager::onAddSession(const SessionDetails&) {}
void BaseUIManager::onUpdateSession(const SessionDetails&) {}
void BaseUIManager::onRemoveSession(const SessionDetails&) {}
void BaseUIManager::onConferenceCreateCompleted(ConferenceErrorReason) {}
void BaseUIManager::onTransferCompleted(const SessionDetails&) {}
void BaseUIManager::onTransferFailed() {}
void BaseUIManager::onDisableNewCallDialing(bool, bool) {}
void BaseUIManager::onCallAppearancesCountUpdated(int, bool) {}
void BaseUIManager::onNoHoldConferenceStateUpdated(const NHCInfo&) {}
void BaseUIManager::onShowNoHoldConferenceErrorMessage(const QString&) {}
void BaseUIManager::onShowOverlapNoHoldConferenceMessage() {}
void BaseUIManager::onProcessScreenPopParameterStart() {}
void BaseUIManager::onProcessScreenPopParameterFinished() {}
void BaseUIManager::onOpenUrl(const QString&, bool) {}
void BaseUIManager::onLaunchApp(const QString&, const QString&) {}
void BaseUIManager::onMuteStateChanged(bool, bool) {}
void BaseUIManager::onSetRemoteMute(bool) {}
void BaseUIManager::onRemoteSetVolume(int) {}
void BaseUIManager::onRemoteConfirmSetVolume(bool) {}
void BaseUIManager::onSetMuteForGreeting(int) {}
void BaseUIManager::onSetMuteForGreetingDelay() {}
void BaseUIManager::onPlayGreetingStop() {}
void BaseUIManager::onSupportedDevice(bool) {}
void BaseUIManager::onInputDeviceAvailabilityChanged(bool) {}
void BaseUIManager::onShowAudioErrorMessages(const QStringList&) {}
void BaseUIManager::onShowAudioErrorMessage(const QString&) {}
void BaseUIManager::onSCSessionStateChanged(int) {}
void BaseUIManager::onSCH323EndpointLogoutRequested() {}
void BaseUIManager::onSCDeviceIPChanged() {}
void BaseUIManager::onKORPLoginStarted(const QString&) {}
void BaseUIManager::onKORPLoginCompleted(int) {}
void BaseUIManager::onKORPDNSSDQueryLookupStarted() {}
void BaseUIManager::onKORPDNSSDQueryLookupCompleted(int, const QStringList&) {}
void BaseUIManager::onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString&) {}
void BaseUIManager::onKORPTokenRefreshFailed(int, const QString&, int) {}
void BaseUIManager::onKORPTokenRefreshSucceed() {}
void BaseUIManager::onSwitchLoginDialogToKORPWindowThree() {}
void BaseUIManager::onKORPSAMLLoadAuthPageRequest(const QString&, bool) {}
void BaseUIManager::onKORPGreetingFileDownloadFailed(const QString&) {}
void BaseUIManager::onKORPCertificateFileDownloadFailed(const QString&) {}
void BaseUIManager::onKORPLockManagerDownloaded() {}
void BaseUIManager::onKORPForceLogout() {}
void BaseUIManager::onBREXNLoginStarted() {}
void BaseUIManager::onBREXNLoginCompleted(int) {}
void BaseUIManager::onBREXNLogoutStarted() {}
void BaseUIManager::onBREXNLogoutCompleted(bool) {}
void BaseUIManager::onPRVProfilesDownloadFinished(const QStringList&) {}
void BaseUIManager::onPRVProfileConfigurationDownloadStarted() {}
void BaseUIManager::onQPRDownloadFinished() {}
void BaseUIManager::onUpdateUIonConfigChanges() {}
void BaseUIManager::onShowProgress(const QString&, const QObject*, const char*) {}
void BaseUIManager::onShutdown(const QString&) {}
void BaseUIManager::onShowErrorMessage(const QString&, MessageType, const QObject*, const char*, QWidget*, bool, bool)
{
}
void BaseUIManager::onShowQuestionMessage(const QString&, MessageType, const QObject*, const char*, bool, QWidget*,
                                          bool)
{
}
void BaseUIManager::onShowQuestionMessage(const QString&, MessageType, const QObject*, const char*, const char*, bool,
                                          QWidget*, bool)
{
}
void BaseUIManager::onOpenConfirmQuitDialog(int) {}
void BaseUIManager::onShowValidationErrorMessage(int) {}
void BaseUIManager::onShowCertificateErrorMessage(int) {}
void BaseUIManager::onShowExpiredCerts(const QString&, const QString&) {}
void BaseUIManager::onShowMyCertFailureMessage() {}
void BaseUIManager::onAlwaysOnTop(bool) {}
void BaseUIManager::onFocusOnLoginDialog() {}
void BaseUIManager::onFocusOnMainWindow() {}
void BaseUIManager::onSetTableModel(int, QAbstractItemModel*) {}
void BaseUIManager::onLdapSearchStarted() {}
void BaseUIManager::onStopContactsFetch() {}
void BaseUIManager::onSearchContactError() {}
void BaseUIManager::onPresenceConnectionStatusChanged(bool) {}
void BaseUIManager::onUpdatePresenceInfo(const PresenceInfo&) {}
void BaseUIManager::onUpdateSelfPresenceInfo(const PresenceInfo&) {}
