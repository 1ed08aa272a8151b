#pragma once
// The AES-CM pseudo-random function that derives the session keys from a
// master key and master salt (key derivation rate 0, so keys are derived once).
#include "media/srtp/AESBlock.h"

namespace WEQMedia {

enum eSRTPLabel : int {
    SRTP_LABEL_ENCRYPTION = 0,
    SRTP_LABEL_AUTHENTICATION = 1,
    SRTP_LABEL_SALT = 2,
    SRTCP_LABEL_ENCRYPTION = 3,
    SRTCP_LABEL_AUTHENTICATION = 4,
    SRTCP_LABEL_SALT = 5,
};

constexpr int kSRTPMasterKeyLength = 16;
constexpr int kSRTPMasterSaltLength = 14;

// The labels of one protocol's keys.
struct SRTPLabels {
    int encryption;
    int authentication;
    int salt;
};
SRTPLabels LabelsFor(int protocol);

// Writes length bytes of PRF output for label: AES(master key, IV),
// AES(master key, IV + 1), ... with IV = ((label * 2^48) XOR salt) * 2^16.
// masterKey is an encryption key instance of the master key; salt holds 14
// bytes, or is null for 0. False when a block fails.
bool DeriveSessionKey(AESKeyInstance& masterKey, const uint8_t* salt, int label, uint8_t* output, int length);

} // namespace WEQMedia
