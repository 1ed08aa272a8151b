#pragma once
// The aligned-PER (X.691) encoder and decoder over the schema's tables.
// Lengths of 16K or more (the fragmented form) are refused both ways; every
// length and count read is checked against the input left before anything
// is allocated for it.
#include "asn1per/Status.h"
#include "asn1per/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace asn1per {

// Where a failure happened: the type's row name and the bit offset.
struct Failure {
    Status status = Status::Ok;
    std::string where;
    size_t bit = 0;
};

// Whether a string's contents are octet-aligned; the rule the encoder and
// decoder share.
bool AlignsContents(bool fixed, bool knownMultiplier, const Bounds& size, uint64_t mostBits);

// The complete encoding of the value (at least one octet).
Status Encode(const Value& value, std::vector<uint8_t>& out, Failure& failure);

// Decodes one value of the type from the start of the input; `used` is the
// number of octets it takes (the last one possibly in part).
Status Decode(const Schema& schema, const TypeInfo& type, const uint8_t* data, size_t length, Value& out, size_t& used,
              Failure& failure);

} // namespace asn1per
