// Control::CRemoteSession and the preserved-dialog list.
#include "manager/session/RemoteSession.h"

#include "manager/session/BaseSession.h"
#include "manager/session/ContactDirectory.h"

#include <algorithm>

namespace Control {

CRemoteSession::CRemoteSession(const SipEvents::CDialogInfo& dialog)
    : m_dialog(dialog), m_sessionId(CBaseSession::TakeNextSessionId()), m_ringMode(RingModeOfAlerting(dialog.alerting))
{
    UpdateContact();
}

int32_t CRemoteSession::RingModeOfAlerting(int32_t alerting)
{
    switch (alerting) {
    case SipEvents::CDialogInfo::ALERT_EXTERNAL:
        return 1;
    case SipEvents::CDialogInfo::ALERT_PRIORITY:
        return 3;
    case SipEvents::CDialogInfo::ALERT_INTERCOM:
        return 5;
    case SipEvents::CDialogInfo::ALERT_NO_RING:
        return 8;
    default:
        return 0;
    }
}

SRemoteDialog CRemoteSession::GetDialog() const
{
    SRemoteDialog dialog;
    dialog.callId = m_dialog.callId;
    dialog.localTag = m_dialog.localTag;
    dialog.remoteTag = m_dialog.remoteTag;
    dialog.localIdentity = m_dialog.local.identity;
    dialog.localLine = m_dialog.local.lineNumber;
    dialog.remoteIdentity = m_dialog.remote.identity;
    dialog.remoteDisplayName = GetDisplayName();
    dialog.remoteTarget = m_dialog.remote.target;
    dialog.direction = m_dialog.direction;
    dialog.state = m_dialog.state;
    return dialog;
}

void CRemoteSession::SetDialogInfo(const SipEvents::CDialogInfo& dialog)
{
    m_dialog = dialog;
    UpdateContact();
}

Utils::CStringW CRemoteSession::GetDisplayName() const
{
    return m_contactName.IsEmpty() ? m_dialog.remote.displayName : m_contactName;
}

void CRemoteSession::UpdateContact()
{
    if (m_dialog.remote.identity.IsEmpty())
        return;
    SContactName contact;
    IContactDirectory* directory = GetContactDirectory();
    if (!directory || !directory->FindContactByHandle(m_dialog.remote.identity, contact)) {
        m_contactId = -1;
        m_contactName.Empty();
        return;
    }
    m_contactId = contact.contactId;
    if (!contact.firstName.IsEmpty() && !contact.lastName.IsEmpty())
        m_contactName = contact.firstName + L" " + contact.lastName;
    else if (!contact.lastName.IsEmpty())
        m_contactName = contact.lastName;
    else
        m_contactName = contact.firstName;
}

size_t CPreservedSessionList::RemoveByDialogId(const Utils::CStringW& dialogId)
{
    const size_t before = m_sessions.size();
    m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(),
                                    [&](const std::unique_ptr<CPreservedSession>& session) {
                                        return session->GetDialog().dialogId == dialogId;
                                    }),
                     m_sessions.end());
    return before - m_sessions.size();
}

} // namespace Control
