#pragma once
// The built-in rows of the feature registry, generated from
// defs/featureregistry.def in the registry's order.
#include <cstdint>

namespace Control {

struct SFeatureRegistryRow {
    const wchar_t* name;
    const wchar_t* category;
    const wchar_t* type;
    int32_t orderPriority;
    bool createsSession;
    bool trackFeaturePerSession;
    const wchar_t* const* requiredAttributes;
    int requiredCount;
};

extern const SFeatureRegistryRow kFeatureRegistryRows[];
extern const int kFeatureRegistryRowCount;

} // namespace Control
