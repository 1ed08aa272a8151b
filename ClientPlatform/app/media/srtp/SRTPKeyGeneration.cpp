/*
 * Draws a master key and then its salt from the given random source, or from RAND_bytes when none
 * is given, and reports whether both draws succeeded.
 */
#include "media/srtp/SRTPKeyGeneration.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace WEQMedia {

bool GenerateMasterKey(Utils::CKeyParam& key, RandomSource random)
{
    if (!random)
        random = RAND_bytes;
    if (random(key.masterKey, Utils::CKeyParam::kMasterKeySize) == 1 &&
        random(key.masterSalt, Utils::CKeyParam::kMasterSaltSize) == 1)
        return true;
    // The key may have been filled before the salt failed, so both are wiped.
    OPENSSL_cleanse(key.masterKey, sizeof key.masterKey);
    OPENSSL_cleanse(key.masterSalt, sizeof key.masterSalt);
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_MEDIA,
                                            "GenerateMasterKey: the random source failed; no SRTP master key made\n");
    return false;
}

} // namespace WEQMedia
