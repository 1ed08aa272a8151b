#pragma once
// RFC 4733 telephone events: the sender's packets for one event and the
// reading of received event payloads.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qvoe {

// The 4-byte event payload (RFC 4733 section 2.3).
struct TelephoneEventPayload {
    uint8_t event = 0; // 0-9, 10 = *, 11 = #, 12-15 = A-D
    bool end = false;
    uint8_t volume = 0;    // attenuation in dB, 0-63
    uint16_t duration = 0; // in timestamp units since the event's start
};

size_t WriteTelephoneEvent(const TelephoneEventPayload& event, uint8_t* out); // returns 4
std::optional<TelephoneEventPayload> ReadTelephoneEvent(const uint8_t* data, size_t size);

// Plays one event out as RFC 4733 packets, one per call of Next (every
// packet interval, e.g. 20 ms): the first with the marker bit, then updates
// with a growing duration, then the final packet with the end bit sent three
// times, all with the event's start timestamp. A 160 ms event at 8 kHz ends
// with duration 1280.
class TelephoneEventSender {
public:
    // clockRate: the RTP clock (8000); intervalMs: time between packets.
    TelephoneEventSender(int clockRate, int intervalMs);

    // Starts an event at RTP timestamp `timestamp`; false while another one
    // is still being sent.
    bool Start(uint8_t event, int durationMs, int attenuationDb, uint32_t timestamp);
    bool Active() const;

    struct Packet {
        TelephoneEventPayload payload;
        bool marker;
        uint32_t timestamp;
    };
    // The next packet of the current event, or nothing when none is active.
    std::optional<Packet> Next();

private:
    int m_clockRate;
    int m_intervalMs;
    TelephoneEventPayload m_event;
    uint32_t m_timestamp = 0;
    uint16_t m_fullDuration = 0;
    int m_sent = 0;
    int m_endsLeft = 0;
    bool m_active = false;
};

// Turns received event packets into events: an event is reported once, when
// its first packet arrives (a new start timestamp), however many updates and
// repeated end packets follow.
class TelephoneEventReceiver {
public:
    // The event to report for this packet, or nothing for an update, a
    // repeated end or an unreadable payload.
    std::optional<TelephoneEventPayload> Receive(uint32_t timestamp, const uint8_t* data, size_t size);
    // The event being received now (between its first packet and its end).
    std::optional<TelephoneEventPayload> Current() const;

private:
    bool m_haveLast = false;
    uint32_t m_lastTimestamp = 0;
    std::optional<TelephoneEventPayload> m_current;
};

} // namespace qvoe
