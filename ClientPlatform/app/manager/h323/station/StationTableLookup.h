#pragma once
// Lookups in the station's generated tables.
#include "manager/h323/station/StationTables.h"

namespace H323Control {

// The feature table's row of a call server feature id; null when none.
inline const StationTables::FeatureRow* FeatureRowOf(int featureId)
{
    for (const StationTables::FeatureRow& row : StationTables::kFeatures)
        if (row.featureId == featureId)
            return &row;
    return nullptr;
}

} // namespace H323Control
