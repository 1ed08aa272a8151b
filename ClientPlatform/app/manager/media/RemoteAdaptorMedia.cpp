// The media information of the remote adaptors' requests and the formats
// their engines announce.
#include "manager/media/RemoteAdaptorMedia.h"

#include "media/CapabilityCfg.h"
#include "media/MediaConversion.h"

#include <openssl/evp.h>

namespace Media {

namespace {

// The crypto suite value the engine takes for a suite it does not know.
constexpr int32_t kRemoteUnknownCryptoSuite = 255;

// Encodes one key or salt; the length must not exceed kMasterKeySize, for which the buffer is
// sized. The count from EVP_EncodeBlock leaves out the terminating zero: 14 octets give 4 * 5 = 20
// characters, padding included.
Utils::CStringW RemoteBase64(const uint8_t* data, int length)
{
    // Four characters per three octets, and the terminating zero.
    unsigned char encoded[4 * ((Utils::CKeyParam::kMasterKeySize + 2) / 3) + 1] = {};
    const int written = EVP_EncodeBlock(encoded, data, length);
    Utils::CStringW text;
    for (int i = 0; i < written; ++i)
        text += static_cast<wchar_t>(encoded[i]);
    return text;
}

// The SDP names of the session-parameter bits, space-separated.
Utils::CStringW RemoteSessionParameters(int32_t bits)
{
    // The order of the table is the order of the names in the text. With the first and third bits
    // set the result is "UNENCRYPTED_SRTP UNAUTHENTICATED_SRTP"; with none set it is empty.
    static const struct {
        int32_t bit;
        const wchar_t* name;
    } kNames[] = {
        {Utils::SRTP_UNENCRYPTED_SRTP, L"UNENCRYPTED_SRTP"},
        {Utils::SRTP_UNENCRYPTED_SRTCP, L"UNENCRYPTED_SRTCP"},
        {Utils::SRTP_UNAUTHENTICATED_SRTP, L"UNAUTHENTICATED_SRTP"},
    };
    Utils::CStringW text;
    for (const auto& entry : kNames) {
        if ((bits & entry.bit) == 0)
            continue;
        // The separator goes in front of each name but the first, so the text has no space at
        // either end.
        if (!text.IsEmpty())
            text += L" ";
        text += entry.name;
    }
    return text;
}

// Translates one crypto entry into the record the engine takes: suite, numbers, session parameters
// as text, and one key record for each key parameter.
CCryptoAttributes RemoteCryptoAttributes(const Utils::CCryptoParam& crypto)
{
    CCryptoAttributes attributes;
    // Three suite values are passed on as they are; any other becomes 255, so the engine never
    // sees a number outside this set.
    const bool known = crypto.suite == Utils::SRTP_SUITE_NONE ||
                       crypto.suite == Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 ||
                       crypto.suite == Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
    attributes.cryptoSuite = known ? crypto.suite : kRemoteUnknownCryptoSuite;
    attributes.index = crypto.capabilityNumber;
    attributes.tag = crypto.tag;
    attributes.sessionType = RemoteSessionParameters(crypto.sessionParams);
    for (unsigned i = 0; i < crypto.keyParams.GetCount(); ++i) {
        const Utils::CKeyParam& key = *crypto.keyParams.GetAt(static_cast<int>(i));
        CCryptoKey record;
        // Another key method leaves the record's method at its default, but the key and salt are
        // still added.
        if (key.keyMethod == Utils::SRTP_KEY_METHOD_INLINE)
            record.method = Utils::SRTP_KEY_METHOD_INLINE; // "KM_INLINE"
        record.encodedMasterKey = RemoteBase64(key.masterKey, Utils::CKeyParam::kMasterKeySize);
        record.encodedMasterSalt = RemoteBase64(key.masterSalt, Utils::CKeyParam::kMasterSaltSize);
        attributes.keys.Add(record);
    }
    return attributes;
}

} // namespace

// Crypto attributes come from the capability configurations of the same direction as the formats,
// so both parts of the record describe one side of the connection.
CMediaInformation BuildRemoteMediaInformation(const Utils::CBaseMediaConnection& connection, etMEDIA_TYPE mediaType,
                                              bool transmit, bool withCrypto)
{
    CMediaInformation information;
    Msg::CMediaConversion::FillMediaInformation(information, connection, mediaType,
                                                transmit ? Msg::CMediaConversion::TX_CAPABILITIES
                                                         : Msg::CMediaConversion::RX_CAPABILITIES);
    if (!withCrypto)
        return information;
    const Utils::CMediaCapabilities& set = transmit ? connection.txCapabilities : connection.rxCapabilities;
    for (unsigned i = 0; i < set.GetCapabilityCfgCount(); ++i) {
        const Utils::CCapabilityCfg& configuration = *set.GetCapabilityCfgAt(static_cast<int>(i));
        // Configurations without a crypto entry are passed over, so positions in the two lists can
        // differ; the attribute's index carries the capability number. Entry counts of 1, 0 and 2
        // give two attributes.
        if (configuration.cryptoParams.GetCount() > 0)
            information.cryptoAttrs.Add(RemoteCryptoAttributes(*configuration.cryptoParams.GetAt(0)));
    }
    return information;
}

void FillRemoteUpdateInformation(Utils::CArray<CMediaInformation>& transmit, Utils::CArray<CMediaInformation>& receive,
                                 const Utils::CBaseMediaConnection& connection, etMEDIA_TYPE mediaType, bool withCrypto)
{
    const bool hasTransmit = connection.txCapabilities.GetFormatCount() > 0;
    const bool hasReceive = connection.rxCapabilities.GetFormatCount() > 0;
    // Makes sure an update carries at least one record. With 0 transmit and 2 receive formats just
    // the receive side is added; with 0 and 0 the transmit side goes out without formats.
    if (hasTransmit || !hasReceive)
        transmit.Add(BuildRemoteMediaInformation(connection, mediaType, true, withCrypto));
    if (hasReceive)
        receive.Add(BuildRemoteMediaInformation(connection, mediaType, false, withCrypto));
}

bool SetRemoteMediaFormats(Utils::CMediaCapabilities& capabilities, const Utils::CArray<Msg::CMediaFormat>& formats)
{
    // Tested before the removal below, so that an empty announcement does not wipe the formats
    // already held.
    if (formats.GetCount() == 0)
        return false;
    capabilities.RemoveAllFormats();
    Msg::CMediaConversion conversion;
    for (unsigned i = 0; i < formats.GetCount(); ++i) {
        // The converted format is owned here and freed at the end of each turn of the loop.
        const std::unique_ptr<Utils::CMediaFormat> engine =
            conversion.ToEngineFormat(*formats.GetAt(static_cast<int>(i)));
        capabilities.AddFormat(engine.get());
    }
    return true;
}

} // namespace Media
