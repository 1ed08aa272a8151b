#include "manager/config/MasterTableEntry.h"

namespace Config {

namespace {

bool HoldsSecretWord(const Utils::CStringW& text)
{
    static const wchar_t* const kWords[] = {L"Password", L"PSWD", L"PASSWORD", L"HA1"};
    for (const wchar_t* word : kWords) {
        if (text.Contains(word))
            return true;
    }
    return false;
}

} // namespace

bool CMasterTableEntry::IsSecret() const
{
    return secure || HoldsSecretWord(name) || HoldsSecretWord(scriptName);
}

Utils::CStringW CMasterTableEntry::ValueForLog(const Utils::CStringW& value) const
{
    return IsSecret() ? Utils::CStringW(kSecretMask) : value;
}

int CMasterTableEntry::FindAltValue(int source) const
{
    for (unsigned i = 0; i < altValues.GetCount(); ++i) {
        if (altValues.GetAt(static_cast<int>(i))->source == source)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace Config
