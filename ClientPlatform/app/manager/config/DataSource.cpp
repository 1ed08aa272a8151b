#include "manager/config/DataSource.h"

namespace Config {

namespace {

const wchar_t* const kSourceTexts[] = {
    L"eDEFAULT", L"eCONFIG_XML", L"eUSB_DEVICE", L"eDHCP", L"eLLDP",
    L"eSCRIPT", L"eQPR", L"eBACKUP", L"eINTERNAL", L"eINTERNAL_FORCED",
};

// Indexed by source number.
const wchar_t* const kPrecedenceNames[kPrecedenceSourceCount] = {
    L"default", L"configXML", L"USB", L"DHCP", L"LLDP",
    L"settingsFile", L"QPR", L"backupServer", L"internalSWproc",
};

} // namespace

Utils::CStringW DataSourceToText(int source)
{
    const int count = static_cast<int>(sizeof(kSourceTexts) / sizeof(kSourceTexts[0]));
    if (source < 0 || source >= count)
        return L"UNKNOWN";
    return kSourceTexts[source];
}

int DataSourceFromPrecedenceName(const Utils::CStringW& name)
{
    for (int source = 0; source < kPrecedenceSourceCount; ++source) {
        if (name == kPrecedenceNames[source])
            return source;
    }
    return -1;
}

} // namespace Config
