/*
 * Decodes the station's fastStart proposal two elements at a time and builds the elements that
 * answer it. Every public function first goes through the pair picker, which turns octets into
 * OpenLogicalChannel values. The answer edits those decoded values and encodes them again, while
 * the closing pair is made afresh and takes over only channel numbers and session. Nothing is kept
 * between calls, and within a pair index 0 is the forward structure and index 1 the reverse one.
 */
#include "testing/h323/FastStartAnswer.h"

#include "asn1per/World.h"
#include "manager/h323/security/AESEncrypter.h"

namespace TestPeers {

namespace {

constexpr const char* kFsaH245 = "MULTIMEDIA-SYSTEM-CONTROL";

// The dataType is read from the reverse parameters when the structure has them, otherwise from the
// forward ones.
bool FsaIsSrtp(const asn1per::Value& olc)
{
    const bool reverse = olc.Has("reverseLogicalChannelParameters");
    const asn1per::Value& parameters =
        reverse ? olc.At("reverseLogicalChannelParameters") : olc.At("forwardLogicalChannelParameters");
    return parameters.At("dataType").Chosen() == "h235Media";
}

// H235Key secureSharedSecret: SrtpKeys encrypted under a fixed IV.
std::vector<uint8_t> FsaKeySync(H323::AESEncrypter& encrypter, const SFastStartKeys& keys)
{
    asn1per::World world;
    asn1per::Value srtpKeys = world.Make("H235-SRTP", "SrtpKeys");
    asn1per::Value& key = srtpKeys.Append();
    key.Set("masterKey").octets.assign(keys.masterKey, keys.masterKey + 16);
    key.Set("masterSalt").octets.assign(keys.masterSalt, keys.masterSalt + 14);
    std::vector<uint8_t> plain;
    world.Encode(srtpKeys, plain);
    // Twelve bytes are named and the last four are zero. Only the first twelve travel in paramS
    // below, so the receiver has to supply the zero tail itself.
    uint8_t iv[16] = {0x47, 0x4B, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<uint8_t> encrypted(plain.size());
    encrypter.EncryptWithIV(plain.data(), static_cast<int>(plain.size()), iv, encrypted.data());
    asn1per::Value h235Key = world.Make("H235-SECURITY-MESSAGES", "H235Key");
    asn1per::Value& material = h235Key.Select("secureSharedSecret");
    material.Set("paramS").Set("iv").octets.assign(iv, iv + 12);
    material.Set("genericKeyMaterial").octets = encrypted;
    std::vector<uint8_t> octets;
    world.Encode(h235Key, octets);
    return octets;
}

// The host is in host order and goes out highest byte first: 0x7F000001 becomes 127, 0, 0, 1.
void FsaSetAddress(asn1per::Value& address, uint32_t host, uint16_t port)
{
    asn1per::Value& ip = address.Select("unicastAddress").Select("iPAddress");
    ip.Set("network").octets = {static_cast<uint8_t>(host >> 24), static_cast<uint8_t>(host >> 16),
                                static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
    ip.Set("tsapIdentifier").number = port;
}

} // namespace

bool CFastStartAnswer::PickPair(const asn1per::Value& proposal, bool srtp, std::vector<asn1per::Value>& pair)
{
    asn1per::World world;
    const asn1per::TypeInfo* type = world.Pdu(kFsaH245, "OpenLogicalChannel");
    // An unpaired last element is passed over: with five elements i takes 0 and 2 only.
    for (size_t i = 0; i + 1 < proposal.items.size(); i += 2) {
        pair.assign(2, asn1per::Value());
        for (size_t j = 0; j < 2; ++j) {
            const std::vector<uint8_t>& octets = proposal.items[i + j].octets;
            size_t length = octets.size();
            // One element that does not decode ends the whole search, and pair counts only when
            // true is returned.
            if (world.Decode(*type, octets.data(), length, pair[j]) != 0)
                return false;
        }
        // The forward element alone decides the kind; the reverse one is taken along with it.
        if (FsaIsSrtp(pair[0]) == srtp)
            return true;
    }
    pair.clear();
    return false;
}

uint16_t CFastStartAnswer::StationRtpPort(const asn1per::Value& proposal, bool srtp)
{
    std::vector<asn1per::Value> pair;
    if (!PickPair(proposal, srtp, pair) || !pair[1].Has("reverseLogicalChannelParameters"))
        return 0;
    const asn1per::Value& h2250 =
        pair[1].At("reverseLogicalChannelParameters").At("multiplexParameters").Alternative();
    if (!h2250.Has("mediaChannel"))
        return 0;
    // Two nested choices are unwrapped here, the same two that FsaSetAddress selects.
    const asn1per::Value& address = h2250.At("mediaChannel").Alternative().Alternative();
    return static_cast<uint16_t>(address.At("tsapIdentifier").number);
}

bool CFastStartAnswer::Answer(const asn1per::Value& proposal, bool srtp, uint32_t sinkAddress, uint16_t sinkPort,
                              H323::AESEncrypter* encrypter, const SFastStartKeys& forwardKeys,
                              const SFastStartKeys& reverseKeys, asn1per::Value& fastStart)
{
    std::vector<asn1per::Value> pair;
    if (!PickPair(proposal, srtp, pair))
        return false;
    asn1per::Value& reverse = pair[1].Set("reverseLogicalChannelParameters");
    // A copy is filled and then put back, so the fields the station offered, such as the session,
    // stay in the answer.
    asn1per::Value h2250 = reverse.At("multiplexParameters").Alternative();
    FsaSetAddress(h2250.Set("mediaChannel"), sinkAddress, sinkPort);
    // RTCP takes the port after RTP: sink port 5000 gives 5001 here.
    FsaSetAddress(h2250.Set("mediaControlChannel"), sinkAddress, static_cast<uint16_t>(sinkPort + 1));
    reverse.Set("multiplexParameters").Select("h2250LogicalChannelParameters") = h2250;
    // Without an encrypter an SRTP pair goes back with no new key material.
    if (srtp && encrypter) {
        for (size_t j = 0; j < 2; ++j) {
            asn1per::Value& sync = pair[j].Set("encryptionSync");
            sync.Set("synchFlag").number = 0;
            sync.Set("h235Key").octets = FsaKeySync(*encrypter, j == 0 ? forwardKeys : reverseKeys);
        }
    }
    asn1per::World world;
    fastStart.items.clear();
    for (const asn1per::Value& olc : pair)
        if (world.Encode(olc, fastStart.Append().octets) != 0)
            return false;
    return true;
}

bool CFastStartAnswer::NullPair(const asn1per::Value& proposal, bool srtp, asn1per::Value& fastStart)
{
    std::vector<asn1per::Value> pair;
    if (!PickPair(proposal, srtp, pair))
        return false;
    // The session of the pair (an audio one), as its forward structure
    // offers it.
    const int64_t session =
        pair[0].At("forwardLogicalChannelParameters").At("multiplexParameters").Alternative().At("sessionID").number;
    asn1per::World world;
    fastStart.items.clear();
    for (size_t j = 0; j < 2; ++j) {
        asn1per::Value olc = world.Make(kFsaH245, "OpenLogicalChannel");
        // Each element keeps its own channel number, but both carry the session read from the
        // forward structure.
        olc.Set("forwardLogicalChannelNumber").number = pair[j].At("forwardLogicalChannelNumber").number;
        asn1per::Value& forward = olc.Set("forwardLogicalChannelParameters");
        forward.Set("dataType").Select("nullData");
        forward.Set("multiplexParameters").Select("h2250LogicalChannelParameters").Set("sessionID").number = session;
        if (j == 1)
            olc.Set("reverseLogicalChannelParameters").Set("dataType").Select("nullData");
        if (world.Encode(olc, fastStart.Append().octets) != 0)
            return false;
    }
    return true;
}

} // namespace TestPeers
