// Keying a context, the replay window and the tag check.
#include "media/srtp/SRTPContext.h"

#include "core/base/Logger.h"
#include "media/MediaSession.h"
#include "media/srtp/AES128CTRAlgorithm.h"
#include "media/srtp/NullTransforms.h"
#include "media/srtp/SRTPError.h"
#include "media/srtp/SRTPHMACSHA1Algorithm.h"
#include "media/srtp/SRTPTrace.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

namespace WEQMedia {

namespace {

// These are bits and combine: under an AES suite, options 5 leaves SRTP with neither encryption
// nor tag, while SRTCP still encrypts but carries no tag.
constexpr int32_t kOptionUnencryptedSRTP = 1;
constexpr int32_t kOptionUnencryptedSRTCP = 2;
constexpr int32_t kOptionUnauthenticated = 4;

} // namespace

// Initialize uses this to choose between keeping and resetting the stream state, so a field that
// affects keying has to be compared here. CRYPTO_memcmp takes the same time wherever the key bytes
// differ.
bool SRTPCryptoParams::operator==(const SRTPCryptoParams& other) const
{
    return suite == other.suite && options == other.options &&
           CRYPTO_memcmp(masterKey, other.masterKey, sizeof masterKey) == 0 &&
           CRYPTO_memcmp(masterSalt, other.masterSalt, sizeof masterSalt) == 0;
}

CSRTPContext::CSRTPContext()
{
    SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CSRTPContext::CSRTPContext", "Enter");
}

CSRTPContext::~CSRTPContext()
{
    SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CSRTPContext::~CSRTPContext", "Enter");
    // A plain memset just before the object dies could be optimised away, leaving the master key
    // in memory.
    OPENSSL_cleanse(&m_params, sizeof m_params);
}

// Only the key depends on origin: suite and options come from the local entry even for a remote
// key, so a local entry is needed in both cases. The checks here throw before any member changes,
// so a refused session leaves the former keying in place.
void CSRTPContext::Initialize(const Utils::CMediaSession& session, int protocol, int origin)
{
    static const char* const kMethod = "WEQMedia::CSRTPContext::Initialize";
    SRTPTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    const Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
    const Utils::CCryptoParam* local = audio ? audio->txCapabilities.FirstCryptoParam() : nullptr;
    if (origin != LOCAL_SESSION_ORIGIN && origin != REMOTE_SESSION_ORIGIN) {
        SRTPTrace(Utils::LOG_ERROR, kMethod, "Incorrect SessionOrigin");
        throw srtp_error();
    }
    const Utils::CCryptoParam* keyed = origin == LOCAL_SESSION_ORIGIN ? local
                                       : audio                        ? audio->rxCapabilities.FirstCryptoParam()
                                                                      : nullptr;
    if (!local || !keyed || keyed->keyParams.GetCount() == 0) {
        SRTPTrace(Utils::LOG_ERROR, kMethod, "No SRTP crypto attribute in the session's audio connection");
        throw srtp_error();
    }
    SRTPCryptoParams params;
    params.suite = local->suite;
    params.options = local->sessionParams;
    const Utils::CKeyParam* key = keyed->keyParams.GetAt(0);
    std::memcpy(params.masterKey, key->masterKey, sizeof params.masterKey);
    std::memcpy(params.masterSalt, key->masterSalt, sizeof params.masterSalt);
    SRTPTrace(Utils::LOG_INFO, kMethod,
              origin == LOCAL_SESSION_ORIGIN ? "MasterKey from LOCAL_SESSION_ORIGIN"
                                             : "MasterKey from REMOTE_SESSION_ORIGIN");
    Initialize(params, protocol);
    // m_params holds the key by now; this wipes the stack copy.
    OPENSSL_cleanse(&params, sizeof params);
}

// Settles tag length and mode from the suite, lets the option bits override them, then builds the
// cipher and the authenticator and resets the streams. The options must come before the building,
// because the mode selects the cipher class and the authenticator is given m_tagLength.
void CSRTPContext::Initialize(const SRTPCryptoParams& params, int protocol)
{
    static const char* const kMethod = "WEQMedia::CSRTPContext::Initialize";
    // Restarting the stream state under an unchanged key would reuse
    // keystream on transmit and lose a peer past its first roll-over on
    // receive: a context keeps its state until its own key changes.
    if (IsInitialized() && m_protocol == protocol && m_params == params) {
        SRTPTrace(Utils::LOG_DEBUG, kMethod, "Keys unchanged; stream state kept");
        return;
    }
    const bool rtcp = protocol == SRTP_PROTOCOL_SRTCP;
    if (params.suite == eCS_AES_CM_128_HMAC_SHA1_80 || params.suite == eCS_AES_CM_128_HMAC_SHA1_32) {
        const bool shortTag = params.suite == eCS_AES_CM_128_HMAC_SHA1_32;
        SRTPTrace(Utils::LOG_INFO, kMethod,
                  shortTag ? "Matched Crypto Suite eCS_AES_CM_128_HMAC_SHA1_32"
                           : "Matched Crypto Suite eCS_AES_CM_128_HMAC_SHA1_80");
        // The 32-bit suite shortens the SRTP tag only; SRTCP keeps 80 bits.
        m_tagLength = shortTag && !rtcp ? 4 : 10;
        m_authenticationOn = true;
        m_encryptionMode = MEDIA_ENCRYPT_AES_CTR;
    } else {
        SRTPTrace(Utils::LOG_INFO, kMethod, "Matched Crypto Suite NONE");
        m_tagLength = 0;
        m_authenticationOn = false;
        m_encryptionMode = MEDIA_ENCRYPT_NONE;
    }
    // Drops encryption only; the suite's tag stays unless option 4 is set too. EncryptRTCP then
    // leaves the E flag clear in the index word.
    if (rtcp && (params.options & kOptionUnencryptedSRTCP)) {
        SRTPTrace(Utils::LOG_INFO, kMethod, "MEDIA_ENCRYPT_NONE applied since UNENCRYPTED_SRTCP option is used");
        m_encryptionMode = MEDIA_ENCRYPT_NONE;
    }
    if (!rtcp && (params.options & kOptionUnencryptedSRTP))
        m_encryptionMode = MEDIA_ENCRYPT_NONE;
    // Both change together: Encrypt adds m_tagLength to the output size and Decrypt cuts that many
    // bytes off, whatever the authenticator does.
    if (params.options & kOptionUnauthenticated) {
        m_authenticationOn = false;
        m_tagLength = 0;
    }

    if (m_encryptionMode == MEDIA_ENCRYPT_AES_CTR) {
        SRTPTrace(Utils::LOG_INFO, kMethod, "Initialize AES128 CTR encryption cipher");
        m_cipher = std::make_shared<AES128CTRAlgorithm>();
    } else {
        SRTPTrace(Utils::LOG_INFO, kMethod, "Initialize NULL encryption cipher");
        m_cipher = std::make_shared<NullAlgorithm>();
    }
    m_cipher->Initialize(params.masterKey, kSRTPMasterKeyLength, params.masterSalt, kSRTPMasterSaltLength, protocol);
    if (m_authenticationOn) {
        SRTPTrace(Utils::LOG_INFO, kMethod, "Initialize HMAC SHA1 authentication");
        m_authenticator = std::make_shared<SRTPHMACSHA1Algorithm>();
    } else {
        SRTPTrace(Utils::LOG_INFO, kMethod, "Initialize NULL authentication");
        m_authenticator = std::make_shared<NullHMACAlgorithm>();
    }
    m_authenticator->Initialize(params.masterKey, kSRTPMasterKeyLength, params.masterSalt, kSRTPMasterSaltLength,
                                protocol, m_tagLength);

    // A new key starts new streams: no index has been seen under it.
    m_streams.clear();
    m_LastSSRC = 0;
    m_nextRtcpIndex = 0;
    m_params = params;
    // On a first keying IsInitialized turns true only here, so if building the cipher or
    // authenticator throws, Encrypt and Decrypt go on refusing packets.
    m_protocol = protocol;
}

// Bit d of window stands for index highest - d. The receive paths call this twice: with update
// false before the tag check, and with update true once the tag has passed. From highest 100 and
// window 1, recording 97 sets bit 3 and gives window 9; recording 103 then shifts by 3 and gives
// 73, whose bits 0, 3 and 6 stand for 103, 100 and 97.
void CSRTPContext::CheckReplay(ReplayState& state, uint32_t index, bool update)
{
    static const char* const kMethod = "WEQMedia::CSRTPContext::CheckReplayWindow";
    if (index <= state.highest) {
        const uint32_t delta = state.highest - index;
        // With highest 103, index 40 (delta 63) is the oldest that can still be judged; 39 has no
        // bit in the window and is refused even if it never arrived.
        if (delta >= 64) {
            SRTPTrace(Utils::LOG_ERROR, kMethod, "Too old packet");
            throw srtp_error();
        }
        // A fresh state has highest 0 and window 0, so index 0 is accepted once: its bit is clear
        // until recorded.
        const uint64_t bit = uint64_t{1} << delta;
        if (state.window & bit) {
            SRTPTrace(Utils::LOG_ERROR, kMethod, "Already played %u", index);
            throw srtp_error();
        }
        if (update)
            state.window |= bit;
        return;
    }
    if (update) {
        // Shifting a 64-bit value by 64 or more is undefined, so a long jump empties the window
        // instead. The final 1 marks index itself as seen.
        const uint32_t shift = index - state.highest;
        state.window = (shift >= 64 ? 0 : state.window << shift) | 1;
        state.highest = index;
    }
}

// Works on the stream that StoreStream handled last. With update the stream is stored again, which
// also renews its lastUse; before any packet this creates an entry for SSRC 0.
void CSRTPContext::CheckReplayWindow(uint32_t index, bool update)
{
    StreamState stream = StreamOf(m_LastSSRC);
    CheckReplay(stream.replay, index, update);
    if (update)
        StoreStream(stream);
}

// The pointer leads into m_streams and must not be held across StoreStream, which can move or
// overwrite entries.
const CSRTPContext::StreamState* CSRTPContext::FindStream(uint32_t ssrc) const
{
    for (const StreamState& stream : m_streams)
        if (stream.ssrc == ssrc)
            return &stream;
    return nullptr;
}

// The result does not tell whether the SSRC was known, which is why EncryptRTP and DecryptRTP also
// ask FindStream before estimating a ROC.
CSRTPContext::StreamState CSRTPContext::StreamOf(uint32_t ssrc) const
{
    const StreamState* known = FindStream(ssrc);
    if (known)
        return *known;
    StreamState fresh;
    fresh.ssrc = ssrc;
    return fresh;
}

// Replaces the entry of the same SSRC, else adds one, else, with all 16 slots taken, overwrites
// the one with the lowest lastUse. An evicted SSRC loses its counter and window, and its next
// packet is handled as the first of a new stream.
void CSRTPContext::StoreStream(const StreamState& stream)
{
    static const char* const kMethod = "WEQMedia::CSRTPContext::StoreStream";
    auto slot = std::find_if(m_streams.begin(), m_streams.end(),
                             [&stream](const StreamState& kept) { return kept.ssrc == stream.ssrc; });
    if (slot == m_streams.end() && m_streams.size() < kMaxStreams) {
        slot = m_streams.emplace(m_streams.end());
    } else if (slot == m_streams.end()) {
        slot = std::min_element(m_streams.begin(), m_streams.end(),
                                [](const StreamState& a, const StreamState& b) { return a.lastUse < b.lastUse; });
        SRTPTrace(Utils::LOG_INFO, kMethod, "Stream state of SSRC %u dropped for SSRC %u", slot->ssrc, stream.ssrc);
    }
    *slot = stream;
    // Stamped after the copy, which brings the caller's older lastUse with it.
    slot->lastUse = ++m_useCount;
    m_LastSSRC = stream.ssrc;
}

// Only the RTP paths set this counter, so it stays 0 in an SRTCP context.
uint32_t CSRTPContext::GetRolloverCounter() const
{
    const StreamState* stream = FindStream(m_LastSSRC);
    return stream ? stream->rolloverCounter : 0;
}

// For SRTP the index holds the low 16 bits of the ROC above the sequence number: ROC 1 and
// sequence 5 give 65541. Encrypt records nothing in the replay state.
uint32_t CSRTPContext::GetHighestIndex() const
{
    const StreamState* stream = FindStream(m_LastSSRC);
    return stream ? stream->replay.highest : 0;
}

// A mismatched tag and a tag that could not be computed are refused alike. Decryption, the second
// CheckReplay and StoreStream must come after this call.
void CSRTPContext::AuthVerify(uint8_t* output, const RTPPacketData& data)
{
    if (m_authenticator->AuthVerify(output, data) != 0) {
        SRTPTrace(Utils::LOG_WARNING, "WEQMedia::CSRTPContext::AuthVerify", "AuthVerify failed");
        throw srtp_error();
    }
}

} // namespace WEQMedia
