#pragma once
// Control::CSessionManager: the call-control core of one SIP signaling
// manager. It takes the requests, timers and signal events its signaling
// manager passes on, turns them into operations on the sessions of the
// shared session list, keeps the station's line appearances and reports
// everything as events and responses on the bus. It has no thread and no
// lock: everything runs on the master's listener thread "tMSM".
//
// Sessions are owned by the session list, or by the manager while they are
// not listed. A finished session is handed to DisposeSession and deleted
// once the current OnMessageReceived or DispatchSignalingEvent returns.
//
// The operations are grouped by the file that defines them.
#include "core/base/HostAddress.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"
#include "core/data/DialingRecords.h"
#include "core/data/LineAppearance.h"
#include "manager/message/BaseMessage.h"
#include "manager/session/IMSession.h"
#include "manager/session/SessionNeighbours.h"
#include "manager/session/SessionObserver.h"
#include "manager/session/SessionTiming.h"
#include "manager/signal/ManagerPorts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ISignalInterface;

namespace Media {
class IMediaManager;
}

namespace Msg {
class CBaseRequest;
class CBaseResponse;
class CTimerMessage;
class CSignalBaseEvent;
class CCreateSessionRequest;
class CAcceptSessionRequest;
class CDenySessionRequest;
class CEndSessionRequest;
class CHoldSessionRequest;
class CUnholdSessionRequest;
class CSessionMediaActionRequest;
class CRequestSendVideoKeyFrameRequest;
class CSendVideoFastUpdateRequest;
class CPressButtonRequest;
class CDigitReleasedEvent;
class CCapabilitiesUpdatedEvent;
class CEndAudioEvent;
class CConfigurationUpdatedEvent;
class CRegistrationStateChangeEvent;
class CLoginStatusEvent;
class CCloseOffHookDialedSessionEvent;
class CInputWidgetFocusedEvent;
class CFeatureAlertingStateChangedEvent;
class CSignalIncomingCallEvent;
class CJoinSessionRequest;
class CSendIMMessageRequest;
class CSignalPageMessageEvent;
class CSignalIncomingIMSessionEvent;
class CSignalIMResponseEvent;
class CUnheldEvent;
} // namespace Msg

// builtin's messages
namespace Msg {
class CAddParticipantRequest;
class CMuteParticipantRequest;
class CHoldParticipantRequest;
class CMoveParticipantRequest;
class CGetParticipantListRequest;
class CPromoteParticipantRequest;
class CDemoteModeratorRequest;
class CRenameParticipantRequest;
class CSplitConferenceRequest;
class CMergeConferenceRequest;
class CChangeConferenceAttributeRequest;
class CRenameConferenceRequest;
class CMuteConferenceRequest;
class CSecureConferenceRequest;
class CEndConferenceRequest;
class CConferenceTypeAvailabilityRequest;
class CConferenceIdChangedEvent;
class CCreateConferenceSessionRequest;
class CEstablishedEvent;
class CCheckTCDeviceRequest;
class CCancelCheckTCDeviceRequest;
class CIncomingRtpPktDetectedEvent;
class CMuteStateEvent;
class CChangeSessionMediaCapabilitiesRequest;
class CSessionEndedEvent;
class CIncomingSessionEvent;
class CButtonPressedEvent;
class CDigitPressedEvent;
class CButtonReleasedEvent;
class CSetPhoneHookModeRequest;
class CCallAppearanceInfoRequest;
class CApplyDialingRulesRequest;
class CSendInfoMessageRequest;
class CCallSessionInfoListRequest;
class CNetworkStatusEvent;
class CClearLineAppearanceRequest;
} // namespace Msg

// The conference requests (SessionManagerConference.cpp).
namespace Msg {
class CCreateConferenceRequest;
class CAcceptConferenceRequest;
class CConferenceHoldRequest;
class CConferenceResumeRequest;
class CDropParticipantRequest;
class CMoveSessionToConferenceRequest;
} // namespace Msg

// The remote call-control events (SessionManagerCallControl.cpp).
namespace Msg {
class CSignalControlMakeCallEvent;
class CSignalControlAnswerCallEvent;
class CSignalControlHoldCallEvent;
class CSignalControlResumeCallEvent;
class CSignalControlSSConferenceEvent;
class CSignalControlCompleteXferEvent;
class CSignalControlAttendedXferEvent;
class CSignalControlCompleteConfEvent;
class CSignalControlConsultSupervisorEvent;
class CSignalControlCallSupervisorEvent;
class CSignalControlSSTransferEvent;
class CSignalControlReferEvent;
class CSignalControlEndCallEvent;
} // namespace Msg

// ===== xfer: the messages of SessionManagerTransfer.cpp and SessionManagerRedirect.cpp =====
namespace Msg {
class CTransferSessionRequest;
class CSignalLineEvent;
class CSignalRemoteRedirectEvent;
class CSignalCallManagementScreeningEvent;
class CSignalInboundUnattendedXferRequestEvent;
class CSignalInboundAttendedXferRequestEvent;
class CSignalInboundAttendedXferJoinRequestEvent;
} // namespace Msg

namespace Control {

class CCallSession;
class CSessionList;

// The neighbours the manager does not get through Initialize. All may be
// missing except the media manager (Initialize then fails).
struct CSessionManagerPorts {
    Media::IMediaManager* media = nullptr;
    std::unique_ptr<IDialPlanManager> dialPlan;
    // Builds the conference factory (conference observer, session observer,
    // session helper, SIP domain).
    std::function<std::unique_ptr<IConferenceFactory>(IConferenceSessionObserver*, ISessionObserver*, ISessionHelper*,
                                                      const Utils::CStringW&)>
        makeConferenceFactory;
    // Builds the CCMP adaptor on the signal interface.
    std::function<std::unique_ptr<ICCMPAdaptor>(ISignalInterface*)> makeCCMPAdaptor;
    // The registration state of a signaling manager by id; -1 when there is
    // no signaling manager of that id.
    std::function<int32_t(int32_t)> registrationState;
    ISleeper* sleeper = nullptr;     // the real one when none is given
    IRandomSource* random = nullptr; // the real one when none is given

    // --- outgoing calls (SessionManagerOutgoing.cpp) ---
    // The dialing-rules manager; none when the station has none.
    IDialingRules* dialingRules = nullptr;
    // Builds the telecommuter session (telecommuter observer, session
    // observer, session helper) in place of the real one, for tests; when
    // none is given the manager makes its CTelecommuterSession.
    std::function<std::unique_ptr<ITelecommuterSession>(ITelecommuterObserver*, ISessionObserver*, ISessionHelper*)>
        makeTelecommuterSession;
    // The call-history id of a session; none without a history manager.
    std::function<int32_t(int32_t)> historyIdOfSession;
};

class CSessionManager : public IDialPlanManagerObserver,
                        public IConferenceSessionObserver,
                        public IWJPConferenceSessionObserver,
                        public ISessionObserver,
                        public ISessionHelper,
                        public ITelecommuterObserver,
                        public ISessionManager {
public:
    // Timer ids (category 18; the id is the timer message's type id).
    enum eTimerId : int {
        TIMER_NO_DIGITS_ENTERED = 11,
        TIMER_INTER_DIGIT_DIALING = 12,
        TIMER_SESSION_ERROR = 14,
        TIMER_LOCAL_CALL_FORWARD = 26,
        TIMER_ATTENDED_TRANSFER = 27,
        TIMER_BRIDGED_DELAYED_RINGING = 48,
        TIMER_BRIDGED_ABORT_RINGING = 49,
        TIMER_GLARE_BACKOFF = 56,
        TIMER_RETRY_AFTER = 59,
        TIMER_DTMF_PAUSE = 60,
    };
    // Pending glare or retry operations of a call session.
    enum ePendingOperation : int32_t {
        PENDING_NONE = 0,
        PENDING_HOLD = 1,
        PENDING_UNHOLD = 2,
        PENDING_MEDIA = 3,
        PENDING_RENEGOTIATE_MEDIA = 4,
    };

    // ===== SessionManager.cpp: life cycle, shared operations =====
    CSessionManager(int32_t signalingManagerId, CPendingRequestList& pendingRequests, CSessionManagerPorts ports);
    CSessionManager(const CSessionManager&) = delete;
    CSessionManager& operator=(const CSessionManager&) = delete;
    ~CSessionManager() override;

    // ISessionManager: `userAddress`, `startupRecord` and `preserved` are
    // not used; the media manager comes with the ports.
    bool Initialize(const Utils::CStringW& userAddress, ISignalInterface* signalInterface, void* startupRecord,
                    IRemoteSessionManager* remoteSessions, IFeatureManager* features, CSessionList* sessions,
                    CPreservedSessionList* preserved, const Utils::CStringW& sipDomain, int listenerId) override;
    bool Start(bool qeltoEnvironment) override;
    bool IsStarted() const override { return m_bStarted; }
    // The feature set was discovered in a state other than activation.
    void UpdateFeatureSet(bool qeltoEnvironment) override { OnFeatureSetDiscovered(qeltoEnvironment); }
    void UpdateSessionsAfterRecovery() override;
    bool IsDeviceCheckPending() const override;
    void EndDeviceCheck() override;
    void OnConferenceResourcesAvailable(CConferenceResources* resources) override
    {
        SetConferenceResourceHelper(resources);
    }
    // True when the message was one the manager handles.
    bool OnMessageReceived(const Msg::CBaseMessage& message) override;
    void End() override;

    void OnFeatureSetDiscovered(bool qeltoEnvironment);
    void SetConferenceResourceHelper(CConferenceResources* helper);
    int32_t GetRegState() const;
    int32_t GetSignalingManagerId() const { return m_signalingManagerId; }

    // Deferred deletion: the session is unlisted now and deleted when the
    // current dispatch returns (outside one, when the next one returns, or
    // with the manager); nothing touches it after this call.
    void DisposeSession(CBaseSession* session);

    // Responses and pending requests.
    void SendResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int32_t resultCode);
    static void SetResponseInfo(Msg::CBaseResponse& response, const Msg::CBaseRequest& request, int32_t resultCode);
    void QueuePendingRequest(const Msg::CBaseRequest& request);
    // The first pending request of the type, unlinked, or none.
    Msg::MessagePtr FindAndRemovePendingRequest(int typeId);

    // Identities and addresses.
    Utils::CStringW QualifyAddress(Utils::CStringW& address) const;
    bool IsOwnLineOwner(const Utils::CStringW& owner) const;
    void SetLocalAddresses(const Utils::CHostAddress& signalingAddress, const Utils::CHostAddress& mediaAddress);
    void RetrieveDialingRules();
    static int32_t ParseBridgeMode(const Utils::CStringW& text);

    // Line appearances.
    CLineAppearance* FindLineAppearance(int32_t lineAppearanceId, const Utils::CStringW& owner);
    int32_t GetLineAppearanceState(const CCallSession* session) const;
    void SetMidCallOptions(const CCallSession* session, int32_t appearanceState,
                           Utils::CArray<etCALL_OPTION>& options) const;

    // Calls.
    CCallSession* GetCallSession(int32_t sessionId) const;
    // Holds the call (and its linked call): 23 without the call, else the
    // result of the call session's Hold.
    int32_t HoldCallSession(int32_t sessionId, int32_t holdReason, const Utils::CStringW& requestHeaders,
                            const Utils::CStringW& requestValue);
    int32_t UnholdLinkedSession(int32_t sessionId);
    bool AreAllOtherCallsHeld() const;
    bool IsAnyOtherCallActive() const;
    bool IsAnySessionBusy() const;
    bool HasActiveCallSessions() const;
    Utils::CStringW GetActiveDialogId() const;
    bool FindSupervisorAssistCall(Utils::CStringW& assistText) const;
    CCallSession* GetTelecommuterCallSession() const;
    void RemoveLinkedSession(const CBaseSession* endedSession);
    int32_t SendInfoToSession(int32_t sessionId, const Utils::CStringW& text, int32_t contentKind);
    int32_t SetCorrelatedSessionLineID(const Msg::CCreateSessionRequest& request, int32_t lineAppearanceId);
    void PostMoveSessionToConference(int32_t conferenceId, int32_t sessionId);

    // Standard events.
    void GenerateEstablishedEvent(int32_t sessionId, int32_t conferenceId, const Utils::CStringW& remoteUserName);
    void GenerateSessionEndedEvent(int32_t sessionId, const Utils::CStringW& cause);
    void GenerateConferenceHeldEvent(CBaseConferenceSession& conference);
    void GenerateConferenceResumedEvent(CBaseConferenceSession& conference);

    // ISessionObserver (the frame's own slot).
    void SessionCreated(CBaseSession* session) override;

    // ISessionHelper.
    CCallSession* FindCallSession(int32_t sessionId, bool remove) override;
    ISignalInterface* GetSignalInterface() override { return m_pSignalInterface; }
    Media::IMediaManager* GetMediaManager() override { return m_pMediaManager; }
    bool IsQeltoEnvironment() override { return m_bQeltoEnvironment; }
    bool IsAnyOtherSessionInProgress(const CBaseSession* excluded) override;
    int GetCallSessionCount() override;
    IConferenceSession* FindConferenceSession(int32_t conferenceId) override;
    bool HasIncomingRingingSession() override;

    // Accessors for the handler files and tests.
    bool IsRegistrationInactive() const { return m_bRegistrationInactive; }
    bool IsShuttingDown() const { return m_bShuttingDown; }
    bool IsNetworkErrorDetected() const { return m_bNetworkErrorDetected; }
    bool IsLoggedIn() const { return m_bLoggedIn; }
    bool IsPhoneLocked() const { return m_bPhoneLocked; }
    bool AreLocalAddressesKnown() const { return m_bLocalAddressesKnown; }
    const Utils::CStringW& GetSipDomain() const { return m_sipDomain; }
    Utils::CArray<CLineAppearance>& GetLocalCallAppearances() { return m_localCallAppearances; }
    Utils::CArray<CLineAppearance>& GetBridgedCallAppearances() { return m_bridgedCallAppearances; }
    CSessionList* GetSessionList() const { return m_pSessionList; }

    // ===== SessionManagerDispatch.cpp: message entry and routing =====
    void DispatchSignalingEvent(const Msg::CSignalBaseEvent& event);
    void OnSignalNetworkError(const Msg::CSignalBaseEvent& event);
    void ClearPreservedCalls();
    void ResumeAfterGlare(int32_t sessionId);

    // ===== SessionManagerLines.cpp: line appearances and mid-call options =====
    // (FindLineAppearance, GetLineAppearanceState, SetMidCallOptions and the
    // Generate*Event operations above are defined there.)

    // ===== SessionManagerTimers.cpp: session timers, glare back-off, stop =====
    void HandleGlare(CBaseSession* session) override;
    void CreateRetryAfterTimer(CBaseSession* session, int32_t seconds) override;
    void DeleteRetryAfterTimers(int32_t sessionId) override;
    void DeleteAttendedTransferTimers(int32_t sessionId) override;
    void DeleteLocalCallFWDTimers(int32_t sessionId);
    void OnRetryAfterTimeout(const Msg::CTimerMessage* timer);
    // The pauses between a call's queued DTMF digits: one timer per call.
    void StartDtmfTimer(CBaseSession* session, int32_t milliseconds) override;
    void StopDtmfTimer(int32_t sessionId) override;
    void OnDtmfTimeout(const Msg::CTimerMessage& timer);
    void ClearLineAppearance(int32_t lineId, const Utils::CStringW& owner);
    void Stop(bool endSessions) override;

    // ===== SessionManagerOutgoing.cpp: outgoing sessions =====
    void OnRequestCreateSession(const Msg::CCreateSessionRequest& request);
    // A request of media type 4 makes an instant-message session, given in
    // `imSession`; a caller that gives no place for one gets 59.
    int32_t InternalCreateSession(const Msg::CCreateSessionRequest& request, CCallSession*& session,
                                  int32_t observingLineId, CCallSession* linkedSession, bool startFlag1,
                                  bool startFlag2, bool queueOnAutoHold, CBaseSession** imSession = nullptr);
    int32_t StartCallSession(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                             int32_t conferenceId, int32_t lineAppearanceId, const Utils::CStringW& lineAppearanceOwner,
                             int32_t mediaType, CCallSession*& session, const Utils::CStringW& requestURI, bool noUI,
                             bool emergency, int32_t observingLineId, CCallSession* linkedSession, bool startFlag1,
                             bool startFlag2, int32_t holdReason, int32_t selectedSessionId,
                             const Utils::CStringW& extraHeaders, const Utils::CStringW& extraParameters,
                             bool queueOnAutoHold);
    // The conference-leg form: the new call session is not put in the list.
    int32_t StartCallSession(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                             CCallSession*& session, int32_t sessionIdNotToHold);
    int32_t AutoHoldActiveSession(int32_t sessionIdNotToHold, bool autoUnhold, int32_t holdReason, bool queue);
    int32_t AutoHoldActiveSession(CBaseConferenceSession* conferenceNotToHold, bool autoUnhold);
    bool EndOffHookDialedSession(bool postCloseEvent);
    int32_t GetNextAvailableLocalCallAppearanceID();
    int32_t GetNextAvailableBridgeCallAppearanceID(Utils::CStringW& owner);
    void GenerateSessionCreatedEvent(CBaseSession* session, int32_t conferenceId, bool hideUI,
                                     int32_t correlatedSessionId, bool incoming);
    void CallSessionCreated(CBaseSession* session, bool hideUI, bool incoming);
    bool IsOutboundCallInProgress() const;

    // ===== SessionManagerDialing.cpp: off-hook dialing callbacks =====
    void DigitsDialed(const Utils::CStringW& number) override;
    void SetRemainingDigitsDialed(const Utils::CStringW& digits) override;
    void DialToneTimedout() override;
    void PlayDialTone() override;
    void PlayPublicDialTone() override;

    // ===== SessionManagerIncoming.cpp: incoming sessions =====
    void OnNewCallSession(const Msg::CSignalBaseEvent& event);
    void OnRequestAcceptSession(const Msg::CAcceptSessionRequest& request);
    void OnRequestDenySession(const Msg::CDenySessionRequest& request);
    int32_t AnswerCallSession(int32_t sessionId, int32_t replacedLineAppearanceId);
    Utils::CStringW QualifyWithOwnHost(const Utils::CStringW& address) const;
    bool LocalCallForward(CCallSession* session);
    bool LocalCallForwardBusy(CCallSession* session);
    void LocalCallForwardNoAnswer(CCallSession* session);
    void OnLocalCallFWDTimeOut(const Msg::CTimerMessage& timer);
    bool StartRinging();
    void StopRinging();
    void StopIncomingRingTones();
    void ProcessFastResponseEvent(const Msg::CSignalBaseEvent& event);
    void IncomingInfo(CBaseSession* session, const Utils::CStringW& text) override;

    // ===== SessionManagerRequests.cpp: ending, holding and per-call requests =====
    int32_t EndSession(int32_t sessionId);
    int32_t EndCallSession(int32_t sessionId);
    void EndFailedSession();
    void EndSessions();
    void ProcessAudioEnded();
    // mode: 0 the session and its linked session, 1 the session only, 2 the
    // linked session only.
    int32_t UnholdCallSession(int32_t sessionId, const Utils::CStringW& text1 = Utils::CStringW(),
                              const Utils::CStringW& text2 = Utils::CStringW(), int32_t mode = 0);
    void OnRequestEndSession(const Msg::CEndSessionRequest& request);
    void OnRequestHoldSession(const Msg::CHoldSessionRequest& request);
    void OnRequestUnholdSession(const Msg::CUnholdSessionRequest& request);
    void OnRequestSessionMediaAction(const Msg::CSessionMediaActionRequest& request);
    void OnRequestSendVideoKeyFrameRequest(const Msg::CRequestSendVideoKeyFrameRequest& request);
    void OnRequestSendVideoKeyFrameRequest(const Msg::CSendVideoFastUpdateRequest& request);
    void OnRequestPressDigit(const Msg::CPressButtonRequest& request);
    void OnEventDigitReleased(const Msg::CDigitReleasedEvent& event);
    void OnEventCapabilitiesUpdated(const Msg::CCapabilitiesUpdatedEvent& event);

    // ===== SessionManagerEvents.cpp: session observer callbacks =====
    void SessionEstablished(CBaseSession* session) override;
    void SessionFailed(CBaseSession* session, int32_t reason, bool playTone) override;
    int32_t SessionHandleSRTPFailure(CBaseSession* session, int32_t stateId) override;
    void SessionDelivered(CBaseSession* session) override;
    void SessionUpdated(CBaseSession* session, bool reportSecurity, bool updated) override;
    void SessionHeld(CBaseSession* session) override;
    void SessionResumed(CBaseSession* session) override;
    void SessionEnded(CBaseSession* session, bool endedLocally, bool hideUI) override;
    void SessionRemoved(CBaseSession* session) override;
    void FeatureInvocationResult(CBaseSession* session, const Utils::CStringW& featureName,
                                 const Utils::CStringW& state, int32_t statusCode) override;
    void FeatureStateUpdate(CBaseSession* session, const Utils::CStringW& featureName,
                            const Utils::CStringW& state) override;

private:
    // ===== SessionManager.cpp =====
    void DeleteDisposedSessions();
    // Marks a dispatch; the outermost one deletes, when it ends, the
    // sessions disposed of during it.
    class CDispatchScope {
    public:
        explicit CDispatchScope(CSessionManager& manager) : m_manager(manager) { ++m_manager.m_dispatchDepth; }
        ~CDispatchScope()
        {
            if (--m_manager.m_dispatchDepth == 0) {
                m_manager.DeleteDisposedSessions();
                m_manager.PublishAudioStates();
            }
        }
        CDispatchScope(const CDispatchScope&) = delete;
        CDispatchScope& operator=(const CDispatchScope&) = delete;

    private:
        CSessionManager& m_manager;
    };

    // ===== SessionManagerAudioStates.cpp =====
    // The listed sessions' audio states onto CAudioStateBoard.
    void PublishAudioStates();

    // ===== SessionManagerDispatch.cpp =====
    void DispatchTimer(const Msg::CBaseMessage& timer);
    // Hands the message to the operation its type id has in the message
    // table (kMessageOperations); a type not listed is dropped.
    void DispatchMessage(const Msg::CBaseMessage& message);
    // An entry of the message table: a type id and the operation that takes
    // messages of that type.
    struct SMessageOperation {
        int typeId;
        void (*operation)(CSessionManager& manager, const Msg::CBaseMessage& message);
    };
    static const SMessageOperation kMessageOperations[];
    // The operation of a table entry: the message, when it is of the class
    // `Message`, handed to the member `Operation`.
    template <typename Message, void (CSessionManager::*Operation)(const Message&)>
    static void DispatchAs(CSessionManager& manager, const Msg::CBaseMessage& message);
    // The table's operations that act on the message here.
    void OnLoginStatus(const Msg::CLoginStatusEvent& status);
    // Log-off started and play-alert responses: to the feature manager.
    void ForwardToFeatureManager(const Msg::CBaseMessage& message);
    // Ends the off-hook dialled session when another signaling manager
    // closes it.
    void OnCloseOffHookDialedSession(const Msg::CCloseOffHookDialedSessionEvent& event);
    void OnInputWidgetFocused(const Msg::CInputWidgetFocusedEvent& event);
    void OnStopIncomingRingingRequest(const Msg::CBaseMessage& request);
    // Logs the feature alerting state; starts ringing once it is idle.
    void OnFeatureAlertingStateChanged(const Msg::CFeatureAlertingStateChangedEvent& event);
    void OnConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event);
    void OnRegistrationStateChange(const Msg::CRegistrationStateChangeEvent& event);
    void RouteLineEvent(const Msg::CSignalBaseEvent& event);

    // ===== SessionManagerTimers.cpp =====
    void ArmSessionTimer(std::vector<std::unique_ptr<Msg::CTimerMessage>>& list, int timerId,
                         const Utils::CStringW& name, unsigned timeoutMs, int32_t sessionId);
    static void DeleteTimers(std::vector<std::unique_ptr<Msg::CTimerMessage>>& list, int32_t sessionId);

    // ----- data model -----
    CSessionList* m_pSessionList = nullptr;
    std::unique_ptr<IDialPlanManager> m_pDialPlanManager;
    bool m_bStarted = false;
    bool m_bRegistrationInactive = false;
    bool m_bShuttingDown = false;
    bool m_bLocalAddressesKnown = false;
    bool m_bCallsActiveOnServer = false;
    bool m_bPhoneLocked = false;
    bool m_bLoggedIn = false;
    int32_t m_tcCheckSessionId = -1;
    bool m_bTcCheckAnswerRequired = false;
    Utils::CHostAddress m_localSignalingAddress;
    Utils::CHostAddress m_localMediaAddress;
    CCallSession* m_pOffHookDialedSession = nullptr;
    // The session whose end event went out last: an end request reports
    // the end itself only when ending the session did not.
    int32_t m_lastEndedSessionId = -1;
    bool m_bDigitConsumed = false;
    bool m_bWidgetHandlesButtons = false;
    CPendingRequestList& m_pendingRequests;
    int m_timerListenerId = -1;
    Utils::CArray<CLineAppearance> m_localCallAppearances;
    Utils::CArray<CLineAppearance> m_bridgedCallAppearances;
    ISignalInterface* m_pSignalInterface = nullptr;
    Media::IMediaManager* m_pMediaManager = nullptr;
    IRemoteSessionManager* m_pRemoteSessionManager = nullptr;
    IFeatureManager* m_pFeatureManager = nullptr;
    bool m_bQeltoEnvironment = false;
    bool m_bInstantMsgEnabled = false;
    std::unique_ptr<Msg::CTimerMessage> m_pSessionErrorTimer;
    std::vector<std::unique_ptr<Msg::CTimerMessage>> m_localCallFWDTimers;
    std::unique_ptr<Msg::CCapabilitiesUpdatedEvent> m_pStoredCapabilities;
    std::unique_ptr<Msg::CEndAudioEvent> m_pSavedEndAudioEvent;
    int32_t m_signalingManagerId;
    Utils::CStringW m_sipDomain;
    Utils::CArray<CUserIdentity> m_userIdentities;
    CConferenceResources* m_pConferenceResourceHelper = nullptr;
    ITelecommuterSession* m_pTelecommuter = nullptr;
    bool m_bPlayToneUntilRtp = false;
    std::unique_ptr<IConferenceFactory> m_pConferenceFactory;
    std::unique_ptr<ICCMPAdaptor> m_pCCMPAdaptor;
    std::unique_ptr<Msg::CTimerMessage> m_pGlareTimer;
    std::vector<std::unique_ptr<Msg::CTimerMessage>> m_retryAfterTimers;
    std::vector<std::unique_ptr<Msg::CTimerMessage>> m_attendedTransferTimers;
    std::vector<std::unique_ptr<Msg::CTimerMessage>> m_dtmfTimers;
    bool m_bQueueRequests = true;
    int32_t m_autoHoldSessionId = -1;
    int32_t m_queuedAfterHoldSessionId = -1;
    int32_t m_queuedAfterHoldConferenceId = -1;
    bool m_bOnHookDialing = false;
    bool m_bStopRingingRequested = false;
    bool m_bNetworkErrorDetected = false;
    // off-hook dialing
    bool m_bPendingDialTone = false;
    bool m_bPendingPublicDialTone = false;
    Utils::CStringW m_lastDialedNumber;

    // ----- neighbours given by the ports -----
    CSessionManagerPorts m_ports;
    ISleeper& m_sleeper;
    IRandomSource& m_random;
    // Sessions waiting for deletion, and how deep the dispatch runs.
    std::vector<std::unique_ptr<CBaseSession>> m_disposedSessions;
    int m_dispatchDepth = 0;

    // ===== blocks added by the other owners (each their own) =====

    // ===== SessionManagerEvents.cpp: helpers of the session observer callbacks =====
    // Sets the line appearance of the id and owner to the state, rebuilds
    // its mid-call options for the session (or without one) and its
    // available features, and copies it into the event's field; without
    // such an appearance nothing changes and the field stays absent.
    void RefreshLineAppearance(const CCallSession* session, int32_t lineAppearanceId, const Utils::CStringW& owner,
                               int32_t state, Utils::COptional<CLineAppearance>& field);
    // Once no call of this server is active any more: clears the
    // call-state-active flag and posts the idle event.
    void PostCallStateIdleWhenNoCalls();
    // The created event of a bridged session that answered the call that
    // rang here.
    void PostBridgedAnswerCreated(const IRemoteSession& bridged);
    // Plays the dial tone of the off-hook session again when it still
    // waits for its first digit.
    void ReplayOffHookDialTone();

    // ===== smout: SessionManagerOutgoing.cpp, SessionManagerCallStart.cpp,
    // SessionManagerAutoHold.cpp, SessionManagerDialing.cpp =====
public:
    // The telecommuter line's call, made when missing; none outside
    // telecommuter mode or when it cannot be made.
    CCallSession* StartTelecommuterSession(CCallSession* sessionToLink, int32_t ignored);
    CCallSession* GetOffHookDialedSession() const { return m_pOffHookDialedSession; }
    const Utils::CStringW& GetLastDialedNumber() const { return m_lastDialedNumber; }

private:
    // SessionManagerOutgoing.cpp
    void AutoDialIntoActiveCall(const Utils::CStringW& digits);
    // Answers the create request: the status, and on success the session's
    // fields.
    void AnswerCreateRequest(const Msg::CCreateSessionRequest& request, int32_t resultCode,
                             const CBaseSession* session);
    void OnCreateSessionFailed(const Msg::CCreateSessionRequest& request, int32_t resultCode);
    // The early answer of a created session: status 0 with its id.
    void AnswerCreatedSession(const Msg::CCreateSessionRequest& request, const CCallSession& session);
    // The telecommuter steps of a create request: true when the request is
    // done with (answered or parked).
    bool CreateInTelecommuterMode(Msg::CCreateSessionRequest& request, const Utils::CStringW& addressAsReceived,
                                  bool& startFlag1, bool& startFlag2);
    int32_t CreateOffHookDialedSession(const Msg::CCreateSessionRequest& request, CCallSession*& session,
                                       int32_t observingLineId, CCallSession* linkedSession, bool startFlag1,
                                       bool startFlag2);
    int32_t ReuseOffHookDialedSession(const Msg::CCreateSessionRequest& request, const Utils::CStringW& displayAddress,
                                      CCallSession*& session, int32_t observingLineId);
    ITelecommuterSession* MakeTelecommuterSession();
    void DropTelecommuterSession();
    static bool IsTelecommuterMode();

    // SessionManagerCallStart.cpp
    // Refreshes the has-active-calls cache from the list and answers it.
    bool RefreshCallsActiveCache();
    int32_t AllocateCallAppearance(bool noUI, int32_t& lineAppearanceId, Utils::CStringW& owner);

    // Ends the call (End(true)) and, when it finished, takes it out of the
    // list and disposes of it; false when the call refused to end.
    bool EndAndDisposeCall(CCallSession& call);

    // SessionManagerDialing.cpp
    // Ends the off-hook session with the reorder tone after a refusal.
    void RefuseOffHookNumber();
    void RedialEmergencyInQelto(CCallSession& offHook);

    // The telecommuter session the manager made (m_pTelecommuter points to it).
    std::unique_ptr<ITelecommuterSession> m_pOwnedTelecommuter;

    // ===== smin: SessionManagerIncoming.cpp, SessionManagerAnswer.cpp, SessionManagerForwarding.cpp,
    // SessionManagerRinging.cpp, SessionManagerEnding.cpp, SessionManagerRequests.cpp,
    // SessionManagerCapabilities.cpp =====
public:
    // Answers a call that rings on a bridged appearance with an INVITE that
    // replaces its dialog: 0, 22 or the code of a failing step.
    int32_t AnswerRemoteCallSession(IRemoteSession* remoteSession);
    // The station's own address: the user part and host of the SIP user
    // account.
    static Utils::CStringW GetOwnSipAddress();
    bool AreBridgedAppearancesReported() const { return m_bBridgedAppearancesReported; }
    const Utils::CArray<CUserIdentity>& GetUserIdentities() const { return m_userIdentities; }
    const Msg::CCapabilitiesUpdatedEvent* GetStoredCapabilities() const { return m_pStoredCapabilities.get(); }

private:
    // OnNewCallSession's steps. The refusals (not started, the session
    // limit, a group page while busy, plain media on a secure-only station):
    // false when the call was denied.
    bool AdmitIncomingCall(const Msg::CSignalIncomingCallEvent& received, bool toAnonymous, bool forwardsAllAndBusy,
                           bool groupPaging);
    // Bares the event's addresses; false when the call comes from the
    // station's own address (denied).
    bool AcceptIncomingAddresses(Msg::CSignalIncomingCallEvent& event, const Utils::CStringW& ownAddress);
    // The new call session with its media prepared; none when the offer's
    // media cannot be used (denied).
    std::unique_ptr<CCallSession> BuildIncomingSession(const Msg::CSignalIncomingCallEvent& event, bool toAnonymous,
                                                       bool groupPaging, int32_t callAppearance);
    // The call already on the appearance: ended unless replaced; false when
    // an emergency call holds it (denied). Sets `autoAnswer` when the new
    // call takes over an active or held call.
    bool SettleExistingCall(CCallSession& session, const Msg::CSignalIncomingCallEvent& event, CCallSession* replaced,
                            bool replacement, int32_t callAppearance, bool& autoAnswer);
    // Lists the session and ends the bridged session ringing on its
    // appearance.
    CCallSession& ListIncomingSession(std::unique_ptr<CCallSession> session, const Msg::CSignalIncomingCallEvent& event,
                                      int32_t callAppearance);
    bool CheckCallAppearance(const Msg::CSignalIncomingCallEvent& event, int32_t& callAppearance,
                             int32_t& replacedAppearance, bool& replacement, bool& playAutoAnswerTone);
    void RejectForSessionLimit(const Msg::CSignalIncomingCallEvent& event);
    // The local media capabilities of a new call, incoming or outgoing:
    // direction code, forced flag and video mode.
    void PrepareCallMedia(CCallSession& session, int32_t directionCode, bool forced, int32_t videoMode);
    void AlertIncomingSession(CCallSession& session, const Msg::CSignalIncomingCallEvent& event);
    void AutoAnswerIncomingSession(CCallSession& session, const Msg::CSignalIncomingCallEvent& event,
                                   CCallSession* replaced, int32_t replacedAppearance, bool playAutoAnswerTone,
                                   bool toAnonymous, bool groupPaging);
    // A listed incoming call whose INVITE is still unanswered leaves: it is
    // refused with the status, unlisted and disposed of.
    void DenyAndDisposeIncoming(CCallSession* session, int32_t statusCode, const Utils::CStringW& reason);
    // Ends an incoming session whose INVITE a redirection answered.
    void EndRedirectedSession(CCallSession* session);
    // Ends a session (End with the flag), unlists it and disposes of it.
    void EndAndDispose(CCallSession* session, bool endMedia = true);
    // Unlists the session, clears the links to it and disposes of it.
    void UnlistAndDispose(CCallSession* session);
    // AnswerCallSession, telling whether the answer reached the network
    // (after which the INVITE has its final answer, a success or a 487).
    int32_t AnswerCallSession(int32_t sessionId, int32_t replacedLineAppearanceId, bool& answerSent);
    // Redirects a ringing incoming call to the target completed with the SIP
    // domain; true when the call was handled here (forwarded, or refused
    // because the redirect failed).
    bool RedirectIncoming(CCallSession* session, Utils::CStringW target);
    void PostCallStateActive();
    // Copies the line appearance of the session into `copy` after setting its
    // state and refreshing its options and features; false without one.
    bool RefreshSessionLineAppearance(const CCallSession& session, int32_t state, CLineAppearance& copy);
    void StopTone(int32_t toneId, int32_t flags);
    void PostSessionEnded(int32_t sessionId, const Utils::CStringW& cause);
    // Sends the video fast-update body to the session; false when it failed.
    static bool SendVideoFastUpdate(CCallSession& session);
    int32_t ApplyVideoKeyFrameRequest(int32_t connectionId, int32_t sessionId, bool bySessionId);

    bool m_bBridgedAppearancesReported = false;
    // ===== end of smin's block =====

    // ===== builtin: SessionManagerConferenceFamily.cpp, SessionManagerButtons.cpp,
    // SessionManagerInfoRequests.cpp, SessionManagerBuiltin.cpp =====
public:
    // SessionManagerConferenceFamily.cpp
    // The feature manager's report that a conference without hold was set
    // up on the call of the dialog, with its new participants.
    void NoHoldConferenceEstablished(const Utils::CStringW& dialogId,
                                     const Utils::CArray<CConferenceParticipant>& newParticipants);
    // The process-wide values of a conference started from a call, back to
    // none.
    static void ResetConferenceFromCallValues();

private:
    // SessionManagerConferenceFamily.cpp
    void OnRequestAddParticipant(const Msg::CAddParticipantRequest& request);
    void OnRequestMuteParticipant(const Msg::CMuteParticipantRequest& request);
    void OnRequestHoldParticipant(const Msg::CHoldParticipantRequest& request);
    void OnRequestMoveParticipant(const Msg::CMoveParticipantRequest& request);
    void OnRequestGetParticipantList(const Msg::CGetParticipantListRequest& request);
    void OnRequestPromoteParticipant(const Msg::CPromoteParticipantRequest& request);
    void OnRequestDemoteModerator(const Msg::CDemoteModeratorRequest& request);
    void OnRequestRenameParticipant(const Msg::CRenameParticipantRequest& request);
    void OnRequestSplitConference(const Msg::CSplitConferenceRequest& request);
    void OnRequestMergeConference(const Msg::CMergeConferenceRequest& request);
    void OnRequestChangeConferenceAttribute(const Msg::CChangeConferenceAttributeRequest& request);
    void OnRequestRenameConference(const Msg::CRenameConferenceRequest& request);
    void OnRequestMuteConference(const Msg::CMuteConferenceRequest& request);
    void OnRequestSecureConference(const Msg::CSecureConferenceRequest& request);
    void OnRequestEndConference(const Msg::CEndConferenceRequest& request);
    void OnRequestConferenceTypeAvailability(const Msg::CConferenceTypeAvailabilityRequest& request);
    void OnEventConferenceIdChanged(const Msg::CConferenceIdChangedEvent& event);
    void OnRequestCreateConferenceSession(const Msg::CCreateConferenceSessionRequest& request);
    void ProcessSessionEstablishedEvent(const Msg::CEstablishedEvent& event);
    // The first steps every conference request shares: refused with 21
    // while the manager is not started, with 1 when the conference is
    // missing; otherwise the conference.
    CBaseConferenceSession* FindRequestedConference(const Msg::CBaseRequest& request, Msg::CBaseResponse& response,
                                                    const wchar_t* handler, int32_t conferenceId);
    // Adds the party at the number to the conference: a leg call of the
    // conference's own, listed with the others, or the server's dial-out.
    int32_t AddParticipantByNumber(CBaseConferenceSession& conference, const Utils::CStringW& number);
    // Answers the conference operation's result, or queues the request
    // when the result is `queuedOn` (the conference answers it later).
    void AnswerConferenceOperation(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int32_t result,
                                   int32_t queuedOn);
    // Posts the no-hold conference event for the conference and its host.
    void PostNoHoldConferenceEstablished(const IConferenceSession& conference, CCallSession* host,
                                         const CConferenceParticipant& first);

    // SessionManagerButtons.cpp
    void OnEventButtonPressed(const Msg::CButtonPressedEvent& event);
    void OnEventDigitPressed(const Msg::CDigitPressedEvent& event);
    void OnEventButtonReleased(const Msg::CButtonReleasedEvent& event);
    void OnRequestSetPhoneHookMode(const Msg::CSetPhoneHookModeRequest& request);

    // SessionManagerInfoRequests.cpp
    void OnRequestCallAppearanceInfo(const Msg::CCallAppearanceInfoRequest& request);
    void OnRequestApplyDialingRules(const Msg::CApplyDialingRulesRequest& request);
    void OnRequestSendInfoMessage(const Msg::CSendInfoMessageRequest& request);
    void OnRequestCurrentCallSessionList(const Msg::CCallSessionInfoListRequest& request);

    // SessionManagerBuiltin.cpp
    void OnCheckTCDevice(const Msg::CCheckTCDeviceRequest& request);
    void OnCancelCheckTCDevice(const Msg::CCancelCheckTCDeviceRequest& request);
    void OnEventIncomingRtpPktDetected(const Msg::CIncomingRtpPktDetectedEvent& event);
    void OnEventEndAudio(const Msg::CEndAudioEvent& event);
    void ProcessMuteStateEvent(const Msg::CMuteStateEvent& event);
    void OnRequestChangeSessionCapabilities(const Msg::CChangeSessionMediaCapabilitiesRequest& request);
    void OnEventSessionEnded(const Msg::CSessionEndedEvent& event);
    void OnEventIncomingBridgedSession(const Msg::CIncomingSessionEvent& event);
    void OnEventNetworkStatus(const Msg::CNetworkStatusEvent& event);
    void OnRequestClearLineAppearance(const Msg::CClearLineAppearanceRequest& request);
    // ===== end of builtin's block =====

    // ===== conf: SessionManagerConference.cpp (conference requests), SessionManagerConferenceObserver.cpp
    // (the conference sessions' reports), SessionManagerConferencePromotion.cpp (promotion of a call, the
    // station's own conference) =====
public:
    void OnRequestCreateConference(const Msg::CCreateConferenceRequest& request);
    // The line appearance id argument is not used: the conference takes the
    // next free call appearance. `conferenceId` is -1 unless it started.
    int32_t CreateConferenceSession(int32_t mediaType, int32_t lineAppearanceId, int32_t& conferenceId);
    void OnRequestAcceptConferenceSession(const Msg::CAcceptConferenceRequest& request);
    // 23 when the conference is unknown; else the result of its End.
    int32_t EndConference(int32_t conferenceId, bool endOnServer);
    void HoldConference(const Msg::CConferenceHoldRequest& request);
    void OnRequestResumeConference(const Msg::CConferenceResumeRequest& request);
    // 2 when the resume is under way.
    int32_t UnholdConference(int32_t conferenceId);
    void OnRequestDropParticipant(const Msg::CDropParticipantRequest& request);
    void OnRequestMoveSessionToConference(const Msg::CMoveSessionToConferenceRequest& request);
    // 1 when the conference or the call is unknown.
    int32_t JoinParticipantToConference(int32_t conferenceId, int32_t sessionId);
    void GenerateChangeConferenceAttributeResponse(int32_t conferenceId, int32_t result, const Utils::CStringW& name,
                                                   const Utils::CStringW& value);

    // IConferenceSessionObserver
    void OnConferenceCreated(int32_t result, int32_t conferenceId, int32_t conferenceType,
                             const Utils::CStringW& conferenceURI) override;
    void OnConferenceMergeResult(int32_t result, int32_t originConferenceId, int32_t targetConferenceId,
                                 const Utils::CArray<Utils::CStringW>& failedParticipants) override;
    void ConferenceSplitInProgress(int32_t conferenceId, int32_t splitConferenceId) override;
    void ConferenceSplitResult(int32_t result, int32_t conferenceId, int32_t splitConferenceId,
                               const Utils::CArray<Utils::CStringW>& failedParticipants) override;
    void OnConferenceUpdated(CBaseConferenceSession* conference, const CConference& record) override;
    void OnConferenceUpdated(CBaseConferenceSession* conference, int32_t lineAppearanceId,
                             const Utils::CStringW& lineAppearanceOwner) override;
    void OnConferenceEnded(CBaseConferenceSession* conference) override;
    void OnConferenceHeld(CBaseConferenceSession* conference) override;
    void OnConferenceResumed(CBaseConferenceSession* conference) override;
    void OnConferenceLectureModeEnabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceLectureModeDisabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceLocked(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceUnlocked(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceVideoEnabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceVideoDisabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceEntryExitTonesEnabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceEntryExitTonesDisabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceContinueEnabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceContinueDisabled(int32_t result, CBaseConferenceSession* conference) override;
    void OnConferenceParticipantJoinResult(int32_t result, int32_t conferenceId, int32_t sessionId) override;
    void OnConferenceParticipantAdded(int32_t result, int32_t conferenceId,
                                      const CConferenceParticipant& participant) override;
    void OnConferenceParticipantDropResult(int32_t result, int32_t conferenceId, int32_t connectionId) override;
    void OnConferenceParticipantDropResult(int32_t result, int32_t conferenceId,
                                           const CConferenceParticipant& participant) override;
    void OnConferenceParticipantMuteResult(int32_t result, int32_t conferenceId,
                                           const std::vector<CConferenceParticipantInfo>& participants,
                                           bool muteState) override;
    void OnConferenceParticipantMoveResult(int32_t result, const Utils::CStringW& originConferenceURI,
                                           int32_t targetConferenceId,
                                           const Utils::CArray<Utils::CStringW>& participantIds) override;
    void OnConferenceParticipantPromotionResult(int32_t result, int32_t conferenceId,
                                                const CConferenceParticipant& participant) override;
    void OnConferenceParticipantDemotionResult(int32_t result, int32_t conferenceId,
                                               const CConferenceParticipant& participant) override;
    void OnConferenceParticipantsExited(const Utils::CArray<Utils::CStringW>& participantIds,
                                        int32_t conferenceId) override;
    void OnConferenceParticipantExited(const Utils::CStringW& participantId, int32_t conferenceId) override;
    void OnConferenceParticipantsEntered(const Utils::CArray<CConferenceParticipant>& participants,
                                         int32_t conferenceId) override;
    void OnConferenceParticipantEntered(const CConferenceParticipant& participant, int32_t conferenceId) override;
    void OnConferenceParticipantUpdated(const CConferenceParticipant& participant, int32_t conferenceId) override;

    // ISessionObserver: promotion of a call to a conference.
    void SessionPromotableToConference(CBaseSession* session, const Msg::CSignalSessionEvent& focusEvent,
                                       IConferenceSession* currentConference) override;
    void SessionPromotableToConference(CBaseSession* session, const Utils::CStringW& conferenceCode) override;

    // IWJPConferenceSessionObserver: the desk phone's own conference.
    void ConferenceStarted(const CConference& record) override;
    void ConferenceUpdated(const CConference& record) override;
    void ConferenceEnded(const CConference& record) override;
    void ConferenceFailed(const CConference& record) override;
    void ConferenceResourceChanged(const Utils::CStringW& serverName, const Utils::CStringW& displayName,
                                   const Utils::CStringW& primaryBridgeNumber,
                                   const Utils::CStringW& secondaryBridgeNumber, const Utils::CStringW& moderatorCode,
                                   const Utils::CStringW& participantCode, const Utils::CStringW& pinCode) override;
    // Participants of the station's conference, reported when that
    // conference is known.
    void ConferenceParticipantEntered(const CConferenceParticipant& participant);
    void ConferenceParticipantExited(const CConferenceParticipantExit& exit);
    void ConferenceParticipantUpdated(const CConferenceParticipant& participant);

private:
    CBaseConferenceSession* FindConference(int32_t conferenceId) const;
    CBaseConferenceSession* FindConferenceByURI(const Utils::CStringW& uri) const;
    // "sips:" on a TLS signal interface with media encryption configured,
    // else "sip:".
    Utils::CStringW ConferenceScheme() const;
    bool IsHandsfreeUsable() const;
    // Unlinks the conference from the list, ends it and deletes it; the
    // result of its End.
    int32_t RemoveAndEndConference(CBaseConferenceSession* conference);
    // Answers and removes the pending requests of the type (category 7) that
    // the test accepts, the first only or every one; true when one was
    // answered. `answer` fills and sends the response.
    bool AnswerPendingRequests(int typeId, bool firstOnly, const std::function<bool(const Msg::CBaseMessage&)>& matches,
                               const std::function<void(const Msg::CBaseMessage&)>& answer);
    // The conference-ended clean-up of the pending requests of the
    // conference.
    void FailRequestsOfEndedConference(int32_t conferenceId);
    // Marks a promoted conference active and posts its created event (an
    // advanced conference of the participant's role, with the line
    // appearance of the id and owner when it is known).
    void PostPromotedConferenceCreated(CBaseConferenceSession& conference, int32_t lineAppearanceId,
                                       const Utils::CStringW& owner, bool withAdvancedType);
    // ===== end of conf's block =====
    // ===== joinim: SessionManagerJoin.cpp, SessionManagerInstantMessage.cpp =====
public:
    // SessionManagerJoin.cpp
    // Starts a new outgoing call that joins the dialog (call id and tags) of
    // a call on another line. joinType: 0 bridge, 1 single-step conference,
    // 2 bridge without Join header (kept as the "sipJoinType" property). A
    // negative session id gives the call a new id and announces it. With an
    // observed line of 0 or more the new call observes that line. The join
    // values go with the INVITE. 0, or 14, 22, 514, 515 or 527.
    int32_t StartJoinSession(int32_t joinType, const Utils::CStringW& remoteURL, const Utils::CStringW& displayName,
                             const Utils::CStringW& callId, const Utils::CStringW& firstTag,
                             const Utils::CStringW& secondTag, CCallSession*& session, int32_t lineAppearanceId,
                             const Utils::CStringW& lineAppearanceOwner, int32_t mediaType, int32_t sessionId,
                             const Utils::CStringW& requestURL, int32_t observedLine, CCallSession* linkedSession,
                             int32_t joinValue, const Utils::CStringW& joinHeaders,
                             const Utils::CStringW& joinParameters);
    void OnRequestJoinSession(const Msg::CJoinSessionRequest& request);

    // SessionManagerInstantMessage.cpp
    void OnInstantMessage(const Msg::CSignalPageMessageEvent& event);
    void OnNewInstantMessageSession(const Msg::CSignalIncomingIMSessionEvent& event);
    // True when an instant-message session waited for the answer.
    bool DeliverIMSessionEvent(const Msg::CSignalIMResponseEvent& event);
    void OnRequestSendIMMessage(const Msg::CSendIMMessageRequest& request);
    void MessageFailed(CBaseSession* session, int32_t errorCode) override;
    // How many messages sent to an address still wait for their answer.
    size_t GetIMSendsAwaitingAnswer() const { return m_imSendsAwaitingAnswer.size(); }

private:
    // A received message: to the conversation with the sender, opened when
    // there is none. `sessionEvent` marks the far end's opening of a
    // conversation, which moves an existing one to the event's line.
    void ReceiveInstantMessage(Utils::CStringW from, Utils::CStringW to, int32_t line, const Utils::CStringW& body,
                               bool sessionEvent);
    // The unlisted sessions of messages sent to an address, kept until the
    // far end answers.
    std::vector<std::unique_ptr<CIMPagerModeSession>> m_imSendsAwaitingAnswer;
    // ===== end of joinim's block =====

    // ===== ctl3: SessionManagerCallControl.cpp (the entry and the orders on one call),
    // SessionManagerCallControlTransfer.cpp (transfer, conference and supervisor orders) =====
public:
    // Carries out a call-control order of the call server (a REFER on the
    // event's line) and answers the controller through the signal interface.
    void On3pccControlEvent(const Msg::CSignalBaseEvent& event);

private:
    void ControlMakeCall(const Msg::CSignalControlMakeCallEvent& event, int32_t referLine);
    void ControlAnswerCall(const Msg::CSignalControlAnswerCallEvent& event, int32_t referLine);
    // The answer of a ringing call or conference taken on by a controller:
    // false when it failed.
    bool AnswerForController(CCallSession* call, IConferenceSession* conference, int32_t id);
    void ControlHoldCall(const Msg::CSignalControlHoldCallEvent& event, int32_t referLine);
    void ControlResumeCall(const Msg::CSignalControlResumeCallEvent& event, int32_t referLine);
    // The resume of a held call through the telecommuter session: the
    // result, or -1 when the telecommuter path does not apply.
    int32_t ResumeThroughTelecommuter(const CCallSession& call, const Msg::CSignalControlResumeCallEvent& event);
    void ControlSingleStepTransfer(const Msg::CSignalControlSSTransferEvent& event, int32_t referLine);
    void ControlRefer(const Msg::CSignalControlReferEvent& event, int32_t referLine);
    void ControlEndCall(const Msg::CSignalControlEndCallEvent& event, int32_t referLine);
    void ControlSingleStepConference(const Msg::CSignalControlSSConferenceEvent& event, int32_t referLine);
    // Init transfer (894) and init conference (898): the controlled line and
    // the remote address of the order.
    void ControlInitTransferOrConference(int typeId, int32_t controlledLine, const Utils::CStringW& remoteAddress,
                                         int32_t referLine);
    void ControlCompleteTransfer(const Msg::CSignalControlCompleteXferEvent& event, int32_t referLine);
    void ControlAttendedTransfer(const Msg::CSignalControlAttendedXferEvent& event, int32_t referLine);
    void ControlCompleteConference(const Msg::CSignalControlCompleteConfEvent& event, int32_t referLine);
    void ControlConsultSupervisor(const Msg::CSignalControlConsultSupervisorEvent& event, int32_t referLine);
    void ControlCallSupervisor(const Msg::CSignalControlCallSupervisorEvent& event, int32_t referLine);
    // The call session on a user-agent line, or none.
    CCallSession* ControlledCall(int32_t line) const;
    // ===== end of ctl3's block =====

    // ===== xfer: SessionManagerTransfer.cpp (user transfers and their outcome),
    // SessionManagerRedirect.cpp (redirection, screening, transfers the far end asks for) =====
public:
    // Answers the request now, or keeps it until the transfer's outcome or
    // until the hold of the call is through (the request then comes again).
    void OnRequestTransferSession(const Msg::CTransferSessionRequest& request);
    // 0 started, 2 a hold was started first, 23 no such call, 1 no target
    // call, or the code of the hold or of the transfer.
    int32_t AttendedTransferOfCallSession(int32_t sessionId, int32_t targetSessionId, bool consult);
    void SessionTransferred(CBaseSession* session, int32_t transferStatus) override;
    // The outcome of a transfer that remote call control started.
    void OODSessionTransferred(CBaseSession* session, int32_t transferStatus);
    void OnAttendedTransferTimeOut(const Msg::CTimerMessage& timer);
    void OnRemoteRedirect(const Msg::CSignalRemoteRedirectEvent& event);
    void OnCallManagementScreening(const Msg::CSignalCallManagementScreeningEvent& event);
    void OnInboundUnattendedTransferRequest(const Msg::CSignalInboundUnattendedXferRequestEvent& event);
    void OnInboundAttendedTransferRequest(const Msg::CSignalInboundAttendedXferRequestEvent& event);
    void OnInboundAttendedTransferJoinRequest(const Msg::CSignalInboundAttendedXferJoinRequestEvent& event);

private:
    // SessionManagerTransfer.cpp
    void AnswerTransferRequest(const Msg::CTransferSessionRequest& request, int32_t resultCode);
    int32_t UnattendedTransferOfCallSession(const Msg::CTransferSessionRequest& request, CCallSession* target);
    int32_t RequestAttendedTransfer(const Msg::CTransferSessionRequest& request, CCallSession* target);
    void PostTransferStatus(int32_t sessionId, int32_t statusCode);
    // Posts the ended event of a session whose transfer is through and
    // disposes of it; then the idle event when no call is active.
    void FinishTransferredSession(CBaseSession& session);
    void PostIdleWhenNoActiveCalls();

    // SessionManagerRedirect.cpp
    // The listed call on the event's line; logs and answers none when the
    // manager is not started or there is no such call.
    CCallSession* FindCallOnEventLine(const Msg::CSignalLineEvent& event, const wchar_t* notStartedText,
                                      const wchar_t* notFoundText);
    // A new outgoing leg (audio and video) towards a redirect, screening or
    // transfer target; its media is prepared apart.
    std::unique_ptr<CCallSession> MakeTargetLeg(const Utils::CStringW& target, const Utils::CStringW& displayName,
                                                int32_t lineAppearanceId, const Utils::CStringW& owner);
    // The redirect and the screening: a new leg on the old call's line
    // appearance; false when it could not start.
    bool StartRedirectLeg(CCallSession& old, const Utils::CStringW& targetURL, int32_t originatingLine, bool screening);
    void PostLegEnded(int32_t sessionId);
    // The line appearance a far-end transfer's new leg takes on the server.
    int32_t TransferTargetLine(const CCallSession& transferor);
    void ListAndAnnounce(CCallSession* session, bool hideUI);
    // ===== end of xfer's block =====

    // ===== tc: SessionManagerTelecommuter.cpp =====
public:
    // ITelecommuterObserver.
    void TelecommuterSessionEnded() override;
    void TelecommuterTCEstablished() override;
    void TelecommuterAnswerCallSession() override;
    void TelecommuterUnholdCallSession() override;
    void TelecommuterUnholdConference() override;
    void TelecommuterAcceptParticipantMedia(CCallSession* line, CCallSession* participant) override;
    ITelecommuterSession* GetTelecommuterSession() const { return m_pTelecommuter; }

private:
    // A result of the telecommuter steps of a request: answered later.
    static constexpr int32_t kTelecommuterAnswerLater = -1;
    // The telecommuter session of the mode, on the ports' factory when one is
    // given.
    std::unique_ptr<ITelecommuterSession> BuildTelecommuterSession();
    // The telecommuter steps of an accept or unhold request: true when they
    // decided the result (kTelecommuterAnswerLater: no answer now).
    bool AcceptInTelecommuterMode(const Msg::CAcceptSessionRequest& request, CCallSession& session, int32_t& result);
    bool UnholdInTelecommuterMode(const Msg::CUnholdSessionRequest& request, int32_t& result);
    // The established event of an accepted call (connection id, remote
    // off-hook, security, line appearance).
    void PostAcceptedEstablishedEvent(const Msg::CAcceptSessionRequest& request, CCallSession& session);
    void OnEventUnheld(const Msg::CUnheldEvent& event);
    // Telecommuter sessions that reported their end; deleted with the
    // disposed sessions once the current dispatch returns.
    std::vector<std::unique_ptr<ITelecommuterSession>> m_endedTelecommuters;
    // Conferences that reported their end, deleted with the disposed sessions.
    std::vector<std::unique_ptr<CBaseConferenceSession>> m_endedConferences;
    // ===== end of tc's block =====
    // ===== glue: SessionManagerSecureSignaling.cpp =====
private:
    // True when secure media is configured and the signal interface runs on
    // TLS: addresses given to the user agent then take the "sips" scheme.
    bool IsSecureSignaling() const;
    // The target as "sips:" + its user + "@" + its host when signaling is
    // secure and its scheme is "sip"; otherwise unchanged.
    Utils::CStringW SecureTarget(const Utils::CStringW& target) const;

    // SessionManagerInstantMessage.cpp: a conversation the user opens.
    // Lists and starts a pager session to the address: 0 with the session,
    // or 22 when it cannot start (it is ended and gone).
    int32_t StartOutgoingIMSession(const Utils::CStringW& address, CBaseSession*& session);
    // Tells the user interface that the conversation is open: delivered to
    // the address, then established.
    void AnnounceOutgoingIMSession(const CBaseSession& session, const Utils::CStringW& address);

    // SessionManagerRequests.cpp: the media flags of a media action's list
    // of media types: audio (0) adds the audio flag, video (1) the video
    // flag; other types add none.
    static int32_t MediaActionFlags(const Utils::CArray<int32_t>& mediaTypes);

    // SessionManagerTimers.cpp: the call a postponed hold or resume (glare,
    // Retry-After) is for: the call session of the id, or the host of the
    // conference whose host has that id. `conference` is that conference, or
    // the one the call belongs to; null when neither.
    CCallSession* FindCallOrConferenceHost(int32_t sessionId, IConferenceSession*& conference) const;
    // Asks again for the hold (true) or the resume of the call, or of its
    // conference when it has one.
    void RetryHoldOrResume(int32_t sessionId, IConferenceSession* conference, bool hold);

    // SessionManagerAutoHold.cpp: holds each active or resuming conference
    // but `except` with the hold reason. A failed hold gives 531; after a
    // hold `afterHold` says whether to stop with its code (not 0) or go on.
    int32_t AutoHoldConferences(const CBaseConferenceSession* except, int32_t holdReason,
                                const std::function<int32_t(CBaseConferenceSession&)>& afterHold);

    // SessionManagerConferenceFamily.cpp: the two conferences of a move or
    // merge request. Not started: answered 21; a conference missing: its
    // log (format with the id) and answered 1. Null when answered.
    struct SConferencePair {
        CBaseConferenceSession* origin = nullptr;
        CBaseConferenceSession* target = nullptr;
    };
    SConferencePair FindConferencePair(const Msg::CBaseRequest& request, Msg::CBaseResponse& response,
                                       const wchar_t* notStartedLog, int32_t originId, const wchar_t* noOriginLog,
                                       int32_t targetId, const wchar_t* noTargetLog);
    // ===== end of glue's block =====
    // ===== midcall: SessionManagerTransfer.cpp (ending the other call of a transfer) =====
private:
    // Ends the user's other call of a transfer and has its end reported
    // once.
    void EndTransferTarget(int32_t targetId);
    // ===== end of midcall's block =====
};

} // namespace Control
