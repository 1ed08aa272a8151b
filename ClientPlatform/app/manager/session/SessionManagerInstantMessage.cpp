// Control::CSessionManager: instant messages. Received messages go to the
// conversation with their sender, opened on the first one; messages the user
// sends go out in pager mode, each on a line of its own that is released
// when the far end answers; undelivered messages are reported.
#include "manager/session/SessionManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/session/IMSession.h"
#include "manager/session/SessionList.h"
#include "manager/signal/ISignalInterface.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/SignalEvents.h"

#include <memory>

namespace Control {
namespace {

constexpr int32_t kMediaTypeIM = 4;

// The second log line of a received message or conversation.
constexpr const wchar_t* kReceivedIMDetails = L"\n\tline setname= %ls, text= %ls, media type= %d. }";

void PostReceivedIM(int32_t sessionId, const Utils::CStringW& body)
{
    Msg::CIMMessageReceivedEvent received;
    received.connectionId = sessionId;
    received.message = body;
    GetMessageManager()->SendMessage(&received, 0);
}

// A payload that carries the agent's password is never logged.
constexpr const wchar_t* kAgentPasswordMarker = L"qelto-zq-agent-password";

template <class TEvent>
void LogReceivedIM(const wchar_t* heading, const wchar_t* fields, const TEvent& event)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, heading);
    for (const Utils::CStringW* field : {&event.from, &event.fromName, &event.to, &event.body})
        if (field->Find(kAgentPasswordMarker) >= 0)
            return;
    const Utils::CStringW format = Utils::CStringW(fields) + kReceivedIMDetails;
    log->LogInfo(Utils::LOG_CAT_SESSION, format.GetString(), event.from.GetString(), event.fromName.GetString(),
                 event.to.GetString(), event.lineNumber, event.lineSetName.GetString(), event.body.GetString(),
                 event.typeId);
}

} // namespace

void CSessionManager::OnInstantMessage(const Msg::CSignalPageMessageEvent& event)
{
    if (!m_bInstantMsgEnabled)
        return;
    LogReceivedIM(L"OnInstantMessage().", L"IM message=  { from= %ls, fromname= %ls, to= %ls, line number= %d,", event);
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"Incoming IM message received while not Started. Ignoring the session.");
        return;
    }
    ReceiveInstantMessage(event.from, event.to, event.lineNumber, event.body, false);
}

void CSessionManager::OnNewInstantMessageSession(const Msg::CSignalIncomingIMSessionEvent& event)
{
    if (!m_bInstantMsgEnabled)
        return;
    LogReceivedIM(L"OnNewInstantMessageSession().",
                  L"New IM session=  { from= %ls, fromname= %ls, to= %ls, line number= %d,", event);
    if (!m_bStarted) {
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                               L"Incoming IM session received while not started. Ignoring the session.");
        return;
    }
    ReceiveInstantMessage(event.from, event.to, event.lineNumber, event.body, true);
}

void CSessionManager::ReceiveInstantMessage(Utils::CStringW from, Utils::CStringW to, int32_t line,
                                            const Utils::CStringW& body, bool sessionEvent)
{
    // The addresses in their bare form, user@host without parameters.
    for (Utils::CStringW* address : {&from, &to}) {
        Utils::CStringW bare;
        m_pSignalInterface->NormalizeSipAddress(bare, *address, false);
        if (!bare.IsEmpty())
            *address = bare;
    }

    // Addresses are compared exactly: a sender written with other letter
    // cases gets a conversation of its own.
    for (CBaseSession* session : m_pSessionList->GetIMSessions()) {
        if (session->GetDestinationURL() != from)
            continue;
        if (sessionEvent)
            session->UpdateLineNumber(line);
        PostReceivedIM(session->GetSessionId(), body);
        return;
    }

    auto* session = new CIMPagerModeSession(this, this, to, from, line, Utils::CStringW());
    m_pSessionList->AddIMSession(session);
    Msg::CIncomingSessionEvent incoming;
    incoming.targetId = m_signalingManagerId;
    incoming.connectionId = session->GetSessionId();
    incoming.mediaType = kMediaTypeIM;
    incoming.remoteAddress = session->GetDestinationURL();
    incoming.remoteUserName = session->GetRemoteUser();
    // A page message fills the contact id without writing it out.
    incoming.remoteUserContactId.Value() = session->GetContactId();
    if (sessionEvent && session->GetContactId() >= 0)
        incoming.remoteUserContactId.SetPresent();
    GetMessageManager()->SendMessage(&incoming, 0);
    PostReceivedIM(session->GetSessionId(), body);
}

bool CSessionManager::DeliverIMSessionEvent(const Msg::CSignalIMResponseEvent& event)
{
    for (CBaseSession* entry : m_pSessionList->GetIMSessions()) {
        auto* session = dynamic_cast<CIMSession*>(entry);
        if (session && session->HasQueuedMessage(event.lineNumber)) {
            session->OnIMSessionEvent(event);
            return true;
        }
    }
    for (auto it = m_imSendsAwaitingAnswer.begin(); it != m_imSendsAwaitingAnswer.end(); ++it) {
        if (!(*it)->HasQueuedMessage(event.lineNumber))
            continue;
        (*it)->OnIMSessionEvent(event);
        if (!(*it)->HasPendingMessages())
            m_imSendsAwaitingAnswer.erase(it);
        return true;
    }
    return false;
}

void CSessionManager::OnRequestSendIMMessage(const Msg::CSendIMMessageRequest& request)
{
    if (!m_bInstantMsgEnabled)
        return;
    Utils::CLogger* log = Utils::Log();
    const Utils::CStringW& address = request.remoteAddress.Get();
    if (!address.IsEmpty()) {
        log->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestSendIMMessage(). Send to= %ls", address.GetString());
        // A session of its own that the user interface never sees; it lives
        // until the far end answers the message.
        auto single = std::make_unique<CIMPagerModeSession>(this, this, address, Utils::CStringW());
        if (single->Send(request.message))
            m_imSendsAwaitingAnswer.push_back(std::move(single));
        return;
    }
    const int32_t sessionId = request.connectionId.Get();
    if (sessionId < 0)
        return;
    log->LogInfo(Utils::LOG_CAT_SESSION, L"OnRequestSendIMMessage(). Session id= %d", sessionId);
    if (auto* session = dynamic_cast<CIMSession*>(m_pSessionList->FindIMSession(sessionId)))
        session->Send(request.message);
}

int32_t CSessionManager::StartOutgoingIMSession(const Utils::CStringW& address, CBaseSession*& session)
{
    session = nullptr;
    auto* opened = new CIMPagerModeSession(this, this, address, Utils::CStringW());
    m_pSessionList->AddIMSession(opened);
    if (opened->Start() < 0) {
        // Taken out of the list, ended and deleted there.
        EndSession(opened->GetSessionId());
        return 22;
    }
    session = opened;
    return 0;
}

void CSessionManager::AnnounceOutgoingIMSession(const CBaseSession& session, const Utils::CStringW& address)
{
    // A conversation has no call appearance: the delivered event carries
    // none.
    Msg::CDeliveredEvent delivered;
    delivered.targetId = m_signalingManagerId;
    delivered.connectionId = session.GetSessionId();
    delivered.remoteUserName = address;
    GetMessageManager()->SendMessage(&delivered, 0);
    GenerateEstablishedEvent(session.GetSessionId(), -1, Utils::CStringW());
}

void CSessionManager::MessageFailed(CBaseSession* session, int32_t errorCode)
{
    const int32_t sessionId = session ? session->GetSessionId() : -1;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"MessageFailed(). Session id= %d, error code= %d.", sessionId,
                          errorCode);
    Msg::CIMMessageFailedEvent failed;
    failed.connectionId = sessionId;
    failed.errorCode = errorCode;
    GetMessageManager()->SendMessage(&failed, 0);
}

} // namespace Control
