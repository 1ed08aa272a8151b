#pragma once
// Copies of a session's records into the list fields of the session events:
// its named properties and its third-party features.
#include "core/base/Array.h"
#include "core/data/SessionRecords.h"
#include "manager/session/QeltoTramelFeature.h"
#include "manager/session/SessionProperty.h"

namespace Control {

void CopySessionProperties(const CSessionPropertyList& properties, Utils::CArray<CSingleProperty>& list);

void CopyTramelFeatures(const Utils::CArray<CQeltoTramelFeature>& features, Utils::CArray<::CQeltoTramelFeature>& list);

} // namespace Control
