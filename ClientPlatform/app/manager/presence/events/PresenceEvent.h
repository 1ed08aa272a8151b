#pragma once
// SipEvents::CPresenceEvent: the older XPIDF presence document
// ("application/xpidf+xml"): written for NOTIFYs to the user's watchers and
// read from servers that still send it. SipEvents::CPresenceInfo is one
// atom of such a document.
//
// Reading and writing are not mirror images: the writer puts the far-end
// URI into "presentity" and the local URI into the atom's "address", while
// the reader takes "presentity" as the local URI and each "address" as an
// atom's far-end URI.
#include "manager/presence/events/SIPBaseEvent.h"

#include <cstdint>
#include <vector>

namespace SipEvents {

struct CPresenceInfo {
    Utils::CStringW farEndURI;
    Utils::CStringW basicStatus; // "open" or "closed"
    int32_t substatus = -1;      // presence state code
    float priority = 0;
};

class CPresenceEvent : public CSIPBaseEvent {
public:
    // The first atom of the list, with a new atom id, as a document.
    Utils::CStringW build() override;
    // Appends the document's atoms; meant for a fresh object.
    bool parseXML(const Utils::CStringW& body) override;

    bool SetLocalURI(const Utils::CStringW& uri);
    bool SetFarEndURI(const Utils::CStringW& uri);
    // "open" for state code 0, "closed" for any other.
    void SetBasicStatus(int32_t stateCode);
    void SetSubstatus(int32_t stateCode) { m_current.substatus = stateCode; }
    void SetPriority(float priority) { m_current.priority = priority; }

    const Utils::CStringW& GetLocalURI() const { return m_localURI; }
    const std::vector<CPresenceInfo>& GetAtoms() const { return m_atoms; }

    // The process-wide atom id that the last build wrote; every build
    // advances it and starts again at 0 after 100,000.
    static int32_t GetAtomId();
    static void SetAtomId(int32_t id);

private:
    std::vector<CPresenceInfo> m_atoms;
    Utils::CStringW m_localURI;
    CPresenceInfo m_current;
};

} // namespace SipEvents
