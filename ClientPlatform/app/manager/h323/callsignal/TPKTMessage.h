#pragma once
// TPKTMessage: one TPKT packet (RFC 1006) reassembled from a TCP stream.
// Parse takes bytes as they arrive and returns how many it consumed; a
// partly received header or body is kept across calls. The caller clears
// a complete packet after processing it and parses the remaining bytes.
// A header that is not an accepted pattern, announces no body, or a body
// longer than the buffer is refused (-1), and nothing past its end is read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace H323 {

class TPKTMessage {
public:
    enum State { kEmpty = 0, kHeaderPartial = 1, kBodyPartial = 2, kComplete = 3 };
    static constexpr size_t kBodySize = 8192;
    static constexpr size_t kMaxPatterns = 9;

    struct HeaderPattern {
        uint8_t first;
        uint8_t second;
    };

    // Keeps at most nine patterns; none gives the single pattern (3, 0).
    explicit TPKTMessage(const std::vector<HeaderPattern>& patterns = {});
    virtual ~TPKTMessage() = default;

    // Bytes consumed, or -1 for a bad header.
    int Parse(const uint8_t* bytes, size_t length);
    void clear();
    // The header check of a complete header.
    bool Process();

    State GetState() const { return m_state; }
    bool IsComplete() const { return m_state == kComplete; }
    const uint8_t* Body() const { return m_body; }
    size_t BodyLength() const { return m_bodyLength; }

    // The 4-byte header and the body, as sent.
    static std::vector<uint8_t> Frame(const uint8_t* body, size_t length);

private:
    void LogComplete();

    State m_state = kEmpty;
    uint8_t m_body[kBodySize];
    uint8_t m_header[4] = {};
    size_t m_headerReceived = 0;
    size_t m_bodyReceived = 0;
    size_t m_bodyLength = 0;
    HeaderPattern m_patterns[kMaxPatterns] = {};
    size_t m_patternCount = 0;
};

} // namespace H323
