#include "asn1per/World.h"

namespace asn1per {

int World::Failed(const char* what, const Failure& failure)
{
    m_error = std::string(what) + " failed in " + failure.where + " at bit " + std::to_string(failure.bit) + ": " +
              StatusText(failure.status);
    return static_cast<int>(failure.status);
}

int World::Encode(const Value& value, std::vector<uint8_t>& out)
{
    Failure failure;
    if (Status status = asn1per::Encode(value, out, failure); status != Status::Ok)
        return Failed("encoding", failure);
    m_error.clear();
    if (m_trace)
        m_trace(Print(value));
    return 0;
}

int World::Decode(const TypeInfo& pdu, const uint8_t* data, size_t& length, Value& out)
{
    Failure failure;
    size_t used = 0;
    if (Status status = asn1per::Decode(*m_schema, pdu, data, length, out, used, failure); status != Status::Ok)
        return Failed("decoding", failure);
    length -= used;
    m_error.clear();
    if (m_trace)
        m_trace(Print(out));
    return 0;
}

} // namespace asn1per
