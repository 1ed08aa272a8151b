#pragma once
// One third-party feature that an incoming call offers the agent (a button
// the application shows for the call), read from the INVITE's feature list.
#include "core/base/StringW.h"

namespace Control {

class CQeltoTramelFeature {
public:
    Utils::CStringW featureId;
    Utils::CStringW nameSpace;
    Utils::CStringW caption;
    Utils::CStringW platform;
    Utils::CStringW invokeUri;
    Utils::CStringW displayFormat;
    Utils::CStringW appParams;
    bool isScreenPop = false;
    bool isAutoInvoke = false;

    // Reads one ";"-separated list of name=value pairs; names are compared
    // in lower case, unknown names are skipped, an empty caption becomes
    // "Unnamed".
    static CQeltoTramelFeature Parse(const Utils::CStringW& entry);
};

} // namespace Control
