#pragma once
// Text rules shared by the history manager and the local history adaptor:
// how a far-end address and name are kept in a record.
#include "core/base/StringW.h"
#include "core/data/Optional.h"

namespace History {

// The address as a record keeps it: its user part alone when its host
// (without port and parameters) is the own SIP domain, else the whole text.
Utils::CStringW NormalizeFarEndAddress(const Utils::CStringW& address, const Utils::CStringW& sipDomain);

// The text before "@" without a leading scheme (the whole text without "@").
Utils::CStringW AddressUserPart(const Utils::CStringW& address);

// The name without leading and trailing characters below 33.
Utils::CStringW TrimName(const Utils::CStringW& name);

// True when the text is a dotted IPv4 address.
bool IsDottedIPv4(const Utils::CStringW& text);

// An optional event field's value, or the fallback while it is unset.
template <class T>
T OrDefault(const Utils::COptional<T>& value, T fallback)
{
    return value.IsSet() ? value.Get() : fallback;
}

} // namespace History
