#pragma once
// Control::CFeatureRegistry: the call-server features the station knows, one
// CFeature record per name. The master signaling manager owns the one
// registry, fills it with the built-in rows at construction, adds and
// removes the features that local components register, and hands it to
// every feature manager, which takes a feature's category, type, priority
// and required attributes from it. Runs on "tMSM" only; no lock.
#include "core/base/Array.h"
#include "core/data/FeatureRecords.h"

namespace Control {

class CFeatureRegistry {
public:
    // The built-in rows, in their order.
    CFeatureRegistry();

    // Index of the first record with exactly that name, -1 when none.
    int FindRegistryIndex(const Utils::CStringW& name) const;
    // False when a record of that name exists; otherwise appends a copy.
    bool AddRegistryFeature(const CFeature& record);
    // False when absent; otherwise deletes the record.
    bool RemoveRegistryFeature(const Utils::CStringW& name);
    // The record, or null.
    const CFeature* GetRegistryFeature(const Utils::CStringW& name) const;
    // Copies the registry's category, required attributes, type, order
    // priority, creates-session flag, publish payload and per-session flag
    // into the feature when its name is registered; otherwise changes
    // nothing.
    void FillFromRegistry(CFeature& feature) const;

    const Utils::CArray<CFeature>& Records() const { return m_records; }

private:
    Utils::CArray<CFeature> m_records;
};

} // namespace Control
