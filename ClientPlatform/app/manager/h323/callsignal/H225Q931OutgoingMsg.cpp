/*
 * Encodes one outgoing Q.931 message into its own buffer and, for an EKE session, passes the
 * encoded bytes to the session's ICV processor. Validate must run before the bytes are sent, since
 * it fills the buffer and sets the length. Its result steers the sender: kRetry makes buildAndSend
 * refresh the ICV template and send again.
 */
#include "manager/h323/callsignal/H225Q931Messages.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/callsignal/Q931Msg.h"
#include "manager/h323/callsignal/SignallingSecurity.h"
#include "manager/h323/security/CryptoSession.h"

namespace H323 {

namespace {
constexpr int kOutgoingCategory = Utils::LOG_CAT_SIGNAL;
}

H225Q931OutgoingMsg::H225Q931OutgoingMsg(QxH225Q931Context* context, Q931Msg& message, QxASN1Context* coding)
    : IH225Q931Message(context, coding), m_message(message)
{
}

int H225Q931OutgoingMsg::Validate(ICryptoSession* session, const uint8_t* icvTemplate)
{
    // Encoded from a copy of the record: a retry encodes the message again.
    QxH225Q931Message message = m_message.Message();
    // Goes in as the buffer's capacity and comes back as the encoded length, so it is set afresh
    // on each call.
    m_size = kBufferSize;
    const QxStatus status = QxH225Q931BuildMessage(m_coding, &message, m_buffer, &m_size);
    if (QxFailed(status)) {
        Utils::Log()->LogError(kOutgoingCategory,
                               "ERROR: Q931 : QxH225Q931BuildMessage failed, error=0x%x. Error message= %s.\n", status,
                               m_coding != nullptr ? m_coding->world.ErrorText().c_str() : "no coding context");
        m_length = 0;
        return kFailed;
    }
    m_length = m_size;
    // Without an EKE session no ICV is generated, and the stack's own status is the result.
    if (!IsEKESession(session))
        return static_cast<int>(status);
    ICVProcessor* icv = session->GetICVProcessor();
    if (icv == nullptr || icvTemplate == nullptr)
        return kNoIcv;
    uint8_t value[CSignallingSecurity::kTemplateSize];
    const int result =
        icv->GenerateICV(m_buffer, static_cast<int>(m_length), icvTemplate, CSignallingSecurity::kTemplateSize, value);
    switch (result) {
    case 0:
        return kOk;
    case 1:
        Utils::Log()->LogError(kOutgoingCategory, "ERROR: RAS : conflicting ICV - need to try again");
        return kRetry;
    case 2:
        Utils::Log()->LogError(kOutgoingCategory, "ERROR: Q931 : No ICVs - need to try again");
        return kNoIcvSlot;
    default:
        Utils::Log()->LogError(kOutgoingCategory, "ERROR: RAS : GenerateICV failed, error=0x%x\n", result);
        return kFailed;
    }
}

} // namespace H323
