#pragma once
// The aligned-PER (X.691) encoder and decoder over the schema's tables.
// Lengths of 16K or more travel in the fragmented form both ways; every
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

// The bounds of a length without an upper bound.
constexpr Bounds kUnbounded{true, false, false, 0, 0};

// Whether a string's contents are octet-aligned, given whether its size is
// fixed (below 64K) and its largest size in bits; the rule the encoder and
// decoder share.
bool AlignsContents(bool fixed, uint64_t mostBits);

// The complete encoding of the value (at least one octet).
Status Encode(const Value& value, std::vector<uint8_t>& out, Failure& failure);

// Decodes one value of the type from the start of the input; `used` is the
// number of octets it takes (the last one possibly in part).
Status Decode(const Schema& schema, const TypeInfo& type, const uint8_t* data, size_t length, Value& out, size_t& used,
              Failure& failure);

} // namespace asn1per
