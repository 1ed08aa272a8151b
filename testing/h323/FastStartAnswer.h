#pragma once
// The test gatekeeper's fast-start answers to the station's audio
// proposal: the first pair of the wanted kind (plain or SRTP) returned as
// offered, the reverse structure naming the gatekeeper's RTP sink, and for
// SRTP one master key and salt per direction in an encryption sync,
// AES-CTR-encrypted with the signalling session's key under an IV of the
// gatekeeper's; or the nullData pair.
#include "asn1per/Value.h"

#include <cstdint>
#include <vector>

namespace H323 {
class AESEncrypter;
}

namespace TestPeers {

struct SFastStartKeys {
    uint8_t masterKey[16] = {};
    uint8_t masterSalt[14] = {};
};

class CFastStartAnswer {
public:
    // The pair of the proposal (a fastStart list) at the pair index of the
    // wanted kind; false when the proposal has none.
    static bool PickPair(const asn1per::Value& proposal, bool srtp, std::vector<asn1per::Value>& pair);
    // The answer's fastStart elements: the pair with the sink's address
    // (host order) and, with an encrypter, the keys (the forward
    // structure's keys are the ones the station sends with).
    // The station's RTP port of the pair of the wanted kind (the media
    // channel its reverse structure proposes); 0 when the proposal has none.
    static uint16_t StationRtpPort(const asn1per::Value& proposal, bool srtp);
    static bool Answer(const asn1per::Value& proposal, bool srtp, uint32_t sinkAddress, uint16_t sinkPort,
                       H323::AESEncrypter* encrypter, const SFastStartKeys& forwardKeys,
                       const SFastStartKeys& reverseKeys, asn1per::Value& fastStart);
    // The fastStart elements that close the audio channels again: the
    // nullData pair (forward, then reverse) numbered as the pair of the
    // wanted kind; false when the proposal has none.
    static bool NullPair(const asn1per::Value& proposal, bool srtp, asn1per::Value& fastStart);
};

} // namespace TestPeers
