// The audio channel's reading of the far end's fast-start structures.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/AudioCapability.h"
#include "manager/h323/h245/H245AnnexLAudio.h"
#include "media/AudioFormat.h"

#include <string>

namespace H245 {

namespace {

// Takes the branch name as text because one reader serves both directions, so the log line tells a
// refused receive structure from a refused transmit one.
void FsError(const std::string& direction, const char* what)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: CH245AnnexLAudio: processFastStartOLC: %s: %s",
                           direction.c_str(), what);
}

uint32_t FsNetwork(const asn1per::Value& address)
{
    const asn1per::Value& ip = address.Alternative().Alternative();
    uint32_t host = 0;
    for (uint8_t octet : ip.At("network").octets)
        host = host << 8 | octet;
    return host;
}

} // namespace

// Counts accepted and null structures in pairs. The first moves the counter from 0 to 1 and leaves
// the media alone; the second brings it to 2, puts it back to 0 and lets its own result choose
// between StartMedia and StopMedia. So accepted then null stops the media, and null then accepted
// starts it.
int CH245AnnexLAudio::processFastStart(CLogicalChannel& channel, int activeCallId)
{
    // The reset is tied to a counter of 0, so the second structure of a pair adds its direction to
    // the call info the first one filled.
    if (m_fastStartCounter == 0)
        m_callInfo.Reset();
    const int result = processFastStartOLC(channel);
    // An error returns before the counter moves, so a refused structure does not count towards the
    // pair and neither starts nor stops the media.
    if (result == kError) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: CH245AnnexLAudio: processFastStart: processFastStartOLC() returned error. "
                               L"Aborting the OLC processing...");
        return kError;
    }
    if (++m_fastStartCounter >= 2) {
        m_fastStartCounter = 0;
        // The far end closed the channels (a hold, or the call's end):
        // the media stops whether or not a call is still active, which
        // keeps the audio devices.
        if (result == kNullData)
            StopMedia(activeCallId != -1);
        else if (result == kAccepted)
            StartMedia();
    }
    // The caller gets the structure's own result; what StartMedia or StopMedia returned is not
    // passed on.
    return result;
}

// Works in two stages: the data type gives the audio capability and the suite, then encryptionSync
// gives the keys. `audio` points into the decoded structure, so it must not outlive that
// structure, and it is left as it was for nullData.
int CH245AnnexLAudio::ReadDataType(const asn1per::Value& olc, const asn1per::Value& dataType, bool reverse,
                                   const asn1per::Value*& audio, Utils::CCryptoParam& crypto, bool& keysFound)
{
    const std::string direction = reverse ? "ReverseLCP" : "ForwardLCP";
    // Both outputs are cleared first, so an early return cannot leave crypto values or a key flag
    // from an earlier structure.
    crypto = Utils::CCryptoParam();
    keysFound = false;
    const std::string_view kind = dataType.Chosen();
    if (kind == "nullData")
        return kNullData;
    if (kind == "audioData") {
        audio = &dataType.Alternative();
    } else if (kind == "h235Media" && dataType.Alternative().At("mediaType").Chosen() == "audioData") {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: processFastStartOLC: %s: H235Media found",
                              direction.c_str());
        const asn1per::Value& media = dataType.Alternative();
        audio = &media.At("mediaType").Alternative();
        const asn1per::Value& security = media.At("encryptionAuthenticationAndIntegrity");
        // Refused in the forward direction alone; a reverse structure with the same field goes on
        // to the generic capability.
        if (!reverse && security.Has("encryptionCapability")) {
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                                   L"CH245AnnexLAudio::processFastStartOLC encryption not implemented");
            return kError;
        }
        if (security.Has("genericH235SecurityCapability")) {
            if (!processEncryptionCapability(security.At("genericH235SecurityCapability"), crypto)) {
                FsError(direction, "Failed to decode SRTP Capabilities");
                return kError;
            }
        }
        // processEncryptionCapability succeeds even for an algorithm it does not know and then
        // leaves the suite at SRTP_SUITE_NONE, so this check is what refuses it. An h235Media
        // structure gets past here with one of the two AES-CM suites.
        if (crypto.suite != Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 &&
            crypto.suite != Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32) {
            FsError(direction, "unknown encryption algorithm");
            return kError;
        }
    } else {
        FsError(direction, reverse ? "unexpected OLC dataType" : "unexpected OLC dataType.");
        return kError;
    }

    // The suite and the key synchronisation have to agree. Plain audioData without encryptionSync
    // is accepted with keysFound false; a known suite without it is refused, since there would be
    // no key to run it with.
    if (!olc.Has("encryptionSync")) {
        if (crypto.suite != Utils::SRTP_SUITE_NONE) {
            FsError(direction, "EncryptionSync missing, but H235 data type present.");
            return kError;
        }
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: %s encryption sync is not present",
                              reverse ? "Reverse" : "Forward");
        return kAccepted;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: processFastStartOLC: %s: encryption sync is present",
                          direction.c_str());
    Utils::CKeyParam keys;
    if (!processEncryptionSync(olc.At("encryptionSync"), keys)) {
        FsError(direction, "EncryptionSync invalid");
        return kError;
    }
    // The keys join the parameter once processEncryptionSync has succeeded, and keysFound is what
    // later makes ApplyReceived turn SRTP on.
    crypto.AddKeyParam(keys);
    keysFound = true;
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, "H245: processFastStartOLC: %s: SRTP Key information extracted",
                          direction.c_str());
    return kAccepted;
}

// Replaces, rather than extends, one direction's capabilities with the single received format and,
// when keys came, a single SRTP configuration. Without an audio connection it does nothing, and
// processFastStartOLC still carries on.
void CH245AnnexLAudio::ApplyReceived(bool receive, const asn1per::Value& audio, const Utils::CCryptoParam& crypto,
                                     bool keysFound)
{
    Utils::CBaseMediaConnection* connection = m_callInfo.mediaSession.GetAudioConnection();
    if (!connection)
        return;
    Utils::CMediaCapabilities& capabilities = receive ? connection->rxCapabilities : connection->txCapabilities;
    Utils::CAudioFormat format;
    parseQxAudioCapability(audio, &format);
    // The old formats go before the received one is added, and the payload mapping is refreshed
    // once the list has its final content.
    capabilities.RemoveAllFormats();
    capabilities.AddFormat(&format);
    capabilities.RefreshPayloadMapping();
    // The earlier configurations and the SRTP flag are dropped first, so a structure without keys
    // ends as plain audio even if SRTP was enabled for the offer.
    capabilities.RemoveAllCapabilityCfgs();
    capabilities.SetSRTPEnabled(false);
    if (keysFound) {
        Utils::CCapabilityCfg configuration;
        configuration.protocol = Utils::MEDIA_PROTOCOL_SRTP;
        configuration.AddCryptoParam(crypto);
        capabilities.AddCapabilityCfg(configuration);
        capabilities.SetSRTPEnabled(true);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, receive ? L"H245: processFastStartOLC: Inserted Receive SRTP CryptoParams:"
                                                             : L"H245: processFastStartOLC: Inserted Transmit SRTP CryptoParams:");
    }
}

// Fills m_callInfo from one decoded structure. A reverse structure sets the receive channel,
// session and capabilities and also brings the RTP and RTCP addresses; a forward one sets the
// transmit side, and no address is read from it.
int CH245AnnexLAudio::processFastStartOLC(CLogicalChannel& channel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245AnnexLAudio: processFastStartOLC().");
    const asn1per::Value* olc = channel.Decoded();
    if (!olc)
        return kError;
    // H.245 makes the forward parameters mandatory, so their presence says nothing about the
    // direction; the optional reverse ones decide it.
    const bool reverse = olc->Has("reverseLogicalChannelParameters");
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, reverse ? L"H245: processFastStartOLC: reverseLCP; audio in."
                                                         : L"H245: processFastStartOLC: forwardLCP; audio out.");
    const asn1per::Value& parameters =
        reverse ? olc->At("reverseLogicalChannelParameters") : olc->At("forwardLogicalChannelParameters");
    const asn1per::Value* audio = nullptr;
    Utils::CCryptoParam crypto;
    bool keysFound = false;
    const int result = ReadDataType(*olc, parameters.At("dataType"), reverse, audio, crypto, keysFound);
    // Null and refused structures leave here, before anything is written to the call info.
    if (result != kAccepted)
        return result;

    // The number sits in this same field for both directions, and the 16-bit cast fits H.245's
    // range of 1 to 65535.
    const auto channelNumber = static_cast<uint16_t>(olc->At("forwardLogicalChannelNumber").number);
    if (!reverse) {
        m_callInfo.SetTxChannel(channelNumber);
        m_callInfo.SetTxSessionId(channel.SessionId());
        ApplyReceived(false, *audio, crypto, keysFound);
        return kAccepted;
    }
    m_callInfo.SetRxChannel(channelNumber);
    m_callInfo.SetRxSessionId(channel.SessionId());
    ApplyReceived(true, *audio, crypto, keysFound);
    const asn1per::Value& multiplex = parameters.At("multiplexParameters");
    if (multiplex.Chosen() != "h2250LogicalChannelParameters") {
        FsError("ReverseLCP", "multiplexParameters choice is not h2250LCP in reverseLogicalChannelParameters.");
        return kError;
    }
    const asn1per::Value& h2250 = multiplex.Alternative();
    if (h2250.Has("silenceSuppression"))
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: processFastStartOLC: ReverseLCP: Silence suppression is present: %d",
                              static_cast<int>(h2250.At("silenceSuppression").number));
    // Both addresses are required, as the call info takes RTP and RTCP together in the one Set
    // call below.
    if (!h2250.Has("mediaChannel")) {
        FsError("ReverseLCP", "No mediaChannel for audio out.");
        return kError;
    }
    if (!h2250.Has("mediaControlChannel")) {
        FsError("ReverseLCP", "No mediaControlChannel for audio out");
        return kError;
    }
    const asn1per::Value& rtp = h2250.At("mediaChannel");
    const asn1per::Value& rtcp = h2250.At("mediaControlChannel");
    m_callInfo.Set(FsNetwork(rtp), static_cast<uint16_t>(rtp.Alternative().Alternative().At("tsapIdentifier").number),
                   FsNetwork(rtcp), static_cast<uint16_t>(rtcp.Alternative().Alternative().At("tsapIdentifier").number));
    return kAccepted;
}

} // namespace H245
