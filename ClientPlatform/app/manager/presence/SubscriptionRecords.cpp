// Control::CSubscriptionMgr: the outbound records, the inbound subscribers
// and the release of the user-agent lines the records hold.
#include "manager/presence/SubscriptionMgr.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/signal/ISignalInterface.h"

namespace Control {
namespace {

// Removes the record at the index, or every record for -1.
template <class Record>
void RemoveRecords(std::vector<Record>& records, int32_t index)
{
    // Only -1 clears the list; other indexes outside the range are ignored. With three records, 2
    // removes the last one, while 3 and -2 change nothing.
    if (index == -1)
        records.clear();
    else if (index >= 0 && index < static_cast<int32_t>(records.size()))
        records.erase(records.begin() + index);
}

} // namespace

// --- outbound records ---------------------------------------------------------

void CSubscriptionMgr::RemoveOutboundSubscriptionAt(int32_t index)
{
    // The check must come before the erase, because erasing at an iterator outside the vector is
    // undefined. It also makes -1, the finders' result for a miss, a no-op here, whereas
    // RemoveOutboundSubscriptions treats -1 as a request to clear.
    if (index < 0 || index >= GetOutboundSubscriptionCount())
        return;
    // Later records move down by one, so indexes found before this call no longer fit. The vector
    // holds unique_ptr, so pointers to the other records stay valid, but a pointer to the removed
    // one dangles.
    m_outbound.erase(m_outbound.begin() + index);
}

// A failed lookup yields -1, which would empty the whole list here, so check a finder's result
// before passing it on. Nothing here calls the signalling interface to destroy the lines of the
// dropped records.
void CSubscriptionMgr::RemoveOutboundSubscriptions(int32_t index)
{
    RemoveRecords(m_outbound, index);
}

// Keeps at most one record per pair of remote user and event package by updating a match instead
// of adding a second one. Both paths return true, so the result does not tell a new record from an
// updated one.
bool CSubscriptionMgr::AddOutboundSubscriptionInfo(const CSubscriptionInfo& record)
{
    const int32_t index = FindOutboundSubscriptionInfo(record.remoteUser, record.eventPackage);
    if (index < 0) {
        // The list owns its own clone, so the caller's record may change or go away afterwards.
        m_outbound.push_back(record.Clone());
        return true;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"User= %ls is already subscribed to. Updating user's status.",
                           record.remoteUser.GetString());
    CSubscriptionInfo& stored = *m_outbound[static_cast<size_t>(index)];
    // Only status and line are taken over; the other fields keep the values from the first add.
    // The previous line number is overwritten without being released, so a caller that still needs
    // it must read it first.
    stored.status = record.status;
    stored.line = record.line;
    return true;
}

// Drops the first record that carries this line and leaves the line itself alone; releasing it is
// the job of RemoveOutboundSubscriptionLine or DestroyLine.
bool CSubscriptionMgr::RemoveSubscription(int32_t line)
{
    const int32_t index = FindOutboundSubscriptionInfo(line);
    if (index < 0)
        return false;
    RemoveOutboundSubscriptionAt(index);
    return true;
}

bool CSubscriptionMgr::RemoveSubscription(const Utils::CStringW& remoteUser, const Utils::CStringW& package)
{
    const int32_t index = FindOutboundSubscriptionInfo(remoteUser, package);
    if (index < 0)
        return false;
    RemoveOutboundSubscriptionAt(index);
    return true;
}

// Changes an existing record only; an unknown pair gives false and creates nothing.
bool CSubscriptionMgr::UpdateOutboundSubscriptionInfo(const Utils::CStringW& remoteUser, const Utils::CStringW& package,
                                                      int32_t status)
{
    const int32_t index = FindOutboundSubscriptionInfo(remoteUser, package);
    if (index < 0)
        return false;
    m_outbound[static_cast<size_t>(index)]->status = status;
    return true;
}

// Returns the stored status as it is, or -1 when no record matches, so a record whose status is
// itself -1 would look the same as a missing one.
int32_t CSubscriptionMgr::GetStateFromSubscriptionInfo(const Utils::CStringW& remoteUser,
                                                       const Utils::CStringW& package) const
{
    const int32_t index = FindOutboundSubscriptionInfo(remoteUser, package);
    if (index < 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Subscription record for %ls cannot be found.",
                               remoteUser.GetString());
        return -1;
    }
    return m_outbound[static_cast<size_t>(index)]->status;
}

// Both user and package must match, so one user can hold several records under different packages.
// A miss is logged each time, which includes the ordinary first add of a record.
int32_t CSubscriptionMgr::FindOutboundSubscriptionInfo(const Utils::CStringW& remoteUser,
                                                       const Utils::CStringW& package) const
{
    for (size_t i = 0; i < m_outbound.size(); ++i)
        if (m_outbound[i]->remoteUser == remoteUser && m_outbound[i]->eventPackage == package)
            return static_cast<int32_t>(i);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"FindOutboundSubscriptionInfo: %ls is not in the list of outbound subscriptions.",
                           remoteUser.GetString());
    return -1;
}

// Returns the first match. DestroyAllLines sets lines to -1, so a search for -1 can hit a record
// that has no line any more.
int32_t CSubscriptionMgr::FindOutboundSubscriptionInfo(int32_t line) const
{
    for (size_t i = 0; i < m_outbound.size(); ++i)
        if (m_outbound[i]->line == line)
            return static_cast<int32_t>(i);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"FindOutboundSubscriptionInfo(line number= %d). Line number cannot be found.", line);
    return -1;
}

// Yields null for a bad index, so a finder's -1 can be passed straight in. The list keeps
// ownership, and the pointer lasts only until that record is removed.
const CSubscriptionInfo* CSubscriptionMgr::GetOutboundSubscriptionInfo(int32_t index) const
{
    if (index < 0 || index >= GetOutboundSubscriptionCount())
        return nullptr;
    return m_outbound[static_cast<size_t>(index)].get();
}

CSubscriptionInfo* CSubscriptionMgr::GetOutboundSubscriptionInfo(int32_t index)
{
    if (index < 0 || index >= GetOutboundSubscriptionCount())
        return nullptr;
    return m_outbound[static_cast<size_t>(index)].get();
}

// --- inbound subscribers --------------------------------------------------------

bool CSubscriptionMgr::AcceptSubscription(int32_t line, int32_t duration, bool authorizationPending)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"AcceptSubscription(line number= %d, duration= %d, authorization pending= %ls).", line,
                           duration, authorizationPending ? L"true" : L"false");
    // The signalling call reports success with 0, which becomes true here. Without an interface
    // the call is skipped and the result is false.
    return m_pSignalInterface &&
           m_pSignalInterface->AcceptSubscriptionPending(line, duration, authorizationPending) == 0;
}

bool CSubscriptionMgr::DenySubscription(int32_t line)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"DenySubscription(line number= %d.", line);
    return m_pSignalInterface && m_pSignalInterface->DenySubscription(line) == 0;
}

void CSubscriptionMgr::AddSubscriber(const Utils::CStringW& text, const Utils::CStringW& user, int32_t line)
{
    if (FindInboundSubscriptionInfo(line) >= 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"User= %ls is already a subscriber.", user.GetString());
    } else {
        CSubscriptionInfo record;
        record.remoteUser = user;
        record.localUser = text;
        record.line = line;
        // Inbound records are stored by value, so growing the vector can move them and invalidate
        // pointers from GetInboundSubscriptionInfo.
        m_inbound.push_back(record);
    }
    PrintSubscribers();
}

void CSubscriptionMgr::RemoveSubscriber(int32_t line)
{
    const int32_t index = FindInboundSubscriptionInfo(line);
    if (index < 0) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Line Number %d is not in the subscriber list.", line);
        PrintSubscribers();
        return;
    }
    // The user name is read from the record, so this has to run before the erase.
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"%ls has been removed from the subscriber list.",
                           m_inbound[static_cast<size_t>(index)].remoteUser.GetString());
    m_inbound.erase(m_inbound.begin() + index);
}

// Compares the user only, so a match on one of several lines is enough.
bool CSubscriptionMgr::IsSubscriber(const Utils::CStringW& user) const
{
    PrintSubscribers();
    for (const CSubscriptionInfo& record : m_inbound) {
        if (record.remoteUser == user) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"%ls is a subscriber.", user.GetString());
            return true;
        }
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"%ls is not a subscriber.", user.GetString());
    return false;
}

int32_t CSubscriptionMgr::FindInboundSubscriptionInfo(int32_t line) const
{
    for (size_t i = 0; i < m_inbound.size(); ++i)
        if (m_inbound[i].line == line)
            return static_cast<int32_t>(i);
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                           L"FindInboundSubscriptionInfo: Line number %d is not in the list of subscriptions.", line);
    return -1;
}

void CSubscriptionMgr::RemoveInboundSubscribers(int32_t index)
{
    RemoveRecords(m_inbound, index);
}

// Points into the vector itself, so use the result before the next add or removal of a subscriber.
const CSubscriptionInfo* CSubscriptionMgr::GetInboundSubscriptionInfo(int32_t index) const
{
    if (index < 0 || index >= GetInboundSubscriptionCount())
        return nullptr;
    return &m_inbound[static_cast<size_t>(index)];
}

// --- user-agent lines -------------------------------------------------------------

void CSubscriptionMgr::ReleaseLine(int32_t line)
{
    // A missing interface and a failed DestroyLine end in the same log entry, and the caller
    // learns of neither.
    if (m_pSignalInterface && m_pSignalInterface->DestroyLine(line) == 0)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Removed stale line %d from the UA.", line);
    else
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Line ID = %d did not exists for %d ENTER.", line, m_ownerId);
}

// The record stays in the list and keeps its line number; only the line is released.
void CSubscriptionMgr::RemoveOutboundSubscriptionLine(int32_t line)
{
    ReleaseLine(line);
}

void CSubscriptionMgr::DestroyLine(int32_t line)
{
    ReleaseLine(line);
}

void CSubscriptionMgr::DestroyAllLines()
{
    for (const std::unique_ptr<CSubscriptionInfo>& record : m_outbound) {
        if (record->line > 0 && (!m_pSignalInterface || m_pSignalInterface->DestroyLine(record->line) != 0))
            Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                                   L"CSubscriptionMgr::DestroyAllLines, Line ID = %d did not exists for %d.",
                                   record->line, m_ownerId);
        // Reset even if the release failed, so a second pass does not try the same number again.
        record->line = -1;
    }
}

// The lines must be destroyed before the list is cleared, because their numbers exist only in the
// records. Inbound subscribers are not touched.
void CSubscriptionMgr::ResetSubscriptions()
{
    StopTimers();
    DestroyAllLines();
    m_outbound.clear();
    m_registrationState = eRS_UNREGISTERED;
}

void CSubscriptionMgr::PrintSubscribers() const
{
    // Callers such as IsSubscriber print on every call, so the walk over the list is skipped when
    // debug output is off.
    if (Utils::Log()->GetLogLevel() < Utils::LOG_DEBUG)
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Number of subscribers= %d.", GetInboundSubscriptionCount());
    for (size_t i = 0; i < m_inbound.size(); ++i)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Subscriber[%d]= %ls, line number= %d.", static_cast<int>(i),
                               m_inbound[i].remoteUser.GetString(), m_inbound[i].line);
}

void CSubscriptionMgr::PrintOutboundSubscriptions() const
{
    if (Utils::Log()->GetLogLevel() < Utils::LOG_DEBUG)
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE, L"Number of outbound subscriptions= %d.",
                           GetOutboundSubscriptionCount());
    for (size_t i = 0; i < m_outbound.size(); ++i)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SUBSCRIBE,
                               L"Outbound subscription[%d]= %ls, line number= %d, status= %d.", static_cast<int>(i),
                               m_outbound[i]->remoteUser.GetString(), m_outbound[i]->line, m_outbound[i]->status);
}

} // namespace Control
