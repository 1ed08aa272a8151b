/*
 * Turns one received call-signalling message into a decoded form and a call-state step. Validate
 * drives it in a fixed order: parse the caller's bytes, check the security token when the session
 * has an ICV processor, and then run the message through the stack's state machine, which fills
 * the caller's result object. A refusal at one stage keeps the later ones from running, so a
 * message with a bad token leaves the call state as it was. The expected sequence number lives in
 * the CSignallingSecurity singleton and therefore outlasts the individual message objects.
 */
#include "manager/h323/callsignal/H225Q931Messages.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/callsignal/Q931Msg.h"
#include "manager/h323/callsignal/SignallingCoding.h"
#include "manager/h323/callsignal/SignallingIdentifiers.h"
#include "manager/h323/callsignal/SignallingSecurity.h"
#include "manager/h323/security/CryptoSession.h"

namespace H323 {

namespace {

constexpr int kIncomingCategory = Utils::LOG_CAT_SIGNAL;

// The octets of the token's profile element, or null.
const std::vector<uint8_t>* IncomingProfileOctets(const asn1per::Value& token, int elementId)
{
    // The first element with the given ID that carries octets wins; one with the same ID but
    // another content type is passed over. The returned pointer refers into the token, so it is
    // valid only while the token lives unchanged.
    for (const asn1per::Value& element : token.At("profileInfo").items)
        if (element.At("elementID").number == elementId && element.Has("element") &&
            element.At("element").Chosen() == "octets")
            return &element.At("element").Alternative().octets;
    return nullptr;
}

} // namespace

// Bytes, contexts and result are borrowed, not copied: the caller must keep them alive as long as
// this object uses them.
H225Q931IncomingMsg::H225Q931IncomingMsg(QxH225Q931Context* context, QxASN1Context* coding, uint8_t* bytes,
                                         size_t length, QxH225Q931Result* result)
    : IH225Q931Message(context, coding), m_result(result), m_bytes(bytes), m_length(length)
{
}

H225Q931IncomingMsg::~H225Q931IncomingMsg() = default;

// Result 4 covers several refusals, so a caller that has to tell unparsable bytes from the others
// asks ParseFailed(). Pdu() has content only after the parse in here has succeeded.
int H225Q931IncomingMsg::Validate(ICryptoSession* session)
{
    // Guards the state machine against being advanced twice by one message. The flag is set only
    // after the stack has accepted the message.
    if (m_processed) {
        Utils::Log()->LogError(kIncomingCategory, "ERROR: RAS : H225Q931IncomingMsg Message already processed\n");
        return 4;
    }
    // Must precede the parse, which decodes the user information through this pointer; Pdu() and
    // CheckToken then read the member. Since the pointer refers to this very object, a copied
    // message would still point into its source.
    m_message.userInformation = &m_userInformation;
    const QxStatus parsed = QxH225Q931ParseMessage(m_coding, &m_message, m_bytes, static_cast<uint32_t>(m_length));
    if (QxFailed(parsed)) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: RAS : H225Q931IncomingMsg: QxH225Q931ParseMessage failed. result=%d. Error "
                               "message= %s.\n",
                               static_cast<int>(parsed),
                               m_coding != nullptr ? m_coding->world.ErrorText().c_str() : "no coding context");
        m_parseFailed = true;
        return 4;
    }
    // Placed after the parse because the token sits inside the decoded PDU, and before the state
    // machine so that a refused message cannot move the call.
    if (session != nullptr && session->GetICVProcessor() != nullptr)
        if (const int refused = CheckToken(session))
            return refused;
    const QxStatus status = QxH225Q931ProcMessage(m_context, &m_message, nullptr, nullptr, 0, m_result);
    if (QxFailed(status)) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: Validate QxH225Q931ProcMessage failed, result=0x%x. Error message= %s.\n",
                               status, "call state refused the message");
        return 4;
    }
    m_processed = true;
    // Output the stack wants sent is only logged here; the result belongs to the caller, who can
    // still read its flags and output.
    if ((m_result->flags & QX_Q931_SEND_OUTPUT) != 0)
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: Validate: *** message to send out from QxH225Q931ProcMessage\n");
    void* display = nullptr;
    if (QxQ931GetIE(QX_Q931_IE_DISPLAY, &m_message.q931, &display) == 0)
        Utils::Log()->LogDebug(kIncomingCategory, "Q931: Validate: Display IE: '%s'\n",
                               static_cast<const char*>(display));
    Utils::Log()->LogDebug(kIncomingCategory, "Q931: Validate: result flags= %u, indication= %u, message= %p\n",
                           m_result->flags, m_result->primitive, static_cast<void*>(m_result->output));
    return 0;
}

// Finds the security profile's generic data, decodes the clear token in its first parameter, then
// checks profile element 6 (ICV) and element 7 (sequence number). Returns 0 on success, 3 without
// any generic data, 4 for most other refusals, and the decoder's own status if the token cannot be
// decoded.
int H225Q931IncomingMsg::CheckToken(ICryptoSession* session)
{
    const asn1per::Value& pdu = Pdu();
    if (!pdu.Has("genericData")) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::Validate(): Validation failed. No authentication "
                               "parameters. \n");
        return 3;
    }
    const asn1per::Value* entry = nullptr;
    // The loop does not stop at a match, so with duplicate entries the last one is used.
    for (const asn1per::Value& data : pdu.At("genericData").items)
        if (data.At("id").Chosen() == "oid" &&
            SameIdentifier(data.At("id").Alternative().arcs, kSecurityProfileIdentifier))
            entry = &data;
    if (entry == nullptr || !entry->Has("parameters") || entry->At("parameters").items.empty() ||
        !entry->At("parameters").items[0].Has("content") ||
        entry->At("parameters").items[0].At("content").Chosen() != "raw") {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::Validate(): No QX_parameters_present element in "
                               "genericData\n");
        return 4;
    }
    const std::vector<uint8_t>& raw = entry->At("parameters").items[0].At("content").Alternative().octets;
    QxASN1Context* context = ClearTokenReceiveContext();
    asn1per::Value token;
    asn1per::Value* decoded = &token;
    const uint8_t* data = raw.data();
    uint32_t left = static_cast<uint32_t>(raw.size());
    // Without a coding context the decoder is not called and a fixed error status takes its place,
    // which is then returned like a decoding error.
    const QxStatus status = context != nullptr ? QxASN1DecodePDU(context, &decoded, &data, &left) : 0xC8000002u;
    if (QxFailed(status)) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: H225Q931IncomingMsg::Validate: ossDecode failed. Error code= %d. Error "
                               "message= %s.\n",
                               static_cast<int>(status), context != nullptr ? context->world.ErrorText().c_str() : "");
        return static_cast<int>(status);
    }
    if (!token.Has("profileInfo")) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::Validate(): No profile elements in token. \n");
        return 4;
    }
    const std::vector<uint8_t>* icv = IncomingProfileOctets(token, 6);
    bool icvValid = false;
    // A missing or wrongly sized ICV leaves icvValid false, so it ends in the same refusal as a
    // failed comparison.
    if (icv == nullptr || icv->size() != CSignallingSecurity::kTemplateSize) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::CheckSignalingICV(): ICV not found or incorrect "
                               "length %d\n",
                               icv != nullptr ? static_cast<int>(icv->size()) : 0);
    } else {
        // The check runs over the message as received, not over the decoded values, so m_bytes
        // must still hold the original octets at this point.
        const int checked = session->GetICVProcessor()->AuthenticateICV(m_bytes, static_cast<int>(m_length),
                                                                        icv->data(), static_cast<int>(icv->size()));
        if (checked != 0)
            Utils::Log()->LogError(kIncomingCategory,
                                   "ERROR: Q931: H225Q931IncomingMsg::CheckSignalingICV(): ICV error %d\n", checked);
        icvValid = checked == 0;
    }
    if (!icvValid) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::Validate(): ICV not validated. \n");
        return 4;
    }
    // Read only once the ICV has passed: a message that fails authentication never reaches
    // AcceptSequence.
    const std::vector<uint8_t>* sequence = IncomingProfileOctets(token, 7);
    if (sequence == nullptr || sequence->size() != 4) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::CheckSequenceNumber(): seqNum not found or wrong "
                               "length %d \n",
                               sequence != nullptr ? static_cast<int>(sequence->size()) : 0);
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::Validate(): Sequence number not validated. \n");
        return 4;
    }
    // Big-endian: octets 00 00 01 02 give 258. The casts keep a first octet of 0x80 or more from
    // being shifted into the sign bit of an int.
    const uint32_t received = static_cast<uint32_t>((*sequence)[0]) << 24 |
                              static_cast<uint32_t>((*sequence)[1]) << 16 | static_cast<uint32_t>((*sequence)[2]) << 8 |
                              (*sequence)[3];
    bool gap = false;
    uint32_t expected = 0;
    // A number below the expected one is refused, one above it is accepted and reported as a gap.
    // With 10 expected, 9 ends here with 4, while 12 is logged and still returns 0.
    if (!CSignallingSecurity::Instance().AcceptSequence(received, gap, expected)) {
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::CheckSequenceNumber(): received sequence number (%d) "
                               "less than expected value. (%d)\n",
                               static_cast<int>(received), static_cast<int>(expected));
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::Validate(): Sequence number not validated. \n");
        return 4;
    }
    if (gap)
        Utils::Log()->LogError(kIncomingCategory,
                               "ERROR: Q931: H225Q931IncomingMsg::CheckSequenceNumber(): received sequence number (%d) "
                               "greater than expected value (%d).\n",
                               static_cast<int>(received), static_cast<int>(expected));
    return 0;
}

} // namespace H323
