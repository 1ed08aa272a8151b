#pragma once
// CExtensionController: the controller of the agent's station. It turns
// the station operations into requests for the core, follows the station's
// sign-in, registration, link recovery and signaling service from the
// core's events, and tells its extension event listeners (the station
// machine, the one-step conference machine, the call sessions) and the UI
// signal hub what happened. It owns the application's sessions manager.
//
// Threads: the request operations on the GUI thread or on the listener
// thread "tCWEQAgent", the event handlers on "tCWEQAgent", the
// silent-failover expiry on a worker of the controller's own (or on the
// GUI thread). m_lock (re-entrant) is held by every request operation and
// event handler; the listeners are notified over a copy of their set taken
// under a lock of its own. The destructor stops and joins the worker.
// The one-step conference machine calls this controller under its own lock;
// so the controller never calls the machine while it holds m_lock (it asks
// the machine first), and the two locks cannot wait for each other.
#include "agent/control/ControlComponents.h"
#include "agent/control/ExtensionEventListener.h"
#include "agent/control/ExtensionServices.h"
#include "agent/control/OneStepConferenceOperations.h"
#include "core/base/ZHSyncLock.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

class CSessionsManager;
class CClientPlatformAdaptor;

class CExtensionController : public IExtensionController, public IOneStepConferenceOperations {
public:
    // Neither is owned; both outlive the controller. The requests go to
    // the process-wide core adaptor.
    explicit CExtensionController(IExtensionServices& services);
    ~CExtensionController() override;
    CExtensionController(const CExtensionController&) = delete;
    CExtensionController& operator=(const CExtensionController&) = delete;

    // Listeners. Only extension event listeners are kept.
    void AddListener(IControlListener* listener) override;
    void RemoveListener(IControlListener* listener);

    // Station sign-in (ExtensionController.cpp).
    void Login(const QString& userName, const QString& password, const QString& digest, bool force) override;
    bool CancelLogin() override;
    bool Logoff() override;
    void CheckTCDevice();
    bool IsTCDeviceAvailable() override { return m_bTCDeviceChecked; }
    void InitializeQoSForAudio();
    void clearCalls();
    void StartLinkRecovery();
    bool OnSilentFailoverExpired() override;
    void StartAlert(int kind, bool continuous);
    void StopAlert();
    void StopRinging() override;
    virtual void UpdateConferenceConnectionId(int conferenceId, int connectionId);

    // The sessions manager, locked where marked.
    ISessionsManager& sessions() override;
    int getActiveCallId();         // locked
    int getFreeCallAppearanceId(); // locked
    int getHeldCallId();
    int getOutgoingCallId();
    int getRingingCallId();
    SessionDetails getSessionDetails(int callId) override; // locked
    QList<SessionDetails> getSessionDetailsList();         // locked
    bool hasRingingSession();                              // locked
    bool isAllSessionsIdle();                              // locked
    bool isActiveCallKXZ();                                // locked
    bool hasCallNotOnHold();                               // locked
    bool isMoreThanOneHeldCall();
    int getConsultOperationForActiveCall();
    int getConferenceOfSession(int connectionId);
    std::shared_ptr<OperationDetails::BaseOperationDetails> getPendingSessionOperation(int connectionId);
    bool isSessionHeld(int connectionId);
    bool isOneStepCall();
    void setOneStepCall(bool oneStep);
    void setPendingSessionOperation(int connectionId,
                                    std::shared_ptr<OperationDetails::BaseOperationDetails> operation);
    void setSessionOperation(int connectionId, int operation);
    void setSessionToWaitConsult(int connectionId);
    // The desk-phone models (ExtensionControllerModels.cpp), compared
    // case-sensitively with the whole name.
    static bool isSupportedDeskPhoneModel(const QString& model);

    // Sign-in, registration and service events (ExtensionControllerEvents.cpp).
    void OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* message) override;
    void OnStartupStatusEvent(Msg::CStartupStatusEvent* message) override;
    void OnLoginResponse(Msg::CLoginResponse* message) override;
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override;
    void OnLinkRecoveryProgressEvent(Msg::CLinkRecoveryProgressEvent* message) override;
    void OnLoginStartedEvent(Msg::CLoginStartedEvent* message) override;
    void OnValidationErrorEvent(Msg::CValidationErrorEvent* message) override;
    void OnCertificateErrorEvent(Msg::CCertificateErrorEvent* message) override;
    void OnShowExpiredCertsEvent(Msg::CCertsExpirationListEvent* message) override;
    void OnNetworkStatusEvent(Msg::CNetworkStatusEvent* message) override;
    void OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* message) override;
    void OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* message) override;
    void OnLogoffResponse(Msg::CLogoffResponse* message) override;
    void OnLogoffStartedEvent(Msg::CLogoffStartedEvent* message) override;
    void OnLogoffRequest(Msg::CLogoffRequest* message) override;
    void OnSCConnectionStateEvent(Msg::CSCConnectionStateEvent* message) override;
    void OnSCDeviceIPChangedEvent(Msg::CSCDeviceChangedIPEvent* message) override;
    void OnSCH323EndpointLogoutRequested(Msg::CH323SCEndpointLogoffEvent* message) override;

    // Device, media and display events (ExtensionControllerDevice.cpp).
    void OnCustomEvent(Msg::CCustomEvent* message) override;
    void OnMuteStateChanged(Msg::CMuteStateEvent* message) override;
    void OnGetMuteStateResponse(Msg::CGetMuteStateResponse* message) override;
    void OnMuteMediaResponse(Msg::CMuteMediaResponse* message) override;
    void OnUnMuteMediaResponse(Msg::CUnMuteMediaResponse* message) override;
    void OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* message) override;
    void OnFeatureInvocationRequest(Msg::CFeatureInvocationRequest* message) override;
    void OnAlerterUpdated(Msg::CAlerterUpdateEvent* message) override;
    void OnSetVolumeRequest(Msg::CSetVolumeRequest* message) override;
    void OnSetVolumeResponse(Msg::CSetVolumeResponse* message) override;
    void OnPlayDTMFStringEvent(Msg::CPlayDTMFStringEvent* message) override;
    void OnMWIUpdate(Msg::CMessageWaitingIndicationEvent* message) override;
    void OnPressButtonRequest(Msg::CPressButtonRequest* message) override;

    // The call operations (ExtensionControllerCalls.cpp).
    void AnswerCall(int callId) override;
    void HoldCall(int callId) override;
    void HoldConference(int conferenceId) override;
    void ResumeCall(int callId) override;
    void ResumeConference(int conferenceId) override;
    void JoinCall(int callId) override;
    void DropCall(int callId) override;
    void DropParty(int participantId) override;
    void MakeCall(int lineId, const QString& number) override;
    void TransferCall(int callId, int lineId, const QString& number, bool noHold) override;
    void Conference(int callId, int lineId, const QString& number, bool noHold) override;
    void CompleteTransfer(int firstId, int secondId) override;
    void CompleteConference(int firstId, int secondId) override;
    void SetMute(bool mute, bool remote) override;
    void SetVolume(int volume) override;
    std::shared_ptr<OperationDetails::BaseOperationDetails> GetPendingOperation(int callId) override;
    void ClearPendingOperation(int callId, bool notify) override;
    void AddWorkCodeToSession(int callId, const QString& code) override; // locked
    void SetInitialNumber(const QString& number) override;
    QString getInitialNumber() override;
    QString getLastDialedNumber() override;
    void PressButton(int button) override;

    // Conference steps, also taken by the one-step conference machine
    // (ExtensionControllerConferences.cpp).
    void CreateConference() override;
    void AddParty(int conferenceId, const QString& destination) override;
    void AddParty(int conferenceId, int connectionId) override;
    void updateSessionAfterCompleteConference(int connectionId) override; // locked
    int conferenceOfSession(int connectionId) override;                   // locked
    bool takeOneStepCall() override;

    // Call events (ExtensionControllerCallEvents.cpp).
    void OnIncomingCall(Msg::CIncomingSessionEvent* message) override;
    void OnCallCreated(Msg::CSessionCreatedEvent* message) override;
    void OnCreateSessionResponse(Msg::CCreateSessionResponse* message) override;
    void OnDelivered(Msg::CDeliveredEvent* message) override;
    void OnEstablished(Msg::CEstablishedEvent* message) override;
    void OnCallUpdated(Msg::CSessionUpdatedEvent* message) override;
    void OnCallEnded(Msg::CSessionEndedEvent* message) override;
    void OnHeld(Msg::CHeldEvent* message) override;
    void OnUnheld(Msg::CUnheldEvent* message) override;
    void OnSessionEndedResponse(Msg::CEndSessionResponse* message) override;
    void OnSessionDeniedEvent(Msg::CSessionDeniedEvent* message) override;
    void OnFailedEvent(Msg::CFailedEvent* message) override;
    // Call appearances, session lists and pending operations
    // (ExtensionControllerAppearances.cpp).
    void OnCallAppearanceInfo(Msg::CCallAppearanceInfoEvent* message) override;
    void OnCapabilitiesUpdated(Msg::CCapabilitiesUpdatedEvent* message) override;
    void OnProcessCallSessionInfoListResponse(Msg::CCallSessionInfoListResponse* message) override;
    void OnPendingSessionOperationStatusEvent(Msg::CPendingSessionOperationStatusEvent* message) override;
    void OnTransferSessionResponse(Msg::CTransferSessionResponse* message) override;
    // Conference events (ExtensionControllerConferenceEvents.cpp).
    void OnConferenceCreated(Msg::CConferenceCreatedEvent* message) override;
    void OnConferenceCreatedResponse(Msg::CCreateConferenceResponse* message) override;
    void OnConferenceEnded(Msg::CConferenceEndedEvent* message) override;
    void OnConferenceHeld(Msg::CConferenceHeldEvent* message) override;
    void OnConferenceResumed(Msg::CConferenceResumedEvent* message) override;
    void OnMoveSessionToConferenceResponse(Msg::CMoveSessionToConferenceResponse* message) override;
    void OnDropParticipantResponse(Msg::CDropParticipantResponse* message) override;
    void OnNoHoldConferenceEstablishedEvent(Msg::CNoHoldConferenceEstablishedEvent* message) override;
    // A server conference's roster in its record
    // (ExtensionControllerConferenceRoster.cpp).
    void OnConferenceParticipantEntered(Msg::CConferenceParticipantEnteredEvent* message) override;
    void OnConferenceParticipantExited(Msg::CConferenceParticipantExitedEvent* message) override;
    void OnConferenceParticipantUpdated(Msg::CConferenceParticipantUpdatedEvent* message) override;

    // A copy of the conference's record, taken under the lock; null for an
    // unknown conference.
    std::unique_ptr<ConferenceSessionDetails> GetConferenceSessionDetails(int conferenceId) override;

    // Whether the silent-failover worker waits (for the tests' checks).
    bool isFailoverWaiting();

private:
    static constexpr int kH323 = 1;
    static constexpr int kSip = 2;

    // Calls the operation on every listener, over a copy of the set.
    void notify(const std::function<void(IExtensionEventListener&)>& operation);
    void notifyFailure(int operation, int statusCode);
    // Sends and frees nothing (the caller's message); an exception is
    // logged and passed on.
    int send(Msg::CBaseRequest& request, bool logContent);
    // Clears the maintenance test and wakes the worker; the old value.
    bool endMaintenanceTest();
    void startFailoverWorker(int delayMs);
    void stopFailoverWorker();
    // A failed sign-in for good: the listeners, the feature wait, the flags.
    void failLogin(int statusCode);
    void retryLogin();
    void wrongStation();
    bool anySessionNotHeld();
    // The telecommuter phone's call ended while the agent sign-in waited
    // on it: the sign-in stops, failed.
    void stopAgentLoginOnTelecommuterCallEnd(int connectionId);
    // Stops the last ring alert started, when one was.
    void stopAlertPlayback();

    IExtensionServices& m_services;
    std::mutex m_listenersLock;
    std::set<IExtensionEventListener*> m_listeners;
    std::atomic<bool> m_bLinkRecovery{false};
    // m_bMaintenanceTest is the interface's (atomic).
    bool m_bLoginStarted = false;
    bool m_bLoginCancelled = false;
    std::atomic<bool> m_bTCDeviceChecked{false};
    bool m_bUnregisteredLogoff = false;
    bool m_bUserLogoff = false;
    bool m_bCheckTCDeviceOnManualLogin = false;
    int32_t m_nActiveSMId = -1;
    int32_t m_nLoginRetryCount = 0;
    QString m_lastDialedNumber;
    CSessionsManager* m_pSessionsManager;
    com::qelto::sip::ZHSyncLock m_lock;
    int32_t m_nAlertPlayId = -1;
    bool m_bOneStepCall = false;
    QString m_initialNumber;
    int32_t m_nRecoveryHoldState = 0;
    // The call flow's bookkeeping; "-1": no target.
    QString m_pendingTransferTarget = QStringLiteral("-1");
    QString m_pendingConferenceTarget = QStringLiteral("-1");
    bool m_bTransferInProgress = false;
    bool m_bConferenceCreating = false;
    bool m_bMakeCallAllowed = true;
    int32_t m_nTransferConnectionId = -1;
    // The consult call of the transfer being completed; it ends with the
    // transfer's success, when the far end has not ended it already. -1: none.
    int32_t m_nCompletedConsultId = -1;
    int32_t m_nLastDropRequestId = -1;
    std::atomic<int32_t> m_nAlertKind{-1};
    std::atomic<bool> m_bIncomingAlertAllowed{false};

    // The silent-failover worker: it waits on m_failoverWake until its
    // deadline, the end of the maintenance test or the controller's end.
    std::mutex m_failoverLock;
    std::condition_variable m_failoverWake;
    bool m_failoverStop = false;
    bool m_failoverWaiting = false;
    std::thread m_failoverWorker;
};
