#pragma once
// The observer interface of the UI managers (full window, tray only): the
// slots the UI signal hub connects its signals to, each with its signal's
// parameters. They run on the GUI thread. A manager overrides the slots it
// shows something for; the others do nothing.
#include "agent/ui/base/UiRecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QWidget;

class BaseUIManager : public QObject {
    Q_OBJECT
public:
    explicit BaseUIManager(QObject* parent = nullptr) : QObject(parent) {}

public slots:
    virtual void onShowPhoneDisplayMessage(const QString& displayString);
    virtual void onQStatsReceived(const CAgentQStatsInfo& info);
    virtual void onKivmetrReceived(const CAgentKivmetrInfo& info);
    virtual void onSetAgentStateChange(AgentState state);
    virtual void onUpdateAgentStateTime(uint seconds);
    virtual void onChangeAuxReasonCode(const QString& reasonCode);
    virtual void onSetFlagReasonCodeFromServer(bool reasonCodeFromServer);
    virtual void onSetFlagActAgntAuxWorkFeatureButton(bool auxWorkFeatureButton);
    virtual void onAuxFeatureInvocationFailed();
    virtual void onShowAgentStateEventError(etAGENT_ERROR_CODES eErrorResponseCode);
    virtual void onShowFeatureInvocationErrorMessage();
    virtual void onUpdateEnableAgentRegister(AgentAllowRegisterType agentRegister);
    virtual void onAddWorkCodeForSession(int sessionId, const QString& workCode);
    virtual void onSMRedirectRequestReceived();
    virtual void onSetLoggedInAgentID(const QString& loggedInAgentID);
    virtual void onMWIUpdate(bool bMessageWaiting);
    virtual void onMWIShow(bool bShow);
    virtual void onSOInfoUpdated(const SOInfo& info);
    virtual void onShowSOErrorMessage(const QString& errorMessage);
    virtual void onAgentLoginStarted(const QObject* cancelReceiver, const char* cancelFunction);
    virtual void onAgentLoginFinishing();
    virtual void onAgentLoginCompleted(bool bSuccess);
    virtual void onAgentLogoutStarted();
    virtual void onAgentLogoutCompleted(bool bSuccess);
    virtual void onOpenConfirmAgentLogoutDialog(const QString& logoutReasonCode, bool isLogoutThroughFeatureButton);
    virtual void onSetLogoutInProgress();
    virtual void onSetCancelButtonAvailability(bool enable);
    virtual void onStationLoginStarted(const QObject* cancelReceiver, const char* cancelFunction);
    virtual void onStationLoginCompleted(int statusCode, bool bRecovery);
    virtual void onStationLogoutStarted();
    virtual void onStationLogoutCompleted(bool bSuccess);
    virtual void onSetStationLoginAttempt(int attempt);
    virtual void onSetStationState(UIStationState state);
    virtual void onShowRecovering();
    virtual void onShowWrongStationMessage();
    virtual void onAddSession(const SessionDetails& details);
    virtual void onUpdateSession(const SessionDetails& details);
    virtual void onRemoveSession(const SessionDetails& details);
    virtual void onConferenceCreateCompleted(ConferenceErrorReason reason);
    virtual void onTransferCompleted(const SessionDetails& details);
    virtual void onTransferFailed();
    virtual void onDisableNewCallDialing(bool disable, bool updatedBySignal);
    virtual void onCallAppearancesCountUpdated(int count, bool flag);
    virtual void onNoHoldConferenceStateUpdated(const NHCInfo& info);
    virtual void onShowNoHoldConferenceErrorMessage(const QString& message);
    virtual void onShowOverlapNoHoldConferenceMessage();
    virtual void onProcessScreenPopParameterStart();
    virtual void onProcessScreenPopParameterFinished();
    virtual void onOpenUrl(const QString& url, bool useInternalBrowser);
    virtual void onLaunchApp(const QString& url, const QString& params);
    virtual void onMuteStateChanged(bool isMuted, bool isRemoteAction);
    virtual void onSetRemoteMute(bool isMuted);
    virtual void onRemoteSetVolume(int nVolume);
    virtual void onRemoteConfirmSetVolume(bool bFailed);
    virtual void onSetMuteForGreeting(int value);
    virtual void onSetMuteForGreetingDelay();
    virtual void onPlayGreetingStop();
    virtual void onSupportedDevice(bool supported);
    virtual void onInputDeviceAvailabilityChanged(bool available);
    virtual void onShowAudioErrorMessages(const QStringList& messages);
    virtual void onShowAudioErrorMessage(const QString& message);
    virtual void onSCSessionStateChanged(int state);
    virtual void onSCH323EndpointLogoutRequested();
    virtual void onSCDeviceIPChanged();
    virtual void onKORPLoginStarted(const QString& sKORPUrl);
    virtual void onKORPLoginCompleted(int error);
    virtual void onKORPDNSSDQueryLookupStarted();
    virtual void onKORPDNSSDQueryLookupCompleted(int error, const QStringList& sServiceList);
    virtual void onKORPDNSSDGetUrlFromQueryResult_UpdateUrl(const QString& sUrl);
    virtual void onKORPTokenRefreshFailed(int error, const QString& sErrorString, int secsLeft);
    virtual void onKORPTokenRefreshSucceed();
    virtual void onSwitchLoginDialogToKORPWindowThree();
    virtual void onKORPSAMLLoadAuthPageRequest(const QString& url, bool openInDesktopBrowser);
    virtual void onKORPGreetingFileDownloadFailed(const QString& sFileName);
    virtual void onKORPCertificateFileDownloadFailed(const QString& sFileName);
    virtual void onKORPLockManagerDownloaded();
    virtual void onKORPForceLogout();
    virtual void onBREXNLoginStarted();
    virtual void onBREXNLoginCompleted(int error);
    virtual void onBREXNLogoutStarted();
    virtual void onBREXNLogoutCompleted(bool success);
    virtual void onPRVProfilesDownloadFinished(const QStringList& profiles);
    virtual void onPRVProfileConfigurationDownloadStarted();
    virtual void onQPRDownloadFinished();
    virtual void onUpdateUIonConfigChanges();
    virtual void onShowProgress(const QString& caption, const QObject* cancelReceiver, const char* cancelFunction);
    virtual void onShutdown(const QString& caption);
    virtual void onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                    const char* closeFunction, QWidget* parent, bool modality, bool singleShowing);
    virtual void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                       const char* closeFunction, bool screenCentred, QWidget* parent, bool modality);
    virtual void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                       const char* acceptFunction, const char* rejectFunction, bool screenCentred,
                                       QWidget* parent, bool modality);
    virtual void onOpenConfirmQuitDialog(int reason);
    virtual void onShowValidationErrorMessage(int error);
    virtual void onShowCertificateErrorMessage(int errCode);
    virtual void onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList);
    virtual void onShowMyCertFailureMessage();
    virtual void onAlwaysOnTop(bool onTop);
    virtual void onFocusOnLoginDialog();
    virtual void onFocusOnMainWindow();
    virtual void onSetTableModel(int listId, QAbstractItemModel* model);
    virtual void onLdapSearchStarted();
    virtual void onStopContactsFetch();
    virtual void onSearchContactError();
    virtual void onPresenceConnectionStatusChanged(bool connected);
    virtual void onUpdatePresenceInfo(const PresenceInfo& info);
    virtual void onUpdateSelfPresenceInfo(const PresenceInfo& info);
};
