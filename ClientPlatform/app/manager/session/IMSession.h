#pragma once
// Instant-message sessions: one conversation with one remote party, kept in
// the instant-message sessions of the session list. Messages go out as SIP
// MESSAGE requests with an HTML body. The pager-mode session, the only kind
// the manager builds, sends each message outside any dialog on a user-agent
// line reserved for that message, remembers the message until the far end
// answers it, and then releases the line.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/session/BaseSession.h"

#include <cstdint>

namespace Msg {
class CSignalIMResponseEvent;
}

namespace Control {

// A message handed to the user agent and not answered yet, with the line
// it went out on.
class CQueuedIMMessage {
public:
    CQueuedIMMessage() = default;
    CQueuedIMMessage(const Utils::CStringW& text, int32_t line) : message(text), lineNumber(line) {}

    Utils::CStringW message;
    int32_t lineNumber = -1;
};

// The session-mode conversation: messages go on the session's own line.
class CIMSession : public CBaseSession {
public:
    // Reserves the session's line: the session id, or the negative result.
    int32_t Start() override;
    // Sends on the session's own line; true when the user agent took it.
    virtual bool Send(const Utils::CStringW& message);
    // Whether a message sent on the line waits for its answer.
    virtual bool HasQueuedMessage(int32_t line) const;
    // The far end's answer to a message of this session.
    virtual void OnIMSessionEvent(const Msg::CSignalIMResponseEvent& response);

protected:
    // A new session id from the shared counter; the local URL is the SIP
    // user account.
    CIMSession(ISessionHelper* helper, const Utils::CStringW& destinationURL, const Utils::CStringW& displayName);
    // The given local URL and session id.
    CIMSession(ISessionHelper* helper, const Utils::CStringW& localURL, const Utils::CStringW& destinationURL,
               int32_t sessionId, const Utils::CStringW& displayName);
};

class CIMPagerModeSession : public CIMSession {
public:
    // A conversation the user opens (outgoing IM); no line yet.
    CIMPagerModeSession(ISessionObserver* observer, ISessionHelper* helper, const Utils::CStringW& destinationURL,
                        const Utils::CStringW& displayName);
    // A conversation the far end opened with a message on `line` (incoming
    // IM). Its id comes from the shared counter like every other session's.
    CIMPagerModeSession(ISessionObserver* observer, ISessionHelper* helper, const Utils::CStringW& localURL,
                        const Utils::CStringW& destinationURL, int32_t line, const Utils::CStringW& displayName);

    // The session id, or -1 without an observer. No line is reserved.
    int32_t Start() override;
    bool HasLine() const override { return true; }
    // Ends the lines of messages still waiting for their answer, then the
    // session's own line when it is not one of them.
    bool End() override;
    // Takes the line; the previous one is not ended.
    bool UpdateLineNumber(int32_t lineNumber) override;
    // Reserves a new line and sends the message on it outside any dialog.
    // A failed reservation or send keeps the previous line (a reserved one
    // is released) and reports the failure to the observer.
    bool Send(const Utils::CStringW& message) override;
    bool HasQueuedMessage(int32_t line) const override;
    // A final answer releases the message's line; one other than 2xx is
    // reported to the observer as a failed message. Provisional answers
    // change nothing.
    void OnIMSessionEvent(const Msg::CSignalIMResponseEvent& response) override;
    bool HasPendingMessages() const { return m_queue.GetCount() > 0; }

private:
    void ReleaseLine(int32_t line);
    // Tells the observer that a message failed, with the result code.
    void ReportFailure(int32_t resultCode);

    Utils::CArray<CQueuedIMMessage> m_queue{10, 10};
};

} // namespace Control
