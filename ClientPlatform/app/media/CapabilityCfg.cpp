#include "media/CapabilityCfg.h"

#include <algorithm>

namespace Utils {

namespace {

// Equal counts and equal elements in order.
template <class T>
bool SameElements(const CArray<T>& a, const CArray<T>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (unsigned i = 0; i < a.GetCount(); ++i) {
        if (*a.GetAt(static_cast<int>(i)) != *b.GetAt(static_cast<int>(i)))
            return false;
    }
    return true;
}

} // namespace

bool CKeyParam::operator==(const CKeyParam& other) const
{
    return keyMethod == other.keyMethod && std::equal(std::begin(masterKey), std::end(masterKey), other.masterKey) &&
           std::equal(std::begin(masterSalt), std::end(masterSalt), other.masterSalt) &&
           std::equal(std::begin(keyValues), std::end(keyValues), other.keyValues);
}

CCryptoParam::CCryptoParam(int32_t cryptoSuite, int32_t sessionParameters, int32_t attributeCapability,
                           int32_t cryptoTag)
    : suite(cryptoSuite), sessionParams(sessionParameters), capabilityNumber(attributeCapability), tag(cryptoTag)
{
}

CCryptoParam::CCryptoParam(int32_t cryptoSuite, int32_t keyMethod, const uint8_t* masterKey, const uint8_t* masterSalt,
                           int32_t sessionParameters, const int32_t (&keyValues)[3], int32_t attributeCapability,
                           int32_t cryptoTag)
    : CCryptoParam(cryptoSuite, sessionParameters, attributeCapability, cryptoTag)
{
    CKeyParam key;
    key.keyMethod = keyMethod;
    if (masterKey)
        std::copy(masterKey, masterKey + CKeyParam::kMasterKeySize, key.masterKey);
    if (masterSalt)
        std::copy(masterSalt, masterSalt + CKeyParam::kMasterSaltSize, key.masterSalt);
    std::copy(std::begin(keyValues), std::end(keyValues), key.keyValues);
    AddKeyParam(key);
}

bool CCryptoParam::operator==(const CCryptoParam& other) const
{
    return suite == other.suite && sessionParams == other.sessionParams && SameElements(keyParams, other.keyParams);
}

bool CCapabilityCfg::operator!=(const CCapabilityCfg& other) const
{
    return protocol != other.protocol || transportCapNumber != other.transportCapNumber ||
           !SameElements(cryptoParams, other.cryptoParams);
}

void CCapabilityCfg::AddCryptoParamIfAbsent(const CCryptoParam& crypto)
{
    for (unsigned i = 0; i < cryptoParams.GetCount(); ++i) {
        if (*cryptoParams.GetAt(static_cast<int>(i)) == crypto)
            return;
    }
    AddCryptoParam(crypto);
}

} // namespace Utils
