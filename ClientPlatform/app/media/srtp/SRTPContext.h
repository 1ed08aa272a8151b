#pragma once
// WEQMedia::CSRTPContext: one direction and protocol of a call's protected
// media (transmit or receive, SRTP or SRTCP). It holds the cipher and the
// authenticator keyed from the call's crypto attribute and, per SSRC, the
// stream's crypto state (roll-over counter, highest sequence number, replay
// window), and turns packets into their protected form and back.
#include "media/srtp/Encrypter.h"
#include "media/srtp/HMACAuthenticater.h"
#include "media/srtp/SRTPKeyDerivation.h"

#include <memory>
#include <vector>

namespace Utils {
class CMediaSession;
}

namespace WEQMedia {

enum eSessionOrigin : int { LOCAL_SESSION_ORIGIN = 0, REMOTE_SESSION_ORIGIN = 1 };

enum eCryptoSuite : int32_t {
    eCS_NONE = 0,
    eCS_AES_CM_128_HMAC_SHA1_80 = 1,
    eCS_AES_CM_128_HMAC_SHA1_32 = 2,
};

enum eSRTPEncryptionMode : int32_t { MEDIA_ENCRYPT_NONE = 0, MEDIA_ENCRYPT_AES_CTR = 2 };

// What keys a context: the suite and option bits of the local crypto entry
// and the master key and salt of the chosen origin.
struct SRTPCryptoParams {
    int32_t suite = eCS_NONE;
    int32_t options = 0; // 1 UNENCRYPTED_SRTP, 2 UNENCRYPTED_SRTCP, 4 UNAUTHENTICATED_SRTP
    uint8_t masterKey[kSRTPMasterKeyLength] = {};
    uint8_t masterSalt[kSRTPMasterSaltLength] = {};

    bool operator==(const SRTPCryptoParams& other) const;
};

class CSRTPContext {
public:
    CSRTPContext();
    virtual ~CSRTPContext();
    CSRTPContext(const CSRTPContext&) = delete;
    CSRTPContext& operator=(const CSRTPContext&) = delete;

    // Keys the context from the session's audio connection: suite and
    // options from the first crypto entry of the first local (transmit)
    // configuration, the key from that entry (origin 0) or from the first
    // crypto entry of the first remote (receive) configuration (origin 1).
    // Throws srtp_error for an unknown origin or missing crypto entries.
    void Initialize(const Utils::CMediaSession& session, int protocol, int origin);
    // Keys the context. A context already keyed with the same parameters
    // for the same protocol keeps its stream state.
    void Initialize(const SRTPCryptoParams& params, int protocol);
    bool IsInitialized() const { return m_protocol != SRTP_PROTOCOL_NONE; }
    // The number of SSRCs whose stream state a context keeps. A further
    // SSRC takes the place of the one used least recently.
    static constexpr size_t kMaxStreams = 16;

    // Transmit: output must hold the input plus the tag (SRTCP: plus 4).
    // Throws srtp_error for a packet too short for its header.
    void Encrypt(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength);
    // Receive: output must hold the whole input. Throws srtp_error for a
    // packet too short for header and tag, a failed tag or a replay; the
    // stream state is then unchanged.
    void Decrypt(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength);

    // The replay check of index against the window of the SSRC seen last;
    // records it when update. Throws srtp_error for an index too old or
    // already accepted.
    void CheckReplayWindow(uint32_t index, bool update);
    // Throws srtp_error when the tag at the end of the packet data fails.
    void AuthVerify(uint8_t* output, const RTPPacketData& data);

    int32_t GetTagLength() const { return m_tagLength; }
    // The stream state of the SSRC seen last (0 before any).
    uint32_t GetRolloverCounter() const;
    uint32_t GetHighestIndex() const;

private:
    struct ReplayState {
        uint32_t highest = 0;
        uint64_t window = 0;
    };
    // The crypto state of one SSRC's stream. A packet is checked against a
    // copy, which replaces the stored state only once the packet has been
    // authenticated: a forged packet changes no stream.
    struct StreamState {
        uint32_t ssrc = 0;
        uint32_t rolloverCounter = 0;
        uint16_t highestSequence = 0;
        ReplayState replay;
        uint64_t lastUse = 0;
    };
    static void CheckReplay(ReplayState& state, uint32_t index, bool update);
    static uint32_t EstimateRoc(const StreamState& stream, uint16_t sequence);
    const StreamState* FindStream(uint32_t ssrc) const;
    // The stored state of ssrc, or a fresh one for an SSRC not seen yet.
    StreamState StreamOf(uint32_t ssrc) const;
    void StoreStream(const StreamState& stream);
    void EncryptRTP(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength);
    void DecryptRTP(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength);
    void EncryptRTCP(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength);
    void DecryptRTCP(const uint8_t* input, uint8_t* output, int inputLength, int* outputLength);

    std::shared_ptr<Encrypter> m_cipher;
    std::shared_ptr<HMACAuthenticater> m_authenticator;
    std::vector<StreamState> m_streams; // at most kMaxStreams
    uint64_t m_useCount = 0;
    uint32_t m_LastSSRC = 0;
    // Transmit SRTCP: the next index, one count over all SSRCs sent.
    uint32_t m_nextRtcpIndex = 0;
    int32_t m_tagLength = 0;
    int32_t m_encryptionMode = MEDIA_ENCRYPT_NONE;
    bool m_authenticationOn = false;
    int32_t m_protocol = SRTP_PROTOCOL_NONE;
    SRTPCryptoParams m_params;
};

} // namespace WEQMedia
