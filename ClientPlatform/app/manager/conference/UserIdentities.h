#pragma once
// The user's own identities, by which conferences recognise the local user
// in their rosters: set one by type, look one up by text.
#include "core/base/Array.h"
#include "core/data/DialingRecords.h"

namespace Control {

// The first identity of the type gets the text; without one, an identity
// of that type and text is appended.
void SetIdentity(Utils::CArray<CUserIdentity>& identities, int32_t type, const Utils::CStringW& text);
// Whether an identity's text equals the text (case-sensitive).
bool ContainsIdentity(const Utils::CArray<CUserIdentity>& identities, const Utils::CStringW& text);

} // namespace Control
