#include "manager/h323/h245/SrtpCoding.h"

#include "asn1per/World.h"

namespace H245 {

const std::vector<uint32_t> kSrtpCapabilityOid{0, 0, 8, 235, 0, 4, 90};
const std::vector<uint32_t> kSrtpAesCm128Sha1_80Oid{0, 0, 8, 235, 0, 4, 91};
const std::vector<uint32_t> kSrtpAesCm128Sha1_32Oid{0, 0, 8, 235, 0, 4, 92};

int EncodeSrtpCryptoCapability(const Utils::CCryptoParam& crypto, std::vector<uint8_t>& out, std::string& error)
{
    asn1per::World world;
    asn1per::Value capability = world.Make("H235-SRTP", "SrtpCryptoCapability");
    asn1per::Value& info = capability.Append();
    info.Set("cryptoSuite").arcs =
        crypto.suite == Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32 ? kSrtpAesCm128Sha1_32Oid : kSrtpAesCm128Sha1_80Oid;
    asn1per::Value& session = info.Set("sessionParams");
    session.Set("unencryptedSrtp").number = (crypto.sessionParams & Utils::SRTP_UNENCRYPTED_SRTP) ? 1 : 0;
    session.Set("unencryptedSrtcp").number = 1;
    session.Set("unauthenticatedSrtp").number = (crypto.sessionParams & Utils::SRTP_UNAUTHENTICATED_SRTP) ? 1 : 0;
    info.Set("allowMKI").number = 0;
    const int status = world.Encode(capability, out);
    error = world.ErrorText();
    return status;
}

} // namespace H245
