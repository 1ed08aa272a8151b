#pragma once
// One message of the station's non-standard data with the call server: a
// value of the vendor module's NsdMessage (H225-EXT) carried as the data of
// an H.225.0 NonStandardParameter under the vendor's object identifier. The
// kind is the alternative's number (1 login request ... 19 private NSDM).
// Every size and count the peer sends is bounded by the module, and the
// decoder checks them before it allocates.
#include "asn1per/Value.h"
#include "asn1per/World.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace H323 {

class CNsdMessage {
public:
    // Prepares the encoding and decoding worlds; 0, or -1 when the vendor
    // module is missing. `trace` hands each coded message to the ASN.1 log.
    static int initialize(const std::function<void(const std::string&)>& trace = {});

    CNsdMessage();

    // The message's value (an NsdMessage) and kind (0 while none is chosen).
    asn1per::Value& Message() { return m_value; }
    const asn1per::Value& Message() const { return m_value; }
    uint16_t Kind() const;

    // Sets the parameter's identifier (the non-standard data identifier, or
    // the one given) and makes its data the encoding's target.
    void AttachTo(asn1per::Value& parameter);
    void AttachTo(asn1per::Value& parameter, const std::vector<uint32_t>& identifier);
    // Octets to decode from or encode to.
    void AttachToData(std::vector<uint8_t>* data);
    // Attaches to a received parameter's data: 0 when its identifier is the
    // non-standard data's or its alternative, else -1.
    int Accept(const asn1per::Value& parameter);

    // 0, or the codec's status number.
    int Encode();
    // 0, the codec's status number, or -1.
    int ProcIncomingMessage();
    // An encoded message that owns its buffer releases the encoded octets
    // only; otherwise the value is released.
    void CleanUp();
    void SetOwnsBuffer(bool owns) { m_ownsBuffer = owns; }
    bool Encoded() const { return m_encoded; }

private:
    asn1per::Value m_value;
    bool m_encoded = false;
    bool m_ownsBuffer = true;
    std::vector<uint8_t>* m_target = nullptr;
    std::vector<uint8_t> m_received;
};

// Copies at most size - 1 octets of the text and a NUL into a field of
// `size` bytes.
void CopyText(const std::vector<uint8_t>& text, char* field, size_t size);

} // namespace H323
