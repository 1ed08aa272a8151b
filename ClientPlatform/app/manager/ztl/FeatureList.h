#pragma once
// Control::CBaseFeatureList: a list of features in order, owned copies, with
// the lookups of the feature manager's three lists (the station's features,
// the saved copy and the feature-status list). Every lookup gives the first
// match in list order, or null / -1; names, addresses and types compare
// case-sensitively. Guarded by the owning manager's lock.
#include "manager/ztl/BaseFeature.h"

namespace Control {

class CBaseFeatureList {
public:
    unsigned GetCount() const { return m_items.GetCount(); }
    CBaseFeature* GetAt(int index) const { return m_items.GetAt(index); }
    CBaseFeature* Add(const CBaseFeature& feature) { return m_items.Add(feature); }
    bool RemoveAt(int index) { return m_items.RemoveAt(index); }
    void DeleteAll() { m_items.DeleteAll(); }

    CBaseFeature* FindByName(const Utils::CStringW& name) const;
    CBaseFeature* FindByNameAndAddress(const Utils::CStringW& name, const Utils::CStringW& address) const;
    CBaseFeature* FindByLocation(int32_t location) const;
    CBaseFeature* FindBySessionId(int32_t sessionId) const;
    CBaseFeature* FindByPubType(const Utils::CStringW& type) const;
    CBaseFeature* FindByPubTypeAndAddress(const Utils::CStringW& type, const Utils::CStringW& address) const;
    // A "aux-work" publication whose requested reason code equals.
    CBaseFeature* FindAuxWorkByReasonCode(const Utils::CStringW& code) const;
    CBaseFeature* FindByNameAndDestination(const Utils::CStringW& name, const Utils::CStringW& destination) const;
    // Name, "qelto-zq-group" and "qelto-zq-dial-code" (missing reads empty).
    CBaseFeature* FindIntercom(const Utils::CStringW& name, const Utils::CStringW& group,
                               const Utils::CStringW& dialCode) const;
    CBaseFeature* FindByNameAndGroup(const Utils::CStringW& name, const Utils::CStringW& group) const;
    // A message-waiting button's feature (source 1) with that address.
    CBaseFeature* FindBySourceAddress(const Utils::CStringW& address) const;
    CBaseFeature* FindKivmetrDisplay(const Utils::CStringW& objectValue, int32_t formatNumber) const;
    // The counterpart of a publication by its type's key; null for a type
    // without one.
    CBaseFeature* FindPublication(const CBaseFeature& publication) const;
    // Same name; for "pub" also the same type and location.
    int FindFeatureIndex(const CBaseFeature& feature) const;
    int FindFeatureIndexByAddress(const CBaseFeature& feature) const;
    int FindFeatureIndexByLocation(const CBaseFeature& feature) const;

    int CountByOrigin(int32_t origin) const;
    void RemoveByOrigin(int32_t origin);
    void CollectAddresses(const Utils::CStringW& name, Utils::CArray<Utils::CStringW>& addresses) const;
    // Assigns the feature onto its entry ("team" and
    // "enhanced-call-forwarding" by name and address, others by name);
    // false when there is none.
    bool UpdateEntry(const CBaseFeature& feature);

private:
    template <class Match>
    CBaseFeature* FindIf(Match match) const;

    Utils::CArray<CBaseFeature> m_items;
};

} // namespace Control
