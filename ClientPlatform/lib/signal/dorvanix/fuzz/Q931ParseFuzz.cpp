// Fuzz target: a received call-signalling message through the Q.931 reader
// and the decoding of its user information; a message read is written
// again and read back, with the same user information. The buffer is
// copied to its exact size so that a read past the message is caught.
#include "asn1per/Print.h"
#include "signal/dorvanix/QxH225Q931.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

bool Read(QxASN1Context& coding, QxH225Q931Message& message, asn1per::Value& userInformation,
          const std::vector<uint8_t>& octets)
{
    message.userInformation = &userInformation;
    if (QxH225Q931ParseMessage(&coding, &message, octets.data(), static_cast<uint32_t>(octets.size())) != 0)
        return false;
    void* content = nullptr;
    if (QxQ931GetIE(QX_Q931_IE_USER_USER, &message.q931, &content) != 0)
        message.userInformation = nullptr; // none received: none to write
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QxASN1Context coding;
    static const bool ready = QxASN1InitLibrary() == 0 && QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H225_Q931) == 0;
    if (!ready)
        std::abort();
    const std::vector<uint8_t> input(data, data + size);
    auto message = std::make_unique<QxH225Q931Message>();
    asn1per::Value userInformation;
    if (!Read(coding, *message, userInformation, input))
        return 0;
    std::vector<uint8_t> written(65536);
    uint32_t length = static_cast<uint32_t>(written.size());
    if (QxH225Q931BuildMessage(&coding, message.get(), written.data(), &length) != 0)
        std::abort(); // every message read can be written
    written.resize(length);
    auto again = std::make_unique<QxH225Q931Message>();
    asn1per::Value userInformationAgain;
    if (!Read(coding, *again, userInformationAgain, written) ||
        asn1per::Print(userInformationAgain) != asn1per::Print(userInformation))
        std::abort();
    return 0;
}
