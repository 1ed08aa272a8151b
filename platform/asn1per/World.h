#pragma once
// A coder state bound to one schema: encodes and decodes PDUs of its types
// in aligned PER, keeps the text of its last failure and hands each PDU it
// codes, printed, to a trace sink when one is set. One thread at a time;
// copies are independent.
#include "asn1per/Codec.h"
#include "asn1per/Print.h"
#include "asn1per/Schema.h"
#include "asn1per/Status.h"
#include "asn1per/Value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace asn1per {

class World {
public:
    explicit World(const Schema& schema = BuiltInSchema()) : m_schema(&schema) {}

    // The PDU type by module and name; nullptr when the schema has none.
    const TypeInfo* Pdu(std::string_view module, std::string_view name) const { return m_schema->Find(module, name); }
    // An empty value of the PDU type.
    Value Make(std::string_view module, std::string_view name) const { return Value::Of(*m_schema, module, name); }

    // The value's complete encoding into `out`; 0, else the status number.
    int Encode(const Value& value, std::vector<uint8_t>& out);
    // One PDU of the type from `data`: `length` is the input's size on the
    // call and the octets left after the PDU on return. 0, else the status
    // number (`out` untouched).
    int Decode(const TypeInfo& pdu, const uint8_t* data, size_t& length, Value& out);

    // The text of the last failure: what went wrong, in which type, at
    // which bit of the PDU; empty after a success.
    const std::string& ErrorText() const { return m_error; }

    // Each PDU encoded or decoded, printed (the PDU trace); none by default.
    void SetTrace(std::function<void(const std::string& pdu)> sink) { m_trace = std::move(sink); }

private:
    int Failed(const char* what, const Failure& failure);

    const Schema* m_schema;
    std::string m_error;
    std::function<void(const std::string&)> m_trace;
};

} // namespace asn1per
