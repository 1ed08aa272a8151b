#pragma once
// The watcher access-control list in the service's words: the access types
// and default policies as sent, and the service's list read into the
// system's access-control settings.
#include "adaptor/data/qpr/QPRMessages.h"
#include "core/data/SettingsRecords.h"

namespace QPR {

// 0 "presence", 1 "im", 2 "voice", 3 "video"; empty for any other value.
Utils::CStringW AccessTypeText(int32_t accessType);
// 0 "BlockAll", 1 "AllowAll", 2 "AllowOnList"; empty for any other value.
Utils::CStringW PolicyText(int32_t policy);

// The policy ("allowall" 1, "allowonlist" 2, else 0, in any case) and the
// allowed ("A") and blocked ("D") addresses in the service's order; the
// "*" entry, unknown actions (logged) and empty addresses (logged) are
// skipped. The addresses taken are counted in parsed.
CAccessControlSettings ReadAccessControlList(const GetPermissionsTypeResponse& answer, int& parsed);

} // namespace QPR
