/*
 * Holds gatekeeper address lists keyed by identifier and steps through them when an address fails.
 * The position has two levels: m_currentServer picks the list and that list's currentIndex picks
 * the address, so addresses must be added before the position is read or advanced.
 * SelectNextAddress looks for an unmarked address in the current server and otherwise hands over
 * to SelectNextServer, which passes over servers flagged for NAPT or a missing extension. The
 * server selection methods drop the marks of the server they start from, while the flags stay
 * until ClearMarksAndFlags. Getters that return a reference throw when nothing is current;
 * MarkCurrentAddress and SetNAPTInEffect then do nothing.
 */
#include "manager/h323/gatekeeper/GKAgent.h"

#include "core/base/IPv4.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <atomic>
#include <string>

namespace H323 {

namespace {

std::atomic<int> g_instances{0};

// Text that is not a dotted address, such as a host name, gives 0.
uint32_t Dotted(const Utils::CStringW& text)
{
    uint32_t value = 0;
    return Utils::ParseDottedIPv4(text, &value) ? value : 0;
}

} // namespace

// The counter is incremented before it is read, so the first agent gets number 1. Copies take the
// number of their source and do not advance it.
CGKAgent::CGKAgent(const IGKAgentHost* host) : m_host(host), m_instance(++g_instances) {}

CGKAgent::CGKAgent(const CGKAgent& other) : m_host(other.m_host), m_instance(other.m_instance)
{
    *this = other;
}

CGKAgent& CGKAgent::operator=(const CGKAgent& other)
{
    // Without this test, DeleteAll below would empty the source as well.
    if (this == &other)
        return *this;
    m_servers.DeleteAll();
    for (unsigned i = 0; i < other.m_servers.GetCount(); ++i)
        m_servers.Add(*other.m_servers.GetAt(int(i)));
    m_currentServer = other.m_currentServer;
    m_instance = other.m_instance;
    m_host = other.m_host;
    return *this;
}

CGKAddressList::LocalAddressSource CGKAgent::LocalSource() const
{
    // The lambda captures the host pointer and not this, so the source does not depend on the
    // agent's lifetime, only on the host's. Without a host the returned function is empty.
    const IGKAgentHost* host = m_host;
    if (host == nullptr)
        return {};
    return [host] { return host->CurrentLocalAddress(); };
}

// Replaces the whole server list with one server per configured address, even where two entries
// have the same text, because each position gets its own identifier. A null host leaves the
// existing list as it was.
void CGKAgent::InitToUserAddresses()
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "CGKAgent::InitToUserAddresses() entered.");
    if (m_host == nullptr) {
        GKLog()->LogError(Utils::LOG_CAT_H323EVENTS, "CGKAgent:: signal mgr ptr null");
        return;
    }
    const std::vector<Utils::CStringW> addresses = m_host->ConfiguredGatekeepers();
    const uint16_t port = m_host->ConfiguredPort();
    // One local address serves every configured entry. If it is not enabled or does not parse it
    // is 0, which the address list takes as a request to fill in the station's current one.
    const uint32_t local = Dotted(m_host->ConfiguredLocalAddress());
    m_servers.DeleteAll();
    for (size_t n = 0; n < addresses.size(); ++n) {
        CGKAddress address;
        address.addressText = addresses[n];
        address.ipAddress = Dotted(addresses[n]);
        address.port = port;
        address.localAddress = local;
        AddAddress(address, CGKID::Configured(int(n)), n == 0);
    }
    // Also set when nothing is configured; HasCurrentServer then still answers false, because 0 is
    // not below a count of 0.
    m_currentServer = 0;
    Dump();
}

// The identifier alone decides whether the address joins an existing list or starts a new one,
// which keeps one list per identifier. With setCurrent false m_currentServer does not move.
void CGKAgent::AddAddress(const CGKAddress& address, const CGKID& identifier, bool setCurrent)
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS,
                      "H323: CGKAgent::AddAddress(server address= %s,\n\tlocal= %s,\n\tvirtual= %s,\n\tid= %s,\n\tset "
                      "current= %d).",
                      Utf8(address.addressText).c_str(), DottedText(address.localAddress).c_str(),
                      DottedText(address.virtualAddress).c_str(), identifier.Printable().c_str(), int(setCurrent));
    int index = -1;
    if (CGKAddressList* list = FindServer(identifier, &index)) {
        list->AddAddress(address, setCurrent, LocalSource());
        if (setCurrent)
            m_currentServer = index;
        return;
    }
    CGKAddressList list;
    list.identifier = identifier;
    // Passes true whatever setCurrent says: the first address of a new list becomes that list's
    // current one, even if the server itself does not become current.
    list.AddAddress(address, true, LocalSource());
    m_servers.Add(list);
    if (setCurrent)
        m_currentServer = int(m_servers.GetCount()) - 1;
}

void CGKAgent::AddAddressToCurrentServer(const CGKAddress& address, bool setCurrent)
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent::AddAddressToCurrentServer: %s",
                      Utf8(address.addressText).c_str());
    // With no current server the appending access makes a new list with an
    // empty identifier.
    const int index = m_currentServer < 0 ? int(m_servers.GetCount()) : m_currentServer;
    m_servers.GetAtGrow(index).AddAddress(address, setCurrent, LocalSource());
}

void CGKAgent::RemoveAddress(const CGKAddress& address)
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent::RemoveAddress(address= %s).",
                      Utf8(address.addressText).c_str());
    // Removing a server shifts the later ones down, so the scan starts over at 0 instead of
    // advancing. It ends because each restart leaves one server fewer, and lists already scanned
    // lose nothing more on the second pass.
    for (unsigned i = 0; i < m_servers.GetCount();) {
        CGKAddressList& list = *m_servers.GetAt(int(i));
        list.RemoveAddress(address);
        if (list.GetCount() == 0) {
            m_servers.RemoveAt(int(i));
            i = 0;
        } else {
            ++i;
        }
    }
    Dump();
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: Exiting CGKAgent::RemoveAddress().");
}

namespace {

// Equal text or equal IP is enough, so an entry stored under a host name can still be found by its
// IP address.
bool Matches(const CGKAddress& stored, const CGKAddress& wanted, bool matchPort)
{
    const bool same = stored.addressText == wanted.addressText || stored.ipAddress == wanted.ipAddress;
    return same && (!matchPort || stored.port == wanted.port);
}

} // namespace

// Searches the servers in list order and returns the first hit as a pointer to the stored entry,
// so changes through it reach the list. With setCurrent a hit moves both the server and the
// address index; a miss moves neither.
CGKAddress* CGKAgent::FindAddress(const CGKAddress& address, bool setCurrent, bool matchPort)
{
    for (unsigned s = 0; s < m_servers.GetCount(); ++s) {
        CGKAddressList& list = *m_servers.GetAt(int(s));
        for (unsigned a = 0; a < list.GetCount(); ++a)
            if (Matches(*list.GetAt(int(a)), address, matchPort)) {
                if (setCurrent) {
                    list.currentIndex = int(a);
                    m_currentServer = int(s);
                }
                return list.GetAt(int(a));
            }
    }
    return nullptr;
}

// Like FindAddress but confined to the current server, so setCurrent moves only the address index.
CGKAddress* CGKAgent::FindAddressInCurrentServer(const CGKAddress& address, bool setCurrent, bool matchPort)
{
    if (!HasCurrentServer())
        return nullptr;
    CGKAddressList& list = *m_servers.GetAt(m_currentServer);
    for (unsigned a = 0; a < list.GetCount(); ++a)
        if (Matches(*list.GetAt(int(a)), address, matchPort)) {
            if (setCurrent)
                list.currentIndex = int(a);
            return list.GetAt(int(a));
        }
    return nullptr;
}

// The index is written only on a hit; on a miss the caller's variable keeps its value.
CGKAddressList* CGKAgent::FindServer(const CGKID& identifier, int* index)
{
    for (unsigned s = 0; s < m_servers.GetCount(); ++s)
        if (m_servers.GetAt(int(s))->identifier == identifier) {
            if (index != nullptr)
                *index = int(s);
            return m_servers.GetAt(int(s));
        }
    return nullptr;
}

// GetCurrentAddress, ResetCurrentAddress and SelectNextAddress start here, so they too throw
// CGKEmptyServerListException when there is no current server.
CGKAddressList& CGKAgent::GetCurrentServer()
{
    if (!HasCurrentServer())
        throw CGKEmptyServerListException();
    return *m_servers.GetAt(m_currentServer);
}

CGKAddress& CGKAgent::GetCurrentAddress()
{
    CGKAddressList& list = GetCurrentServer();
    // A list that has entries can still lack a valid current index, for instance the initial -1,
    // and that is reported like an empty list.
    if (list.GetCount() == 0 || list.currentIndex < 0 || list.currentIndex >= int(list.GetCount()))
        throw CGKEmptyAddressListException();
    return *list.GetAt(list.currentIndex);
}

CGKAddressList& CGKAgent::ResetCurrentAddress()
{
    CGKAddressList& list = GetCurrentServer();
    if (list.GetCount() == 0)
        throw CGKEmptyAddressListException();
    list.currentIndex = 0;
    return list;
}

// A marked address is skipped by SelectNextAddress unless reach status is ignored, so the mark has
// to be set before asking for the next one.
void CGKAgent::MarkCurrentAddress()
{
    if (!HasCurrentServer())
        return;
    CGKAddressList& list = *m_servers.GetAt(m_currentServer);
    if (list.currentIndex >= 0 && list.currentIndex < int(list.GetCount()))
        list.GetAt(list.currentIndex)->marked = true;
}

void CGKAgent::SetNAPTInEffect()
{
    if (HasCurrentServer())
        m_servers.GetAt(m_currentServer)->naptInEffect = true;
}

// Needs a current server even though it may return a different one. That check also guarantees
// that entry 0 exists for the fallback when no server has the primary identifier.
CGKAddressList& CGKAgent::GetPrimaryServer()
{
    if (!HasCurrentServer())
        throw CGKEmptyServerListException();
    const int primary = GetPrimaryServerIndex();
    return *m_servers.GetAt(primary >= 0 ? primary : 0);
}

// Returns -1 both for an empty list and when no identifier is the primary one. GetPrimaryServer
// then falls back to server 0, while MoveToPrimaryServer gives up.
int CGKAgent::GetPrimaryServerIndex() const
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent::GetPrimaryServerIndex().");
    if (m_servers.GetCount() == 0) {
        GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent: There is no server listed.");
        return -1;
    }
    for (unsigned s = 0; s < m_servers.GetCount(); ++s)
        if (m_servers.GetAt(int(s))->identifier == CGKID::Primary()) {
            GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent: Primary server index= %d.", int(s));
            return int(s);
        }
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent: Primary server index= 0.");
    return -1;
}

bool CGKAgent::IsCurrentServerPrimary() const
{
    return HasCurrentServer() && m_servers.GetAt(m_currentServer)->identifier == CGKID::Primary();
}

// Advances the current address and returns true if one was selected. Staying with the server while
// ignoring reach status just cycles; otherwise marks decide, and moveToPrimary restricts a change
// of server to the primary one.
bool CGKAgent::SelectNextAddress(bool stayWithCurrentServer, bool ignoreReachStatus, bool moveToPrimary)
{
    CGKAddressList& list = GetCurrentServer();
    const int n = int(list.GetCount());
    if (n == 0 || list.currentIndex < 0 || list.currentIndex >= n)
        throw CGKEmptyAddressListException();
    // A reference, so assigning i moves the list's own current index.
    int& i = list.currentIndex;
    if (stayWithCurrentServer && ignoreReachStatus) {
        // Bounded: a list of empty texts ends back where it started.
        for (int k = 1; k <= n; ++k) {
            i = (i + 1) % n;
            if (!list.GetAt(i)->addressText.IsEmpty())
                break;
        }
        return true;
    }
    if (i == n - 1) {
        if (stayWithCurrentServer) {
            // At the last entry a caller that stays gets the first unmarked address from the top.
            // If all are marked, the index rewinds to 0 and false tells the caller that the round
            // is over.
            for (int j = 0; j < n; ++j)
                if (!list.GetAt(j)->marked) {
                    i = j;
                    return true;
                }
            i = 0;
            return false;
        }
    } else {
        // Looks at the entries after the current one, wraps round and tries the current one last.
        // With three entries, index 0 current and entry 1 marked, j runs 1, 2 and stops at 2.
        for (int k = 1; k <= n; ++k) {
            const int j = (i + k) % n;
            const CGKAddress& a = *list.GetAt(j);
            if (!a.marked && !a.addressText.IsEmpty()) {
                i = j;
                return true;
            }
        }
    }
    list.ClearMarks();
    return SelectNextServer(moveToPrimary);
}

bool CGKAgent::SelectNextServer(bool primaryOnly)
{
    if (m_currentServer != -1 && HasCurrentServer())
        m_servers.GetAt(m_currentServer)->ClearMarks();
    const int count = int(m_servers.GetCount());
    bool allExtension = true, allNapt = true, found = false;
    for (int k = 1; k <= count; ++k) {
        // Keeps the candidate within 0 to count - 1 even if m_currentServer is -1: with three
        // servers, -1 gives 0 first and 2 wraps to 0. The last step, k equal to count, comes back
        // to the current server.
        const int candidate = ((m_currentServer + k) % count + count) % count;
        const CGKAddressList& list = *m_servers.GetAt(candidate);
        if (primaryOnly && list.identifier != CGKID::Primary())
            continue;
        // Both start true and are only ever disproved, so with no servers at all they stay true
        // and the combined exception is thrown below.
        allExtension = allExtension && list.extensionNotSupported;
        allNapt = allNapt && list.naptInEffect;
        if (!list.extensionNotSupported && !list.naptInEffect) {
            m_currentServer = candidate;
            found = true;
            break;
        }
    }
    if (primaryOnly && !found)
        return false;
    if (!found) {
        // Tested first, since either single test would also hold here. If the servers are blocked
        // for different reasons, none of the three applies: the current server stays, its index
        // returns to 0 and the result is true.
        if (allExtension && allNapt)
            throw CGKNAPTInEffectOrExtNotSupportedException();
        if (allExtension)
            throw CGKExtensionNotSupportedException();
        if (allNapt)
            throw CGKNAPTInEffectException();
    }
    if (HasCurrentServer())
        m_servers.GetAt(m_currentServer)->currentIndex = 0;
    return true;
}

bool CGKAgent::MoveToPrimaryServer()
{
    GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "H323: CGKAgent::MoveToPrimaryServer().");
    if (HasCurrentServer())
        m_servers.GetAt(m_currentServer)->ClearMarks();
    const int primary = GetPrimaryServerIndex();
    if (primary < 0 || primary >= int(m_servers.GetCount()))
        return false;
    const auto usable = [](const CGKAddressList& list) { return !list.extensionNotSupported && !list.naptInEffect; };
    // Prefers the first primary server; if that one is flagged, the loop looks for another with
    // the same identifier. On failure the current server is unchanged, but its marks are already
    // gone.
    int chosen = usable(*m_servers.GetAt(primary)) ? primary : -1;
    for (unsigned s = 0; chosen < 0 && s < m_servers.GetCount(); ++s)
        if (usable(*m_servers.GetAt(int(s))) && m_servers.GetAt(int(s))->identifier == CGKID::Primary())
            chosen = int(s);
    if (chosen < 0) {
        GKLog()->LogDebug(Utils::LOG_CAT_H323EVENTS, "MoveToPrimaryServer: Couldn't find any unmarked primary servers");
        return false;
    }
    m_currentServer = chosen;
    m_servers.GetAt(chosen)->currentIndex = 0;
    return true;
}

void CGKAgent::GetAdmissionAddresses(uint32_t out[3])
{
    if (!HasCurrentServer())
        return;
    m_servers.GetAt(m_currentServer)->GetAdmissionAddresses(out);
}

// Makes every server and address eligible again without moving the current position.
void CGKAgent::ClearMarksAndFlags()
{
    for (unsigned s = 0; s < m_servers.GetCount(); ++s) {
        CGKAddressList& list = *m_servers.GetAt(int(s));
        list.ClearMarks();
        list.extensionNotSupported = false;
        list.naptInEffect = false;
    }
}

void CGKAgent::Dump() const
{
    Utils::CLogger* log = GKLog();
    if (m_servers.GetCount() == 0) {
        log->LogDebug(Utils::LOG_CAT_H323EVENTS, "Gatekeeper Address List is empty.");
    } else {
        log->LogDebug(Utils::LOG_CAT_H323EVENTS, "Server Address List:");
        for (unsigned s = 0; s < m_servers.GetCount(); ++s) {
            log->LogDebug(Utils::LOG_CAT_H323EVENTS, "server[%d]\n{\n\t", int(s));
            m_servers.GetAt(int(s))->Dump();
            log->LogDebug(Utils::LOG_CAT_H323EVENTS, "}");
        }
    }
    log->LogDebug(Utils::LOG_CAT_H323EVENTS, "Current server index= %d.", m_currentServer);
}

} // namespace H323
