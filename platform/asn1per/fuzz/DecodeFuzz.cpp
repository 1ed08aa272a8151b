// Fuzz target: a received PDU through the aligned-PER decoder, its first
// byte choosing the PDU type (RAS message, call-signalling user
// information, ClearToken, H.235 key, SRTP keys, H.245 message, the call
// server's non-standard data); a value read is written again and read back
// to the same value. The buffer is copied to its exact size so that a read
// past the PDU is caught.
#include "asn1per/World.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kPdus[][2] = {
        {"H323-MESSAGES", "RasMessage"},
        {"H323-MESSAGES", "H323-UserInformation"},
        {"H235-SECURITY-MESSAGES", "ClearToken"},
        {"H235-SECURITY-MESSAGES", "H235Key"},
        {"H235-SRTP", "SrtpKeys"},
        {"MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage"},
        {"H225-EXT", "NsdMessage"},
    };
    if (size == 0)
        return 0;
    asn1per::World world;
    const auto& pdu = kPdus[data[0] % (sizeof kPdus / sizeof kPdus[0])];
    const asn1per::TypeInfo* type = world.Pdu(pdu[0], pdu[1]);
    const std::vector<uint8_t> input(data + 1, data + size);
    asn1per::Value value;
    size_t left = input.size();
    if (world.Decode(*type, input.data(), left, value) != 0)
        return 0;
    std::vector<uint8_t> again;
    if (world.Encode(value, again) != 0)
        std::abort(); // every value read can be written
    asn1per::Value back;
    left = again.size();
    if (world.Decode(*type, again.data(), left, back) != 0 || asn1per::Print(back) != asn1per::Print(value))
        std::abort();
    return 0;
}
