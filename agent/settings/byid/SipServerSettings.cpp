#include "agent/settings/byid/SipServerSettings.h"

#include "agent/settings/byid/ConfigManagerAccess.h"
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/DataSource.h"

#include <initializer_list>
#include <string>

namespace WEQConfigurationModule {

namespace {

namespace P = Config::Param;

bool IsSipListSeparator(wchar_t c)
{
    return c == L':' || c == L';' || c == L'=' || c == L',';
}

// Clears each id's value from the data sources 0 to 8, source by source.
void ClearFromSources(std::initializer_list<int32_t> ids)
{
    for (int source = Config::eDEFAULT; source < Config::kPrecedenceSourceCount; ++source) {
        for (int32_t id : ids) {
            const int code = ConfigManager().ClearParameterSource(id, static_cast<Config::etDataSource>(source));
            if (code != 0)
                WriteSettingsLog("WEQConfigurationModule::ClearParameterFromSource", kLogDebug,
                                 "Unable to clean up CP parameter " + std::to_string(id) + " from source " +
                                     std::to_string(source) + ", result=" + std::to_string(code));
        }
    }
}

} // namespace

void ParseSipServerList(const Utils::CStringW& text, TextList& addresses, TextList& transports, TextList& ports)
{
    if (text.IsEmpty())
        return;
    const std::wstring whole = std::wstring(text.GetString()) + L",";
    size_t entries = 0;
    std::vector<std::wstring> sections(1);
    for (wchar_t c : whole) {
        if (c == L',')
            ++entries;
        if (IsSipListSeparator(c))
            sections.emplace_back();
        else
            sections.back().push_back(c);
    }
    auto section = [&](size_t at) { return Utils::CStringW(at < sections.size() ? sections[at].c_str() : L""); };
    for (size_t j = 0; j < entries; ++j) {
        addresses.push_back(section(4 * j));
        ports.push_back(section(4 * j + 1));
        transports.push_back(section(4 * j + 3));
    }
}

void GetSipServerSettings(TextList& addresses, TextList& transports, TextList& ports, Utils::CStringW& domain)
{
    Utils::CStringW list;
    GetSetting(kApplicationSipServerList, list);
    if (list.IsEmpty())
        GetSetting(P::SipControllerList, list);
    ParseSipServerList(list, addresses, transports, ports);
    GetSetting(P::SipDomain, domain);
}

void GetBrexnServerAddresses(TextList& addresses)
{
    for (int32_t id : {kPrimaryControlManagerServer, kSecondaryControlManagerServer}) {
        Utils::CStringW address;
        GetSetting(id, address);
        if (!address.IsEmpty())
            addresses.push_back(address);
    }
}

void RemoveParameterFromCache(int32_t id)
{
    Config::IConfigurationManager& manager = ConfigManager();
    const Utils::CStringW name = manager.GetParameterName(id);
    const Utils::CStringW keyword = manager.GetParameterScriptName(id);
    Utils::CArray<Utils::CStringW> values;
    Utils::CArray<Config::etDataSource> sources;
    manager.GetParameterAggregate(id, values, sources);
    for (int i = 0; i < static_cast<int>(values.GetSize()); ++i) {
        for (const Utils::CStringW& under : {name, keyword}) {
            CStringParameter entry;
            entry.name = under;
            entry.value = *values.GetAt(i);
            manager.RemoveCachedParameter(entry);
        }
    }
}

void ClearCachedSipServerList(const Utils::CStringW& oldList, const Utils::CStringW& newList)
{
    TextList oldAddresses, newAddresses, ignored;
    ParseSipServerList(oldList, oldAddresses, ignored, ignored);
    ParseSipServerList(newList, newAddresses, ignored, ignored);
    if (oldAddresses == newAddresses)
        return;
    Config::IConfigurationManager& manager = ConfigManager();
    manager.RemoveCachedParameterByName(manager.GetParameterName(P::SipControllerList));
}

void ClearParameterFromSource(int32_t id)
{
    ClearFromSources({id});
}

void SetSipServerSettings(const Utils::CStringW& servers, const Utils::CStringW& domain)
{
    Utils::CStringW present;
    GetSetting(kApplicationSipServerList, present);
    ClearCachedSipServerList(present, servers);
    ClearFromSources({kApplicationSipServerList, P::SipControllerList});
    SetSetting(kApplicationSipServerList, servers);
    SetSetting(P::SipControllerList, servers);
    SetSetting(P::SipDomain, domain);
}

void CopyWEQSIPServerToSIPServerSettings()
{
    WriteSettingsLog("WEQConfigurationModule::CopyWEQSIPServerToSIPServerSettings", kLogDebug, "Enter");
    Utils::CStringW list;
    GetSetting(kApplicationSipServerList, list);
    if (list.IsEmpty())
        return;
    ClearParameterFromSource(P::SipControllerList);
    SetSetting(P::SipControllerList, list);
}

} // namespace WEQConfigurationModule
