#pragma once
// Control::CCallSession: one SIP voice or video call of one signaling
// manager. It owns the call's media description, drives the call through
// the signal interface and the media manager, takes the signal events the
// session manager routes to it and reports every change to the manager
// through its session observer. It runs on the session manager's thread
// only and never deletes itself: the manager owns it.
//
// The class is built in several files; each block below names the file
// that defines it.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/Optional.h"
#include "core/data/UserToUserInformation.h"
#include "manager/session/CallSessionBase.h"
#include "manager/session/MediaLine.h"
#include "manager/session/QeltoTramelFeature.h"
#include "media/BaseMediaConnection.h"
#include "media/MediaSession.h"
#include "message/URLData.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace Media {
class IMediaManager;
}

namespace Utils {
class CBaseMediaConnection;
}

namespace Msg {
class CBaseMessage;
class CSignalBaseEvent;
class CSignalSessionEvent;
class CSignalIncomingCallEvent;
class CSignalLineReservationEvent;
class CSignalRemoteAlertEvent;
class CSignalRemoteConnectEvent;
class CSignalRemoteConnectAckEvent;
class CSignalRemoteDisconnectEvent;
class CSignalLocalDisconnectEvent;
class CSignalRemoteErrorEvent;
class CSignalRemoteMediaChangeEvent;
class CSignalRemoteMediaOfferEvent;
class CSignalRemoteMediaQueryEvent;
class CSignalRemoteInfoEvent;
class CSignalReferNotificationEvent;
class CSignalReferResponseEvent;
class CSignalRemoteUpdateContactInfoEvent;
} // namespace Msg

namespace Control {

class ISleeper;

// The dialog an answer with Replaces takes over.
struct SReplacesRecord {
    Utils::CStringW callId;
    Utils::CStringW fromTag;
    Utils::CStringW toTag;
};

// What the leg to an attended-transfer target passes to the signal
// interface beside the call's own addresses and media.
struct SAttendedTransferRecord {
    int32_t originatingLineId = -1;
    Utils::CStringW replacesData;
    bool join = false;
    int32_t isFocus = 0;
    int32_t lineIdParam = -1;
    Utils::CStringW requestHeaders;
    Utils::CStringW requestValue;
    bool plainSip = false;
};

class CCallSession : public CCallSessionBase {
public:
    // Media types (the media type field) and their media-manager flags.
    enum : int32_t {
        kMediaNone = -1,
        kMediaAudio = 0,
        kMediaVideo = 1,
        kMediaControl = 2,
        kMediaApplication = 3,
        kMediaIm = 4,
        kMediaAudioVideo = 5,
        kMediaAudioAndVideo = 6,
    };
    enum : int32_t { kFlagAudio = 1, kFlagVideo = 2, kFlagBoth = 3 };

    // Tone kinds passed to the media manager.
    enum : int32_t {
        kToneReorder = 0,
        kToneIntercept = 1,
        kToneBusy = 2,
        kToneDial = 3,
        kTonePublicDial = 4,
        kToneRingback = 5,
        kToneAutoAnswer = 6,
        kToneError = 8,
        kToneCallCoverage = 13,
    };

    // Ring kinds of GetRingType, passed to PlayAlert.
    enum : int32_t {
        kRingNormal = 0,
        kRingExternal = 1,
        kRingPriority = 3,
        kRingIntercom = 5,
        kRingNoRing = 8,
        kRingAutoCallback = 12,
    };

    // Transfer roles.
    enum : int32_t { kTransferNone = 0, kTransferAttended = 1, kTransferUnattended = 2 };

    // ===== CallSession.cpp: construction, ringing, answer, features =====

    // Outgoing call: a session id < 0 keeps the new id of the base; the UA
    // line is reserved at the end.
    CCallSession(ISessionObserver* observer, ISessionHelper* owner, const Utils::CStringW& requestURL,
                 const Utils::CStringW& destinationURL, const Utils::CStringW& remoteDisplayName,
                 int32_t lineAppearanceId, const Utils::CStringW& lineAppearanceOwner, int32_t mediaType,
                 int32_t sessionId, bool anonymousLineSet);
    // Outgoing call from a creation request: the request URL is the
    // destination URL and the session keeps the base's new id.
    CCallSession(ISessionObserver* observer, ISessionHelper* owner, const Utils::CStringW& destinationURL,
                 const Utils::CStringW& remoteDisplayName, int32_t lineAppearanceId,
                 const Utils::CStringW& lineAppearanceOwner, int32_t mediaType, bool anonymousLineSet);
    // Incoming call, ringing; no line is reserved.
    CCallSession(ISessionObserver* observer, ISessionHelper* owner, const Msg::CSignalIncomingCallEvent& event,
                 bool anonymousLineSet, int32_t mediaType);
    ~CCallSession() override;

    CCallSession(const CCallSession&) = delete;
    CCallSession& operator=(const CCallSession&) = delete;

    // Reserves a UA line: the line, or the negative result.
    int32_t Reserve();

    int32_t StartRinging(const Utils::CArray<Utils::CStringW>& alertInfo, int32_t value);
    int32_t GetRingType(const Utils::CArray<Utils::CStringW>& alertInfo);
    static Utils::CStringW GetAlertType(const Utils::CArray<Utils::CStringW>& alertInfo);
    static int32_t GetAlertTypeCode(const Utils::CArray<Utils::CStringW>& alertInfo);
    void GetDisplayInfoFromRing(const Utils::CArray<Utils::CStringW>& alertInfo);
    void Ignore();

    // Answers the incoming call: 0, 1 (the signal interface refused), 61
    // (not ringing) or the media error.
    int32_t Answer(int32_t value, const Utils::CStringW& data);
    // Takes over a call with an INVITE carrying Replaces: 0 or 1.
    int32_t Answer(const SReplacesRecord& replaces);
    bool Deny(int32_t sipCode, const Utils::CStringW& reason);
    int32_t Redirect(const Utils::CStringW& target);
    int32_t StartToRedirectTarget(int32_t originatingLineId);
    int32_t StartToScreenTarget(int32_t originatingLineId);

    void EndFeatureIndications(int32_t value);
    void ReportFeatureState(const Utils::CStringW& value);

    void GenerateEndedEvent();
    void GenerateEstablishedEvent();
    void GenerateUpdatedEvent();
    void GenerateFailedEvent(int32_t connectionId, int32_t errorCode);

    void LogSessionInfo() const;

    // The media-manager flags of a media type.
    static int32_t MediaFlagsForType(int32_t mediaType);
    static Utils::CStringW MediaTypeName(int32_t mediaType);

    // Readings of the session list.
    bool HasEarlyMedia() const override { return m_earlyMediaInProgress; }
    bool IsHoldRequestedWhileRinging() const override { return m_holdRequestedWhileRinging; }
    bool IsEditDialing() const override { return m_editDialing; }
    int32_t GetFailureResultCode() const override { return m_failureResultCode; }
    int32_t GetLineAppearanceId() const override { return m_lineAppearanceId; }
    Utils::CStringW GetLineAppearanceOwner() const override { return m_lineAppearanceOwner; }

    // Accessors used by the session manager.
    void StampCreationTime();
    int64_t GetCreationTime() const { return m_creationTime; }
    void SetRemoteOffHook(bool offHook) { m_remoteOffHook = offHook; }
    bool IsRemoteOffHook() const { return m_remoteOffHook; }
    void SetRingWithoutMedia(bool withoutMedia) { m_ringWithoutMedia = withoutMedia; }
    bool IsRingWithoutMedia() const { return m_ringWithoutMedia; }
    void SetAccessCode(const Utils::CStringW& code) { m_accessCode = code; }
    const Utils::CStringW& GetAccessCode() const { return m_accessCode; }
    void SetRemainingDigits(const Utils::CStringW& digits) { m_remainingDigits = digits; }
    const Utils::CStringW& GetRemainingDigits() const { return m_remainingDigits; }
    bool IsResendCachedRequestOnAck() const { return m_resendCachedRequestOnAck; }
    int32_t GetMediaType() const { return m_mediaType; }
    void SetMediaType(int32_t type) { m_mediaType = type; }
    int32_t GetMediaOverride() const { return m_mediaOverride; }
    void SetMediaOverride(int32_t type) { m_mediaOverride = type; }
    int32_t GetEffectiveMediaType() const { return m_mediaOverride != kMediaNone ? m_mediaOverride : m_mediaType; }
    bool IsSupervisorAssistCall() const { return m_supervisorAssistCall; }
    const Utils::CStringW& GetAssistTarget() const { return m_assistTarget; }
    void SetSupervisorAssist(bool assist, const Utils::CStringW& target)
    {
        m_supervisorAssistCall = assist;
        m_assistTarget = target;
    }
    void SetEditDialing(bool editDialing) { m_editDialing = editDialing; }
    bool IsIgnored() const { return m_ignored; }
    const Utils::CStringW& GetRequestURL() const { return m_requestURL; }
    void SetRequestURL(const Utils::CStringW& url) { m_requestURL = url; }
    const Utils::CStringW& GetDialledDestination() const { return m_dialledDestination; }
    int32_t GetReplacesLineId() const { return m_replacesLineId; }
    int32_t GetToneId() const { return m_toneId; }
    Media::IMediaManager* GetMediaManager() const { return m_mediaManager; }
    Utils::CMediaSession& GetMediaSession() { return m_mediaSession; }
    const Utils::CMediaSession& GetMediaSession() const { return m_mediaSession; }
    Utils::CMediaSession& GetTransferorMediaSession() { return m_transferorMediaSession; }
    CCallSession* GetTransferorSession() const { return m_transferorSession.get(); }
    void SetTransferorSession(std::unique_ptr<CCallSession> session) { m_transferorSession = std::move(session); }
    bool IsPartOfAttendedTransfer() const { return m_partOfAttendedTransfer; }
    void SetPartOfAttendedTransfer(bool part) { m_partOfAttendedTransfer = part; }
    CCallSession* GetLinkedSession() const { return m_linkedSession; }
    const Utils::CArray<CQeltoTramelFeature>& GetTramelFeatures() const { return m_tramelFeatures; }
    const Utils::CArray<Utils::CStringW>& GetAlertInfo() const { return m_alertInfo; }
    bool IsOfferSAVP() const { return m_offerHadSAVP; }
    int32_t GetTransferPartnerSessionId() const { return m_transferPartnerSessionId; }
    void SetTransferPartnerSessionId(int32_t id) { m_transferPartnerSessionId = id; }
    int32_t GetTransferRole() const { return m_transferRole; }
    int32_t GetConnectCount() const { return m_connectCount; }
    bool IsHeldByFarEnd() const { return m_heldByFarEnd; }
    bool IsPlayingRingback() const { return m_playingRingback; }
    bool IsRemotePartyFocus() const { return m_remotePartyIsFocus; }
    int32_t GetGlareRetryKind() const { return m_glareRetryKind; }
    void SetGlareRetryKind(int32_t kind) { m_glareRetryKind = kind; }
    int32_t GetRetryAfterKind() const { return m_retryAfterKind; }
    void SetRetryAfterKind(int32_t kind) { m_retryAfterKind = kind; }
    bool IsWaitingForTelecommuter() const { return m_waitingForTelecommuter; }
    void SetWaitingForTelecommuter(bool waiting) { m_waitingForTelecommuter = waiting; }
    bool IsCollectingConferenceCode() const { return m_collectingConferenceCode; }
    // The waits of the call's tone pauses; the process's real sleeper until
    // one is set.
    void SetSleeper(ISleeper& sleeper);
    ISleeper& GetSleeper() const;

    // ===== CallSessionStart.cpp: call start, off-hook dialling, joining =====

    // Places the call (the INVITE), reserving the line appearance first when
    // asked: the session id or -1.
    // The request value goes with the INVITE; the headers and parameters go
    // with the line appearance reservation and the INVITE.
    int32_t Start(bool reserveLineAppearance, int32_t requestValue, const Utils::CStringW& requestHeaders,
                  const Utils::CStringW& requestParameters);
    using CBaseSession::Start;
    void GoOffHook(bool noTone);
    int32_t StartOffHook();
    int32_t ProcessLineReservationEvent(const Msg::CSignalLineReservationEvent& event);
    int32_t Join(const Utils::CStringW& callId, const Utils::CStringW& fromTag, const Utils::CStringW& toTag,
                 int32_t keepMediaProcessor, const Utils::CStringW& requestHeaders,
                 const Utils::CStringW& requestValue);
    // Plays the tone on the media manager and keeps its id as the session's
    // tone.
    void PlaySessionTone(int32_t toneKind);

    // ===== CallSessionMedia.cpp, CallSessionRemoteMedia.cpp (the far end's SDP),
    // CallSessionAnswerMedia.cpp: media negotiation =====

    // Processing modes of ProcessRemoteMediaInformation and its result bits.
    enum : int32_t { kRemoteOfferNewCall = 1, kRemoteOfferInDialog = 2, kRemoteAnswer = 3 };
    enum : int32_t { kAudioNegotiated = 1, kVideoValid = 2 };

    // 0, 1 (no audio and no video connection) or 528 (resources refused).
    int32_t ReserveMedia();
    // Prepares the media before an outgoing INVITE or an answer. The
    // information's audio and video lines carry the local addresses and
    // this side's direction; a call without video gives no video line.
    void PrepareMediaCapabilities(const Utils::CMediaSession& information);
    void PrepareInitialMediaCaps(bool allowSecure, int32_t capabilityMode, bool keepShuffleA, bool keepShuffleB);
    void SetMediaBandwidth(Utils::CMediaSession& mediaSession);
    // 0, or 1 when the audio formats are not known; the media manager's
    // result otherwise.
    int32_t StartMedia();
    int32_t EndMedia(bool retainLocalResources);
    // The station's own conference of that id mixes this call's audio with
    // its other calls' (-1: out of the mix); the media manager's result.
    int32_t SetLocalConference(int32_t conferenceId);
    void EndTone(int32_t value);
    void StopRingbackTone();
    // The result bits (kAudioNegotiated, kVideoValid); 0 when the media
    // cannot be used.
    int32_t ProcessRemoteMediaInformation(const Utils::CArray<Utils::CBaseMediaConnection*>& remoteMedia,
                                          const Msg::CSignalSessionEvent& event, int32_t mode);
    void ProcessRemoteConnectionInformation(const Utils::CArray<Utils::CBaseMediaConnection*>& remoteMedia,
                                            int32_t mode);
    // The bits of the connections present (kAudioNegotiated, kVideoValid).
    int32_t ProcessRemoteBandwidthInformation(int32_t sessionMaxBitRate,
                                              const Utils::CArray<Utils::CBaseMediaConnection*>& remoteMedia);
    bool UpdateLocalPayloadInformation(Utils::CMediaSession& mediaSession, int32_t mode);
    // The 200 OK with our answer or offer to a re-INVITE; false when refused.
    bool MediaAccept();
    // An offerless re-INVITE: 0, or 1 when refused.
    int32_t MediaQuery();
    // A re-INVITE with our offer; false when refused.
    bool RenegotiateMedia(int32_t mediaKind, int32_t flag, int32_t valueA, int32_t valueB);
    int32_t ProcessRemoteMediaChangeEvent(const Msg::CSignalRemoteMediaChangeEvent& event);
    int32_t ProcessRemoteMediaOfferEvent(const Msg::CSignalRemoteMediaOfferEvent& event);
    int32_t ProcessRemoteMediaQueryEvent(const Msg::CSignalRemoteMediaQueryEvent& event);
    // CallSessionAnswerMedia.cpp: the media of the far end's answers.
    int32_t ProcessRemoteAckEvent(const Msg::CSignalRemoteConnectAckEvent& event);
    // The early media of a 18x that carries audio: the alerting result.
    int32_t ProcessEarlyMedia(const Msg::CSignalRemoteAlertEvent& event);
    // The media of an answer (200 OK to an INVITE or re-INVITE): 0, 500 or
    // 502. `finished` is set when the answer's handling ends here (a
    // failure was reported, or a hold was accepted).
    int32_t ProcessAnswerMedia(const Msg::CSignalRemoteConnectEvent& event, bool& finished);
    // CallSessionMedia.cpp again: the plain-RTP retry and the accessors.
    // A 488 or 415 to our INVITE that offered SRTP, with unencrypted media
    // allowed: the call may be retried once with plain RTP.
    bool IsRtpRetryDue(int32_t responseCode);
    // Prepares plain RTP on a new line and asks the manager to start the
    // call again; true when the manager took the retry over (the failure's
    // handling ends), false when the failure stands.
    bool RetryWithRtp(int32_t stateAtFailure);
    bool IsRetryRtp();
    Utils::CBaseMediaConnection* GetAudioConnection() const;
    Utils::CBaseMediaConnection* GetVideoConnection() const;
    // Whether the audio runs secured: absent while the audio line has not
    // been negotiated (no protocol yet), else whether it runs SRTP.
    Utils::COptional<bool> GetAudioSecurity() const;
    int32_t GetAudioCodec() const;
    void SetMediaConference(bool conference);

    // ===== CallSessionSignal.cpp: signal events, ending and failure =====

    // Dispatches the event by its type id.
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override;
    // The same, answering the handler's result.
    int32_t OnSignalingEvent(const Msg::CSignalSessionEvent& event);
    int32_t ProcessRemoteAlertEvent(const Msg::CSignalRemoteAlertEvent& event);
    int32_t ProcessRemoteConnectionEvent(const Msg::CSignalRemoteConnectEvent& event);
    int32_t ProcessRemoteDisconnectionEvent(const Msg::CSignalRemoteDisconnectEvent& event);
    int32_t ProcessLocalDisconnectionEvent(const Msg::CSignalLocalDisconnectEvent& event);
    int32_t ProcessErrorEvent(const Msg::CSignalRemoteErrorEvent& event);
    // Ends the call with its media: End(true).
    bool End() override;
    // True when the session has finished (the observer was told), false when
    // the signal interface refused.
    bool End(bool endMedia);
    // A contact that names no party: empty user part, or a bare IPv4
    // address.
    static bool IsAddressOnlyContact(const Utils::CStringW& contactURL);

    // ===== CallSessionHold.cpp (hold, resume), CallSessionTransfer.cpp, CallSessionPending.cpp,
    // CallSessionIdentity.cpp (identity, dialog, INFO) =====

    int32_t Hold(bool forLocalConference, int32_t directionCode, int32_t holdReason,
                 const Utils::CStringW& requestHeaders, const Utils::CStringW& requestValue, bool telecommuterSession);
    int32_t Unhold(bool forLocalConference, const Utils::CStringW& requestHeaders, const Utils::CStringW& requestValue,
                   bool keepCaps);
    int32_t AttendedTransfer(CCallSession* target, bool join, bool noSwap);
    int32_t UnattendedTransfer(const Utils::CStringW& target);
    // A notice about the transfer partner (session id and reason text).
    void OnTransferPartnerNotice(int32_t partnerSessionId, const Utils::CStringW& reason);
    int32_t StartToTransferTarget(int32_t originatingLineId, int32_t lineIdParam, const Utils::CStringW& requestHeaders,
                                  const Utils::CStringW& requestValue);
    int32_t StartToTransferTarget(const SAttendedTransferRecord& record);
    int32_t StartToOODTransferTarget(int32_t observingLineId, const Utils::CStringW& data);
    // Replaces (and deletes) an older transfer request.
    void SetTransferRequest(std::unique_ptr<Msg::CBaseMessage> request);
    const Msg::CBaseMessage* GetTransferRequest() const { return m_transferRequest.get(); }
    // Keeps a copy of the request and returns it.
    Msg::CBaseMessage* QueuePendingRequest(const Msg::CBaseMessage& request);
    std::unique_ptr<Msg::CBaseMessage> DequeuePendingRequest();
    Utils::CStringW ReadContactURL(const Utils::CArray<Msg::CURLData>& pais,
                                   const Utils::CArray<Msg::CURLData>& contacts, const Utils::CStringW& fallback,
                                   bool& isFocus);
    void ReadRemoteDisplayName(const Utils::CArray<Msg::CURLData>& pais, const Utils::CArray<Msg::CURLData>& contacts,
                               const Utils::CStringW& fallbackDisplay, int32_t updateMode,
                               const Utils::CStringW& replacement);
    bool UpdateRemoteContact(const Utils::CStringW& contactURL);
    bool UpdateCallData(const Utils::CStringW& collectedDigits, const Utils::CStringW& uuiInfo,
                        const Utils::CStringW& rawUuiInfo, const CUserToUserInformation& uuiData);
    int32_t ProcessRemoteUpdateContactInfoEvent(const Msg::CSignalRemoteUpdateContactInfoEvent& event);
    int32_t ProcessRemoteInfoEvent(const Msg::CSignalRemoteInfoEvent& event);
    int32_t ProcessReferNotificationEvent(const Msg::CSignalReferNotificationEvent& event);
    int32_t ProcessReferResponseEvent(const Msg::CSignalReferResponseEvent& event);
    Utils::CStringW GetDialogId() const override;
    Utils::CStringW GetStoredDialogId() const;
    bool IsFocusOrBridge() const;
    bool SendData(const Utils::CStringW& body, int32_t contentKind);
    // Effective only in "holding".
    void SetHeldSessionReferenceA(int32_t id);
    void SetHeldSessionReferenceB(int32_t id);
    void ClearHeldSessionReferences();
    int32_t GetHeldSessionReferenceA() const { return m_heldSessionReferenceA; }
    int32_t GetHeldSessionReferenceB() const { return m_heldSessionReferenceB; }
    // The error handler's hold and resume branches. A final refusal of a
    // hold or resume re-INVITE keeps the call locally held or resumes it
    // locally (a 403 to a hold resumes it): true when the state and code
    // made it one of these.
    bool ProcessHoldFailure(int32_t responseCode, int32_t retryAfterSeconds);
    // A 491 (glare) or a 500/503 with a Retry-After: the hold, resume or
    // media change is undone and queued for the manager to repeat; true
    // when the state and code made it one of these.
    bool QueueRequestForRetry(int32_t responseCode, int32_t retryAfterSeconds);
    // The audio connection exists and its far-end address and port are
    // known (not "0.0.0.0").
    bool HasUsableAudio() const;
    // The observer when the session reports events, else none.
    ISessionObserver* ReportingObserver() const;

    // ===== CallSessionDtmf.cpp: DTMF and dial tone =====

    // Digits sent in a row wait for their pauses on the manager's DTMF
    // timer, never on the thread: a digit goes out at once only when no
    // pause is due before it. A key pressed while digits are queued is
    // queued behind them.
    // True when the key was rejected, or playing or sending it failed.
    bool OnEventDigitPressed(int32_t key, bool localFeedback);
    int32_t OnEventDigitReleased(int32_t key);
    // Queues the buffered digits (emptying the buffer): 0, or 1 when the
    // call has no audio to send them in. A digit that fails later drops
    // the rest and is reported as the call's failure.
    int32_t SendBufferedDTMF();
    void PlayDialTone();
    // The tone of a digit character; -1 for none.
    static etTONE_TYPE DigitToTone(wchar_t digit);
    // After the first answer: queues the remaining digits, then the access
    // code with its comma pauses (both texts emptied); false when the first
    // remaining digit, due at once, could not be sent.
    bool SendRemainingDigitsAndAccessCode();
    // The DTMF timer expired: the next queued digit goes out unless the
    // call has stopped being active, which drops the queue.
    void OnDtmfTimer();
    // Drops the queued digits and stops the timer (the call is held).
    void CancelQueuedDTMF();

    // ===== SessionManagerEvents.cpp (the session manager's block) =====

    // Gives up the transferor session without deleting it; the caller
    // decides who owns it.
    std::unique_ptr<CCallSession> ReleaseTransferorSession() { return std::move(m_transferorSession); }

    // ===== smin (SessionManagerIncoming.cpp): what the incoming-call handler sets =====
    // The call appearance an incoming call takes when the call server named
    // none.
    void SetLineAppearance(int32_t lineAppearanceId, const Utils::CStringW& owner)
    {
        m_lineAppearanceId = lineAppearanceId;
        m_lineAppearanceOwner = owner;
    }
    void SetReplacesLineId(int32_t lineId) { m_replacesLineId = lineId; }
    // ===== end of smin's block =====

    // ===== builtin (SessionManagerConferenceFamily.cpp): the host call of a conference the user ends =====
    // Set when the conference this call hosts is being ended with it.
    void SetEndingWithConference(bool ending) { m_endingWithConference = ending; }
    bool IsEndingWithConference() const { return m_endingWithConference; }
    // ===== end of builtin's block =====

    // ===== CallSessionVideo.cpp (wideband formats, video, media control) and CallSessionShuffle.cpp
    // (linked sessions, direct media, return to a two-party call) =====

    // Media action codes of ProcessMediaAction.
    enum : int32_t { kActionStartVideo = 1, kActionStopVideo = 2, kActionMute = 3, kActionUnmute = 4 };
    // Adds or removes the G.722 and G.722.2 formats of the audio line as
    // configured; false without an audio line.
    bool SetAudioWideBandCapabilities(bool enable);
    // Decides the video line's user start mode for a call of the media type
    // (1 audio only, 2 audio and video, any other unspecified); true.
    bool ApplyVideoMediaState(int32_t mediaType);
    // Adds a media line the far end or the user added: video with its own
    // stream, other kinds declined; false for no line, an unsupported kind
    // or a video stream the media manager refused.
    bool AddNewMediaToSession(const Utils::CBaseMediaConnection* connection);
    // The user's media request (kAction...) for the media flags.
    bool ProcessMediaAction(int32_t action, int32_t flags);
    // The own video direction of a new incoming call from the offer's.
    void ProcessNewCallMediaState(const Utils::CArray<Utils::CBaseMediaConnection*>& connections, int32_t flags);
    // The local video direction after an answer, or an offer, of the far
    // end; the audio direction is the own audio line's.
    void ProcessVideoAnswerState(Utils::CBaseMediaConnection* localVideo,
                                 const Utils::CBaseMediaConnection* remoteVideo,
                                 const Utils::CMediaState& audioDirection);
    void ProcessVideoOfferState(Utils::CBaseMediaConnection* localVideo, const Utils::CBaseMediaConnection* remoteVideo,
                                const Utils::CBaseMediaConnection* previousVideo,
                                const Utils::CMediaState& audioDirection);
    // An INFO body of the media-control content type: true when it asked
    // for a picture fast update that was carried out, or reported an error.
    bool ProcessMediaControlUpdate(const Utils::CStringW& body);
    void SetLinkedSession(CCallSession* session);
    // Gives this call the linked call's media so that the two far ends
    // exchange media directly: 0 when audio or video was taken (or there is
    // no linked call), 1 otherwise.
    int32_t SetMediaForShuffle(CCallSession* linked);
    bool IsDirectMedia() const;
    // A held conference member taken back into a two-party call.
    void SetActive();

    // ===== end of the video and shuffle block =====

    // ===== telecommuter (TelecommuterShuffle.cpp): what the telecommuter session reads =====
    // The far end keeps the media anchored on its proxy (no direct media).
    bool IsKeepMediaProxy() const { return m_keepMediaProxy; }
    // ===== end of the telecommuter block =====

private:
    struct SOutgoing {};
    // What both outgoing constructors share, up to the line reservation.
    CCallSession(SOutgoing, ISessionObserver* observer, ISessionHelper* owner, const Utils::CStringW& destinationURL,
                 const Utils::CStringW& remoteDisplayName, int32_t lineAppearanceId,
                 const Utils::CStringW& lineAppearanceOwner, int32_t mediaType, bool anonymousLineSet);
    // Takes the observer and the owner with what the owner hands out.
    void AttachTo(ISessionObserver* observer, ISessionHelper* owner);

    // CallSessionStart.cpp: the INVITE on the session's line (0 = sent), and
    // the failure of a call that cannot be placed (re-order tone, "failed",
    // SessionFailed with the failure result code).
    int32_t SendInvite(bool partOfConference, int32_t requestValue, const Utils::CStringW& requestHeaders,
                       const Utils::CStringW& requestParameters);
    void FailWithReorder();

    // CallSessionHold.cpp: the resumes that send no re-INVITE: a call
    // still ringing at the far end (its early media or ringback again) and a
    // preserved call (local only). 0, or the code of the failing media step.
    int32_t UnholdWhileRinging();
    int32_t UnholdPreservedCall();

    // CallSessionMedia.cpp: the login mode is telecommuter mode; the signal
    // interface runs on TLS.
    static bool InTelecommuterLogin();
    bool IsSignalingOnTls() const;

    // CallSessionAnswerMedia.cpp: the steps of an answer's media.
    // The far end's hold in an answer: 0, or 500 (reported) when the audio
    // line or its remote address is missing.
    int32_t AcceptHoldByFarEnd(const Utils::CMediaSession& saved);
    // The far end accepted our hold: "held", reported.
    void CompleteLocalHold();
    // The answer of a call being resumed or placed: "active" unless held.
    void ActivateAnsweredCall();
    // Updates the running streams after an answer; false when the media
    // manager refused (reported).
    bool UpdateAnsweredMedia(int32_t entryState, Utils::CMediaSession& saved);

    // CallSessionMedia.cpp: the steps of a re-INVITE's media.
    // Logs the text (with the session id), denies the re-INVITE with 488 and
    // reports the failure: 502.
    int32_t RefuseMediaChange(const wchar_t* text);
    void PlayHoldRecall(const Msg::CSignalRemoteMediaChangeEvent& event);
    // This side's audio direction for the far end's offered one: 0, or 500
    // (denied) when a hold comes without a remote address.
    int32_t ApplyOfferedDirection(EMediaLineDirection farEnd, Utils::CBaseMediaConnection& audio,
                                  const Utils::CMediaSession& saved, bool hasAlertInfo);
    void ApplyOfferedSendReceive(Utils::CBaseMediaConnection& audio, bool heldHere, bool hasAlertInfo);
    // The streams, mute and video for the offered direction: 0, or the
    // failure's code (the re-INVITE denied). `mediaUpdated` is set when the
    // streams were updated.
    int32_t UpdateMediaForOfferedDirection(EMediaLineDirection farEnd, Utils::CMediaSession& saved, bool& mediaUpdated);
    int32_t UpdateMediaForFarEndSendReceive(Utils::CMediaSession& saved, bool& mediaUpdated);
    int32_t UpdateMediaForFarEndSendOnly(Utils::CMediaSession& saved);
    // The 200 OK to the re-INVITE (or the telecommuter's media); false when
    // refused (reported).
    bool AcceptChangedMedia();
    // The far party's contact, name, focus flag and call data from the
    // re-INVITE: true when the call's identity changed.
    bool UpdateRemotePartyFromOffer(const Msg::CSignalRemoteMediaChangeEvent& event, bool& isFocus);
    // The far party turned out to be a conference focus.
    void NoteIncomingConference(const Msg::CSignalRemoteMediaChangeEvent& event);

    // CallSessionSignal.cpp: the dispatch with its result; the observer
    // reports of an ending (ended only with Generate Events, removed always);
    // the line appearance's cancellation (true unless the signal interface
    // refused); the base End followed by the ended report and "ending";
    int32_t HandleSignalingEvent(const Msg::CSignalBaseEvent& event);
    void ReportEnded(bool endedLocally, bool hideUI);
    void ReportRemoved();
    bool CancelReservedLineAppearance();
    bool EndAndMarkEnding(bool endMedia);
    // The far end's contact, display name and privacy from an alert or an
    // answer; a contact naming another user replaces the remote contact.
    void ReadAnswerIdentity(const Msg::CSignalSessionEvent& event, const Utils::CStringW& contactFallback,
                            const Utils::CStringW& displayFallback, bool privacy);
    // Stops a ringback or call-coverage tone this session plays.
    void StopAlertingTones();

    // CallSessionDtmf.cpp: digits waiting to be sent, each with the pause
    // still due before it and where it came from.
    enum class EDtmfSource { Key, Remaining, AccessCode, Buffered };
    struct SQueuedDtmf {
        etTONE_TYPE tone;
        int32_t pauseMs;
        EDtmfSource source;
    };
    // Sends queued digits until a pause is due; false when a remaining
    // digit failed (the rest of the answer's digits are dropped).
    bool SendQueuedDTMF();
    bool FailQueuedDTMF(EDtmfSource source);
    void DropQueuedDTMF(EDtmfSource source);
    void ArmDtmfTimer(int32_t milliseconds);
    bool IsDtmfPending() const { return m_dtmfTimerArmed || !m_dtmfQueue.empty(); }
    // The reorder tone and the call's failure when buffered digits fail.
    void ReportBufferedDTMFFailure();
    std::deque<SQueuedDtmf> m_dtmfQueue;
    bool m_dtmfTimerArmed = false;

    // Fields in the order of the call session's data model.
    bool m_playingRingback = false;
    bool m_heldByFarEnd = false;
    Utils::CMediaSession m_mediaSession;
    Utils::CMediaSession m_heldMediaSession;
    Utils::CMediaSession m_earlyMediaSession;
    bool m_widebandAudioEnabled = true;
    bool m_monitoringVoIPStatus = false;
    bool m_holdRequestedWhileRinging = false;
    bool m_earlyMediaInProgress = false;
    bool m_remotePartyIsFocus = false;
    int32_t m_replacesLineId = -1;
    int32_t m_transferPartnerSessionId = -1;
    Utils::CStringW m_requestURL;
    Utils::CStringW m_dialogCallId;
    Utils::CStringW m_dialogLocalTag;
    Utils::CStringW m_dialogRemoteTag;
    int32_t m_failureResultCode = 0;
    std::unique_ptr<CCallSession> m_transferorSession;
    Utils::CMediaSession m_transferorMediaSession;
    bool m_partOfAttendedTransfer = false;
    Media::IMediaManager* m_mediaManager = nullptr;
    int32_t m_lineAppearanceId = -1;
    Utils::CStringW m_lineAppearanceOwner;
    int32_t m_toneId = -1;
    Utils::CArray<etTONE_TYPE> m_bufferedDigits{10, 10};
    Utils::CStringW m_accessCode;
    bool m_offerHadSAVP = false;
    bool m_supervisorAssistCall = false;
    Utils::CStringW m_assistTarget;
    Utils::CArray<Utils::CStringW> m_alertInfo{10, 10};
    int32_t m_heldSessionReferenceA = -1;
    int32_t m_heldSessionReferenceB = -1;
    bool m_editDialing = false;
    Utils::CStringW m_remainingDigits;
    CCallSession* m_linkedSession = nullptr;
    Utils::CArray<CQeltoTramelFeature> m_tramelFeatures{10, 10};
    int32_t m_transferRole = kTransferNone;
    int64_t m_creationTime = 0;
    bool m_lineReservationError = false;
    int32_t m_mediaType = kMediaAudio;
    int32_t m_mediaOverride = kMediaNone;
    bool m_ringWithoutMedia = false;
    bool m_ignored = false;
    bool m_collectingConferenceCode = false;
    Utils::CStringW m_collectedConferenceCode;
    Utils::CStringW m_dialledDestination;
    int32_t m_connectCount = 0;
    bool m_preservationFailed = false;
    std::unique_ptr<Msg::CBaseMessage> m_cachedRequest;
    bool m_resendCachedRequestOnAck = false;
    bool m_retryWithRtp = false;
    bool m_remoteOffHook = false;
    std::unique_ptr<Msg::CBaseMessage> m_transferRequest;
    bool m_keepMediaProxy = true;
    bool m_coverageTonePlaying = false;
    int32_t m_glareRetryKind = 0;
    int32_t m_retryAfterKind = 0;
    bool m_waitingForTelecommuter = false;
    ISleeper* m_sleeper = nullptr;
    // builtin's block
    bool m_endingWithConference = false;

    // CallSessionVideo.cpp: the video actions, the video adaptor's mute,
    // and the idle report after a video direction change.
    bool ProcessStartMediaAction();
    bool ProcessStopMediaAction();
    bool ProcessMuteMediaAction(bool mute, int32_t flags);
    bool IsVideoAdaptorMuted() const;
    void ReportVideoIdle(const Utils::CBaseMediaConnection& localVideo, bool exempt);
    // ===== xfer (CallSessionTransfer.cpp): the outcome of a transfer =====
private:
    // Tells the observer the outcome of the transfer (a SIP status).
    void ReportTransferred(int32_t status);

    // ===== end of xfer's block =====
};

} // namespace Control
