#include "adaptor/lldp/LLDPSettings.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"

namespace LLDP {

bool ReadFileServerInUse(Config::IConfigurationManager& configuration, Utils::CStringW& server)
{
    Utils::CStringW tls;
    Utils::CStringW http;
    if (configuration.GetParameter(Config::Param::TLSFileServerInUse, tls, false) != 0 ||
        configuration.GetParameter(Config::Param::HTTPFileServerInUse, http, false) != 0)
        return false;
    server = !tls.IsEmpty() && tls != L"0.0.0.0" ? tls : http;
    return true;
}

} // namespace LLDP
