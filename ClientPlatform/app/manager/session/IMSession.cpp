// Instant-message sessions: the session-mode base and the pager-mode
// session with its queue of messages waiting for their answer.
#include "manager/session/IMSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/ISignalInterface.h"
#include "message/SignalEvents.h"

namespace Control {
namespace {

// Without a helper the session has no signal interface, and both Send methods then return false.
ISignalInterface* IMSignalInterfaceOf(ISessionHelper* helper)
{
    return helper ? helper->GetSignalInterface() : nullptr;
}

// Result code for a message that got no line, where there is neither a send result nor a SIP
// status to report.
constexpr int32_t kIMSendFailed = 1;

// Statuses below 200 are provisional: 100 leaves a message queued, while 200 or 486 settles it.
bool IsFinalIMResponse(int32_t status)
{
    return status >= 200;
}
bool IsSuccessfulIMResponse(int32_t status)
{
    return status >= 200 && status < 300;
}

} // namespace

// ----- session mode -----

CIMSession::CIMSession(ISessionHelper* helper, const Utils::CStringW& destinationURL,
                       const Utils::CStringW& displayName)
    : CBaseSession(destinationURL, displayName, false)
{
    m_owner = helper;
    m_signalInterface = IMSignalInterfaceOf(helper);
}

CIMSession::CIMSession(ISessionHelper* helper, const Utils::CStringW& localURL, const Utils::CStringW& destinationURL,
                       int32_t sessionId, const Utils::CStringW& displayName)
    : CBaseSession(localURL, destinationURL, sessionId, displayName)
{
    m_owner = helper;
    m_signalInterface = IMSignalInterfaceOf(helper);
}

int32_t CIMSession::Start()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"IMS : Start().");
    // The base call yields a line or a negative result. Success is turned into the session id, so
    // callers must not take the return value for a line number.
    const int32_t line = CBaseSession::Start();
    return line < 0 ? line : m_sessionId;
}

bool CIMSession::Send(const Utils::CStringW& message)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"IMS : CIMSession::Send(). Line number= %d.", m_sessionId);
    if (m_uaLineId < 0 || !m_signalInterface) {
        log->LogError(Utils::LOG_CAT_SESSION, L"IMS : CIMSession::Send(): CIMSession::Start should be called before a "
                                              L"message can be sent. Discarding the message.");
        return false;
    }
    // The user agent signals acceptance with 0. The fourth argument is false here and true in
    // pager mode, where the message goes outside any dialog.
    return m_signalInterface->SendMsg(message, m_destinationURL, m_uaLineId, false, true) == 0;
}

// Session mode keeps no queue, so no line ever waits here.
bool CIMSession::HasQueuedMessage(int32_t) const
{
    return false;
}

void CIMSession::OnIMSessionEvent(const Msg::CSignalIMResponseEvent&) {}

// ----- pager mode -----

CIMPagerModeSession::CIMPagerModeSession(ISessionObserver* observer, ISessionHelper* helper,
                                         const Utils::CStringW& destinationURL, const Utils::CStringW& displayName)
    : CIMSession(helper, destinationURL, displayName)
{
    m_observer = observer;
    m_sessionType = kOutgoingIM;
}

CIMPagerModeSession::CIMPagerModeSession(ISessionObserver* observer, ISessionHelper* helper,
                                         const Utils::CStringW& localURL, const Utils::CStringW& destinationURL,
                                         int32_t line, const Utils::CStringW& displayName)
    : CIMSession(helper, localURL, destinationURL, TakeNextSessionId(), displayName)
{
    m_observer = observer;
    m_sessionType = kIncomingIM;
    // Adopts the line the incoming message arrived on. Replies do not reuse it, since Send
    // reserves a new line for each message.
    m_uaLineId = line;
}

// Skips the base Start, because lines are reserved per message in Send; only the observer is
// checked.
int32_t CIMPagerModeSession::Start()
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SESSION, L"IM[%d]: Start().", m_sessionId);
    if (!m_observer) {
        log->LogError(Utils::LOG_CAT_SESSION, L"IM[%d]: Observer was not set. Unable to start the session.",
                      m_sessionId);
        return -1;
    }
    return m_sessionId;
}

bool CIMPagerModeSession::End()
{
    bool ownLineQueued = false;
    for (unsigned i = 0; i < m_queue.GetCount(); ++i) {
        const int32_t line = m_queue.GetAt(static_cast<int>(i))->lineNumber;
        ownLineQueued = ownLineQueued || line == m_uaLineId;
        ReleaseLine(line);
    }
    m_queue.DeleteAll();
    if (ownLineQueued) {
        m_uaLineId = -1;
        return true;
    }
    return CBaseSession::End();
}

bool CIMPagerModeSession::UpdateLineNumber(int32_t lineNumber)
{
    m_uaLineId = lineNumber;
    return true;
}

bool CIMPagerModeSession::Send(const Utils::CStringW& message)
{
    Utils::CLogger* log = Utils::Log();
    if (!m_signalInterface)
        return false;
    // Kept so that a failed send can put the session back on the line it had.
    const int32_t previousLine = m_uaLineId;
    const int32_t line = m_signalInterface->StartSession(false);
    log->LogInfo(Utils::LOG_CAT_SESSION, L"Send: Line # %d is reserved for the IM message.", line);
    if (line < 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"Send: Line reservation failed.");
        ReportFailure(kIMSendFailed);
        return false;
    }
    // The newest message's line becomes the session's own. Earlier lines stay in the queue until
    // answered, so several messages can be outstanding at once.
    m_uaLineId = line;
    const int32_t sent = m_signalInterface->SendMsg(message, m_destinationURL, line, true, true);
    if (sent != 0) {
        // The line carries nothing: give it back and keep the previous one.
        ReleaseLine(line);
        m_uaLineId = previousLine;
        ReportFailure(sent);
        return false;
    }
    // Queued only after the user agent accepted the message, so each entry owns a reserved line
    // that OnIMSessionEvent or End has to release.
    m_queue.Add(CQueuedIMMessage(message, line));
    return true;
}

bool CIMPagerModeSession::HasQueuedMessage(int32_t line) const
{
    for (unsigned i = 0; i < m_queue.GetCount(); ++i)
        if (m_queue.GetAt(static_cast<int>(i))->lineNumber == line)
            return true;
    return false;
}

void CIMPagerModeSession::OnIMSessionEvent(const Msg::CSignalIMResponseEvent& response)
{
    if (!IsFinalIMResponse(response.responseCode))
        return;
    for (unsigned i = 0; i < m_queue.GetCount(); ++i) {
        if (m_queue.GetAt(static_cast<int>(i))->lineNumber != response.lineNumber)
            continue;
        // The entry goes first, then its line, so a later answer on that line finds no match and
        // cannot release it again.
        m_queue.RemoveAt(static_cast<int>(i));
        ReleaseLine(response.lineNumber);
        // Forgets the own line only if it is the one just released. With 4 and 5 queued and 5 as
        // own line, an answer on 4 leaves 5 in place.
        if (m_uaLineId == response.lineNumber)
            m_uaLineId = -1;
        // The observer is told last, when queue and line are already up to date. A 404 is
        // translated to a result code first; a 202 reports nothing.
        if (!IsSuccessfulIMResponse(response.responseCode))
            ReportFailure(Config::SipStatusToResultCode(response.responseCode));
        return;
    }
}

void CIMPagerModeSession::ReportFailure(int32_t resultCode)
{
    if (m_observer)
        m_observer->MessageFailed(this, resultCode);
}

void CIMPagerModeSession::ReleaseLine(int32_t line)
{
    // Negative lines mean none is held and are skipped. A failed release is only logged, so
    // callers carry on with their cleanup.
    if (m_signalInterface && line >= 0 && m_signalInterface->EndSession(line, false) != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"IM[%d]: Ending the line %d of a message failed.", m_sessionId,
                               line);
}

} // namespace Control
