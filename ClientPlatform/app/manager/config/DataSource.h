#pragma once
// The data sources that may set a configuration parameter, and the names
// under which a parameter definition gives each source's precedence.
//
// Sources 0 to 8 each have a precedence cell in every parameter definition.
// eINTERNAL_FORCED is only accepted by a store: the value is recorded for
// eINTERNAL and wins whatever the precedence in force.
#include "core/base/StringW.h"

namespace Config {

enum etDataSource : int {
    eDEFAULT = 0,
    eCONFIG_XML = 1,
    eUSB_DEVICE = 2,
    eDHCP = 3,
    eLLDP = 4,
    eSCRIPT = 5,
    eQPR = 6,
    eBACKUP = 7,
    eINTERNAL = 8,
    eINTERNAL_FORCED = 9,
};

// The number of sources with a precedence cell (eDEFAULT to eINTERNAL).
constexpr int kPrecedenceSourceCount = 9;

// True for the sources 0 to 8.
inline bool HasPrecedenceCell(int source) { return source >= eDEFAULT && source < kPrecedenceSourceCount; }

// The enumerator's name ("eDEFAULT", ..., "eINTERNAL_FORCED"); "UNKNOWN" for
// any other number.
Utils::CStringW DataSourceToText(int source);

// The source whose precedence a "precedence" child of that name gives
// ("default", "configXML", "USB", "DHCP", "LLDP", "settingsFile", "QPR",
// "backupServer", "internalSWproc"; case-sensitive); -1 for any other name.
int DataSourceFromPrecedenceName(const Utils::CStringW& name);

} // namespace Config
