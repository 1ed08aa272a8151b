#pragma once
// The agent password of an "agent-login" invocation travels to the call
// server in the request URI (its protocol), and nowhere else: these helpers
// cut it from log texts, clear it from kept copies and withhold it from the
// records that leave the feature manager.
#include "core/base/Array.h"
#include "core/base/StringW.h"

class CFeature;
class CFeatureAttribute;

namespace Control {

extern const wchar_t* const kAgentPasswordAttribute; // "qelto-zq-agent-password"

// The URI with the value of its agent password parameter emptied.
Utils::CStringW WithoutAgentPasswordValue(const Utils::CStringW& uri);
// Empties the value of every agent password attribute; true when one held a
// value.
bool ClearAgentPassword(Utils::CArray<CFeatureAttribute>& attributes);
// The record as it may leave the manager (events, responses, logs): a copy
// with the agent password value emptied.
CFeature WithheldAgentPassword(const CFeature& feature);

} // namespace Control
