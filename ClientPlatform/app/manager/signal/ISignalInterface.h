#pragma once
// ISignalInterface: how a per-server signaling manager reaches the SIP
// network. The operations are in their slot order. Almost every operation
// hands its arguments unchanged to the same operation of the signal adaptor
// (ISipSignalAdaptor, whose comments give their meaning) and returns its
// result; while no adaptor exists each answers the fixed result its comment
// names ("none: 1"), does nothing and logs nothing. Results are the shared
// result codes: 0 success, 1 failed, 5 method not supported.
#include "adaptor/signal/zhsip/SipSignalAdaptor.h"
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

class ISignalInterface {
public:
    using CStringW = Utils::CStringW;

    virtual ~ISignalInterface() = default;

    // Creates and initializes the adaptor unless `defer` is set (another
    // signaling stack serves); switches the SIP-message trace file by the
    // configured log level. 0, or the adaptor's initialization failure.
    virtual int32_t InitializeSip(const CStringW& userName, const CStringW& password, const CStringW& userId,
                                  bool defer, int32_t managerId, const CStringW& proxyServer, int32_t transportType,
                                  int32_t transportPort, bool peerToPeer, int32_t adaptorStartValue,
                                  const CStringW& ha1Password) = 0;
    // Always 5.
    virtual int32_t UnsupportedOperation(int32_t operation) = 0;
    // Ends and deletes the adaptor and ends the SIP-message trace; always 0.
    virtual int32_t Terminate() = 0;
    // none: 1
    virtual int32_t StartRegistration() = 0;
    // none: 1
    virtual int32_t StartUnregistration() = 0;
    // none: 1
    virtual int32_t SendOptions(int32_t lineId) = 0;
    // none: the output is emptied.
    virtual void NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool keepParameters) = 0;
    // none: the output is emptied.
    virtual void GetSipAddressUser(CStringW& user, CStringW address) = 0;
    // none: 1
    virtual int32_t ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri,
                                          int32_t requestingSessionId, int32_t expiry, const CStringW& requestHeaders,
                                          const CStringW& requestValue) = 0;
    // none: 1
    virtual int32_t CancelLineReservation(int32_t requestingSessionId) = 0;
    // none: 1
    virtual int32_t GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag) = 0;
    // none: 1
    virtual int32_t JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                                    const CStringW& joinCallId, const CStringW& joinFromTag, const CStringW& joinToTag,
                                    int32_t lineAppearanceId, const CStringW& ownerUri, int32_t bandwidth,
                                    Utils::CMediaSession* mediaSession, int32_t keepMediaProcessor,
                                    const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    // none: 1
    virtual int32_t AnswerCallSession(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                      bool anonymous, int32_t lineIdParam, const CStringW& responseId) = 0;
    // Answers with an INVITE that replaces the given dialog. none: 1
    virtual int32_t AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                                      const CStringW& replacesCallId, const CStringW& replacesFromTag,
                                      const CStringW& replacesToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                                      int32_t bandwidth, Utils::CMediaSession* mediaSession) = 0;
    // none: 1
    virtual int32_t StartCallSession(const CStringW& remoteUser, int32_t sessionId, int32_t bandwidth,
                                     Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                                     int32_t privacy, int32_t answerModeAuto, bool anonymous,
                                     const CStringW& requestHeaders, const CStringW& requestValue,
                                     int32_t adjunctOrigination) = 0;
    // none: 1
    virtual int32_t AcceptSubscriptionPending(int32_t sessionId, int32_t duration, bool authorizationPending) = 0;
    // none: 1
    virtual int32_t DenySubscription(int32_t sessionId) = 0;
    // none: 1
    virtual int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                      int32_t& lineId, const CStringW& contentType, const CStringW& secondBody,
                                      const CStringW& body) = 0;
    // none: 1
    virtual int32_t StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t sessionId) = 0;
    // none: 1
    virtual int32_t RefreshSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                        int32_t lineId) = 0;
    // none: -1
    virtual int32_t InvokeZTLFeature(const CStringW& featureUri, int32_t targetLineId) = 0;
    // none: -1
    virtual int32_t StartSCSession(const CStringW& featureUri) = 0;
    // none: 1
    virtual int32_t Discover() = 0;
    // none: the output becomes an empty host address.
    virtual void GetLocalAddress(Utils::CHostAddress& address) = 0;
    // none: the output becomes an empty host address.
    virtual void GetServerAddress(Utils::CHostAddress& address) = 0;
    // none: the output is emptied.
    virtual void GetContactAddress(CStringW& contact) = 0;
    // 0 UDP, 1 TCP, 2 TLS. none: -1
    virtual int32_t GetTransportType() = 0;
    // none: 1
    virtual int32_t ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event) = 0;
    // none: 1
    virtual int32_t PostUnregistration() = 0;
    // none: 1
    virtual int32_t CancelPresenceSubscription(int32_t sessionId) = 0;
    // Destroys the line in the user's line set (one operation serves both
    // of the table's DestroyLine slots). none: 1
    virtual int32_t DestroyLine(int32_t lineId) = 0;
    // none: 1
    virtual int32_t SendPresenceNotification(int32_t sessionId, int32_t subscriptionState, const CStringW& presentity,
                                             const CStringW& remoteUser, int32_t presenceState) = 0;
    // none: 1
    virtual int32_t SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                const CStringW& contentType, const CStringW& body, int32_t& lineId, int32_t kind) = 0;
    // none: 1
    virtual int32_t EndSession(int32_t sessionId, bool anonymous) = 0;
    // The reserved line. none: -1
    virtual int32_t StartSession(bool anonymous) = 0;
    // none: 1
    virtual int32_t SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t sessionId, bool pageMode,
                            bool html) = 0;
    // none: 1
    virtual int32_t CallHold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                             int32_t holdReason, const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    // none: 1
    virtual int32_t CallUnhold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession, bool anonymous,
                               const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    // none: 1
    virtual int32_t Refer(const SReferRequest& request) = 0;
    // none: 1
    virtual int32_t UnattendedTransfer(int32_t sessionId, const CStringW& remoteUser) = 0;
    // none: 1
    virtual int32_t Redirect(int32_t sessionId, const CStringW& target) = 0;
    // none: 1
    virtual int32_t AttendedTransfer(int32_t transferToLineId, int32_t throughSessionId, bool join) = 0;
    // none: 1
    virtual int32_t ReferFromRefer(int32_t sessionId) = 0;
    // none: 1
    virtual int32_t CallRinging(int32_t sessionId, Utils::CMediaSession* mediaSession) = 0;
    // none: 1
    virtual int32_t CallRinging(int32_t sessionId) = 0;
    // none: 1
    virtual int32_t MediaAccept(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                bool anonymous, int32_t firstValue, int32_t secondValue) = 0;
    // none: 1
    virtual int32_t MediaQuery(int32_t sessionId) = 0;
    // The new line. none: -1
    virtual int32_t AcceptUnattendedTransfer(const CStringW& remoteUser, int32_t transferLineId,
                                             int32_t originatingLineId, int32_t bandwidth,
                                             Utils::CMediaSession* mediaSession, int32_t lineIdParam,
                                             const CStringW& requestHeaders, const CStringW& requestValue) = 0;
    // The new line. none: -1
    virtual int32_t AcceptAttendedTransfer(const CStringW& remoteUser, int32_t transferLineId,
                                           int32_t originatingLineId, const CStringW& data, int32_t bandwidth,
                                           Utils::CMediaSession* mediaSession, bool join, int32_t isFocus,
                                           int32_t lineIdParam, const CStringW& requestHeaders,
                                           const CStringW& requestValue, bool plainSip) = 0;
    // The new line. none: -1
    virtual int32_t AcceptOODAttendedTransfer(const CStringW& remoteUser, int32_t transferLineId,
                                              int32_t observingLineId, const CStringW& data, int32_t bandwidth,
                                              Utils::CMediaSession* mediaSession) = 0;
    // The new line. none: -1
    virtual int32_t AcceptRedirect(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                   Utils::CMediaSession* mediaSession) = 0;
    // The new line. none: -1
    virtual int32_t AcceptCallManagementScreening(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                                  Utils::CMediaSession* mediaSession) = 0;
    // The second and third arguments are not passed on; the adaptor gets 0
    // for its last two. none: 1
    virtual int32_t RenegotiateMedia(int32_t sessionId, int32_t notPassedA, int32_t notPassedB, int32_t bandwidth,
                                     Utils::CMediaSession* mediaSession) = 0;
    // The second argument is not passed on. none: 1
    virtual int32_t RenegotiateMedia(int32_t sessionId, int32_t notPassed, int32_t bandwidth,
                                     Utils::CMediaSession* mediaSession, int32_t firstValue, int32_t secondValue) = 0;
    // none: 1
    virtual int32_t InviteToLocalConference(int32_t sessionId, int32_t bandwidth,
                                            Utils::CMediaSession* mediaSession) = 0;
    // none: 1
    virtual int32_t SendData(int32_t sessionId, const CStringW& body, int32_t contentKind, int32_t& cseq) = 0;
    // none: 1
    virtual int32_t DenySession(int32_t sessionId, int32_t statusCode, const CStringW& reason) = 0;
    // none: 1
    virtual int32_t SetSessionObserver(int32_t observedSessionId, int32_t observingSessionId) = 0;
    // none: 1
    virtual int32_t SetCorrelatedSessionLineID(int32_t lineId, int32_t correlatedLineId) = 0;
    // none: 1
    virtual int32_t AcceptControlRequest(int32_t sessionId, int32_t isFinal, int32_t code) = 0;
    // none: 1
    virtual int32_t NotifyController(int32_t sessionId, int32_t code, const CStringW& text) = 0;
    // none: 1
    virtual int32_t StopOutboundNetworkServices() = 0;
    // none: nothing happens.
    virtual void ProcessFastResponseEvent(const Msg::CBaseMessage& message) = 0;
    // The line is not used. none: the output is emptied.
    virtual void GetContactAddressForLine(CStringW& contact, int32_t lineId) = 0;
    // The adaptor itself; null while none exists.
    virtual ISipSignalAdaptor* GetSipAdaptor() = 0;
    // none: 1
    virtual int32_t AcceptQeltoActionOODRefer(int32_t sessionId) = 0;
    // none: 1
    virtual int32_t ClearLineAppearance(int32_t lineAppearanceId, const CStringW& text) = 0;
};
