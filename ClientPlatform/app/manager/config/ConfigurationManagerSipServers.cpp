// The SIP servers (SIP controllers) gathered from every data source: the
// values of SipControllerList, respectively PermSipControllerList, of all
// sources, highest rank first, each split into its servers, duplicates left
// out after their first occurrence.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

namespace Config {

namespace {

bool IsUsableAddress(const Utils::CStringW& address)
{
    return !address.IsEmpty() && address != L"0.0.0.0" && address != L"127.0.0.1";
}

} // namespace

int CConfigurationManager::CollectSipServers(int32_t number, bool skipUnusable,
                                             Utils::CArray<CSipConfigParameter>& servers)
{
    servers.DeleteAll();
    Utils::CArray<Utils::CStringW> values;
    Utils::CArray<etDataSource> sources;
    GetParameterAggregate(number, values, sources);
    if (values.GetCount() != sources.GetCount()) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_CONFIG,
                                                "GetSipParameters: Controller and source arrays differ in size.\n");
        return CONFIG_FAILED;
    }
    for (unsigned i = 0; i < values.GetCount(); ++i) {
        Utils::CArray<Utils::CStringW> items;
        SplitList(*values.GetAt(static_cast<int>(i)), items);
        for (unsigned k = 0; k < items.GetCount(); ++k) {
            CSipConfigParameter server(*items.GetAt(static_cast<int>(k)));
            if (skipUnusable && !IsUsableAddress(server.GetAddress()))
                continue;
            server.SetDataSource(*sources.GetAt(static_cast<int>(i)));
            servers.Add(server);
        }
    }
    RemoveDuplicateSipServers(servers);
    return CONFIG_SUCCESS;
}

int CConfigurationManager::GetSipParameters(Utils::CArray<CSipConfigParameter>& servers)
{
    return CollectSipServers(Param::SipControllerList, true, servers);
}

int CConfigurationManager::GetPermSipParameters(Utils::CArray<CSipConfigParameter>& servers)
{
    return CollectSipServers(Param::PermSipControllerList, false, servers);
}

Utils::CStringW CConfigurationManager::GetCurrentSipController()
{
    Utils::CArray<CSipConfigParameter> servers;
    GetSipParameters(servers);
    return servers.GetCount() ? servers.GetAt(0)->GetAddress() : Utils::CStringW();
}

} // namespace Config
