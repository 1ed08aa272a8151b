#include "manager/h323/h245/H245EncodeBuffer.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace H245 {

namespace {
constexpr QxStatus kEbBufferTooSmall = QxError(QX_FACILITY_H245, 0, QX_NO_ROOM);
}

QxStatus CH245EncodeBuffer::Encode(QxH245Context& context, QxASN1Context& coding, const asn1per::Value& message)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245Controller::Encode(): ");
    if (m_count >= kMaxMessages) {
        // The length table is full: a fifth message would lose its place.
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245EncodeBuffer::Encode: QxH245BuildMsg FAIL %d ",
                               static_cast<int>(kEbBufferTooSmall));
        return kEbBufferTooSmall;
    }
    uint8_t* at = m_buffer + m_position;
    uint32_t length = m_room;
    const QxStatus status = QxH245BuildMsg(&context, &message, &coding, &at, &length);
    if (status != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245EncodeBuffer::Encode: QxH245BuildMsg FAIL %d ",
                               static_cast<int>(status));
        return status;
    }
    m_lengths[m_count++] = static_cast<uint16_t>(length);
    m_position = static_cast<uint16_t>(m_position + length);
    m_room = static_cast<uint16_t>(m_room - length);
    return 0;
}

void CH245EncodeBuffer::Send(const Sender& send)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245EncodeBuffer::Send(): ");
    if (m_count > 0) {
        std::vector<std::vector<uint8_t>> messages;
        uint16_t offset = 0;
        for (uint16_t i = 0; i < m_count; ++i) {
            messages.emplace_back(m_buffer + offset, m_buffer + offset + m_lengths[i]);
            offset = static_cast<uint16_t>(offset + m_lengths[i]);
        }
        send(messages);
    }
    Empty();
}

void CH245EncodeBuffer::Empty()
{
    m_count = 0;
    m_room = kSize;
    m_position = 0;
}

} // namespace H245
