/*
 * Copies records field by field into the list types the session events carry; both functions
 * append, so entries already in the target list stay in front.
 */
#include "manager/session/SessionEventFields.h"

namespace Control {

void CopySessionProperties(const CSessionPropertyList& properties, Utils::CArray<CSingleProperty>& list)
{
    for (const CSessionProperty& property : properties) {
        CSingleProperty entry;
        entry.name = property.GetName();
        entry.value = property.GetValue();
        list.Add(entry);
    }
}

// The source type belongs to Control and the target of the same name to the global namespace.
// Without the leading "::" the name would mean the source type.
void CopyTramelFeatures(const Utils::CArray<CQeltoTramelFeature>& features, Utils::CArray<::CQeltoTramelFeature>& list)
{
    for (unsigned i = 0; i < features.GetCount(); ++i) {
        const CQeltoTramelFeature& feature = *features.GetAt(static_cast<int>(i));
        ::CQeltoTramelFeature entry;
        entry.featureNamespace = feature.nameSpace;
        entry.featureId = feature.featureId;
        entry.caption = feature.caption;
        entry.invokeURI = feature.invokeUri;
        entry.platform = feature.platform;
        entry.displayFormat = feature.displayFormat;
        entry.appParams = feature.appParams;
        entry.screenPop = feature.isScreenPop;
        entry.autoInvoke = feature.isAutoInvoke;
        list.Add(entry);
    }
}

} // namespace Control
