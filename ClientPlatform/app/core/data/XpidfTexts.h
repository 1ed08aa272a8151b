#pragma once
// Texts that every XPIDF presence document of the program writes the same
// way: the substatus of a presence state code and the presentity's address.
#include "core/base/StringW.h"

#include <cstdint>

namespace Data {

// The substatus written for a presence state code: 0 "online", 2 "away",
// 4 "onthephone", 5 "onaconference", 6 "busy", 9 "onaconferencecall",
// 10 "donotdisturb", any other code "offline".
const wchar_t* XpidfSubstatus(int32_t presenceState);

// The address with "sip:" in front unless it names a SIP scheme already.
Utils::CStringW XpidfUri(const Utils::CStringW& uri);

} // namespace Data
