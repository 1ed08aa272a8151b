#include "voiceengine/rtp/TelephoneEvent.h"

#include "voiceengine/rtp/NetworkOrder.h"

#include <algorithm>

namespace qvoe {
namespace {

constexpr size_t kEventPayloadBytes = 4;
constexpr int kMaxAttenuationDb = 63;
// The duration field's largest value: a longer event is cut there.
constexpr int64_t kMaxEventDuration = 0xFFFF;
// The end packet goes out this many times, so that a lost one does not lose
// the event's end.
constexpr int kEndPacketCopies = 3;

} // namespace

size_t WriteTelephoneEvent(const TelephoneEventPayload& event, uint8_t* out)
{
    out[0] = event.event;
    out[1] = static_cast<uint8_t>((event.end ? 0x80 : 0) | (event.volume & 0x3F));
    wire::WriteBe16(event.duration, out + 2);
    return kEventPayloadBytes;
}

std::optional<TelephoneEventPayload> ReadTelephoneEvent(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kEventPayloadBytes)
        return std::nullopt;
    TelephoneEventPayload event;
    event.event = data[0];
    event.end = (data[1] & 0x80) != 0;
    event.volume = data[1] & 0x3F;
    event.duration = wire::ReadBe16(data + 2);
    return event;
}

TelephoneEventSender::TelephoneEventSender(int clockRate, int intervalMs)
    : m_clockRate(clockRate), m_intervalMs(intervalMs)
{
}

bool TelephoneEventSender::Start(uint8_t event, int durationMs, int attenuationDb, uint32_t timestamp)
{
    if (m_active || m_clockRate <= 0 || m_intervalMs <= 0 || durationMs <= 0)
        return false;
    m_event = TelephoneEventPayload{};
    m_event.event = event;
    m_event.volume = static_cast<uint8_t>(std::clamp(attenuationDb, 0, kMaxAttenuationDb));
    const int64_t units = std::max<int64_t>(1, int64_t{durationMs} * m_clockRate / 1000);
    m_fullDuration = static_cast<uint16_t>(std::min(units, kMaxEventDuration));
    m_timestamp = timestamp;
    m_sent = 0;
    m_endsLeft = 0;
    m_active = true;
    return true;
}

bool TelephoneEventSender::Active() const
{
    return m_active;
}

std::optional<TelephoneEventSender::Packet> TelephoneEventSender::Next()
{
    if (!m_active)
        return std::nullopt;
    Packet packet{m_event, m_sent == 0, m_timestamp};
    if (m_endsLeft == 0) {
        // Each packet covers the event up to the end of its interval; the one
        // that reaches the full length is the first end packet.
        const int64_t intervalUnits = std::max<int64_t>(1, int64_t{m_intervalMs} * m_clockRate / 1000);
        const int64_t covered = (int64_t{m_sent} + 1) * intervalUnits;
        if (covered >= m_fullDuration) {
            m_event.duration = m_fullDuration;
            m_event.end = true;
            m_endsLeft = kEndPacketCopies;
        } else {
            m_event.duration = static_cast<uint16_t>(covered);
        }
        packet.payload = m_event;
    }
    ++m_sent;
    if (m_endsLeft > 0 && --m_endsLeft == 0)
        m_active = false;
    return packet;
}

std::optional<TelephoneEventPayload> TelephoneEventReceiver::Receive(uint32_t timestamp, const uint8_t* data,
                                                                     size_t size)
{
    const std::optional<TelephoneEventPayload> event = ReadTelephoneEvent(data, size);
    if (!event)
        return std::nullopt;
    const bool sameEvent = m_haveLast && timestamp == m_lastTimestamp;
    if (sameEvent) {
        // An update or a repeated end of the event already reported.
        if (m_current)
            m_current = event->end ? std::nullopt : event;
        return std::nullopt;
    }
    m_haveLast = true;
    m_lastTimestamp = timestamp;
    m_current = event->end ? std::nullopt : event;
    return event;
}

std::optional<TelephoneEventPayload> TelephoneEventReceiver::Current() const
{
    return m_current;
}

} // namespace qvoe
