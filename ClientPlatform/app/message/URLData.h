#pragma once
// Msg::CURLData: one parsed address of a signaling event, held by value or in
// lists (the Contact and asserted-identity addresses of a call, the parties
// of a transfer).
#include "core/base/StringW.h"

namespace Msg {

class CURLData {
public:
    bool operator==(const CURLData& other) const
    {
        return url == other.url && displayText == other.displayText &&
               parameters == other.parameters && isfocus == other.isfocus;
    }
    bool operator!=(const CURLData& other) const { return !(*this == other); }

    Utils::CStringW url;          // user and host (the whole value when it has no url)
    Utils::CStringW displayText;  // the display name, unescaped
    Utils::CStringW parameters;   // the URI parameters as received (list entries)
    bool isfocus = false;         // the entry is a conference focus (list entries)
};

} // namespace Msg
