// The audio channel's SRTP values of a received structure: the suite and
// session parameters of its SrtpCryptoCapability and the master key and
// salt of its key synchronisation. Keys never reach the log.
#include "asn1per/World.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/H245AnnexLAudio.h"
#include "manager/h323/h245/SrtpCoding.h"
#include "manager/h323/security/AESEncrypter.h"
#include "manager/h323/security/CryptoSession.h"

#include <algorithm>
#include <cstring>

namespace H245 {

namespace {

// Upper limit for the encrypted key material: 100 octets still fit the buffer, while 101 are not
// decrypted and end in the "no key material" error.
constexpr size_t kFkPlainSize = 100;

void FkError(const wchar_t* text)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, text);
}

} // namespace

// Reads the suite and session flags from an SrtpCryptoCapability that travels as encoded octets
// inside a generic capability. Success means that the octets decoded and carried session
// parameters; the suite may still be SRTP_SUITE_NONE, which the caller has to check.
bool CH245AnnexLAudio::processEncryptionCapability(const asn1per::Value& capability, Utils::CCryptoParam& crypto)
{
    // Of the five fields tested, the raw octets have to be the one present; a capability that also
    // gives a maxBitRate, say, is refused.
    const bool onlyRaw = capability.Has("nonCollapsingRaw") && !capability.Has("maxBitRate") &&
                         !capability.Has("collapsing") && !capability.Has("nonCollapsing") &&
                         !capability.Has("transport");
    if (!onlyRaw) {
        FkError(L"ERROR: CH245AnnexLAudio: processEncryptionCapability: no Generic Capability present.");
        return false;
    }
    asn1per::World world;
    asn1per::Value decoded;
    const std::vector<uint8_t>& raw = capability.At("nonCollapsingRaw").octets;
    size_t length = raw.size();
    if (world.Decode(*world.Pdu("H235-SRTP", "SrtpCryptoCapability"), raw.data(), length, decoded) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "CH245AnnexLAudio: ossDecode error: '%s'",
                               world.ErrorText().c_str());
        FkError(L"ERROR: CH245AnnexLAudio: processEncryptionCapability: ossDecode cryptoCapPdu failed.");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: processEncryptionCapability: Decoded SrtpCryptoCapability:");
    // The empty list is tested first, as items[0] does not exist then. The first entry is the one
    // used; later ones are not looked at.
    if (decoded.items.empty() || !decoded.items[0].Has("sessionParams")) {
        FkError(L"ERROR: CH245AnnexLAudio: processEncryptionCapability: no sessionParams present.");
        return false;
    }
    const asn1per::Value& info = decoded.items[0];
    const asn1per::Value& session = info.At("sessionParams");
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: processEncryptionCapability: Session Parameters present.");
    // The three flags become separate bits: with unencryptedSrtcp alone true the result is
    // SRTP_UNENCRYPTED_SRTCP, and with all three false it is 0.
    crypto.sessionParams = (session.At("unencryptedSrtp").number ? Utils::SRTP_UNENCRYPTED_SRTP : 0) |
                           (session.At("unencryptedSrtcp").number ? Utils::SRTP_UNENCRYPTED_SRTCP : 0) |
                           (session.At("unauthenticatedSrtp").number ? Utils::SRTP_UNAUTHENTICATED_SRTP : 0);
    // The suite starts at none, so a missing or unknown algorithm identifier leaves it there. The
    // method still returns true in that case, and ReadDataType refuses the structure.
    crypto.suite = Utils::SRTP_SUITE_NONE;
    if (info.Has("cryptoSuite")) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: processEncryptionCapability: CryptoSuit is present.");
        const std::vector<uint32_t>& suite = info.At("cryptoSuite").arcs;
        if (suite == kSrtpAesCm128Sha1_80Oid)
            crypto.suite = Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80;
        else if (suite == kSrtpAesCm128Sha1_32Oid)
            crypto.suite = Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
        else
            FkError(L"ERROR: CH245AnnexLAudio: processEncryptionCapability: unknown/missing algorithm..");
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: processEncryptionCapability: CryptoSuit and Session Parameters extracted.");
    return true;
}

// Unwraps a second encoding layer: h235Key is an octet string that holds an encoded H235Key of its
// own, whose secureSharedSecret alternative goes on to processSecureSharedSecretCapability. `keys`
// is written by that last step, so a failure in this method leaves it untouched.
bool CH245AnnexLAudio::processEncryptionSync(const asn1per::Value& sync, Utils::CKeyParam& keys)
{
    asn1per::World world;
    asn1per::Value key;
    const std::vector<uint8_t>& octets = sync.At("h235Key").octets;
    size_t length = octets.size();
    if (world.Decode(*world.Pdu("H235-SECURITY-MESSAGES", "H235Key"), octets.data(), length, key) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "CH245AnnexLAudio: processEncryptionSync: ossDecode error: '%s'",
                               world.ErrorText().c_str());
        FkError(L"ERROR: CH245AnnexLAudio: processEncryptionSync: ossDecode failed.");
        return false;
    }
    if (key.Chosen() != "secureSharedSecret") {
        FkError(L"ERROR: CH245AnnexLAudio: processEncryptionSync: choice is not 'secure shared secret or shared "
                L"secret'.");
        return false;
    }
    return processSecureSharedSecretCapability(key.Alternative(), keys);
}

// Decrypts the key material with the crypto session's encrypter and the received iv, decodes the
// result as SrtpKeys and copies the first entry into `keys`. The failing returns all come before
// `keys` is touched, so the caller's value changes on success alone.
bool CH245AnnexLAudio::processSecureSharedSecretCapability(const asn1per::Value& material, Utils::CKeyParam& keys)
{
    if (!material.Has("genericKeyMaterial")) {
        FkError(L"ERROR: CH245AnnexLAudio: processSecureSharedSecretCapability: Encrption Key is not stored for "
                L"SRTP.");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"H245: processSecureSharedSecretCapability: Generic Key Material is present.");
    const asn1per::Value& params = material.At("paramS");
    const std::vector<uint8_t>& encrypted = material.At("genericKeyMaterial").octets;
    // The presence of an iv selects the one protection handled here, so material without it is
    // refused rather than read as plain text.
    if (!params.Has("iv")) {
        // The call server's DES key protection is not offered by this station.
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: processSecureSharedSecretCapability: AnnexH is not present.");
        FkError(L"ERROR: CH245AnnexLAudio: processSharedSecretCapability: unknown shared secret algorithm.");
        return false;
    }
    const std::vector<uint8_t>& iv = params.At("iv").octets;
    // A field that is present may still hold no octets, so presence and content are tested apart.
    if (iv.empty()) {
        FkError(L"ERROR: CH245AnnexLAudio: processSecureSharedSecretCapability: iv bit set, but no iv.");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: processSecureSharedSecretCapability: AnnexH is present.");
    if (encrypted.empty()) {
        FkError(L"ERROR: CH245AnnexLAudio: processSecureSharedSecretCapability: encryptedKey is NULL");
        return false;
    }
    uint8_t plain[kFkPlainSize] = {};
    // Stays 0 without a crypto session or encrypter, with oversized material or after a failed
    // cipher call. The decode below takes 0 as no key material, so these cases share one error
    // path.
    size_t plainLength = 0;
    H323::AESEncrypter* encrypter = m_cryptoSession ? m_cryptoSession->GetEncrypter() : nullptr;
    if (encrypter && encrypted.size() <= kFkPlainSize) {
        // The cipher gets a full 16-octet block whatever arrived: an iv of 8 octets is followed by
        // 8 zeros, and one of 20 is cut to its first 16.
        uint8_t ivBlock[16] = {};
        std::memcpy(ivBlock, iv.data(), std::min(iv.size(), sizeof ivBlock));
        // The received cipher text goes through the encrypt call and the output is taken as plain
        // text of the same length, which supposes a cipher mode where both directions are the same
        // operation.
        if (encrypter->EncryptWithIV(encrypted.data(), static_cast<int>(encrypted.size()), ivBlock, plain) == 0)
            plainLength = encrypted.size();
    }
    asn1per::World world;
    asn1per::Value srtpKeys;
    size_t length = plainLength;
    // Here -1 stands for a decode that was not attempted; `world` then has no error text to give,
    // so the log below uses a fixed message.
    const int status =
        plainLength == 0 ? -1 : world.Decode(*world.Pdu("H235-SRTP", "SrtpKeys"), plain, length, srtpKeys);
    // The decrypted octets are cleared before the status is looked at, so the failing and the
    // successful path both pass this line. The decoded values used below are vectors of their own
    // and do not point into this buffer.
    std::fill(plain, plain + sizeof plain, 0);
    if (status != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               "H245AnnexLAudio: processSharedSecretCapability ossDecode error: '%s'",
                               plainLength == 0 ? "no key material" : world.ErrorText().c_str());
        FkError(L"ERROR: CH245AnnexLAudio: processSharedSecretCapability: unable to decode srtpKeys.");
        return false;
    }
    // A well-formed list without entries can decode without an error, so it needs its own test
    // before items[0] is used.
    if (srtpKeys.items.empty()) {
        FkError(L"ERROR: CH245AnnexLAudio: processSharedSecretCapability: no keys present.");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: processSecureSharedSecretCapability: SRTP Keys are decoded.");
    const asn1per::Value& first = srtpKeys.items[0];
    const std::vector<uint8_t>& masterKey = first.At("masterKey").octets;
    const std::vector<uint8_t>& masterSalt = first.At("masterSalt").octets;
    // The copies are limited by the size of the destination: a longer key or salt is cut, and a
    // shorter one leaves the rest as the fresh CKeyParam has it.
    keys = Utils::CKeyParam();
    std::memcpy(keys.masterKey, masterKey.data(), std::min(masterKey.size(), sizeof keys.masterKey));
    std::memcpy(keys.masterSalt, masterSalt.data(), std::min(masterSalt.size(), sizeof keys.masterSalt));
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: processSecureSharedSecretCapability: SRTP Keys are obtained.");
    return true;
}

} // namespace H245
