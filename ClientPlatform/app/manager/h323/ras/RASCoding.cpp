/*
 * Encodes outgoing RAS messages and decodes, authenticates and processes incoming ones. Going out,
 * Build has the stack encode the message and then has the session's ICV processor work on the
 * encoded bytes. Coming in, Validate decodes the datagram, has CheckToken verify its first token,
 * and only then passes it to the stack's transaction handling. A GCF passes that first round
 * unverified, and a second Validate call sends it to ValidateGCF. Both directions use the RAS and
 * coding contexts handed in by reference, which must outlive the message objects.
 */
#include "manager/h323/ras/RASCoding.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ras/RASIdentifiers.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/security/CryptoSession.h"

#include <string>

namespace H323::ras {

namespace {

// Serves both as the length given for the placeholder and as the size of the output buffer, so the
// two must change together.
constexpr int kICVLength = 12;

Utils::CLogger* CodingLog()
{
    return Utils::Log();
}

// Writes two lower-case digits per byte, high half first: the byte 0x3f becomes "3f". Empty input
// gives an empty string.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Takes the one-based kind from RASIncomingMsg::Kind. GCF (2), GRJ (3) and RIP (26) are absent,
// and CheckToken deals with them by number.
bool CarriesTokens(uint32_t kind)
{
    switch (kind) {
    case 5:  // RCF
    case 6:  // RRJ
    case 7:  // URQ
    case 8:  // UCF
    case 9:  // URJ
    case 11: // ACF
    case 12: // ARJ
    case 24: // NSM
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns the first element with the wanted ID that has a value; an entry with the ID but no value
// is passed over. The pointer refers into the token, so it is good only while the decoded message
// exists.
const asn1per::Value* TokenElement(const asn1per::Value& token, int elementId)
{
    for (const asn1per::Value& element : token.At("profileInfo").items)
        if (element.At("elementID").number == elementId && element.Has("element"))
            return &element.At("element").Alternative();
    return nullptr;
}

// The buffer came from the stack's encoder and goes back through the same coding context, which
// must still exist at this point.
RASOutgoingMsg::~RASOutgoingMsg()
{
    if (m_bytes != nullptr)
        QxASN1FreeBuf(&m_coding, m_bytes);
}

// May be called again on the same object. Each call frees the previous buffer, so a pointer
// obtained earlier from Bytes() is no longer valid afterwards.
int RASOutgoingMsg::Build(ICryptoSession* session)
{
    asn1per::Value* message = &m_message;
    if (m_bytes != nullptr)
        QxASN1FreeBuf(&m_coding, m_bytes);
    // Cleared before encoding, so that a failed build does not leave the destructor a buffer that
    // has already been freed.
    m_bytes = nullptr;
    m_length = 0;
    const QxStatus status = QxH225RASBuildMessage(&m_ras, &message, &m_coding, &m_bytes, &m_length);
    if (QxFailed(status)) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL,
                              "ERROR: RAS : QxH225RASBuildMessage failed, error=0x%x. Error message= %s.", status,
                              m_coding.world.ErrorText().c_str());
        return 3;
    }
    // With no session, or a session without an ICV processor, the encoded bytes are still complete
    // and can be sent; result 2 tells the caller they carry no integrity value.
    ICVProcessor* icv = session != nullptr ? session->GetICVProcessor() : nullptr;
    if (icv == nullptr) {
        CodingLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS : RASOutgoingMsg No Auth done");
        return 2;
    }
    uint8_t output[kICVLength] = {};
    const int rc = icv->GenerateICV(m_bytes, int(m_length), ICVPlaceholder(), kICVLength, output);
    if (rc == 0)
        return 0;
    if (rc == 1) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : conflicting ICV - need to try again");
        return 1;
    }
    CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : GenerateICV failed, error=0x%x", rc);
    return 3;
}

int RASIncomingMsg::Validate(ICryptoSession* session)
{
    if (session == nullptr) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : CryptoSession object is NULL");
        return 3;
    }
    // Set only after a completely successful first pass. A second call is then meaningful for a
    // GCF alone, and for any other kind it is an error.
    if (m_processed) {
        if (Kind() == 2)
            return ValidateGCF(*session);
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : RASIncomingMsg Message already processed");
        return 3;
    }
    asn1per::Value* decoded = &m_message;
    const uint8_t* data = m_bytes.data();
    uint32_t length = uint32_t(m_bytes.size());
    QxStatus status = QxH225RASParseMessage(&m_ras, &decoded, &m_coding, &data, &length);
    if (QxFailed(status)) {
        CodingLog()->LogError(
            Utils::LOG_CAT_SIGNAL,
            "ERROR: RAS : RASIncomingMsg: QxH225RASParseMessage failed. result=%d. Error message= %s.", int(status),
            m_coding.world.ErrorText().c_str());
        return 3;
    }
    // The token check stands between decoding and QxH225RASProcMessage, so a message that fails it
    // returns before it can affect the stack's pending transactions. Without an ICV processor the
    // check is skipped.
    if (session->GetICVProcessor() != nullptr) {
        const int rc = CheckToken(*session);
        if (rc != 0)
            return rc;
    }
    status = QxH225RASProcMessage(&m_ras, &m_message, nullptr, nullptr, 0, &m_result);
    if (QxFailed(status)) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL,
                              "ERROR: RAS : RASIncomingMsg: QxH225RASProcMessage failed. result=%d. Error message= %s.",
                              int(status), m_coding.world.ErrorText().c_str());
        return 3;
    }
    m_processed = true;
    CodingLog()->LogDebug(Utils::LOG_CAT_SIGNAL,
                          "RAS : RASIncomingMsg: resultFlags=0x%x, seqNum=%d, indication=%d, msgPtr=0x%x",
                          m_result.flags, m_result.sequenceNumber, m_result.primitive,
                          unsigned(reinterpret_cast<uintptr_t>(m_result.message)));
    return 0;
}

// Accepts a message only if the ICV in its first token authenticates. Results are 0 for accepted,
// 2 for no token and 3 for anything else that fails.
int RASIncomingMsg::CheckToken(ICryptoSession& session)
{
    const uint32_t kind = Kind();
    if (kind == 2 || kind == 3) {
        CodingLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS: Incoming Msg Recv GCF or GRJ");
        // The GCF is let through here because its ICV is checked by ValidateGCF on the second
        // Validate call.
        if (kind == 2)
            return 0;
    } else if (kind == 26) {
        CodingLog()->LogDebug(Utils::LOG_CAT_SIGNAL, "RAS: Incoming Msg Recv RIP");
    } else if (!CarriesTokens(kind)) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS : RASIncomingMsg: Unexpected indication %d received", kind);
        return 3;
    }
    const asn1per::Value& body = Body();
    // GRJ and RIP get past the chain above, but CarriesTokens is false for them, so they end here
    // with 2.
    if (!CarriesTokens(kind) || !body.Has("tokens") || body.At("tokens").items.empty()) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "RAS: Incoming Msg Recv has no token");
        return 2;
    }
    const asn1per::Value& token = body.At("tokens").items.front();
    const Oid& oid = token.At("tokenOID").arcs;
    // Becomes true only when AuthenticateICV returns 0. A token with another identifier or without
    // an ICV element therefore ends in the failure below.
    bool checked = false;
    if (oid == H235TokenIdentifier() || oid == SessionTokenIdentifier()) {
        if (const asn1per::Value* id = TokenElement(token, kElementSessionId)) {
            if (!session.IsSessionId(id->octets.data(), id->octets.size())) {
                CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : Unknown SID");
                CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "Received SID = %s ", Hex(id->octets).c_str());
                return 3;
            }
        }
        if (const asn1per::Value* icv = TokenElement(token, kElementICV)) {
            const int rc = session.GetICVProcessor()->AuthenticateICV(m_bytes.data(), int(m_bytes.size()),
                                                                      icv->octets.data(), int(icv->octets.size()));
            // Result 3 is not logged as a processing error; it leaves checked false and is
            // reported by the alert below.
            if (rc != 0 && rc != 3) {
                CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : RASIncomingMsg AuthenticateICV error=%d",
                                      rc);
                return 3;
            }
            checked = rc == 0;
        }
    }
    if (!checked) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL,
                              "ERROR: RAS : Security Alert - RASIncomingMsg AuthenticateICV failed");
        return 3;
    }
    return 0;
}

// Runs on a GCF that has already been decoded and processed, using the session that now exists. It
// accepts exactly one token, and returns 2 for a failed authentication but 3 for a malformed
// message or a processing error.
int RASIncomingMsg::ValidateGCF(ICryptoSession& session)
{
    ICVProcessor* processor = session.GetICVProcessor();
    if (processor == nullptr)
        return 0;
    const asn1per::Value& tokens = Body().At("tokens");
    if (!Body().Has("tokens") || tokens.items.size() != 1) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL,
                              "ERROR: RAS : RASIncomingMsg::ValidateGCF(): Incorrect number of tokens found");
        return 3;
    }
    const asn1per::Value* icv = TokenElement(tokens.items.front(), kElementICV);
    // Authentication gets a copy, so the received datagram stays as it was whatever the call does
    // to its buffer.
    std::vector<uint8_t> bytes = m_bytes;
    // A missing ICV element is given result 1, which takes the general error path and returns 3.
    const int rc = icv == nullptr ? 1
                                  : processor->AuthenticateICV(bytes.data(), int(bytes.size()), icv->octets.data(),
                                                               int(icv->octets.size()));
    if (rc == 3) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL,
                              "ERROR: RAS : Security Alert - RASIncomingMsg AuthenticateICV GCF failed");
        return 2;
    }
    if (rc != 0) {
        CodingLog()->LogError(Utils::LOG_CAT_SIGNAL, "ERROR: RAS : RASIncomingMsg AuthenticateICV GCF error=%d", rc);
        return 3;
    }
    return 0;
}

} // namespace H323::ras
