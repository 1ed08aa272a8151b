#pragma once
// The PDU trace: a value in ASN.1 value notation, one component a line,
// nested components indented by two blanks; extension additions the schema
// does not know as comments with their octets.
#include "asn1per/Value.h"

#include <string>

namespace asn1per {

// "RasMessage ::= registrationRequest : {\n  requestSeqNum 1,\n ..."
std::string Print(const Value& value);

} // namespace asn1per
