#pragma once
// SipEvents::CRichPresenceEvent: the rich presence body ("presence",
// "application/pidf+xml"): PIDF tuples with the RPID and data-model person
// elements and the maker's availability and device-class extensions, and
// the list information (RLMI) of list NOTIFYs.
//
// Two readings: parseXML selects the best tuple per communication category
// (then the person), ParseSlots fills five fixed slots. ParseRlmi keeps the
// list's resources, which the presence parts following it in one NOTIFY are
// matched to by content id. build writes the selected tuples as a PIDF
// document (RichPresenceWrite.cpp).
#include "core/base/DateTime.h"
#include "manager/presence/events/PresenceTuple.h"
#include "manager/presence/events/SIPBaseEvent.h"
#include "manager/presence/events/WatcherInfoEvent.h"

#include <functional>

namespace XML {
class CMarkup;
}

namespace SipEvents {

// An RLMI resource, held in a CWatcher's five texts.
inline Utils::CStringW& ResourceUri(CWatcher& r)
{
    return r.id;
}
inline Utils::CStringW& ResourceName(CWatcher& r)
{
    return r.status;
}
inline Utils::CStringW& ResourceCid(CWatcher& r)
{
    return r.event;
}
inline Utils::CStringW& ResourceInstanceId(CWatcher& r)
{
    return r.displayName;
}
inline Utils::CStringW& ResourceState(CWatcher& r)
{
    return r.uri;
}

class CRichPresenceEvent : public CSIPBaseEvent {
public:
    using Clock = std::function<Utils::CDateTime()>;

    // The PIDF document of the entity and the selected tuples, each tuple
    // stamped with the clock's time.
    Utils::CStringW build() override;
    // Reads one body part (MIME headers included) into the selected tuples.
    bool parseXML(const Utils::CStringW& body) override;
    // Reads one body part into the five slots.
    bool ParseSlots(const Utils::CStringW& body);
    // Reads an RLMI list part into the resources.
    bool ParseRlmi(const Utils::CStringW& body);

    // The time build writes.
    // Test seam: the current time unless set; presence_events_tests give a
    // fixed one.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    int GetTupleCount() const { return static_cast<int>(m_selected.GetCount()); }
    CPresenceTuple GetTuple(int index) const { return *m_selected.GetAt(index); }
    Utils::CArray<CPresenceTuple>& SelectedTuples() { return m_selected; }
    const Utils::CArray<CPresenceTuple>& GetAllTuples() const { return m_all; }
    const Utils::CArray<CWatcher>& GetResources() const { return m_resources; }
    const Utils::CStringW& GetFullState() const { return m_fullState; }
    const Utils::CStringW& GetEntity() const { return m_entity; }
    void SetEntity(const Utils::CStringW& entity) { m_entity = entity; }

    const CPresenceTuple& GetPhoneSlot() const { return m_phoneSlot; }
    const CPresenceTuple& GetVideoSlot() const { return m_videoSlot; }
    const CPresenceTuple& GetManualDispositionSlot() const { return m_manualSlot; }
    const CPresenceTuple& GetNoteSlot() const { return m_noteSlot; }
    const CPresenceTuple& GetPersonSlot() const { return m_personSlot; }
    // How many of the five slots ParseSlots filled (a class text is set).
    int GetFilledSlotCount() const;

    const Utils::CStringW& GetAvailabilityPrefix() const { return m_availabilityPrefix; }
    const Utils::CStringW& GetDataModelPrefix() const { return m_dataModelPrefix; }
    const Utils::CStringW& GetRpidPrefix() const { return m_rpidPrefix; }
    const Utils::CStringW& GetDeviceClassPrefix() const { return m_deviceClassPrefix; }

private:
    void ReadPartHeaders(const Utils::CStringW& body);
    bool Load(XML::CMarkup& xml, const Utils::CStringW& body);
    void ReadTupleChildren(XML::CMarkup& xml, CPresenceTuple& tuple) const;
    void ReadPerson(XML::CMarkup& xml, CPresenceTuple& person) const;
    void ReadTupleActivities(XML::CMarkup& xml, CPresenceTuple& tuple) const;
    void SelectTuples(bool instantMessaging);
    Utils::CStringW PersonContact(const Utils::CStringW& firstContact);
    void ReadSlotTuple(XML::CMarkup& xml);

    Utils::CStringW m_entity;
    Utils::CArray<CPresenceTuple> m_selected;
    Utils::CArray<CPresenceTuple> m_all;
    Utils::CArray<CWatcher> m_resources;
    Utils::CStringW m_fullState;
    CPresenceTuple m_phoneSlot;
    CPresenceTuple m_videoSlot;
    CPresenceTuple m_manualSlot;
    CPresenceTuple m_noteSlot;
    CPresenceTuple m_personSlot;
    CPresenceTuple m_scratch;
    Utils::CStringW m_contentId;
    Utils::CStringW m_availabilityPrefix;
    Utils::CStringW m_dataModelPrefix;
    Utils::CStringW m_rpidPrefix;
    Utils::CStringW m_deviceClassPrefix;
    Clock m_clock = [] { return Utils::CDateTime::CurrentTime(); };
};

} // namespace SipEvents
