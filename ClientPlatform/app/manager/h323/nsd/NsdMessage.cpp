/*
 * Encodes and decodes the vendor's non-standard messages between an ASN.1 value and the octets of
 * an H.225.0 parameter. The coding worlds are shared by all messages, and initialize must succeed
 * before Encode or ProcIncomingMessage can work. To send, a caller attaches a target, fills in the
 * value and encodes; to receive, it accepts a parameter or attaches octets, then decodes and reads
 * the value. The message keeps a bare pointer to its target, so attached octets must outlive their
 * use.
 */
#include "manager/h323/nsd/NsdMessage.h"

#include "asn1per/VendorIdentifiers.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>
#include <exception>

namespace H323 {

namespace {

constexpr char kModule[] = "H225-EXT";
constexpr char kPdu[] = "NsdMessage";

struct SWorlds {
    asn1per::World encoding;
    asn1per::World decoding;
    // Set once initialize has found the PDU; until then encoding and decoding return -1, though
    // messages can already be constructed.
    bool ready = false;
};

SWorlds& Worlds()
{
    static SWorlds worlds;
    return worlds;
}

Utils::CLogger* Log()
{
    return Utils::CLogger::GetInstance();
}

} // namespace

int CNsdMessage::initialize(const std::function<void(const std::string&)>& trace)
{
    SWorlds& worlds = Worlds();
    if (worlds.encoding.Pdu(kModule, kPdu) == nullptr) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "ERROR: CNsdMessage::initialize(): ossinit failed. Error code=%d",
                        -1);
        return -1;
    }
    // Calling again without a trace leaves an earlier one in place.
    if (trace) {
        Log()->LogDebug(Utils::LOG_CAT_H323EVENTS, "NSD:  initialize(): debug is on set h225extContext.asn1Print");
        worlds.encoding.SetTrace(trace);
        worlds.decoding.SetTrace(trace);
    }
    worlds.ready = true;
    return 0;
}

CNsdMessage::CNsdMessage() : m_value(Worlds().encoding.Make(kModule, kPdu)) {}

uint16_t CNsdMessage::Kind() const
{
    // The alternatives are numbered from 0 and kinds from 1, which frees 0 for "none chosen":
    // loginReject is alternative 3 and kind 4.
    return m_value.number < 0 ? 0 : uint16_t(m_value.number + 1);
}

void CNsdMessage::AttachTo(asn1per::Value& parameter)
{
    AttachTo(parameter, std::vector<uint32_t>(asn1per::vendor::kNsdIdentifier));
}

void CNsdMessage::AttachTo(asn1per::Value& parameter, const std::vector<uint32_t>& identifier)
{
    parameter.Set("nonStandardIdentifier").Select("object").arcs = identifier;
    m_target = &parameter.Set("data").octets;
    // Attaching resets the ownership, so SetOwnsBuffer(false) has to follow it.
    m_ownsBuffer = true;
}

void CNsdMessage::AttachToData(std::vector<uint8_t>* data)
{
    m_target = data;
    m_ownsBuffer = true;
}

int CNsdMessage::Accept(const asn1per::Value& parameter)
{
    // The octets are copied, so the received parameter need not outlive the message. They are
    // attached before the identifier is checked, so they remain the target even after -1 and the
    // caller has to go by the result.
    m_received = parameter.At("data").octets;
    AttachToData(&m_received);
    const asn1per::Value& id = parameter.At("nonStandardIdentifier");
    if (id.Chosen() != "object")
        return -1;
    const std::vector<uint32_t> primary(asn1per::vendor::kNsdIdentifier);
    const std::vector<uint32_t> alternative(asn1per::vendor::kNsdIdentifierAlternative);
    return id.Alternative().arcs == primary || id.Alternative().arcs == alternative ? 0 : -1;
}

int CNsdMessage::Encode()
{
    SWorlds& worlds = Worlds();
    std::vector<uint8_t> out;
    const int status = worlds.ready ? worlds.encoding.Encode(m_value, out) : -1;
    if (status != 0) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "ossEncode error: '%s'", worlds.encoding.ErrorText().c_str());
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "CNsdMessage::Encode(): ossEncode failed. Error code= %d", status);
        // After a failure the message must be attached again before another attempt can deliver
        // octets. The old target keeps its content, since the encoding went into a local buffer.
        m_target = nullptr;
        return status;
    }
    Log()->LogDebug(Utils::LOG_CAT_H323EVENTS, "NSD : Encoded Message (length= %d).", int(out.size()));
    // Without a target the encoding still succeeds, but its octets are dropped.
    if (m_target != nullptr)
        *m_target = std::move(out);
    m_encoded = true;
    return 0;
}

int CNsdMessage::ProcIncomingMessage()
{
    Log()->LogDebug(Utils::LOG_CAT_H323EVENTS, "NSD:  ProcIncomingMsg(): NSD uplink.");
    SWorlds& worlds = Worlds();
    if (!worlds.ready || m_target == nullptr)
        return -1;
    try {
        asn1per::Value decoded;
        size_t length = m_target->size();
        const int status =
            worlds.decoding.Decode(*worlds.decoding.Pdu(kModule, kPdu), m_target->data(), length, decoded);
        if (status != 0) {
            Log()->LogError(Utils::LOG_CAT_H323EVENTS, "CNsdMessage::ProcIncomingMessage ossDecode error: '%s'",
                            worlds.decoding.ErrorText().c_str());
            Log()->LogError(Utils::LOG_CAT_H323EVENTS,
                            "ERROR: CNsdMessage::ProcIncomingMessage: ossDecode failed. Error code= %d.", status);
            return status;
        }
        // Replaced only after a successful decode, so a refused message leaves the earlier value
        // as it was.
        m_value = std::move(decoded);
    } catch (const std::exception&) {
        Log()->LogError(Utils::LOG_CAT_H323EVENTS,
                        "*** CNsdMessage::ProcIncomingMessage. ERROR Trapped Exception.\n ***");
        return -1;
    }
    // The switch affects logging alone. A kind it does not list, such as 12, is logged as invalid,
    // yet the value stays decoded and the result is 0.
    switch (Kind()) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 11:
    case 13:
        break;
    case 16:
        Log()->LogDebug(Utils::LOG_CAT_H323EVENTS,
                        "NSD : ProcIncomingMessage: H225eremoteTracerouteCancelRequest chosen");
        break;
    case 18:
        Log()->LogDebug(Utils::LOG_CAT_H323EVENTS, "NSD : ProcIncomingMessage: H225eprivateControl_chosen chosen");
        break;
    case 19:
        Log()->LogDebug(Utils::LOG_CAT_H323EVENTS, "NSD : ProcIncomingMessage: H225eprivateNSDM_chosen chosen");
        break;
    default:
        Log()->LogError(Utils::LOG_CAT_H323EVENTS, "ERROR: CNsdMessage::ProcIncomingMessage: invalid message type");
        break;
    }
    return 0;
}

void CNsdMessage::CleanUp()
{
    // Here the value and m_encoded both stay, and the target must still exist. In the other case
    // the value is replaced by an empty one and the octets are left alone.
    if (m_encoded && m_ownsBuffer) {
        if (m_target != nullptr) {
            m_target->clear();
            m_target->shrink_to_fit();
        }
        return;
    }
    m_value = Worlds().encoding.Make(kModule, kPdu);
}

void CopyText(const std::vector<uint8_t>& text, char* field, size_t size)
{
    if (field == nullptr || size == 0)
        return;
    // Size is at least 1 here, so the subtraction cannot wrap. With 200 octets and a field of 129,
    // n is 128 and the NUL lands in the last byte.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n != 0)
        std::memcpy(field, text.data(), n);
    field[n] = 0;
}

} // namespace H323
