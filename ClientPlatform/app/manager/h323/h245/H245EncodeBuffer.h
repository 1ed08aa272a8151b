#pragma once
// The H.245 messages one processing step produced, encoded back to back,
// sent together as the h245Control list of one Facility message.
#include "asn1per/Value.h"
#include "signal/dorvanix/QxH245.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace H245 {

class CH245EncodeBuffer {
public:
    static constexpr uint16_t kSize = 2048;
    static constexpr int kMaxMessages = 4;
    // The h245Control list of one Facility.
    using Sender = std::function<void(const std::vector<std::vector<uint8_t>>& messages)>;

    virtual ~CH245EncodeBuffer() = default;

    // Encodes the message at the write position; 0, else the stack's
    // status with the buffer as it was. A message that does not fit in
    // the room left, or a fifth one, fails.
    QxStatus Encode(QxH245Context& context, QxASN1Context& coding, const asn1per::Value& message);
    // The messages, in order, to `send`; then empty. Nothing without messages.
    void Send(const Sender& send);

    uint16_t Count() const { return m_count; }
    uint16_t Room() const { return m_room; }

private:
    void Empty();

    uint16_t m_count = 0;
    uint16_t m_lengths[kMaxMessages] = {};
    uint16_t m_room = kSize;
    uint16_t m_position = 0;
    uint8_t m_buffer[kSize] = {};
};

} // namespace H245
