#include "manager/h323/callsignal/Q931Msg.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/callsignal/SignallingCoding.h"
#include "manager/h323/callsignal/SignallingIdentifiers.h"
#include "manager/h323/callsignal/SignallingSecurity.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/security/CryptoSession.h"

#include <cstring>

namespace H323 {

namespace {

constexpr int kQ931MsgCategory = Utils::LOG_CAT_SIGNAL;

void Q931MsgProfileOctets(asn1per::Value& list, int elementId, const uint8_t* bytes, size_t length)
{
    asn1per::Value& element = list.Append();
    element.Set("elementID").number = elementId;
    element.Set("element").Select("octets").octets.assign(bytes, bytes + length);
}

} // namespace

bool IsEKESession(ICryptoSession* session)
{
    return session != nullptr && session->GetKind() == 1;
}

Q931Msg::Q931Msg(QxH225Q931Context* context, asn1per::Value& userInformation, void* host)
    : m_context(context), m_userInformation(userInformation), m_host(host)
{
}

Q931Msg::~Q931Msg()
{
    std::fill(m_payload.begin(), m_payload.end(), 0);
}

void Q931Msg::update(const uint8_t* payload, size_t length, bool isDltx)
{
    m_payload.assign(payload, payload + length);
    m_hasPayload = true;
    m_isDltx = isDltx;
}

bool Q931Msg::BuildMsg(uint32_t userRequest, int& sequence, ICryptoSession* session)
{
    m_message.q931 = QxQ931Message{};
    m_message.userInformation = &m_userInformation;
    m_result = QxH225Q931Result{};
    m_result.output = &m_message.q931;
    if (sequence == -1 || userRequest == QX_Q931_SEND_SETUP)
        sequence = 0;
    const QxStatus status = QxH225Q931UserRequest(m_context, userRequest, nullptr, m_host, 0, &m_result);
    if (QxFailed(status)) {
        Utils::Log()->LogError(kQ931MsgCategory,
                               "ERROR: Q931: createQ931Request: QxH225Q931UserRequest failed, result=0x%x. Error "
                               "message= %s.\n",
                               status, "stack request refused");
        return false;
    }
    asn1per::Value& pdu = Pdu();
    pdu.Set("h245Tunnelling").number = 1;
    m_session = session;
    m_sequence = static_cast<uint32_t>(sequence);
    m_tokenIndex = -1;
    if (IsEKESession(session) && !PlaceToken())
        return false;
    return !m_hasPayload || PlacePayload();
}

bool Q931Msg::PlaceToken()
{
    uint8_t icvTemplate[CSignallingSecurity::kTemplateSize];
    CSignallingSecurity::Instance().GetTemplate(icvTemplate);
    asn1per::Value token = asn1per::Value::Of(asn1per::BuiltInSchema(), "H235-SECURITY-MESSAGES", "ClearToken");
    token.Set("tokenOID").arcs = kSecurityProfileIdentifier;
    asn1per::Value& profile = token.Set("profileInfo");
    const uint8_t sequence[4] = {static_cast<uint8_t>(m_sequence >> 24), static_cast<uint8_t>(m_sequence >> 16),
                                 static_cast<uint8_t>(m_sequence >> 8), static_cast<uint8_t>(m_sequence)};
    Q931MsgProfileOctets(profile, 7, sequence, sizeof sequence);
    Q931MsgProfileOctets(profile, 6, icvTemplate, sizeof icvTemplate);
    Q931MsgProfileOctets(profile, 5, m_session->GetSessionId(), m_session->GetSessionIdLength());
    uint8_t* encoded = nullptr;
    uint32_t length = 0;
    QxASN1Context* context = ClearTokenSendContext();
    if (context == nullptr || QxFailed(QxASN1EncodePDU(context, &token, &encoded, &length))) {
        Utils::Log()->LogError(kQ931MsgCategory, "ERROR: Q931 : Encoding of cleartoken failed\n");
        return false;
    }
    asn1per::Value& list = Pdu().Set("genericData");
    if (m_tokenIndex < 0) {
        m_tokenIndex = static_cast<int>(list.items.size());
        list.Append();
    }
    asn1per::Value& entry = list.items[static_cast<size_t>(m_tokenIndex)];
    entry.Set("id").Select("oid").arcs = kSecurityProfileIdentifier;
    asn1per::Value& parameters = entry.Set("parameters");
    parameters.items.clear();
    asn1per::Value& parameter = parameters.Append();
    parameter.Set("id").Select("standard").number = 1;
    parameter.Set("content").Select("raw").octets.assign(encoded, encoded + length);
    QxASN1FreeBuf(context, encoded);
    return true;
}

bool Q931Msg::PlacePayload()
{
    asn1per::Value& list = Pdu().Set("nonStandardControl");
    list.items.clear();
    asn1per::Value& element = list.Append();
    if (IsEKESession(m_session) && m_isDltx) {
        AESEncrypter* encrypter = m_session->GetEncrypter();
        std::vector<uint8_t> cipher(m_payload.size());
        uint8_t iv[12] = {};
        if (encrypter == nullptr ||
            encrypter->EncryptWithNewIV(m_payload.data(), static_cast<int>(m_payload.size()), iv, cipher.data()) != 0) {
            Utils::Log()->LogError(kQ931MsgCategory,
                                   "ERROR: Q931 : Q931Msg::BuildMsg: Failed to encode non-standard message\n");
            return false;
        }
        CNsdMessage nsd;
        asn1per::Value& messages = nsd.Message().Select("privateControl").Set("messages");
        messages.Set("first").octets.assign(iv, iv + sizeof iv);
        messages.Set("second").octets = std::move(cipher);
        nsd.AttachTo(element, kSignallingNsdIdentifier);
        if (nsd.Encode() != 0) {
            Utils::Log()->LogError(kQ931MsgCategory,
                                   "ERROR: Q931 : Q931Msg::BuildMsg: Failed to encode non-standard message\n");
            return false;
        }
        return true;
    }
    element.Set("nonStandardIdentifier").Select("object").arcs =
        m_isDltx && !IsEKESession(m_session) ? kDltxIdentifier : kSignallingNsdIdentifier;
    element.Set("data").octets = m_payload;
    return true;
}

bool Q931Msg::UpdateICVTemplate()
{
    if (!Pdu().Has("nonStandardControl"))
        return false;
    CSignallingSecurity::Instance().AdvanceTemplate();
    if (m_tokenIndex >= 0)
        PlaceToken();
    return true;
}

} // namespace H323
