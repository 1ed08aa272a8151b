#pragma once
// Test helper: one libsrtp2 session (the SRTP interoperation and speed
// peer), keyed from a 16-byte master key and 14-byte salt, protecting or
// unprotecting SRTP and SRTCP in place. The user links libsrtp2.
#include <srtp2/srtp.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

class SrtpPeer {
public:
    enum Direction { Outbound, Inbound };
    struct Options {
        bool shortTag = false;    // AES_CM_128_HMAC_SHA1_32 (the SRTCP tag stays 80 bits)
        bool encryptSrtcp = true; // false: SRTCP authenticated only (E = 0)
    };

    SrtpPeer(Direction direction, const uint8_t* masterKey, const uint8_t* masterSalt, Options options)
    {
        static const bool initialised = srtp_init() == srtp_err_status_ok;
        if (!initialised)
            throw std::runtime_error("srtp_init failed");
        std::memcpy(m_key, masterKey, 16);
        std::memcpy(m_key + 16, masterSalt, 14);
        srtp_policy_t policy{};
        srtp_crypto_policy_set_from_profile_for_rtp(&policy.rtp, options.shortTag ? srtp_profile_aes128_cm_sha1_32
                                                                                  : srtp_profile_aes128_cm_sha1_80);
        srtp_crypto_policy_set_from_profile_for_rtcp(&policy.rtcp, options.shortTag ? srtp_profile_aes128_cm_sha1_32
                                                                                    : srtp_profile_aes128_cm_sha1_80);
        if (!options.encryptSrtcp)
            policy.rtcp.sec_serv = sec_serv_auth;
        policy.ssrc.type = direction == Outbound ? ssrc_any_outbound : ssrc_any_inbound;
        policy.key = m_key;
        policy.window_size = 128;
        if (srtp_create(&m_session, &policy) != srtp_err_status_ok)
            throw std::runtime_error("srtp_create failed");
    }
    ~SrtpPeer() { srtp_dealloc(m_session); }
    SrtpPeer(const SrtpPeer&) = delete;
    SrtpPeer& operator=(const SrtpPeer&) = delete;

    // In place; the buffer has room for SRTP_MAX_TRAILER_LEN more bytes.
    // The libsrtp2 status (0 success); *length is updated.
    int Protect(uint8_t* packet, int* length) { return srtp_protect(m_session, packet, length); }
    int Unprotect(uint8_t* packet, int* length) { return srtp_unprotect(m_session, packet, length); }
    int ProtectRtcp(uint8_t* packet, int* length) { return srtp_protect_rtcp(m_session, packet, length); }
    int UnprotectRtcp(uint8_t* packet, int* length) { return srtp_unprotect_rtcp(m_session, packet, length); }

private:
    uint8_t m_key[30] = {};
    srtp_t m_session = nullptr;
};
