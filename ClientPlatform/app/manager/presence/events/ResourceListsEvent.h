#pragma once
// SipEvents::CResourceListsEvent: the resource-lists body
// ("application/resource-lists+xml") of an ad-hoc list SUBSCRIBE: the lists
// of contacts whose presence is asked for. Only written; reading it takes
// nothing.
#include "core/base/Array.h"
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>

namespace SipEvents {

struct CResourceEntry {
    Utils::CStringW uri;
    int32_t action = -1;               // 1 remove, else add (written in partial lists only)
    int32_t confirmationHandling = -1; // 1 prompt, 0 block, else none
};

struct CResourceList {
    enum eState : int32_t { STATE_FULL = 0, STATE_PARTIAL = 1 };

    Utils::CStringW name;
    Utils::CArray<CResourceEntry> entries;
    int32_t state = STATE_FULL; // other values: no state written
};

class CResourceListsEvent : public CSIPBaseEvent {
public:
    // Keeps a copy of the list with its entries.
    void AddList(const CResourceList& list) { m_lists.Add(list); }

    // The document with every list, after its XML declaration.
    Utils::CStringW build() override;
    // Takes nothing; true.
    bool parseXML(const Utils::CStringW&) override { return true; }

private:
    Utils::CArray<CResourceList> m_lists;
};

} // namespace SipEvents
