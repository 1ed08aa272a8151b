#include "media/srtp/SRTPKeyDerivation.h"

#include "media/srtp/Encrypter.h"

#include <algorithm>
#include <cstring>

namespace WEQMedia {

SRTPLabels LabelsFor(int protocol)
{
    if (protocol == SRTP_PROTOCOL_SRTCP)
        return {SRTCP_LABEL_ENCRYPTION, SRTCP_LABEL_AUTHENTICATION, SRTCP_LABEL_SALT};
    return {SRTP_LABEL_ENCRYPTION, SRTP_LABEL_AUTHENTICATION, SRTP_LABEL_SALT};
}

bool DeriveSessionKey(AESKeyInstance& masterKey, const uint8_t* salt, int label, uint8_t* output, int length)
{
    // The 112-bit salt fills IV octets 0..13; the label sits 48 bits above
    // the salt's least significant bit (octet 13), i.e. in octet 7; octets
    // 14 and 15 count the blocks.
    uint8_t iv[16] = {};
    if (salt)
        std::memcpy(iv, salt, kSRTPMasterSaltLength);
    iv[7] ^= static_cast<uint8_t>(label);
    AESCipherInstance ecb;
    for (int done = 0, block = 0; done < length; ++block) {
        iv[14] = static_cast<uint8_t>(block >> 8);
        iv[15] = static_cast<uint8_t>(block);
        uint8_t keystream[16];
        if (AESBlockEncrypt(&ecb, &masterKey, iv, 128, keystream) != 128)
            return false;
        const int take = std::min(16, length - done);
        std::memcpy(output + done, keystream, static_cast<size_t>(take));
        done += take;
    }
    return true;
}

} // namespace WEQMedia
