// The forwarding table of the signal interface: each operation hands its
// arguments to the same operation of the adaptor and returns its result;
// without an adaptor it answers the row's fixed result (the first argument
// of Forward) and does nothing.
#include "manager/signal/SignalInterface.h"

namespace {
using ForwardedAdaptor = ISipSignalAdaptor;
} // namespace

int32_t CSignalInterface::StartRegistration()
{
    return Forward(1, [](ForwardedAdaptor& a) { return a.StartRegistration(); });
}

int32_t CSignalInterface::StartUnregistration()
{
    return Forward(1, [](ForwardedAdaptor& a) { return a.StartUnregistration(); });
}

int32_t CSignalInterface::SendOptions(int32_t lineId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.SendOptions(lineId); });
}

void CSignalInterface::NormalizeSipAddress(CStringW& normalized, const CStringW& address, bool keepParameters)
{
    if (m_adaptor)
        m_adaptor->NormalizeSipAddress(normalized, address, keepParameters);
    else
        normalized.Empty();
}

void CSignalInterface::GetSipAddressUser(CStringW& user, CStringW address)
{
    if (m_adaptor)
        m_adaptor->GetSipAddressUser(user, address);
    else
        user.Empty();
}

int32_t CSignalInterface::ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri,
                                                int32_t requestingSessionId, int32_t expiry,
                                                const CStringW& requestHeaders, const CStringW& requestValue)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.ReserveLineAppearance(lineAppearanceId, ownerUri, requestingSessionId, expiry, requestHeaders,
                                       requestValue);
    });
}

int32_t CSignalInterface::CancelLineReservation(int32_t requestingSessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.CancelLineReservation(requestingSessionId); });
}

int32_t CSignalInterface::GetLineDialogInfo(int32_t lineId, CStringW& callId, CStringW& localTag, CStringW& remoteTag)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.GetLineDialogInfo(lineId, callId, localTag, remoteTag); });
}

int32_t CSignalInterface::JoinCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                                          const CStringW& joinCallId, const CStringW& joinFromTag,
                                          const CStringW& joinToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                                          int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                          int32_t keepMediaProcessor, const CStringW& requestHeaders,
                                          const CStringW& requestValue)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.JoinCallSession(requestUri, toUri, sessionId, joinCallId, joinFromTag, joinToTag, lineAppearanceId,
                                 ownerUri, bandwidth, mediaSession, keepMediaProcessor, requestHeaders, requestValue);
    });
}

int32_t CSignalInterface::AnswerCallSession(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                            bool anonymous, int32_t lineIdParam, const CStringW& responseId)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.AnswerCallSession(sessionId, bandwidth, mediaSession, anonymous, lineIdParam, responseId);
    });
}

int32_t CSignalInterface::AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                                            const CStringW& replacesCallId, const CStringW& replacesFromTag,
                                            const CStringW& replacesToTag, int32_t lineAppearanceId,
                                            const CStringW& ownerUri, int32_t bandwidth,
                                            Utils::CMediaSession* mediaSession)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.AnswerCallSession(requestUri, toUri, sessionId, replacesCallId, replacesFromTag, replacesToTag,
                                   lineAppearanceId, ownerUri, bandwidth, mediaSession);
    });
}

int32_t CSignalInterface::StartCallSession(const CStringW& remoteUser, int32_t sessionId, int32_t bandwidth,
                                           Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                                           int32_t privacy, int32_t answerModeAuto, bool anonymous,
                                           const CStringW& requestHeaders, const CStringW& requestValue,
                                           int32_t adjunctOrigination)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.StartCallSession(remoteUser, sessionId, bandwidth, mediaSession, partOfConference, useLineId, privacy,
                                  answerModeAuto, anonymous, requestHeaders, requestValue, adjunctOrigination);
    });
}

int32_t CSignalInterface::AcceptSubscriptionPending(int32_t sessionId, int32_t duration, bool authorizationPending)
{
    return Forward(
        1, [&](ForwardedAdaptor& a) { return a.AcceptSubscriptionPending(sessionId, duration, authorizationPending); });
}

int32_t CSignalInterface::DenySubscription(int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.DenySubscription(sessionId); });
}

int32_t CSignalInterface::StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                            int32_t& lineId, const CStringW& contentType, const CStringW& secondBody,
                                            const CStringW& body)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.StartSubscription(remoteUser, package, duration, lineId, contentType, secondBody, body);
    });
}

int32_t CSignalInterface::StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.StartUnsubscription(remoteUser, package, sessionId); });
}

int32_t CSignalInterface::RefreshSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                              int32_t lineId)
{
    return Forward(1,
                   [&](ForwardedAdaptor& a) { return a.RefreshSubscription(remoteUser, package, duration, lineId); });
}

int32_t CSignalInterface::InvokeZTLFeature(const CStringW& featureUri, int32_t targetLineId)
{
    return Forward(-1, [&](ForwardedAdaptor& a) { return a.InvokeZTLFeature(featureUri, targetLineId); });
}

int32_t CSignalInterface::StartSCSession(const CStringW& featureUri)
{
    return Forward(-1, [&](ForwardedAdaptor& a) { return a.StartSCSession(featureUri); });
}

int32_t CSignalInterface::Discover()
{
    return Forward(1, [](ForwardedAdaptor& a) { return a.Discover(); });
}

void CSignalInterface::GetLocalAddress(Utils::CHostAddress& address)
{
    if (m_adaptor)
        m_adaptor->GetLocalAddress(address);
    else
        address = Utils::CHostAddress();
}

void CSignalInterface::GetServerAddress(Utils::CHostAddress& address)
{
    if (m_adaptor)
        m_adaptor->GetServerAddress(address);
    else
        address = Utils::CHostAddress();
}

void CSignalInterface::GetContactAddress(CStringW& contact)
{
    if (m_adaptor)
        m_adaptor->GetContactAddress(contact);
    else
        contact.Empty();
}

int32_t CSignalInterface::GetTransportType()
{
    return Forward(-1, [](ForwardedAdaptor& a) { return a.GetTransportType(); });
}

int32_t CSignalInterface::ProcessRegistrationUpdate(const Msg::CSignalRegisterResponseEvent& event)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.ProcessRegistrationUpdate(event); });
}

int32_t CSignalInterface::PostUnregistration()
{
    return Forward(1, [](ForwardedAdaptor& a) { return a.PostUnregistration(); });
}

int32_t CSignalInterface::CancelPresenceSubscription(int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.CancelPresenceSubscription(sessionId); });
}

int32_t CSignalInterface::DestroyLine(int32_t lineId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.DestroyLine(lineId); });
}

int32_t CSignalInterface::SendPresenceNotification(int32_t sessionId, int32_t subscriptionState,
                                                   const CStringW& presentity, const CStringW& remoteUser,
                                                   int32_t presenceState)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.SendPresenceNotification(sessionId, subscriptionState, presentity, remoteUser, presenceState);
    });
}

int32_t CSignalInterface::SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                                      const CStringW& contentType, const CStringW& body, int32_t& lineId, int32_t kind)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.SendPublish(remoteUser, package, duration, contentType, body, lineId, kind);
    });
}

int32_t CSignalInterface::EndSession(int32_t sessionId, bool anonymous)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.EndSession(sessionId, anonymous); });
}

int32_t CSignalInterface::StartSession(bool anonymous)
{
    return Forward(-1, [&](ForwardedAdaptor& a) { return a.StartSession(anonymous); });
}

int32_t CSignalInterface::SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t sessionId, bool pageMode,
                                  bool html)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.SendMsg(body, remoteUser, sessionId, pageMode, html); });
}

int32_t CSignalInterface::CallHold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                   bool anonymous, int32_t holdReason, const CStringW& requestHeaders,
                                   const CStringW& requestValue)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.CallHold(sessionId, bandwidth, mediaSession, anonymous, holdReason, requestHeaders, requestValue);
    });
}

int32_t CSignalInterface::CallUnhold(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                     bool anonymous, const CStringW& requestHeaders, const CStringW& requestValue)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.CallUnhold(sessionId, bandwidth, mediaSession, anonymous, requestHeaders, requestValue);
    });
}

int32_t CSignalInterface::Refer(const SReferRequest& request)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.Refer(request); });
}

int32_t CSignalInterface::UnattendedTransfer(int32_t sessionId, const CStringW& remoteUser)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.UnattendedTransfer(sessionId, remoteUser); });
}

int32_t CSignalInterface::Redirect(int32_t sessionId, const CStringW& target)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.Redirect(sessionId, target); });
}

int32_t CSignalInterface::AttendedTransfer(int32_t transferToLineId, int32_t throughSessionId, bool join)
{
    return Forward(1,
                   [&](ForwardedAdaptor& a) { return a.AttendedTransfer(transferToLineId, throughSessionId, join); });
}

int32_t CSignalInterface::ReferFromRefer(int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.ReferFromRefer(sessionId); });
}

int32_t CSignalInterface::CallRinging(int32_t sessionId, Utils::CMediaSession* mediaSession)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.CallRinging(sessionId, mediaSession); });
}

int32_t CSignalInterface::CallRinging(int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.CallRinging(sessionId); });
}

int32_t CSignalInterface::MediaAccept(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                                      bool anonymous, int32_t firstValue, int32_t secondValue)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.MediaAccept(sessionId, bandwidth, mediaSession, anonymous, firstValue, secondValue);
    });
}

int32_t CSignalInterface::MediaQuery(int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.MediaQuery(sessionId); });
}

int32_t CSignalInterface::AcceptUnattendedTransfer(const CStringW& remoteUser, int32_t transferLineId,
                                                   int32_t originatingLineId, int32_t bandwidth,
                                                   Utils::CMediaSession* mediaSession, int32_t lineIdParam,
                                                   const CStringW& requestHeaders, const CStringW& requestValue)
{
    return Forward(-1, [&](ForwardedAdaptor& a) {
        return a.AcceptUnattendedTransfer(remoteUser, transferLineId, originatingLineId, bandwidth, mediaSession,
                                          lineIdParam, requestHeaders, requestValue);
    });
}

int32_t CSignalInterface::AcceptAttendedTransfer(const CStringW& remoteUser, int32_t transferLineId,
                                                 int32_t originatingLineId, const CStringW& data, int32_t bandwidth,
                                                 Utils::CMediaSession* mediaSession, bool join, int32_t isFocus,
                                                 int32_t lineIdParam, const CStringW& requestHeaders,
                                                 const CStringW& requestValue, bool plainSip)
{
    return Forward(-1, [&](ForwardedAdaptor& a) {
        return a.AcceptAttendedTransfer(remoteUser, transferLineId, originatingLineId, data, bandwidth, mediaSession,
                                        join, isFocus, lineIdParam, requestHeaders, requestValue, plainSip);
    });
}

int32_t CSignalInterface::AcceptOODAttendedTransfer(const CStringW& remoteUser, int32_t transferLineId,
                                                    int32_t observingLineId, const CStringW& data, int32_t bandwidth,
                                                    Utils::CMediaSession* mediaSession)
{
    return Forward(-1, [&](ForwardedAdaptor& a) {
        return a.AcceptOODAttendedTransfer(remoteUser, transferLineId, observingLineId, data, bandwidth, mediaSession);
    });
}

int32_t CSignalInterface::AcceptRedirect(const CStringW& target, int32_t originatingLineId, int32_t bandwidth,
                                         Utils::CMediaSession* mediaSession)
{
    return Forward(
        -1, [&](ForwardedAdaptor& a) { return a.AcceptRedirect(target, originatingLineId, bandwidth, mediaSession); });
}

int32_t CSignalInterface::AcceptCallManagementScreening(const CStringW& target, int32_t originatingLineId,
                                                        int32_t bandwidth, Utils::CMediaSession* mediaSession)
{
    return Forward(-1, [&](ForwardedAdaptor& a) {
        return a.AcceptCallManagementScreening(target, originatingLineId, bandwidth, mediaSession);
    });
}

int32_t CSignalInterface::RenegotiateMedia(int32_t sessionId, int32_t /*notPassedA*/, int32_t /*notPassedB*/,
                                           int32_t bandwidth, Utils::CMediaSession* mediaSession)
{
    return Forward(1,
                   [&](ForwardedAdaptor& a) { return a.RenegotiateMedia(sessionId, bandwidth, mediaSession, 0, 0); });
}

int32_t CSignalInterface::RenegotiateMedia(int32_t sessionId, int32_t /*notPassed*/, int32_t bandwidth,
                                           Utils::CMediaSession* mediaSession, int32_t firstValue, int32_t secondValue)
{
    return Forward(1, [&](ForwardedAdaptor& a) {
        return a.RenegotiateMedia(sessionId, bandwidth, mediaSession, firstValue, secondValue);
    });
}

int32_t CSignalInterface::InviteToLocalConference(int32_t sessionId, int32_t bandwidth,
                                                  Utils::CMediaSession* mediaSession)
{
    return Forward(1,
                   [&](ForwardedAdaptor& a) { return a.InviteToLocalConference(sessionId, bandwidth, mediaSession); });
}

int32_t CSignalInterface::SendData(int32_t sessionId, const CStringW& body, int32_t contentKind, int32_t& cseq)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.SendData(sessionId, body, contentKind, cseq); });
}

int32_t CSignalInterface::DenySession(int32_t sessionId, int32_t statusCode, const CStringW& reason)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.DenySession(sessionId, statusCode, reason); });
}

int32_t CSignalInterface::SetSessionObserver(int32_t observedSessionId, int32_t observingSessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.SetSessionObserver(observedSessionId, observingSessionId); });
}

int32_t CSignalInterface::SetCorrelatedSessionLineID(int32_t lineId, int32_t correlatedLineId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.SetCorrelatedSessionLineID(lineId, correlatedLineId); });
}

int32_t CSignalInterface::AcceptControlRequest(int32_t sessionId, int32_t isFinal, int32_t code)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.AcceptControlRequest(sessionId, isFinal, code); });
}

int32_t CSignalInterface::NotifyController(int32_t sessionId, int32_t code, const CStringW& text)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.NotifyController(sessionId, code, text); });
}

int32_t CSignalInterface::StopOutboundNetworkServices()
{
    return Forward(1, [](ForwardedAdaptor& a) { return a.StopOutboundNetworkServices(); });
}

void CSignalInterface::ProcessFastResponseEvent(const Msg::CBaseMessage& message)
{
    if (m_adaptor)
        m_adaptor->ProcessFastResponseEvent(message);
}

void CSignalInterface::GetContactAddressForLine(CStringW& contact, int32_t lineId)
{
    if (m_adaptor)
        m_adaptor->GetContactAddressForLine(contact, lineId);
    else
        contact.Empty();
}

int32_t CSignalInterface::AcceptQeltoActionOODRefer(int32_t sessionId)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.AcceptQeltoActionOODRefer(sessionId); });
}

int32_t CSignalInterface::ClearLineAppearance(int32_t lineAppearanceId, const CStringW& text)
{
    return Forward(1, [&](ForwardedAdaptor& a) { return a.ClearLineAppearance(lineAppearanceId, text); });
}
