#pragma once
// The SIP server lists of the application: setting 799 (the application's
// list) and the core's SipControllerList (257), each a text of entries
// "address:port;transport=name" separated by ",", and the cache entries and
// data sources behind them.
#include "core/base/StringW.h"

#include <cstdint>
#include <vector>

namespace WEQConfigurationModule {

using TextList = std::vector<Utils::CStringW>;

// Cuts the text at ":", ";", "=" and ","; entry j takes sections 4j
// (address), 4j+1 (port) and 4j+3 (transport), one entry per comma plus one.
// An entry that lacks a part shifts the fields of itself and of every later
// entry. An empty text gives no entries.
void ParseSipServerList(const Utils::CStringW& text, TextList& addresses, TextList& transports, TextList& ports);

// The list of 799, or of 257 when 799 is empty, and the SipDomain (260).
void GetSipServerSettings(TextList& addresses, TextList& transports, TextList& ports, Utils::CStringW& domain);

// Appends the primary and then the secondary control-manager server (754,
// 755), each when it is not empty.
void GetBrexnServerAddresses(TextList& addresses);

// Deletes from the configuration cache every entry holding a value of the
// parameter, under its name and under its script name.
void RemoveParameterFromCache(int32_t id);

// Deletes the cache entries of SipControllerList when the two lists name
// other addresses (in order, case-sensitively); ports and transports are not
// compared.
void ClearCachedSipServerList(const Utils::CStringW& oldList, const Utils::CStringW& newList);

// Clears the parameter's value in each data source 0 to 8 (failures logged
// at DBG), so that the value written next is the one in force.
void ClearParameterFromSource(int32_t id);

// Clears 799 and 257 from every source, writes the servers to both and the
// domain to SipDomain.
void SetSipServerSettings(const Utils::CStringW& servers, const Utils::CStringW& domain);

// Copies a non-empty 799 into 257.
void CopyWEQSIPServerToSIPServerSettings();

} // namespace WEQConfigurationModule
