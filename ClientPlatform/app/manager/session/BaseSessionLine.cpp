// Reserving, releasing and moving the user-agent line of a session.
#include "manager/session/BaseSession.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/signal/ISignalInterface.h"

namespace Control {

int32_t CBaseSession::Start()
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"SESSION[%d]: Start().", m_sessionId);
    // Without a signal interface the answer is -1 even when a line is held, because this test
    // comes before the one for the line.
    if (!m_signalInterface)
        return -1;
    // A repeated Start answers the held line and does not reserve a second one.
    if (m_uaLineId >= 0)
        return m_uaLineId;

    log->LogDebug(Utils::LOG_CAT_SESSION, L"SESSION[%d]: Start(): Reserving a line first...", m_sessionId);
    // Only a negative id gets this far. It is put back on failure so that the field keeps its own
    // "no line" value and not the negative result of StartSession.
    const int32_t previous = m_uaLineId;
    m_uaLineId = m_signalInterface->StartSession(m_anonymousLineSet);
    log->LogDebug(Utils::LOG_CAT_SESSION, L"SESSION[%d]: Line # %d is reserved for the session.", m_sessionId,
                  m_uaLineId);
    if (m_uaLineId < 0) {
        m_uaLineId = previous;
        log->LogError(Utils::LOG_CAT_SESSION, L"SESSION[%d]: Start(): Reserving a line failed.", m_sessionId);
        return -1;
    }
    return m_uaLineId;
}

bool CBaseSession::End()
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"SESSION[%d]: End(Session line number= %d).", m_sessionId, m_uaLineId);
    // Having nothing to end counts as success. Since the id outlives a successful End, HasLine
    // still answers true afterwards and Start returns the same line.
    if (!m_signalInterface || m_uaLineId < 0)
        return true;
    if (m_signalInterface->EndSession(m_uaLineId, m_anonymousLineSet) != 0) {
        log->LogError(Utils::LOG_CAT_SESSION, L"SESSION[%d]: End(): Ending session for line number %d failed.",
                      m_sessionId, m_uaLineId);
        return false;
    }
    return true;
}

bool CBaseSession::UpdateLineNumber(int32_t lineNumber)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_SESSION, L"SESSION[%d]: UpdateLineNumber(new line number= %d).", m_sessionId,
                  lineNumber);
    // A refusal to end the old line is only logged: the session moves to the new line regardless
    // and the answer is true.
    if (m_uaLineId >= 0 && m_signalInterface && m_signalInterface->EndSession(m_uaLineId, false) != 0)
        log->LogError(Utils::LOG_CAT_SESSION,
                      L"SESSION[%d]: UpdateLineNumber(): Ending session for line number %d failed.", m_sessionId,
                      m_uaLineId);
    m_uaLineId = lineNumber;
    return true;
}

} // namespace Control
