// CAudioManager: the SDES SRTP offer of a call, with fresh master keys, and
// the choice of the configuration and keys from the far end's answer or
// offer.
#include "manager/media/AudioManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

#include <openssl/crypto.h>

namespace Media {

namespace {

using Utils::Log;

// The suite and the session parameters a media-encryption option adds; any
// option without a suite stands for plain RTP.
struct CEncryptionOption {
    int32_t suite = Utils::SRTP_SUITE_NONE;
    int32_t sessionParams = 0;
};

// The options come in pairs: the odd one takes the suite with the 80-bit tag, the even one the
// 32-bit tag, and the pair decides the session parameters. Option 3 gives the 80 suite with
// SRTP_UNAUTHENTICATED_SRTP, option 4 the 32 suite with the same parameter.
CEncryptionOption OptionFor(int32_t option)
{
    const bool suite80 = option % 2 == 1;
    const int32_t suite =
        suite80 ? Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 : Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
    switch (option) {
    case 1:
    case 2:
        return {suite, 0};
    case 3:
    case 4:
        return {suite, Utils::SRTP_UNAUTHENTICATED_SRTP};
    case 5:
    case 6:
        return {suite, Utils::SRTP_UNENCRYPTED_SRTP};
    case 7:
    case 8:
        return {suite, Utils::SRTP_UNENCRYPTED_SRTP | Utils::SRTP_UNAUTHENTICATED_SRTP};
    default:
        return {};
    }
}

} // namespace

// A parameter that cannot be read counts as switched off, so the offer then goes out without
// capability negotiation.
bool CAudioManager::ReadSdpCapNeg()
{
    bool capNeg = false;
    if (Configuration().GetParameter(Config::Param::SdpCapNeg, capNeg, false) != 0) {
        Log()->LogError(Utils::LOG_CAT_MEDIA, L"CAudioManager::ProcessMediaCapabilities:  Unable to get SDPCAPNEG!\n");
        return false;
    }
    return capNeg;
}

// The pointer leads into m_offeredSRTP, so it is good only while the caller holds the lock and the
// entry stays in place. Null means that no offer was kept for this call.
const CAudioManager::CSRTPOffer* CAudioManager::OfferedSRTP(int32_t callSessionId) const
{
    const auto offer = m_offeredSRTP.find(callSessionId);
    return offer == m_offeredSRTP.end() ? nullptr : &offer->second;
}

// Fills the set from the call's kept offer if there is one, else from the configured encryption
// options with a new master key for each SRTP entry. Returns 10 without an adaptor and 1 when no
// configuration could be made.
int CAudioManager::AddSRTPCapabilities(Utils::CMediaCapabilities& set, int32_t callSessionId)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::AddSRTPCapabilities()\n");
    if (!m_pAdaptor)
        return 10;
    const bool capNeg = ReadSdpCapNeg();
    set.RemoveAllCapabilityCfgs();
    set.SetSRTPEnabled(false);
    set.SetCapabilityNegotiation(false);

    // A re-offer of the same call keeps its configurations and keys.
    if (const CSRTPOffer* offer = OfferedSRTP(callSessionId)) {
        set.SetSRTPEnabled(true);
        // Both the kept offer and the present setting must have negotiation on: switching it off
        // takes effect on a re-offer, switching it on later does not.
        set.SetCapabilityNegotiation(capNeg && offer->capabilityNegotiation);
        for (unsigned i = 0; i < offer->configurations.GetCount(); ++i)
            set.AddCapabilityCfg(*offer->configurations.GetAt(static_cast<int>(i)));
        m_pAdaptor->AddSRTPCapabilities(set);
        return 0;
    }

    Config::CConfigurationManager& config = Configuration();
    if (capNeg)
        set.SetCapabilityNegotiation(config.IsUnencryptedMediaAllowed());
    Utils::CArray<int32_t> options;
    config.GetMediaEncryptionOptions(options);
    const bool srtcp = config.GetIntValue(Config::Param::SRTCPEnabled, 0) != 0;
    // Tags count the SRTP entries alone, while ids count every option. The options 1, 9, 2 give
    // the ids 1, 2, 3, and the tags 1 and 2 go to the ids 1 and 3.
    int32_t tag = 1;
    int32_t lastTransportCap = 0;
    for (unsigned p = 0; p < options.GetCount(); ++p) {
        const CEncryptionOption option = OptionFor(*options.GetAt(static_cast<int>(p)));
        const int32_t id = static_cast<int32_t>(p) + 1;
        Utils::CCapabilityCfg configuration(id, lastTransportCap);
        if (option.suite == Utils::SRTP_SUITE_NONE) {
            configuration.protocol = Utils::MEDIA_PROTOCOL_RTP;
        } else {
            Utils::CKeyParam key;
            if (!WEQMedia::GenerateMasterKey(key, m_randomSource)) {
                // No offer at all rather than one with predictable keys.
                Log()->LogError(Utils::LOG_CAT_MEDIA,
                                L"CAudioManager::AddSRTPCapabilities(): no random master key; no SRTP offered.\n");
                // Entries of earlier passes are already in the set and must come out again.
                // Nothing has been stored in m_offeredSRTP yet, so a later try for this call
                // starts afresh.
                set.RemoveAllCapabilityCfgs();
                set.SetSRTPEnabled(false);
                return 1;
            }
            // In SDES a session parameter turns SRTCP encryption off, so the flag is added when
            // SRTCPEnabled is 0 or not set.
            const int32_t sessionParams = option.sessionParams | (srtcp ? 0 : Utils::SRTP_UNENCRYPTED_SRTCP);
            Utils::CCryptoParam crypto(option.suite, sessionParams, id, tag++);
            crypto.AddKeyParam(key);
            // Wipes the key from the stack once the crypto entry has it; a plain memset here could
            // be optimized away.
            OPENSSL_cleanse(&key, sizeof key);
            configuration.AddCryptoParam(crypto);
            configuration.protocol = Utils::MEDIA_PROTOCOL_SRTP;
            configuration.transportCapNumber = set.IsCapabilityNegotiation() ? 1 : 0;
            lastTransportCap = configuration.transportCapNumber;
        }
        set.AddCapabilityCfg(configuration);
    }
    if (set.GetCapabilityCfgCount() == 0)
        return 1;
    set.SetSRTPEnabled(true);
    // Kept for this call alone; a call without an id draws new keys for
    // every offer.
    if (callSessionId >= 0) {
        // ProcessSRTPCapabilities looks these keys up when the far end answers, so they must be
        // the very ones put into the set.
        CSRTPOffer& offer = m_offeredSRTP[callSessionId];
        offer.capabilityNegotiation = set.IsCapabilityNegotiation();
        offer.configurations.DeleteAll();
        for (unsigned i = 0; i < set.GetCapabilityCfgCount(); ++i)
            offer.configurations.Add(*set.GetCapabilityCfgAt(static_cast<int>(i)));
    }
    m_pAdaptor->AddSRTPCapabilities(set);
    return 0;
}

// Walks the far end's configurations and takes the first one this station supports. Both sets are
// then reduced to that configuration, receive with the far end's key and transmit with this
// station's. Returns 0 on success, 9 for no match where plain RTP is allowed, and 1 for the other
// failures.
int CAudioManager::ProcessSRTPCapabilities(Utils::CMediaCapabilities& transmit, Utils::CMediaCapabilities& receive,
                                           int32_t callSessionId)
{
    auto lock = Locked();
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::ProcessSRTPCapabilities()\n");
    const bool plain = Configuration().IsUnencryptedMediaAllowed();
    // This station's side: what it offered for this call.
    Utils::CMediaCapabilities supported = GetSupportedMediaCapabilities(receive.GetPayloadMapping());
    if (const CSRTPOffer* offer = OfferedSRTP(callSessionId)) {
        for (unsigned i = 0; i < offer->configurations.GetCount(); ++i)
            supported.AddCapabilityCfg(*offer->configurations.GetAt(static_cast<int>(i)));
    } else {
        // A call that has no id yet (an incoming call answered at once) made
        // its configurations into the receive set alone.
        for (unsigned i = 0; i < receive.GetCapabilityCfgCount(); ++i)
            supported.AddCapabilityCfg(*receive.GetCapabilityCfgAt(static_cast<int>(i)));
    }

    const Utils::CCapabilityCfg* matched = nullptr;
    const Utils::CCryptoParam* theirs = nullptr;
    Utils::CCryptoParam ours;
    bool searching = true;
    // The far end's order decides: where plain RTP is allowed and listed before an SRTP entry, RTP
    // wins.
    for (unsigned c = 0; c < transmit.GetCapabilityCfgCount() && searching && !matched; ++c) {
        const Utils::CCapabilityCfg* configuration = transmit.GetCapabilityCfgAt(static_cast<int>(c));
        if (plain && configuration->protocol == Utils::MEDIA_PROTOCOL_RTP) {
            matched = configuration;
            break;
        }
        for (unsigned e = 0; e < configuration->cryptoParams.GetCount(); ++e) {
            const Utils::CCryptoParam* entry = configuration->cryptoParams.GetAt(static_cast<int>(e));
            const Utils::CCryptoParam found =
                supported.FindCryptoParam(configuration->protocol, entry->suite, entry->sessionParams);
            if (found.suite == Utils::SRTP_SUITE_NONE)
                continue;
            // A match under no known protocol ends the whole search without a result, even if a
            // later configuration would fit.
            if (configuration->protocol == Utils::MEDIA_PROTOCOL_NONE) {
                searching = false;
            } else {
                matched = configuration;
                theirs = entry;
                ours = found;
            }
            break;
        }
    }
    if (!matched) {
        if (plain)
            return 9;
        Log()->LogError(Utils::LOG_CAT_MEDIA,
                        L"CAudioManager::ProcessSRTPCapabilities(): Phone configured for SRTP only but no SRTP caps "
                        L"received.\n");
        return 1;
    }

    // matched and theirs point into transmit, so what is needed from them is taken over before
    // transmit is emptied further down. Emptying receive first does no harm to ours, which is a
    // separate object.
    Utils::CCapabilityCfg chosen(matched->configNumber, matched->transportCapNumber);
    chosen.protocol = matched->protocol;
    receive.RemoveAllCapabilityCfgs();
    receive.SetCapabilityNegotiation(transmit.IsCapabilityNegotiation());

    if (matched->protocol == Utils::MEDIA_PROTOCOL_RTP) {
        // With plain RTP forbidden, an RTP configuration gets this far only if one of its crypto
        // entries matched in the search.
        if (!plain) {
            Log()->LogError(Utils::LOG_CAT_MEDIA,
                            L"CAudioManager::ProcessSRTPCapabilities(): Phone configured for SRTP only but matched "
                            L"transport is RTP/AVP.\n");
            return 1;
        }
        receive.AddCapabilityCfg(chosen);
        transmit.SetSRTPEnabled(false);
        receive.SetSRTPEnabled(false);
        transmit.RemoveAllCapabilityCfgs();
        transmit.AddCapabilityCfg(chosen);
        return 0;
    }

    // Each side's key must be there: the far end's to decrypt with, this
    // station's to encrypt with.
    if (!theirs || theirs->keyParams.GetCount() == 0 || ours.keyParams.GetCount() == 0) {
        Log()->LogError(Utils::LOG_CAT_MEDIA,
                        L"CAudioManager::ProcessSRTPCapabilities(): the matched crypto entry carries no master key.\n");
        return 1;
    }
    Utils::CCryptoParam received(theirs->suite, theirs->sessionParams, theirs->capabilityNumber, theirs->tag);
    received.AddKeyParam(*theirs->keyParams.GetAt(0));
    chosen.AddCryptoParam(received);
    receive.AddCapabilityCfg(chosen);

    // The transmit entry keeps the far end's suite, session parameters and tag; only the key
    // changes to the one this station encrypts with.
    Utils::CCryptoParam& sent = *chosen.cryptoParams.GetAt(0);
    sent.keyParams.DeleteAll();
    sent.AddKeyParam(*ours.keyParams.GetAt(0));
    transmit.RemoveAllCapabilityCfgs();
    transmit.AddCapabilityCfg(chosen);
    transmit.SetSRTPEnabled(true);
    receive.SetSRTPEnabled(true);
    return 0;
}

} // namespace Media
