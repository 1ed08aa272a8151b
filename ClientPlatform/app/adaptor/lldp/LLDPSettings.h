#pragma once
// The LLDP settings read from the configuration that more than one place
// needs.
#include "core/base/StringW.h"

namespace Config {
class IConfigurationManager;
}

namespace LLDP {

// The file server the unit names: TLSFileServerInUse when it holds an
// address other than 0.0.0.0, else HTTPFileServerInUse; false when either
// cannot be read.
bool ReadFileServerInUse(Config::IConfigurationManager& configuration, Utils::CStringW& server);

} // namespace LLDP
