// Control::CFeatureRegistry: the built-in rows and the registry operations.
#include "manager/signal/FeatureRegistry.h"

#include "manager/signal/FeatureRegistryRows.h"

namespace Control {

CFeatureRegistry::CFeatureRegistry()
{
    // Rows go in directly, without the duplicate check of AddRegistryFeature(), so names in the
    // table must be unique: a second row of the same name would be stored but hidden behind the
    // first. PUBPayload has no column here and keeps the value a new CFeature has.
    for (int i = 0; i < kFeatureRegistryRowCount; ++i) {
        const SFeatureRegistryRow& row = kFeatureRegistryRows[i];
        CFeature record;
        record.fnu = row.name;
        record.category = row.category;
        record.type = row.type;
        record.orderPriority = row.orderPriority;
        record.createsSession = row.createsSession;
        record.trackFeaturePerSession = row.trackFeaturePerSession;
        for (int k = 0; k < row.requiredCount; ++k)
            record.requiredAttributeList.Add(row.requiredAttributes[k]);
        m_records.Add(record);
    }
}

int CFeatureRegistry::FindRegistryIndex(const Utils::CStringW& name) const
{
    for (unsigned i = 0; i < m_records.GetCount(); ++i)
        if (m_records.GetAt(static_cast<int>(i))->fnu == name)
            return static_cast<int>(i);
    return -1;
}

bool CFeatureRegistry::AddRegistryFeature(const CFeature& record)
{
    // An existing record is kept as it is, not updated; to replace one, remove it first.
    if (FindRegistryIndex(record.fnu) >= 0)
        return false;
    m_records.Add(record);
    return true;
}

bool CFeatureRegistry::RemoveRegistryFeature(const Utils::CStringW& name)
{
    const int index = FindRegistryIndex(name);
    // The index test comes first so that -1 never reaches RemoveAt().
    return index >= 0 && m_records.RemoveAt(index);
}

const CFeature* CFeatureRegistry::GetRegistryFeature(const Utils::CStringW& name) const
{
    const int index = FindRegistryIndex(name);
    // The pointer refers to the registry's own record, so use it before the next add or remove.
    return index >= 0 ? m_records.GetAt(index) : nullptr;
}

void CFeatureRegistry::FillFromRegistry(CFeature& feature) const
{
    const CFeature* record = GetRegistryFeature(feature.fnu);
    if (!record)
        return;
    feature.category = record->category;
    feature.requiredAttributeList = record->requiredAttributeList;
    feature.type = record->type;
    feature.orderPriority = record->orderPriority;
    feature.createsSession = record->createsSession;
    // For a built-in row this overwrites the feature's payload with the default one, since the
    // constructor sets none.
    feature.PUBPayload = record->PUBPayload;
    feature.trackFeaturePerSession = record->trackFeaturePerSession;
}

} // namespace Control
