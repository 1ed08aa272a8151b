/*
 * Asks for the registration fields after each connect and changes the password with a blocking
 * request. ChangePassword records the id of its request, sends it and waits on a condition
 * variable. OnRegisterResponse, called with the answer, compares the id, stores the outcome and
 * wakes the waiter. The pending id, the arrival flag and the outcome are shared by both threads
 * and guarded by m_lock.
 */
#include "adaptor/xmpp/RegisterManager.h"

#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/XMLElement.h"

#include <chrono>

namespace Strophe {

CRegisterManager::CRegisterManager(IManagerHost* host, std::function<bool()> onLoopThread)
    : m_host(host), m_onLoopThread(std::move(onLoopThread))
{
}

void CRegisterManager::OnConnected()
{
    if (!m_host)
        return;
    CIqStanza iq(IqTypeGet, m_host->GenerateId("register"));
    CXMLElement query(m_host->GetContext(), "query");
    query.SetNamespace(kRegisterNamespace);
    iq.SetPayload(&query);
    // The answer comes to the same handler as that of a password change, but its id is never the
    // pending one, so it is dropped there.
    m_host->SendIq(&iq, &CRegisterManager::OnRegisterResponse, this);
}

bool CRegisterManager::ChangePassword(const Utils::CStringA&, const Utils::CStringA& newPassword, int waitMs)
{
    if (!m_host)
        return false;
    if (m_onLoopThread && m_onLoopThread()) {
        ImLog()->LogError(LOG_CAT_IM, L"CRegisterManager::ChangePassword called on the XMPP loop thread: refused, "
                                      L"the answer could never arrive\n");
        return false;
    }
    const Utils::CStringA id = m_host->GenerateId("pwchg");
    CIqStanza iq(IqTypeSet, id);
    CXMLElement query(m_host->GetContext(), "query");
    query.SetNamespace(kRegisterNamespace);
    query.AddChildWithText(m_host->GetContext(), "username", m_host->GetOwnJID().GetNode());
    query.AddChildWithText(m_host->GetContext(), "password", newPassword);
    iq.SetPayload(&query);
    std::unique_lock<std::mutex> lock(m_lock);
    // The id must be in place before the send, as the answer can arrive before SendIq returns. The
    // lock is released for the send because the handler takes the same mutex.
    m_pendingId = id;
    m_answerArrived = false;
    lock.unlock();
    const bool sent = m_host->SendIq(&iq, &CRegisterManager::OnRegisterResponse, this);
    lock.lock();
    // The predicate covers an answer that came before the wait began, as well as spurious
    // wake-ups. A failed send skips the wait.
    const bool answered =
        sent && m_answered.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_answerArrived; });
    // Cleared under the lock, so an answer that comes after the time-out no longer matches.
    m_pendingId = Utils::CStringA();
    if (sent && !answered)
        ImLog()->LogError(LOG_CAT_IM, L"CRegisterManager::ChangePassword: no answer from the server\n");
    // m_outcome is not reset for a new request, so it counts only when this request was answered.
    return answered && m_outcome;
}

int CRegisterManager::OnRegisterResponse(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userData)
{
    auto* self = static_cast<CRegisterManager*>(userData);
    if (!self || !stanza)
        return 0;
    const CIqStanza iq{CXMLElement(stanza)};
    {
        std::lock_guard<std::mutex> lock(self->m_lock);
        // Without the empty test, an answer that has no id would match while no change is pending.
        if (self->m_pendingId.IsEmpty() || iq.GetId() != self->m_pendingId)
            return 0;
        self->m_answerArrived = true;
        self->m_outcome = iq.GetIqType() == IqTypeResult;
    }
    self->m_answered.notify_all();
    return 0;
}

} // namespace Strophe
