#pragma once
// SipEvents::CWatcherInfoEvent: watcher-information documents ("presence.winfo",
// "application/watcherinfo+xml"): read from the NOTIFYs that tell who
// watches the user's presence, and written as the partial documents that
// approve pending watchers.
#include "core/base/Array.h"
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>

namespace SipEvents {

struct CWatcher {
    Utils::CStringW id;
    Utils::CStringW status;
    Utils::CStringW event;
    Utils::CStringW displayName;
    Utils::CStringW uri;
};

struct CWatcherList {
    Utils::CArray<CWatcher> watchers;
    Utils::CStringW resource;
    Utils::CStringW package;
};

class CWatcherInfoEvent : public CSIPBaseEvent {
public:
    CWatcherInfoEvent() = default;
    // Copies every list and watcher.
    CWatcherInfoEvent(int32_t version, const Utils::CStringW& state, const Utils::CStringW& xmlNamespace,
                      const Utils::CArray<CWatcherList>& watcherLists);

    // A partial document approving every "pending" watcher (written as
    // "approved" and "active"); each one written adds one to the approved
    // count. Watchers in any other status are left out.
    Utils::CStringW build() override;
    // Appends the document's lists; lists completed before a failure stay.
    bool parseXML(const Utils::CStringW& body) override;

    int32_t GetVersion() const { return m_version; }
    const Utils::CStringW& GetState() const { return m_state; }
    const Utils::CStringW& GetNamespace() const { return m_namespace; }
    const Utils::CArray<CWatcherList>& GetWatcherLists() const { return m_watcherLists; }
    int32_t GetApprovedCount() const { return m_approvedCount; }

private:
    bool Fail(const wchar_t* error, const wchar_t* log, const Utils::CStringW& body);

    int32_t m_version = -1;
    Utils::CStringW m_state;
    Utils::CStringW m_namespace;
    Utils::CArray<CWatcherList> m_watcherLists;
    int32_t m_approvedCount = 0;
};

} // namespace SipEvents
