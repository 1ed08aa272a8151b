#include "manager/h323/PasswordKeyCipher.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/security/CryptoAgent.h"
#include "manager/h323/security/DES.h"

#include <cstring>

namespace H323 {

void DesPasswordKeyCipher::FilterPassword(const char* password, uint8_t key[9], int keyMode) const
{
    CCryptoAgent::_filterPassword(password, key, keyMode);
}

void DesPasswordKeyCipher::DecryptBlock(uint8_t block[8], const uint8_t key[8]) const
{
    uint8_t out[8];
    if (!DESDecryptBlock(block, out, key)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"DES block decryption is not available\n");
        return;
    }
    std::memcpy(block, out, 8);
}

} // namespace H323
