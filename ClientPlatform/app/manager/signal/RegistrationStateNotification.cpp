// Reg-info notifications into one Msg::CRegistrationStateChangeEvent per
// contact, and the re-registration timer that a probation contact arms.
#include "manager/signal/RegistrationStateManager.h"

#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/signal/ISignalInterface.h"
#include "manager/signal/RegistrationStateEvent.h"
#include "message/LoginMessages.h"
#include "message/SignalNotificationEvents.h"

namespace Control {

namespace {

constexpr int32_t kRegStateLoginModeAlwaysActive = 2;
// A q below this counts as 0: the contact is registered but inactive.
constexpr float kRegStateInactiveQ = 0.00001f;

// The contact's address as this station compares it with its own contact:
// the uri without its scheme. When it names a transport but no port, the
// transport's default port is added (5060 for UDP and TCP, 5061 for TLS)
// and the parameters are dropped; with a port the parameters are dropped.
Utils::CStringW RegInfoContactAddress(const Utils::CStringW& uri)
{
    Utils::CStringW address = uri;
    Utils::CStringW scheme = uri.Left(5);
    scheme.MakeLower();
    if (scheme == L"sips:")
        address = uri.Mid(5);
    else if (scheme.Left(4) == L"sip:")
        address = uri.Mid(4);
    if (!address.Contains(L"transport="))
        return address;

    const int semicolon = address.Find(L';');
    if (semicolon < 0)
        return address; // a single part
    Utils::CStringW first = address.Left(semicolon);
    if (first.Contains(L":"))
        return first;
    int start = first.GetLength() + 1;
    while (start <= address.GetLength()) {
        int end = address.Find(L';', start);
        if (end < 0)
            end = address.GetLength();
        Utils::CStringW part = address.Mid(start, end - start);
        part.Trim();
        if (part.Contains(L"transport=")) {
            int port = 0;
            if (part == L"transport=udp" || part == L"transport=tcp")
                port = 5060;
            else if (part == L"transport=tls")
                port = 5061;
            if (port == 0)
                return address;
            Utils::CStringW withPort;
            withPort.Format(L"%ls:%d", first.GetString(), port);
            return withPort;
        }
        start = end + 1;
    }
    return address;
}

} // namespace

bool CRegistrationStateManager::OnSignalNotification(const Msg::CSignalRemoteNotificationEvent& event)
{
    if (m_subscriptionState != SUBSCRIPTION_ACTIVE && m_subscriptionState != SUBSCRIPTION_UNSUBSCRIBING &&
        !event.state.IsEmpty())
        return false;

    const Utils::CStringW body = event.bodies.GetSize() > 0 ? *event.bodies.GetAt(0) : Utils::CStringW();
    Utils::CStringW line;
    line.Format(L"OnSignalNotification(\n\t line set name= %ls\n\t line number= %d\t\t\n\t from= %ls\n\t to= "
                L"%ls\n\t state= %ls\n\t package= %ls\n\t",
                event.lineSetName.GetString(), event.lineNumber, event.from.GetString(), event.to.GetString(),
                event.state.GetString(), event.package.GetString());
    LogLine(Utils::LOG_INFO, event.bodies.GetSize() > 0 ? L"%lsinfo= {%ls)}.\n" : L"%ls)\n", line.GetString(),
            Utils::RedactXmlForLog(body).GetString());

    if (event.state == L"terminated") {
        if (m_subscriptionState != SUBSCRIPTION_ACTIVE)
            PostSubscriptionActivityEvent(ACTIVITY_ENDED);
        OnSubscriptionEnded();
    }
    if (body.IsEmpty()) {
        LogLine(Utils::LOG_WARNING,
                L"A notification with active subscription state and empty body reported. Ignoring the message.\n");
        return false;
    }
    SipEvents::CRegistrationStateEvent document;
    if (!document.Parse(body)) {
        LogLine(Utils::LOG_ERROR, L"Unable to parse the Registration notification.\n");
        return false;
    }
    Utils::CStringW ownContact;
    if (m_signal)
        m_signal->GetContactAddress(ownContact);
    const int count = static_cast<int>(document.contacts.GetSize());
    for (int i = 0; i < count; ++i)
        PostContactEvent(*document.contacts.GetAt(i), count, ownContact);
    return true;
}

void CRegistrationStateManager::PostContactEvent(const SipEvents::CRegistrationContact& contact, int count,
                                                 const Utils::CStringW& ownContact)
{
    using SipEvents::CRegistrationContact;
    Msg::CRegistrationStateChangeEvent change;
    // reg-id n designates the signaling manager n - 1.
    change.targetId = contact.regId > 0 ? contact.regId - 1 : m_ownerId;

    const Utils::CStringW address = RegInfoContactAddress(contact.uri);
    if (address == ownContact) {
        const float q = contact.q.ToFloat();
        const bool inactive =
            q >= 0 && q < kRegStateInactiveQ &&
            Configuration().GetIntValue(Config::Param::LoginMode, 1) != kRegStateLoginModeAlwaysActive;
        bool gone = contact.state == CRegistrationContact::STATE_TERMINATED;
        switch (contact.event) {
        case CRegistrationContact::EVENT_EXPIRED:
            change.RegistrationContactEvent = CONTACT_EVENT_EXPIRED;
            gone = true;
            break;
        case CRegistrationContact::EVENT_DEACTIVATED:
            change.RegistrationContactEvent = CONTACT_EVENT_DEACTIVATED;
            gone = true;
            break;
        case CRegistrationContact::EVENT_PROBATION:
            change.RegistrationContactEvent = CONTACT_EVENT_PROBATION;
            if (contact.retryAfter >= 0)
                gone = true;
            StartReRegistrationTimer(contact.retryAfter);
            break;
        case CRegistrationContact::EVENT_UNREGISTERED:
        case CRegistrationContact::EVENT_REJECTED:
            gone = true;
            if (Configuration().GetStringValue(Config::Param::SipRegProxyPolicy, L"simultaneous") == L"simultaneous")
                change.targetId = Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS;
            break;
        default:
            break;
        }
        change.contact = address;
        change.state = gone ? CONTACT_GONE : inactive ? CONTACT_INACTIVE : CONTACT_ACTIVE;
    } else {
        change.MultipleContactsRegistered = contact.state == CRegistrationContact::STATE_ACTIVE;
    }
    change.ActiveID = change.targetId == m_ownerId;
    change.countMultipleContactsRegistered = count - 1;
    GetMessageManager()->SendMessage(&change, 0);
}

void CRegistrationStateManager::StartReRegistrationTimer(int32_t retryAfter)
{
    if (m_reRegistrationTimer.IsActive())
        return;
    unsigned timeout = TimeoutMs(retryAfter);
    if (timeout == 0)
        timeout = m_reRegistrationTimer.GetMinimumTimeout();
    m_reRegistrationTimer.Init(RE_REGISTRATION_TIMER_ID, m_listenerId, timeout, L"Re-Registration Timer", m_ownerId);
    if (m_reRegistrationTimer.Start())
        LogLine(Utils::LOG_INFO, L"StartReRegistrationTimer(): Timer started.\n");
    else
        LogLine(Utils::LOG_ERROR, L"StartReRegistrationTimer(): Timer failed to start.\n");
}

void CRegistrationStateManager::StopReRegistrationTimer()
{
    if (!m_reRegistrationTimer.Stop())
        LogLine(Utils::LOG_ERROR, L"StopReRegistrationTimer(): Timer failed to cancel.\n");
    LogLine(Utils::LOG_INFO, L"StartReRegistrationTimer(): Timer cancelled.\n");
}

} // namespace Control
