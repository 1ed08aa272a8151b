#pragma once
// CSharedControlSubIdTable: the process-wide map from a shared-control URI to
// the subscription id the call server gave it, read out of the bodies of
// NOTIFY requests. The UA event handler fills it on the user agent's event
// thread; the shared-control manager reads it on its own thread when it
// connects a session, so every access takes the table's lock and readers
// get a copy.
//
// The table only grows: an entry is created or overwritten, never removed,
// for the life of the process.
#include "core/base/StringW.h"

#include <map>
#include <mutex>

class CSharedControlSubIdTable {
public:
    using Entries = std::map<Utils::CStringW, Utils::CStringW>;

    // The one table of the process.
    static CSharedControlSubIdTable& GetInstance();

    CSharedControlSubIdTable() = default;
    CSharedControlSubIdTable(const CSharedControlSubIdTable&) = delete;
    CSharedControlSubIdTable& operator=(const CSharedControlSubIdTable&) = delete;

    // Searches the decoded body for every "<uri>" element that names a SIP
    // URI with user, host and port followed by parameters holding
    // "subid_ipcs=<digits>" (the expression
    // <uri>(sips?:[^:]+:[^;]+);.*?subid_ipcs=(\d+)</uri>), each search
    // starting where the previous match ended, and stores each URI's id; a
    // later match for the same URI overwrites an earlier one. When the body
    // matched, every entry is logged (debug). Takes time linear in the
    // body's length, whatever the body holds.
    void UpdateFromBody(const Utils::CStringW& body);

    // The subscription id of a URI: true and the id, or false.
    bool Find(const Utils::CStringW& uri, Utils::CStringW& subscriptionId) const;
    // A copy of every entry.
    Entries Snapshot() const;

private:
    mutable std::mutex m_mutex;
    Entries m_entries;
};
