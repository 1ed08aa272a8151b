// What follows a registration: the registration-state changes the server
// reports, the log-off they and the calls lead to, the login status and the
// registration status written to the registry.
#include "manager/signal/RegistrationManager.h"

#include "core/base/DateTime.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/RegistryKey.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/message/CoreMsgManager.h"
#include "message/LoginMessages.h"

namespace Control {

namespace {

// "state" of Msg::CRegistrationStateChangeEvent.
constexpr int32_t kContactActive = 0;
// The contact states are the numbers of CONTACT_ACTIVE, CONTACT_INACTIVE and CONTACT_GONE in
// CRegistrationStateManager and must stay equal to them. Its CONTACT_OTHER (-1) has no constant
// here and ends in the default case of OnRegistrationStateChange.
constexpr int32_t kContactInactive = 1;
constexpr int32_t kContactTerminated = 2;

// "RegistrationContactEvent" values of a terminated contact.
constexpr int32_t kContactExpired = 4;
// The contact events follow CONTACT_EVENT_* of CRegistrationStateManager, not
// CRegistrationContact::EVENT_*, which are one higher: 5 means deactivated here but EVENT_EXPIRED
// there.
constexpr int32_t kContactDeactivated = 5;
constexpr int32_t kContactProbation = 6;

// VisitingUserMode values.
constexpr int32_t kNormalAndVisitingUsers = 1;
constexpr int32_t kVisitingUsersOnly = 2;

} // namespace

void CRegistrationManager::OnRegistrationStateChange(const Msg::CRegistrationStateChangeEvent& event)
{
    // Only the contact this manager holds as its own may move its state; an event for another
    // contact is logged and dropped before any handler runs.
    if (event.contact != m_currentContact) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_REG,
                               L"OnRegistrationStateChange(%d): contact %ls is not the current contact, ignored.\n",
                               m_id, event.contact.GetString());
        return;
    }
    switch (event.state) {
    case kContactActive:
        OnRegisteredActive(event);
        break;
    case kContactInactive:
        OnRegisteredInactive(event);
        break;
    case kContactTerminated:
        OnUnregistered(event);
        break;
    default:
        break;
    }
}

// Takes the inactive-to-active change as well as a mere change in the contact count. A login
// status is posted only if something changed and the event has an ActiveID, so a repeated
// notification with the same values posts nothing.
void CRegistrationManager::OnRegisteredActive(const Msg::CRegistrationStateChangeEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnRegisteredActive(%d): ENTER.", m_id);
    bool changed = false;
    if (m_nRegistrationState == STATE_REGISTERED_INACTIVE) {
        if (event.ActiveID)
            PostLoginActivated();
        changed = true;
    }
    // Tested before the state is overwritten below, so a late "active" event cannot turn a manager
    // that is not registered into a registered one.
    if (!IsRegistered()) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"Current registration state = %d", m_nRegistrationState);
        return;
    }
    // With a stored count of 1 and an event count of 2, the 2 is stored and a login status
    // follows, even when the state was active before.
    if (event.MultipleContactsRegistered != m_bMultipleContactsRegistered ||
        event.countMultipleContactsRegistered != m_nContactCount) {
        m_bMultipleContactsRegistered = event.MultipleContactsRegistered;
        m_nContactCount = event.countMultipleContactsRegistered;
        changed = true;
    }
    m_nRegistrationState = STATE_REGISTERED_ACTIVE;
    if (changed && event.ActiveID)
        PostLoginStatusEvent(0);
}

// Mode 2 always means a visiting user. Mode 1 does so only when VisitingUserPrimaryPhone is 0; its
// default of 1 makes an unset value count as the user's own phone. With mode 0, the default, the
// answer is false.
bool CRegistrationManager::IsVisitingUser() const
{
    const int32_t mode = ReadInt(Config::Param::VisitingUserMode, 0);
    return mode == kVisitingUsersOnly ||
           (mode == kNormalAndVisitingUsers && ReadInt(Config::Param::VisitingUserPrimaryPhone, 1) == 0);
}

void CRegistrationManager::OnRegisteredInactive(const Msg::CRegistrationStateChangeEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnRegisteredInactive(%d): ENTER.", m_id);
    // When already inactive, only a change of the multiple-contacts flag goes further. A state
    // other than the two registered ones ends the handler, since there is no registration to make
    // inactive.
    if (m_nRegistrationState == STATE_REGISTERED_INACTIVE) {
        if (event.MultipleContactsRegistered == m_bMultipleContactsRegistered)
            return;
    } else if (m_nRegistrationState != STATE_REGISTERED_ACTIVE) {
        return;
    }

    // This branch returns before the state and the contact fields are updated, so a visiting user
    // gets no inactive state and no login status. With a call up, OnCallStateIdle later posts the
    // log-off that m_bLogoffPending remembers.
    if (IsVisitingUser()) {
        // Another phone took over: a visiting user is logged off, once the
        // calls of this server are over.
        if (!m_bCallsIdle)
            m_bLogoffPending = true;
        else if (m_nRegistrationState >= STATE_UNREGISTERING)
            PostLogoff();
        return;
    }
    m_nRegistrationState = STATE_REGISTERED_INACTIVE;
    m_bMultipleContactsRegistered = event.MultipleContactsRegistered;
    m_nContactCount = event.countMultipleContactsRegistered;
    if (event.ActiveID)
        PostLoginStatusEvent(0);
}

// Reacts in STATE_REGISTERED_ACTIVE alone; the contact event then decides between staying
// unregistered, registering again and logging off.
void CRegistrationManager::OnUnregistered(const Msg::CRegistrationStateChangeEvent& event)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnUnregistered(%d): ENTER.", m_id);
    if (m_nRegistrationState != STATE_REGISTERED_ACTIVE)
        return;
    switch (event.RegistrationContactEvent) {
    // Probation drops the registration locally: no log-off is posted and no new registration is
    // started here. Clearing the pending flag keeps a call that ends later from posting a log-off.
    case kContactProbation:
        m_nRegistrationState = STATE_UNREGISTERED;
        m_bLogoffPending = false;
        m_nContactCount = 0;
        break;
    // An expired or deactivated contact is registered again at once, without logging the user off.
    case kContactExpired:
    case kContactDeactivated:
        StartRegistration();
        break;
    default:
        // The server ended the registration: log off once no server has a call.
        m_bUnregistered = true;
        // With a host, the calls of all managers count; without one, just this manager's own. If
        // this server is idle but another has a call, neither branch runs and m_bUnregistered is
        // the only mark left.
        if ((m_host ? m_host->AreAllManagersCallIdle() : m_bCallsIdle) && m_nRegistrationState >= STATE_UNREGISTERING)
            PostLogoff();
        else if (!m_bCallsIdle)
            m_bLogoffPending = true;
        break;
    }
}

// Carries out the log-off that was put off while a call was up. Such requests come from
// OnRegisteredInactive, OnUnregistered and OnInActivityTimeout.
void CRegistrationManager::OnCallStateIdle()
{
    m_bCallsIdle = true;
    if (!m_bLogoffPending)
        return;
    // Cleared before posting, so the next idle report does not post a second log-off.
    m_bLogoffPending = false;
    PostLogoff();
}

// Inactivity never cuts off a call: the log-off waits for OnCallStateIdle when a call is up, and
// is otherwise posted unless the state is below STATE_UNREGISTERING.
void CRegistrationManager::OnInActivityTimeout()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnInActivityTimeout: ENTER.");
    if (!m_bCallsIdle)
        m_bLogoffPending = true;
    else if (m_nRegistrationState >= STATE_UNREGISTERING)
        PostLogoff();
}

void CRegistrationManager::OnLoginStatusRequest(const Msg::CLoginStatusRequest& request)
{
    Msg::CLoginStatusResponse response;
    response.registered = IsRegistered();
    response.inactive = m_nRegistrationState == STATE_REGISTERED_INACTIVE;
    response.multipleContactsRegistered = m_bMultipleContactsRegistered;
    response.countMultipleContactsRegistered = m_nContactCount;
    response.userName = m_userName;
    response.prevUserName = Configuration().GetStringValue(Config::Param::PrevSipUserAccount, Utils::CStringW());
    // SendToSender is given nothing but the response, so the request's data has to be in it before
    // that call.
    response.SetRequestInfo(&request);
    response.targetId = m_id;
    GetMessageManager()->SendToSender(&response);
}

// Writes the current registration state as text, and the time of writing, below the Status key of
// the current user's registry hive.
void CRegistrationManager::OnTimeoutUpdateRegistration()
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_REG, L"OnTimeoutUpdateRegistration(): ENTER.\n");
    const Utils::CStringW path = Configuration().GetRegistryKeyPath() + L"\\Status";
    const CRegistryKey key(HKEY_CURRENT_USER);
    int rc = key.CreateKey(path);
    // Without the key neither value could be written, so the method stops here. The two writes
    // below are independent: a failed first one is logged and the second is still tried.
    if (rc != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"Failed to create key '%ls' in registry. rc=%d\n", path.GetString(),
                               rc);
        return;
    }
    rc = key.SetString(path, L"OnTimeoutUpdateRegistration(): RegistrationStatus",
                       Config::RegistrationStateToText(m_nRegistrationState));
    if (rc != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"RegSetValueEx failed with rc=%x for key '%ls'\n", rc,
                               path.GetString());
    // The time is narrowed to 32 bits because a DWORD value holds no more.
    rc = key.SetDword(path, L"OnTimeoutUpdateRegistration(): RegistrationTimestamp",
                      static_cast<uint32_t>(Utils::CDateTime::CurrentTime().GetTime()));
    if (rc != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_REG, L"RegSetValueEx failed with rc=%x for key '%ls'\n", rc,
                               path.GetString());
}

} // namespace Control
