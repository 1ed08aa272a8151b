#pragma once
// WEQObserverInterface: what the application layer wants the user interface
// to show reaches it through these slots. The UI signal hub connects its
// signals to them by name (WEQAUserInterfaceController::Initialize), so the
// control layer, the bridge and the server clients never know which manager
// runs. The slots are declared in a fixed order; GUI thread only.
//
// A defaulted parameter gives Qt a shorter form of the slot as well: the hub
// connects some signals to those forms.
#include "agent/ui/base/UiRecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QWidget;

class WEQObserverInterface : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void Initialize() = 0;

public slots:
    virtual void onShowPhoneDisplayMessage(const QString& displayString) = 0;
    virtual void onQStatsReceived(const CAgentQStatsInfo& info) = 0;
    virtual void onKivmetrReceived(const CAgentKivmetrInfo& info) = 0;
    virtual void onSetAgentStateChange(AgentState state) = 0;
    virtual void onUpdateAgentStateTime(uint seconds) = 0;
    virtual void onSetStationState(UIStationState state) = 0;
    virtual void onSCSessionStateChanged(int state) = 0;
    virtual void onSCH323EndpointLogoutRequested() = 0;
    virtual void onShowRecovering() = 0;
    virtual void onRecoveryCompletedSuccessfully() = 0;
    virtual void onSOInfoUpdated(const SOInfo& info) = 0;
    virtual void onSetLoggedInAgentID(const QString& loggedInAgentID) = 0;
    virtual void onSetStationLoginAttempt(int attempt) = 0;
    virtual void onAddSession(const SessionDetails& details) = 0;
    virtual void onUpdateSession(const SessionDetails& details) = 0;
    virtual void onRemoveSession(const SessionDetails& details) = 0;
    virtual void onMuteStateChanged(bool isMuted, bool isRemoteAction = false) = 0;
    virtual void onSetRemoteMute(bool isMuted) = 0;
    virtual void onSetMuteForGreeting(int value) = 0;
    virtual void onSetMuteForGreetingDelay() = 0;
    virtual void onPlayGreetingStop() = 0;
    virtual void onRemoteSetVolume(int nVolume) = 0;
    virtual void onRemoteConfirmSetVolume(bool bFailed) = 0;
    virtual void onLaunchApp(const QString& url, const QString& params) = 0;
    virtual void onOpenConfirmQuitDialog(int autoConfirmDelay = -1) = 0;
    virtual void onShutdown(const QString& caption) = 0;
    virtual void onQuit(bool direct = false) = 0;
    virtual void onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) = 0;
    virtual void onAgentLoginCompleted(bool bSuccess) = 0;
    virtual void onAgentLoginFinishing() = 0;
    virtual void onAgentLogoutStarted() = 0;
    virtual void onAgentLogoutCompleted(bool bSuccess) = 0;
    virtual void onOpenConfirmAgentLogoutDialog(const QString& logoutReasonCode,
                                                bool isLogoutThroughFeatureButton = false) = 0;
    virtual void onSetLogoutInProgress() = 0;
    virtual void onSetCancelButtonAvailability(bool enable) = 0;
    virtual void onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction) = 0;
    virtual void onStationLoginCompleted(int statusCode, bool bRecovery) = 0;
    virtual void onStationLogoutStarted() = 0;
    virtual void onStationLogoutCompleted(bool bSuccess) = 0;
    virtual void onBREXNLoginStarted() = 0;
    virtual void onBREXNLoginCompleted(int error) = 0;
    virtual void onBREXNLogoutStarted() = 0;
    virtual void onBREXNLogoutCompleted(bool success) = 0;
    virtual void onPRVProfilesDownloadFinished(const QStringList& profiles) = 0;
    virtual void onPRVProfileConfigurationDownloadStarted() = 0;
    virtual void onKORPLoginStarted(const QString& sKORPUrl) = 0;
    virtual void onKORPLoginCompleted(int error) = 0;
    virtual void completeKORPLogout() = 0;
    virtual void onKORPDNSSDQueryLookupStarted() = 0;
    virtual void onKORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList) = 0;
    virtual void onKORPTokenRefreshFailed(int error, const QString& sErrString, int secsLeft) = 0;
    virtual void onKORPTokenRefreshSucceed() = 0;
    virtual void onSwitchLoginDialogToKORPWindowThree() = 0;
    virtual void onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl) = 0;
    virtual void onKORPSAMLLoadAuthPageRequest(const QString& url, bool bUseExternalBrowser) = 0;
    virtual void onKORPGreetingFileDownloadFailed(const QString& sFileName) = 0;
    virtual void onKORPCertificateFileDownloadFailed(const QString& sFileName) = 0;
    virtual void onKORPLockManagerDownloaded() = 0;
    virtual void onUpdateUIonConfigChanges() = 0;
    virtual void onConferenceCreateCompleted(ConferenceErrorReason reason) = 0;
    virtual void onTransferCompleted(const SessionDetails& details) = 0;
    virtual void onTransferFailed() = 0;
    virtual void onMWIUpdate(bool bMessageWaiting) = 0;
    virtual void onMWIShow(bool bShow) = 0;
    virtual void onQPRDownloadFinished() = 0;
    virtual void onSMRedirectRequestReceived() = 0;
    virtual void onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister) = 0;
    virtual void onSetTableModel(int listId, QAbstractItemModel* model) = 0;
    virtual void onShowProgress(const QString& caption, const QObject* cancelReceiver = nullptr,
                                const char* cancelFunction = nullptr) = 0;
    virtual void onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver = nullptr,
                                    const char* closeFunction = nullptr, QWidget* parent = nullptr,
                                    bool modality = true, bool singleShowing = false) = 0;
    virtual void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                       const char* closeFunction, bool screenCentred = false, QWidget* parent = nullptr,
                                       bool modality = true, bool singleShowing = false) = 0;
    virtual void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                       const char* acceptFunction, const char* rejectFunction,
                                       bool screenCentred = false, QWidget* parent = nullptr, bool modality = true,
                                       bool singleShowing = false, int yesTimerDelay = -1, bool bUseType = false) = 0;
    virtual void onShowWrongStationMessage() = 0;
    virtual void onShowFeatureInvocationErrorMessage() = 0;
    virtual void onShowNoHoldConferenceErrorMessage(const QString& message) = 0;
    virtual void onNoHoldConferenceStateUpdated(const NHCInfo& info) = 0;
    virtual void onShowOverlapNoHoldConferenceMessage() = 0;
    virtual void onShowSOErrorMessage(const QString& errorMessage) = 0;
    virtual void onShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode) = 0;
    virtual void onShowAudioErrorMessages(const QStringList& messages) = 0;
    virtual void onShowAudioErrorMessage(const QString& message) = 0;
    virtual void onShowValidationErrorMessage(int error) = 0;
    virtual void onShowCertificateErrorMessage(int errCode) = 0;
    virtual void onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList) = 0;
    virtual void onShowNetworkMessageBox(const QString& errorMessage, const QString& header,
                                         const char* closeFunction = nullptr) = 0;
    virtual void onAgentStateChanged(AgentState state, const QString& reasonCode) = 0;
    virtual void onShowMyCertFailureMessage() = 0;
    virtual void onLdapSearchStarted() = 0;
    virtual void onSearchContactError() = 0;
    virtual void onStopContactsFetch() = 0;
    virtual void onDisableNewCallDialing(bool disable, bool updatedBySignal = false) = 0;
    virtual void onChangeAuxReasonCode(const QString& reasonCode) = 0;
    virtual void onSetFlagReasonCodeFromServer(bool reasonCodeFromServer) = 0;
    virtual void onSetFlagActAgntAuxWorkFeatureButton(bool auxWorkFeatureButton) = 0;
    virtual void onSupportedDevice(bool supported) = 0;
    virtual void onInputDeviceAvailabilityChanged(bool available) = 0;
    virtual void onProcessScreenPopParameterStart() = 0;
    virtual void onProcessScreenPopParameterFinished() = 0;
    virtual void onOpenUrl(const QString& url, bool useInternalBrowser) = 0;
    virtual void onPresenceConnectionStatusChanged(bool connected) = 0;
    virtual void onUpdatePresenceInfo(const PresenceInfo& info) = 0;
    virtual void onUpdateSelfPresenceInfo(const PresenceInfo& info) = 0;
    virtual void onAddWorkCodeForSession(int sessionId, const QString& workCode) = 0;
    virtual void onCallAppearancesCountUpdated(int count, bool needUpdate = true) = 0;
    virtual void onAlwaysOnTop(bool onTop) = 0;
    virtual void onKORPForceLogout() = 0;
    virtual void onShowSAMLLoginWindow() = 0;
    virtual void onSCDeviceIPChanged() = 0;
    virtual void onFocusOnLoginDialog() = 0;
    virtual void onFocusOnMainWindow() = 0;
    virtual void onAuxFeatureInvocationFailed() = 0;
    virtual void onKORPLoginStepChanged(KORPLoginWindowType fromStep, KORPLoginWindowType toStep) = 0;
    virtual void onKORPSignInFailure() = 0;
};
