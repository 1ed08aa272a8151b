// CInstantMsgManager: conversations and messages. A received message goes
// to the conversation the user has open when it comes from that peer, and
// otherwise raises an alert that the user accepts (the conversation is
// shown) or ignores (a missed entry); every message is written into the
// call history.
#include "adaptor/xmpp/manager/InstantMsgManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/history/HistoryManager.h"
#include "message/CallMiscMessages.h"
#include "message/InstantMessageMessages.h"

namespace InstantMsg {

using Utils::CStringW;
using Utils::LOG_CAT_IM;

namespace {

constexpr int32_t kImSessionMediaTypeIM = 4;

Utils::CLogger* ImSessionLog()
{
    return Utils::Log();
}

// The text before the first `separator`, all of it without one.
CStringW ImSessionBefore(const CStringW& text, wchar_t separator)
{
    const int at = text.Find(separator);
    return at < 0 ? text : text.Left(at);
}

CStringW ImSessionWithoutScheme(const CStringW& id)
{
    return id.Contains(L"xmpp:") ? id.SubstringAfter(L"xmpp:") : id;
}

// The number after "thread" in a session id: decimal, or hexadecimal after
// "0x"; -1 when there is none.
int32_t ImSessionConnectionId(const CStringW& sessionId)
{
    const int at = sessionId.Find(L"thread");
    if (at < 0)
        return -1;
    CStringW digits = sessionId.Mid(at + 6);
    int base = 10;
    if (digits.StartsWith(L"0x") || digits.StartsWith(L"0X")) {
        digits = digits.Mid(2);
        base = 16;
    }
    if (digits.IsEmpty() || digits.GetLength() > 8)
        return -1;
    int64_t value = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        const wchar_t c = digits.GetAt(i);
        int digit = -1;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        if (digit < 0 || digit >= base)
            return -1;
        value = value * base + digit;
    }
    return value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

} // namespace

void CInstantMsgManager::ProcessCreateSessionRequest(const Msg::CCreateInstantMessageSessionRequest& request)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::ProcessCreateSessionRequest to %s \n",
                             request.to.GetString());
    m_lastCreateIMType = request.IMType;
    CStringW id = request.xmppId.IsEmpty() ? FindIMIdentity(request.to) : request.xmppId;
    if (id.IsEmpty())
        return;
    id = ImSessionWithoutScheme(id);
    Msg::CCreateInstantMessageSessionResponse response;
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) { return adaptor.CreateSession(id); });
    SendResponse(&request, &response);
}

void CInstantMsgManager::ProcessEndSessionRequest(const Msg::CEndInstantMessageSessionRequest& request)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessEndSessionRequest...\n");
    Msg::CEndInstantMessageSessionResponse response;
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) {
        ImSessionLog()->LogInfo(LOG_CAT_IM,
                                L"CInstantMsgManager::ProcessEndSessionRequest ending session id = %s,from %s\n",
                                request.sessionId.GetString(), request.from.GetString());
        return adaptor.EndSession(request.sessionId, request.from);
    });
    SendResponse(&request, &response);
    m_currentSessionId.Empty();
    m_currentPeer.Empty();
}

void CInstantMsgManager::ProcessAddInstantMessageParticipantsRequest(
    const Msg::CAddInstantMessageParticipantsRequest& request)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessAddInstantMessageParticipantsRequest...\n");
    Utils::CArray<CStringW> participants = request.participants;
    for (unsigned i = 0; i < participants.GetCount(); ++i) {
        CStringW& participant = *participants.GetAt(static_cast<int>(i));
        const CStringW found = FindIMIdentity(participant);
        if (!found.IsEmpty())
            participant = found;
    }
    Msg::CAddInstantMessageParticipantsResponse response;
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) {
        ImSessionLog()->LogDebug(LOG_CAT_IM, L"Extending session %s..\n", request.sessionId.GetString());
        return adaptor.AddParticipants(request.sessionId, participants);
    });
    SendResponse(&request, &response);
    ImSessionLog()->LogDebug(LOG_CAT_IM,
                             L"Exiting CInstantMsgManager::ProcessAddInstantMessageParticipantsRequest...\n");
}

void CInstantMsgManager::ProcessSetInstantMessageStateRequest(const Msg::CSetInstantMessageSessionStateRequest& request)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::ProcessSetInstantMessageStateRequest...\n");
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"session : %s state %d..\n", request.sessionId.GetString(),
                             request.sessionState);
    Msg::CSetInstantMessageSessionStateResponse response;
    response.statusCode = WithAdaptor(
        [&](IInstantMsgAdaptor& adaptor) { return adaptor.SendSessionStateChange(request.sessionId, request.sessionState); });
    SendResponse(&request, &response);
}

void CInstantMsgManager::HandleSessionCreated(bool incoming, const CInstantMessageSession& session)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::OnSessionCreated SessionId : %s From : %s\n",
                             session.sessionId.GetString(), session.from.GetString());
    CContact contact;
    contact.xmppId = session.remoteUser;
    FindContactForIMAddress(contact);
    Msg::CInstantMessageSessionCreatedEvent created;
    created.incoming = incoming;
    created.session = session;
    created.IMType = m_lastCreateIMType;
    if (contact.id >= 0)
        created.contactId.Set(contact.id);
    else
        ImSessionLog()->LogDebug(LOG_CAT_IM,
                                 L"CInstantMsgManager::OnSessionCreated: Contact corresponding to the XMPP id [%ls] "
                                 L"is not found in the Contact List",
                                 session.remoteUser.GetString());
    created.address = contact.URI;
    PostMessage(&created);
    const bool options = Configuration().GetBoolValue(Config::Param::InstantMsgEnabledOptions, true);
    if (m_lastCreateIMType == 0 && (!incoming || !options))
        m_currentSessionId = session.sessionId;
}

void CInstantMsgManager::HandleSessionEnded(const CInstantMessageSession& session)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::OnSessionEnded SessionId : %s From : %s \n",
                             session.sessionId.GetString(), session.from.GetString());
    Msg::CInstantMessageSessionEndedEvent ended;
    ended.sessionId = session.sessionId;
    ended.from = session.from;
    PostMessage(&ended);
    m_currentSessionId.Empty();
    m_currentPeer.Empty();
}

bool CInstantMsgManager::BelongsToOpenConversation(const CStringW& from) const
{
    if (m_currentPeer.Contains(L"/") && m_currentPeer == from)
        return true;
    return m_currentPeer == ImSessionBefore(from, L'/');
}

void CInstantMsgManager::HandleInstantMessage(bool incoming, const CInstantMessage& message)
{
    Utils::CLogger* log = ImSessionLog();
    log->LogDebug(LOG_CAT_IM, L"CInstantMsgManager::OnInstantMessage..\n");
    CContact contact;
    if (!message.from.IsEmpty()) {
        contact.xmppId = message.from;
        FindContactForIMAddress(contact);
    }
    if (!incoming) {
        log->LogDebug(LOG_CAT_IM, L"CInstantMsgManager Msg sent sessId : %s, to : %s, message : %s, fmtMessage : %s..\n",
                      message.sessionId.GetString(), message.to.GetString(), message.body.GetString(),
                      message.formattedBody.GetString());
        Msg::CInstantMessageDeliveredEvent delivered;
        delivered.message = message;
        PostMessage(&delivered);
        AddIMHistoryEntry(message, true, false);
        return;
    }
    log->LogDebug(LOG_CAT_IM, L"CInstantMsgManager Msg Recvd sessId : %s, from : %s, message : %s, fmtMessage : %s..\n",
                  message.sessionId.GetString(), message.from.GetString(), message.body.GetString(),
                  message.formattedBody.GetString());
    AddIMHistoryEntry(message, false, false);
    Msg::CInstantMessageReceivedEvent received;
    received.message = message;
    if (BelongsToOpenConversation(message.from)) {
        received.IsMultiIM = false;
    } else {
        Msg::CInstantMessageToplineIMAlertEvent alert;
        alert.sessionId = message.sessionId;
        alert.ContactId = contact.id >= 0 ? contact.id : -1;
        alert.XMPPId = message.from;
        alert.from = contact.id >= 0 ? contact.primary : ImSessionBefore(message.from, L'@');
        PostMessage(&alert);
        m_alertMessage = message;
        received.IsMultiIM = true;
    }
    PostMessage(&received);
    m_currentSessionId = message.sessionId;
}

void CInstantMsgManager::ProcessSendInstantMsgRequest(const Msg::CSendInstantMessageRequest& request)
{
    ImSessionLog()->LogDebug(LOG_CAT_IM, L"In CInstantMsgManager::ProcessSendInstantMsgRequest...\n");
    const CInstantMessage& message = request.message;
    if (!message.incoming)
        AddIMHistoryEntry(message, true, false);
    Msg::CSendInstantMessageResponse response;
    response.statusCode = WithAdaptor([&](IInstantMsgAdaptor& adaptor) {
        ImSessionLog()->LogDebug(LOG_CAT_IM, L"sessionid = %s,body = %s,fmtBody = %s...\n",
                                 message.sessionId.GetString(), message.body.GetString(),
                                 message.formattedBody.GetString());
        return adaptor.SendMessage(message.sessionId, message.body, message.formattedBody);
    });
    SendResponse(&request, &response);
    if (!m_currentSessionId.IsEmpty() && m_currentSessionId != message.sessionId)
        m_currentSessionId = message.sessionId;
    if (m_lastCreateIMType == 1)
        m_lastCreateIMType = 0;
    else
        m_currentPeer = message.to;
}

void CInstantMsgManager::PostShowIMScreen(const Msg::CHandleIMUserReplyRequest& request, bool firstNameFromRequest)
{
    Msg::CInstantMessageShowIMScreenEvent show;
    show.ContactId = request.ContactId;
    if (request.ContactId != -1) {
        CContact contact;
        contact.id = request.ContactId;
        Contacts().GetContact(contact);
        show.FirstName = contact.firstName;
        show.LastName = contact.lastName;
        show.Primary = contact.primary;
        show.URI = contact.URI;
    } else {
        show.URI = request.from;
        if (firstNameFromRequest)
            show.FirstName = request.from;
    }
    show.XMPPId = request.XMPPId;
    PostMessage(&show);
}

void CInstantMsgManager::ProcessInstantMessageUserResponseEvent(const Msg::CHandleIMUserReplyRequest& request)
{
    Msg::CHandleIMUserReplyResponse response;
    response.statusCode = 0;
    SendResponse(&request, &response);
    if (request.UserResponse == L"Accepted") {
        if (!m_currentSessionId.IsEmpty() && m_currentSessionId != request.sessionId) {
            PostShowIMScreen(request, false);
            m_currentPeer = request.XMPPId;
        } else if (request.sessionId == m_alertMessage.sessionId) {
            m_currentSessionId = request.sessionId;
            m_currentPeer = request.XMPPId;
            PostShowIMScreen(request, true);
            Msg::CInstantMessageReceivedEvent received;
            received.message = m_alertMessage;
            received.IsMultiIM = false;
            PostMessage(&received);
            m_alertMessage.sessionId.Empty();
        }
        return;
    }
    if (request.UserResponse == L"Ignored") {
        AddIMHistoryEntry(m_alertMessage, false, true);
        m_alertMessage.sessionId.Empty();
        WithAdaptor([&](IInstantMsgAdaptor& adaptor) {
            ImSessionLog()->LogInfo(LOG_CAT_IM,
                                    L"CInstantMsgManager::ProcessInstantMessageUserResponseEvent ending session for "
                                    L"Missed IM for id = %s,from %s\n",
                                    request.sessionId.GetString(), request.from.GetString());
            return adaptor.EndSession(request.sessionId, request.from);
        });
        m_currentSessionId.Empty();
        m_currentPeer.Empty();
    }
}

void CInstantMsgManager::ProcessInstantMessageGetStringsResponse(const Msg::CInstantMessageGetStringsResponse& response)
{
    m_remoteNameText = response.RemoteNameString;
    m_localNameText = response.LocalNameString;
}

void CInstantMsgManager::AddIMHistoryEntry(const CInstantMessage& message, bool outgoing, bool missed)
{
    const CStringW peer = ImSessionBefore(outgoing ? message.to : message.from, L'/');
    CContact contact;
    contact.xmppId = peer;
    FindContactForIMAddress(contact);
    Msg::CInstantMessageGetStringsEvent strings;
    PostMessage(&strings);
    const CStringW text = (outgoing ? m_remoteNameText : m_localNameText) + message.body + L"\n";
    CStringW name = contact.firstName + L" " + contact.lastName;
    if (name == L" ")
        name = ImSessionBefore(peer, L'@');
    Msg::CIMSessionCreatedEvent entry;
    entry.connectionId = ImSessionConnectionId(message.sessionId);
    entry.mediaType = kImSessionMediaTypeIM;
    entry.remoteAddress = peer;
    entry.remoteUserExtension.Set(contact.URI);
    entry.remoteUserName = name;
    entry.remoteUserContactId.Set(contact.id);
    entry.outgoing = outgoing;
    entry.missed = missed;
    entry.xmppId = peer;
    entry.instantMsg = text;
    if (m_ports.addHistoryEntry)
        m_ports.addHistoryEntry(entry);
    else
        History::CHistoryManager::GetInstance()->ProcessIMSessionCreatedEvent(entry);
}

} // namespace InstantMsg
