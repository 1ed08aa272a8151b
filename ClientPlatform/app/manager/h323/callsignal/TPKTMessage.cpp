/*
 * Reassembles length-prefixed packets from a byte stream and builds such packets for sending.
 * Parse is a state machine over m_state: it gathers the four header bytes, lets Process check them
 * and derive the body length, then copies body bytes until that length is reached. A call stops at
 * the end of the packet at the latest, so the caller moves on by the returned count and calls
 * clear before offering the next packet's bytes. Frame is the reverse step and uses none of that
 * state.
 */
#include "manager/h323/callsignal/TPKTMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <atomic>
#include <cstring>

namespace H323 {

namespace {
constexpr int kTpktCategory = Utils::LOG_CAT_SIGNAL;
// One count for the whole process, shared by the instances and therefore atomic; the first
// completed packet is logged as number 0.
std::atomic<int> g_tpktMessageCount{0};
} // namespace

TPKTMessage::TPKTMessage(const std::vector<HeaderPattern>& patterns)
{
    for (const HeaderPattern& pattern : patterns) {
        if (m_patternCount == kMaxPatterns)
            break;
        m_patterns[m_patternCount++] = pattern;
    }
    // Process refuses a header that matches no pattern, so an empty table would refuse them all.
    if (m_patternCount == 0)
        m_patterns[m_patternCount++] = HeaderPattern{3, 0};
}

void TPKTMessage::clear()
{
    // The patterns are configuration and survive; the old body bytes may stay, since the body
    // length of 0 hides them.
    m_state = kEmpty;
    std::memset(m_header, 0, sizeof m_header);
    m_headerReceived = 0;
    m_bodyReceived = 0;
    m_bodyLength = 0;
}

bool TPKTMessage::Process()
{
    bool known = false;
    for (size_t i = 0; i < m_patternCount; ++i)
        known = known || (m_header[0] == m_patterns[i].first && m_header[1] == m_patterns[i].second);
    if (!known) {
        Utils::Log()->LogError(kTpktCategory,
                               "ERROR: TPKT: Process: bad TKPT header: byte[0] = 0x%2x, byte[1] = 0x%2x\n", m_header[0],
                               m_header[1]);
        return false;
    }
    // Big-endian, and the four header bytes are counted in: 0x00 0x07 gives 7, a body of 3 bytes.
    const size_t length = static_cast<size_t>(m_header[2]) * 256 + m_header[3];
    if (length <= 4) {
        Utils::Log()->LogError(kTpktCategory, "ERROR: TPKT: Process: bad TKPT header: length (<=4) field = %d\n",
                               static_cast<int>(length));
        m_bodyLength = 0;
        return false;
    }
    if (length - 4 > kBodySize) {
        // A body the buffer cannot hold is refused rather than cut or
        // written past the buffer.
        Utils::Log()->LogError(kTpktCategory, "ERROR: TPKT: Process: TPKT length %d exceeds the %d bytes of the body\n",
                               static_cast<int>(length), static_cast<int>(kBodySize));
        m_bodyLength = 0;
        return false;
    }
    m_bodyLength = length - 4;
    return true;
}

void TPKTMessage::LogComplete()
{
    Utils::Log()->LogDebug(kTpktCategory, "TPKT: Message # %d received (length= %d):\n", g_tpktMessageCount++,
                           static_cast<int>(m_bodyLength));
}

int TPKTMessage::Parse(const uint8_t* bytes, size_t length)
{
    switch (m_state) {
    case kEmpty: {
        if (length < 4) {
            std::memcpy(m_header, bytes, length);
            m_headerReceived = length;
            m_state = kHeaderPartial;
            Utils::Log()->LogDebug(kTpktCategory, "TPKT: Status: HEADER_PARTIAL.\n");
            return static_cast<int>(length);
        }
        std::memcpy(m_header, bytes, 4);
        m_headerReceived = 4;
        if (!Process())
            return -1;
        const size_t rest = length - 4;
        // Bytes after the packet are left to the caller: 13 bytes holding packets of 7 and 6
        // return 7.
        if (rest >= m_bodyLength) {
            std::memcpy(m_body, bytes + 4, m_bodyLength);
            m_bodyReceived = m_bodyLength;
            m_state = kComplete;
            LogComplete();
            return static_cast<int>(m_bodyLength + 4);
        }
        std::memcpy(m_body, bytes + 4, rest);
        m_bodyReceived = rest;
        m_state = kBodyPartial;
        return static_cast<int>(length);
    }
    case kHeaderPartial: {
        const size_t take = std::min(4 - m_headerReceived, length);
        std::memcpy(m_header + m_headerReceived, bytes, take);
        m_headerReceived += take;
        if (m_headerReceived == 4) {
            if (!Process())
                return -1;
            // The call ends with the header even if body bytes follow in the input. With two
            // header bytes held and ten offered, it returns 2 and the next call takes the body.
            m_state = kBodyPartial;
        }
        return static_cast<int>(take);
    }
    case kBodyPartial: {
        const size_t take = std::min(m_bodyLength - m_bodyReceived, length);
        std::memcpy(m_body + m_bodyReceived, bytes, take);
        m_bodyReceived += take;
        if (m_bodyReceived == m_bodyLength) {
            m_state = kComplete;
            LogComplete();
        }
        return static_cast<int>(take);
    }
    case kComplete:
        Utils::Log()->LogError(kTpktCategory, "TPKT: ERROR case COMPLETE.\n");
        return static_cast<int>(m_bodyLength + 4);
    }
    Utils::Log()->LogError(kTpktCategory, "TPKT: ERROR case Default.\n");
    return static_cast<int>(m_bodyLength + 4);
}

std::vector<uint8_t> TPKTMessage::Frame(const uint8_t* body, size_t length)
{
    std::vector<uint8_t> packet;
    packet.reserve(length + 4);
    const size_t total = length + 4;
    // A body of 3 bytes gives a total of 7 and the header 3, 0, 0, 7.
    packet.insert(packet.end(), {3, 0, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total)});
    packet.insert(packet.end(), body, body + length);
    return packet;
}

} // namespace H323
