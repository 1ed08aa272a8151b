#pragma once
// The operations a signal interface forwards to its signaling adaptor, in
// the order of the adaptor's table. Operations return 0 on success and a
// result code on failure unless their comment says otherwise; a "line" is a
// user agent line number, which the session manager also uses as its
// session id. An anonymous flag selects the anonymous line set instead of
// the user's. Request texts are optional texts handed to the line manager
// unchanged; an empty text means none.
#include "core/base/HostAddress.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace Msg {
class CBaseMessage;
class CSignalRegisterResponseEvent;
} // namespace Msg

namespace Utils {
class CMediaSession;
}

// What a REFER asks for: the line that sends it, the request target, the
// party referred to, and the Target-Dialog, Referred-By and Replaces texts.
struct SReferRequest {
    int32_t lineId = -1;
    Utils::CStringW remoteUser;
    Utils::CStringW referTo;
    Utils::CStringW targetDialog;
    Utils::CStringW referredBy;
    Utils::CStringW replaces;
};

class IBaseSignalAdaptor {
public:
    using CStringW = Utils::CStringW;

    // Terminates the adaptor first.
    virtual ~IBaseSignalAdaptor() = default;

    // Starts the transport and, for UDP, the line manager: 0, 2 (the
    // connection is still being set up), 1 or 8 (no server).
    virtual int32_t Discover() = 0;
    // 0 (peer-to-peer), 29 (registration in progress) or 31.
    virtual int32_t StartRegistration() = 0;
    // 40 (unregistration in progress) or 39.
    virtual int32_t StartUnregistration() = 0;
    virtual int32_t SendOptions(int32_t lineId) = 0;
    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
    virtual void ClearDialogs() = 0;
    // 0, 1 (no observer or helper) or 28.
    virtual int32_t Initialize(int32_t transportStartValue) = 0;
    // Always 0.
    virtual int32_t Terminate() = 0;

    // The reserved line, or -1.
    virtual int32_t StartSession(bool anonymous) = 0;
    // expiry -1 takes the configured line reservation timer.
    virtual int32_t ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri,
                                          int32_t requestingSessionId, int32_t expiry, const CStringW& requestHeaders,
                                          const CStringW& requestValue) = 0;
    virtual int32_t CancelLineReservation(int32_t requestingSessionId) = 0;
    // 0 when the line exists, else 1.
    virtual int32_t GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag) = 0;
    virtual int32_t StartCallSession(const CStringW& remoteUser, int32_t lineId, int32_t bandwidth,
                                     Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                                     int32_t privacy, int32_t answerModeAuto, bool anonymous,
                                     const CStringW& requestHeaders, const CStringW& requestValue,
                                     int32_t adjunctOrigination) = 0;
    virtual int32_t EndSession(int32_t lineId, bool anonymous) = 0;
    virtual int32_t SetSessionObserver(int32_t observedLineId, int32_t observingLineId) = 0;
    virtual int32_t SetCorrelatedSessionLineID(int32_t lineId, int32_t correlatedLineId) = 0;
    virtual int32_t AcceptControlRequest(int32_t lineId, int32_t isFinal, int32_t code) = 0;
    virtual int32_t NotifyController(int32_t lineId, int32_t code, const CStringW& text) = 0;
    // 0, 1, 4, 48 or 54.
    virtual int32_t CallHold(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                             int32_t holdReason, const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    // 0, 1, 4, 48 or 54.
    virtual int32_t CallUnhold(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                               const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    virtual int32_t AnswerCallSession(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                      bool anonymous, int32_t lineIdParam, const CStringW& responseId) = 0;
    virtual void GetLocalAddress(Utils::CHostAddress& address) = 0;
    virtual void GetServerAddress(Utils::CHostAddress& address) = 0;
    virtual void GetSipAddressUser(CStringW& user, const CStringW& address) = 0;
    // user@host[:port][;parameters], without the scheme.
    virtual void NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool keepParameters) = 0;
    virtual int32_t JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t lineId,
                                    const CStringW& joinCallId, const CStringW& joinFromTag, const CStringW& joinToTag,
                                    int32_t lineAppearanceId, const CStringW& ownerUri, int32_t bandwidth,
                                    Utils::CMediaSession* mediaSession, int32_t keepMediaProcessor,
                                    const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    // Answers with an INVITE that replaces the given dialog.
    virtual int32_t AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t lineId,
                                      const CStringW& replacesCallId, const CStringW& replacesFromTag,
                                      const CStringW& replacesToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                                      int32_t bandwidth, Utils::CMediaSession* mediaSession) = 0;
    virtual int32_t AcceptSubscriptionPending(int32_t lineId, int32_t duration, bool authorizationPending) = 0;
    virtual int32_t DenySubscription(int32_t lineId) = 0;
    // lineId 0 reserves a line and hands it back.
    virtual int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                      int32_t& lineId, const CStringW& contentType, const CStringW& secondBody,
                                      const CStringW& body) = 0;
    // 0, 1 or 64.
    virtual int32_t StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t lineId) = 0;
    virtual int32_t RefreshSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                        int32_t lineId) = 0;
    virtual int32_t CancelPresenceSubscription(int32_t lineId) = 0;
    // Also the adaptor's last operation: both destroy the line in the user's
    // line set; 0 when the line manager reports success, else 1.
    virtual int32_t DestroyLine(int32_t lineId) = 0;
    virtual int32_t SendPresenceNotification(int32_t lineId, int32_t subscriptionState, const CStringW& presentity,
                                             const CStringW& remoteUser, int32_t presenceState) = 0;
    // lineId -1 reserves a line and hands it back.
    virtual int32_t SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                const CStringW& contentType, const CStringW& body, int32_t& lineId, int32_t kind) = 0;
    // The new line, or -1. targetLineId -1 names no target dialog.
    virtual int32_t InvokeZTLFeature(const CStringW& featureUri, int32_t targetLineId) = 0;
    // The new line, or -1.
    virtual int32_t StartSCSession(const CStringW& featureUri) = 0;
    virtual int32_t SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t lineId, bool pageMode,
                            bool html) = 0;
    virtual int32_t UnattendedTransfer(int32_t lineId, const CStringW& remoteUser) = 0;
    virtual int32_t Redirect(int32_t lineId, const CStringW& target) = 0;
    // 0, 1 or 4.
    virtual int32_t AttendedTransfer(int32_t throughLineId, int32_t transferToLineId, bool join) = 0;
    // 0, 1 or 4.
    virtual int32_t ReferFromRefer(int32_t lineId) = 0;
    virtual int32_t CallRinging(int32_t lineId, Utils::CMediaSession* mediaSession) = 0;
    virtual int32_t CallRinging(int32_t lineId) = 0;
    virtual int32_t Refer(const SReferRequest& request) = 0;
    virtual int32_t MediaAccept(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                                int32_t firstValue, int32_t secondValue) = 0;
    virtual void GetContactAddress(CStringW& contact) = 0;
    // 0 UDP, 1 TCP, 2 TLS.
    virtual int32_t GetTransportType() = 0;
    // The following five give the new line, or -1.
    virtual int32_t AcceptUnattendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t originatingLineId,
                                             int32_t bandwidth, Utils::CMediaSession* mediaSession, int32_t lineIdParam,
                                             const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    virtual int32_t AcceptRedirect(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                   Utils::CMediaSession* mediaSession) = 0;
    virtual int32_t AcceptAttendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t originatingLineId,
                                           const CStringW& data, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                           bool join, int32_t isFocus, int32_t lineIdParam,
                                           const CStringW& requestHeaders, const CStringW& requestValue,
                                           bool plainSip) = 0;
    virtual int32_t AcceptOODAttendedTransfer(const CStringW& remoteUser, int32_t newLineId, int32_t observingLineId,
                                              const CStringW& data, int32_t bandwidth,
                                              Utils::CMediaSession* mediaSession) = 0;
    virtual int32_t AcceptCallManagementScreening(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                                  Utils::CMediaSession* mediaSession) = 0;
    virtual int32_t AcceptQeltoActionOODRefer(int32_t lineId) = 0;
    virtual int32_t RenegotiateMedia(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                     int32_t firstValue, int32_t secondValue) = 0;
    virtual int32_t MediaQuery(int32_t lineId) = 0;
    virtual int32_t InviteToLocalConference(int32_t lineId, int32_t bandwidth, Utils::CMediaSession* mediaSession) = 0;
    // 0, 1, 23, 24, 54 or the content kind's error; cseq receives the INFO's
    // CSeq number.
    virtual int32_t SendData(int32_t lineId, const CStringW& body, int32_t contentKind, int32_t& cseq) = 0;
    virtual int32_t DenySession(int32_t lineId, int32_t statusCode, const CStringW& reason) = 0;
    virtual int32_t ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event) = 0;
    // Removes the line sets and stops the line manager; 0.
    virtual int32_t PostUnregistration() = 0;
    virtual void GetUserAgentVersion(CStringW& version) = 0;
    virtual int32_t GetAdaptorId() = 0;
    // 0.
    virtual int32_t StopOutboundNetworkServices() = 0;
    // A bus message the owning signaling manager passes on.
    virtual void ProcessFastResponseEvent(const Msg::CBaseMessage& message) = 0;
    // 0, 1 or 64.
    virtual int32_t ClearLineAppearance(int32_t lineAppearanceId, const CStringW& text) = 0;
    // The line is not used.
    virtual void GetContactAddressForLine(CStringW& contact, int32_t lineId) = 0;
};

// The signal adaptor of the SIP stack.
class ISipSignalAdaptor : public IBaseSignalAdaptor {};
