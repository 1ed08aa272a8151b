// Control::CSessionManager: the legs that replace a call when the call is
// moved elsewhere by the network: a 3xx redirect or a call-management
// screening of an outgoing call, and the transfers the far end asks for by
// a REFER inside a call (unattended, attended, or joining a dialog). Each
// starts a new call session towards the new target; a failed start deletes
// only the new leg, and for transfers the old call's media comes back.
#include "manager/session/SessionManager.h"

#include "adaptor/signal/zhsip/SipAddressText.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionList.h"
#include "message/CallEventMessages.h"
#include "message/SignalControlEvents.h"
#include "message/SignalLineEvents.h"

namespace Control {
namespace {

const wchar_t kTransferTypeProperty[] = L"sipTransferType";
const wchar_t kTransferTypeValue[] = L"Transfer";
const wchar_t kRedirectTypeProperty[] = L"sipRedirectType";
const wchar_t kRedirectTypeValue[] = L"Redirect";
// The media direction of a new leg: send and receive.
constexpr int32_t kLegDirectionSendReceive = 3;
// The conference type of a conference the call belongs to.
constexpr int32_t kConferenceTypeHosted = 1;

void LogTransferParty(const wchar_t* name, const Utils::CStringW& value)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"%ls= %ls", name, value.GetString());
}

void LogTransferParty(const wchar_t* name, int32_t value)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"%ls= %d", name, value);
}

void LogTransferRequest(const wchar_t* title, const Msg::CURLData& from, const Msg::CURLData& referTo,
                        const Msg::CSignalLineEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, title);
    LogTransferParty(L"transferor", from.url);
    LogTransferParty(L"transfer target", referTo.url);
    LogTransferParty(L"line id for call with transferor", event.lineNumber);
    LogTransferParty(L"line set", event.lineSetName);
}

// The media of a transferor call that was held: the new leg's connections
// take the transmit and receive states of the held call's connection of the
// same kind.
void CopyHeldMediaStates(const Utils::CMediaSession& held, Utils::CMediaSession& leg)
{
    for (unsigned i = 0; i < leg.GetConnectionCount(); ++i) {
        Utils::CBaseMediaConnection* connection = leg.GetConnectionAt(static_cast<int>(i));
        const Utils::CBaseMediaConnection* source =
            connection ? held.GetConnection(connection->GetMediaType(), 0) : nullptr;
        if (!source)
            continue;
        connection->state.txState = source->state.txState;
        connection->state.rxState = source->state.rxState;
    }
}

void RestoreTransferorMedia(CCallSession& transferor)
{
    transferor.ReserveMedia();
    transferor.StartMedia();
}

} // namespace

CCallSession* CSessionManager::FindCallOnEventLine(const Msg::CSignalLineEvent& event, const wchar_t* notStartedText,
                                                   const wchar_t* notFoundText)
{
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, notStartedText);
        return nullptr;
    }
    auto* call =
        m_pSessionList ? dynamic_cast<CCallSession*>(m_pSessionList->FindSessionByLine(event.lineNumber)) : nullptr;
    if (!call)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, notFoundText);
    return call;
}

std::unique_ptr<CCallSession> CSessionManager::MakeTargetLeg(const Utils::CStringW& target,
                                                             const Utils::CStringW& displayName,
                                                             int32_t lineAppearanceId, const Utils::CStringW& owner)
{
    return std::make_unique<CCallSession>(this, this, target, displayName, lineAppearanceId, owner,
                                          CCallSession::kMediaAudioVideo, false);
}

int32_t CSessionManager::TransferTargetLine(const CCallSession& transferor)
{
    if (!m_bQeltoEnvironment)
        return -1;
    const Utils::CStringW owner = transferor.GetLineAppearanceOwner();
    if (IsOwnLineOwner(owner))
        return transferor.GetLineAppearanceId();
    const CLineAppearance* appearance = FindLineAppearance(transferor.GetLineAppearanceId(), owner);
    if (!appearance || !appearance->location.IsSet()) {
        // No such appearance: the server picks the line.
        Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION,
                              L"Transfer target line: no line appearance %d of '%ls'; none is named.",
                              transferor.GetLineAppearanceId(), owner.GetString());
        return -1;
    }
    return appearance->location.Get();
}

void CSessionManager::ListAndAnnounce(CCallSession* session, bool hideUI)
{
    m_pSessionList->AddCallSession(session);
    GenerateSessionCreatedEvent(session, -1, hideUI, -1, false);
}

void CSessionManager::PostLegEnded(int32_t sessionId)
{
    // A plain ended event: the call's line appearance goes on with the new
    // leg.
    Msg::CSessionEndedEvent ended;
    ended.targetId = m_signalingManagerId;
    ended.connectionId = sessionId;
    GetMessageManager()->SendMessage(&ended, 0);
}

// ----- redirection and screening -----

bool CSessionManager::StartRedirectLeg(CCallSession& old, const Utils::CStringW& targetURL, int32_t originatingLine,
                                       bool screening)
{
    old.EndMedia(true);
    const Utils::CStringW target = FormatAddressWithParams(targetURL, false);
    Utils::CStringW owner = old.GetLocalURL();
    QualifyAddress(owner);
    std::unique_ptr<CCallSession> leg =
        std::make_unique<CCallSession>(this, this, target, target, target, old.GetLineAppearanceId(), owner,
                                       CCallSession::kMediaAudioVideo, -1, false);
    PrepareCallMedia(*leg, kLegDirectionSendReceive, false, CCallSession::kMediaAudioVideo);
    const int32_t line =
        screening ? leg->StartToScreenTarget(originatingLine) : leg->StartToRedirectTarget(originatingLine);
    if (line < 0)
        return false;
    if (!screening)
        leg->SetProperty(kRedirectTypeProperty, kRedirectTypeValue);
    ListAndAnnounce(leg.release(), false);
    PostLegEnded(old.GetSessionId());
    return true;
}

void CSessionManager::OnRemoteRedirect(const Msg::CSignalRemoteRedirectEvent& event)
{
    CCallSession* old =
        FindCallOnEventLine(event, L"Redirect request received while not started. Ignoring the Redirect request.",
                            L"Unable to locate the session with the Redirect. Ignoring the Redirect request.");
    if (!old)
        return;
    // The first redirect of a call tells the user the call was delivered.
    if (old->GetProperty(kRedirectTypeProperty, Utils::CStringW()) != kRedirectTypeValue) {
        Msg::CDeliveredEvent delivered;
        delivered.connectionId = old->GetSessionId();
        delivered.remoteUserName = old->GetRemoteUser();
        GetMessageManager()->SendMessage(&delivered, 0);
    }
    if (!StartRedirectLeg(*old, event.redirectURL, event.lineNumber, false))
        return;
    // The old call is over; the new leg has taken its place.
    old->End(true);
    DisposeSession(old);
}

void CSessionManager::OnCallManagementScreening(const Msg::CSignalCallManagementScreeningEvent& event)
{
    CCallSession* old = FindCallOnEventLine(
        event, L"Call ManagementScreening request received while not started. Ignoring the request.",
        L"Unable to locate the session with the CallManagement Screening. Ignoring the  request.");
    if (!old)
        return;
    // The screened call stays listed: the screening leg does not end it.
    StartRedirectLeg(*old, event.screeningURL, event.lineNumber, true);
}

// ----- transfers the far end asks for -----

void CSessionManager::OnInboundUnattendedTransferRequest(const Msg::CSignalInboundUnattendedXferRequestEvent& event)
{
    LogTransferRequest(L"Unattended transfer received. Information:", event.from, event.referto, event);
    CCallSession* transferor =
        FindCallOnEventLine(event, L"Transfer request received while not started. Ignoring the transfer request.",
                            L"Unable to locate the session with the transferor. Ignoring the transfer request.");
    if (!transferor)
        return;

    Utils::CMediaSession heldMedia;
    heldMedia = transferor->GetMediaSession();
    const bool wasHeld = transferor->GetStateId() == CSessionState::Held;
    transferor->EndMedia(true);

    // The transferor's call stays listed (the list owns it) until its own
    // dialog ends, so the new leg does not take it as its transferor.
    std::unique_ptr<CCallSession> leg =
        MakeTargetLeg(FormatAddressWithParams(event.referto.url, false), event.referto.displayText,
                      transferor->GetLineAppearanceId(), Utils::CStringW());
    leg->SetPartOfAttendedTransfer(false);
    PrepareCallMedia(*leg, kLegDirectionSendReceive, false, CCallSession::kMediaAudioVideo);
    const int32_t targetLine = TransferTargetLine(*transferor);
    if (wasHeld) {
        CopyHeldMediaStates(heldMedia, leg->GetMediaSession());
        leg->SetState(CSessionState::Holding);
    }
    if (leg->StartToTransferTarget(event.lineNumber, targetLine, event.referToHeaders, event.referToParameters) < 0) {
        leg.reset();
        RestoreTransferorMedia(*transferor);
        return;
    }
    leg->SetProperty(kTransferTypeProperty, kTransferTypeValue);
    PostLegEnded(transferor->GetSessionId());
    ListAndAnnounce(leg.release(), false);
}

void CSessionManager::OnInboundAttendedTransferRequest(const Msg::CSignalInboundAttendedXferRequestEvent& event)
{
    LogTransferRequest(L"Attended transfer received. Information:", event.from, event.referto, event);
    LogTransferParty(L"replaces", event.replacesData);
    CCallSession* transferor =
        FindCallOnEventLine(event, L"Transfer request received while not started. Ignoring the transfer request.",
                            L"Unable to locate the session with the transferor. Ignoring the transfer request.");
    if (!transferor)
        return;

    const bool inConference =
        transferor->GetConferenceId() != -1 && transferor->GetConferenceType() == kConferenceTypeHosted;
    std::unique_ptr<CCallSession> leg =
        MakeTargetLeg(FormatAddressWithParams(event.referto.url, true), event.referto.displayText,
                      transferor->GetLineAppearanceId(), transferor->GetLineAppearanceOwner());
    leg->SetTransferRequest(std::unique_ptr<Msg::CBaseMessage>(event.Clone()));
    leg->SetPartOfAttendedTransfer(true);
    leg->GetTransferorMediaSession() = transferor->GetMediaSession();
    transferor->EndMedia(true);
    PrepareCallMedia(*leg, kLegDirectionSendReceive, false, CCallSession::kMediaAudioVideo);

    SAttendedTransferRecord record;
    record.originatingLineId = event.lineNumber;
    record.replacesData = event.replacesData;
    record.join = false;
    record.isFocus = inConference ? 1 : 0;
    record.lineIdParam = TransferTargetLine(*transferor);
    record.requestHeaders = event.referToHeaders;
    record.requestValue = event.referToParameters;
    record.plainSip = false;
    if (leg->StartToTransferTarget(record) < 0) {
        leg.reset();
        RestoreTransferorMedia(*transferor);
        return;
    }
    if (inConference)
        leg->SetConferenceId(transferor->GetConferenceId());
    leg->SetProperty(kTransferTypeProperty, kTransferTypeValue);
    SessionEnded(transferor, true, true);
    // The new leg owns the transferor's call from now on: it comes back if
    // the leg fails.
    const int32_t transferorId = transferor->GetSessionId();
    if (m_pSessionList->FindCallSession(transferorId) == transferor)
        m_pSessionList->FindCallSession(transferorId, true);
    leg->SetTransferorSession(std::unique_ptr<CCallSession>(transferor));
    ListAndAnnounce(leg.release(), true);
}

void CSessionManager::OnInboundAttendedTransferJoinRequest(const Msg::CSignalInboundAttendedXferJoinRequestEvent& event)
{
    LogTransferRequest(L"attended Xfer join request received. Information:", event.from, event.referto, event);
    LogTransferParty(L"join", event.joinData);
    CCallSession* transferor =
        FindCallOnEventLine(event, L"attended Xfer join  received while not started. Ignoring the request.",
                            L"Unable to locate the session with the transferor. Ignoring the request.");
    if (!transferor)
        return;

    transferor->EndMedia(true);
    // As for the unattended request, the listed transferor's call is not
    // handed to the new leg.
    std::unique_ptr<CCallSession> leg = MakeTargetLeg(FormatAddressWithParams(event.referto.url, true),
                                                      event.referto.displayText, -1, Utils::CStringW());
    leg->SetPartOfAttendedTransfer(true);
    PrepareCallMedia(*leg, kLegDirectionSendReceive, false, CCallSession::kMediaAudioVideo);

    SAttendedTransferRecord record;
    record.originatingLineId = event.lineNumber;
    record.replacesData = event.joinData;
    record.join = true;
    if (leg->StartToTransferTarget(record) < 0) {
        leg.reset();
        RestoreTransferorMedia(*transferor);
        return;
    }
    if (!m_bQeltoEnvironment)
        leg->SetProperty(kTransferTypeProperty, kTransferTypeValue);
    PostLegEnded(transferor->GetSessionId());
    ListAndAnnounce(leg.release(), false);
}

} // namespace Control
