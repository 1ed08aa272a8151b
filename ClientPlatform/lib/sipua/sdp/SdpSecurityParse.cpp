// The security steps of the media parse: the stack's crypto and capability
// attributes into the media record, the checks that drop a secure stream
// without keys, and the secure-audio test of a whole description.
#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpSecurity.h"

#include "sip/sdp/SdpMedia.h"

#include <cstring>
#include <memory>

namespace ZHSIP {
namespace SdpSecurity {

using com::qelto::sip::MediaDescription;

namespace {

const char* Value(com::qelto::sip::AttributeField* attribute)
{
    return attribute != nullptr ? attribute->getValue().getText() : nullptr;
}

} // namespace

int ParseSecurityAttrs(MediaDescription* description, CSdpMedia* media)
{
    if (description == nullptr || media == nullptr) {
        SdpLogError("ParseMediaFromSDP: NULL media description or media \n");
        return 0;
    }
    // Each list is read from its last attribute to its first.
    if (IsSavp(*media)) {
        for (int32_t i = description->getCryptoCount() - 1; i >= 0; --i) {
            const int result = ParseCryptoAttrs(Value(description->getCrypto(i)), media, 0);
            if (result == kCryptoFailed) {
                SdpLogError("ParseMediaFromSDP: ParseCryptoAttrs() returned error at index=%d\n", i);
                return 0;
            }
            if (result == kCryptoUnsupported)
                SdpLogError("ParseMediaFromSDP: ParseCryptoAttrs(): attr at index=%d is not supported\n", i);
        }
    }
    if (media->m_mode == kSdpModeOffer) {
        for (int32_t i = description->getTcapCount() - 1; i >= 0; --i) {
            if (!ParseTCapAttrs(Value(description->getTcap(i)), media)) {
                SdpLogError("ParseMediaFromSDP: ParseTCapAttrs() returned error at index=%d\n", i);
                return 0;
            }
        }
        for (int32_t i = description->getAcapCount() - 1; i >= 0; --i) {
            const int result = ParseACapAttrs(Value(description->getAcap(i)), media);
            if (result == 0) {
                SdpLogError("ParseMediaFromSDP: ParseACapAttrs() returned error at index=%d\n", i);
                return 0;
            }
            if (result == kCryptoUnsupported)
                SdpLogError("ParseMediaFromSDP: ParseACapAttrs(): attr at index=%d is not supported\n", i);
        }
        for (int32_t i = description->getPcfgCount() - 1; i >= 0; --i) {
            if (!ParsePCfgAttrs(Value(description->getPcfg(i)), media)) {
                SdpLogError("ParseMediaFromSDP: ParsePCfgAttrs() returned error at index=%d\n", i);
                return 0;
            }
        }
    } else if (media->m_mode == kSdpModeAnswer) {
        const char* acfg = description->getAcfg().getText();
        if (acfg != nullptr && !ParseACfgAttrs(acfg, media)) {
            SdpLogError("ParseMediaFromSDP: ParseACfgAttrs() returned error\n");
            return 0;
        }
    }
    return 1;
}

int CheckSrtpMedia(CSdpMedia* media)
{
    if (media == nullptr)
        return 0;
    if (!IsSavp(*media))
        return 1;
    const int32_t cryptoCount = media->m_cryptoAttributes.GetCount();
    if (cryptoCount == 0 && (media->IsAudio() || (media->IsVideo() && media->m_port != 0))) {
        SdpLogError("ParseMediaFromSDP: %s stream on %s without crypto attributes\n", media->m_mediaType.GetText(),
                    kSavp);
        return 0;
    }
    if (media->m_negotiation != 0) {
        // The answer's keys (its last crypto line) are those of its actual
        // configuration.
        if (media->m_mode == kSdpModeAnswer) {
            sLMCryptoAttribute* crypto = media->m_cryptoAttributes.At(0);
            sLMCapConfig* config = media->m_capConfigs.At(0);
            const int32_t* attributeId = config != nullptr ? config->attributeIds.At(0) : nullptr;
            if (crypto != nullptr && attributeId != nullptr)
                crypto->nCapabilityId = *attributeId;
        }
        return 1;
    }
    // Plain SRTP as an implicit configuration of every crypto attribute;
    // never written back, as the negotiation flag stays 0.
    auto cap = std::make_unique<sLMTransportCap>();
    cap->transport = media->m_transport;
    media->m_transportCaps.Append(cap.release());
    auto config = std::make_unique<sLMCapConfig>();
    for (int32_t position = 0; position < cryptoCount; ++position)
        config->attributeIds.Append(new int32_t(position));
    media->m_capConfigs.Append(config.release());
    return 1;
}

bool HasSecureAudio(COwnedList<CSdpMedia>& media)
{
    for (CSdpMedia* entry = media.First(); entry != nullptr; entry = media.Next()) {
        if (entry->IsAudio() && entry->m_port != 0 && IsSavp(*entry))
            return true;
        // The implicit capability (id 0) only restates the media's own
        // transport, which the test above has judged.
        COwnedList<sLMTransportCap>& caps = entry->m_transportCaps;
        for (sLMTransportCap* cap = caps.First(); cap != nullptr; cap = caps.Next()) {
            if (cap->nId != 0 && strcmp(cap->transport.GetText(), kSavp) == 0)
                return true;
        }
    }
    return false;
}

} // namespace SdpSecurity

bool CSdp::HasSecureAudio()
{
    return SdpSecurity::HasSecureAudio(m_media);
}

} // namespace ZHSIP
