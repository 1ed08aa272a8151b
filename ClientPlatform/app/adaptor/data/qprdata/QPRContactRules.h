#pragma once
// How the service's contact records and the system's contacts turn into
// each other: the contact ids the adaptor hands out for the service's
// addresses, the name split, the address a change is sent under, and the
// handles an add or update answer gives back. Plain functions over values;
// the adaptor holds the lock around them.
#include "adaptor/data/qpr/QPRRecords.h"
#include "core/data/ContactRecords.h"

#include <cstdint>
#include <vector>

namespace QPR {

// The changes the queue of unsent contact changes takes, and the states of
// the contact manager's refresh timer in its events.
constexpr unsigned kContactQueueLimit = 25;
constexpr int32_t kContactTimerRunning = 0;
constexpr int32_t kContactTimerStopped = 1;

// One contact the service knows: the adaptor's id, its address (the
// service's key) and its group.
struct QPRContactMap {
    int32_t id = -1;
    Utils::CStringW address;
    Utils::CStringW group;
};

// The contact ids: given in increasing order from 1, rebuilt by every read
// of the list.
class CQPRContactIds {
public:
    // The index of the entry whose address equals it exactly, or -1.
    int Find(const Utils::CStringW& address) const;
    // The id of that entry, or -1.
    int32_t IdOf(const Utils::CStringW& address) const;
    // The id of the address: its entry's (whose group becomes group), or a
    // new entry's.
    int32_t Assign(const Utils::CStringW& address, const Utils::CStringW& group);
    void Remove(const Utils::CStringW& address);
    void Clear();
    unsigned Count() const { return static_cast<unsigned>(m_entries.size()); }
    QPRContactMap& At(int index) { return m_entries[static_cast<size_t>(index)]; }
    const QPRContactMap& At(int index) const { return m_entries[static_cast<size_t>(index)]; }

private:
    std::vector<QPRContactMap> m_entries;
    int32_t m_nextId = 1;
};

// A change that did not reach the service (signaling down, the service not
// reached or failing on the wire) and so may wait for a replay.
bool IsUnsentContactChange(int result);

// "Last, First", "First Middle Last" or a lone first name (last unchanged).
void SplitName(const Utils::CStringW& text, Utils::CStringW& first, Utils::CStringW& last);

// "ep__" and the decimal of seconds, the low 32 bits of the time.
Utils::CStringW GenerateContactId(int64_t seconds);

// The group the service files a contact under: its own, or "top".
Utils::CStringW ServiceGroup(const Utils::CStringW& group);

// The system's contact as the service's record sent under address: name
// "Last, First", the group, mail, notes, buddy flag, ring tone and the
// numbers of the first four types.
void FillServiceContact(const CContact& contact, const Utils::CStringW& address, CQPRContact& record);
void ConvertContactNumbers(const CContact& contact, CQPRContact& record);

// The service's record as a system contact; the ids gain or update the
// record's entry. False when the record has no address or no name can be
// made for it.
bool ParseContact(const CQPRContact& record, CContact& contact, CQPRContactIds& ids);

// The handles an add or update answer gives the contact: its address may
// become the shortest handle, the others become "handle" numbers; "sip"
// user names set the user id and, with withXmpp, "jabber" handles the
// messaging id.
void ApplyAnswerHandles(const CQPRListOfHandles& texts, const CQPRHandlesList& records, bool withXmpp,
                        CContact& contact);

} // namespace QPR
