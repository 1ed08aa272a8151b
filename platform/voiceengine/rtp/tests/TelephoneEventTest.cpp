#include "voiceengine/rtp/TelephoneEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qvoe::TelephoneEventPayload;
using qvoe::TelephoneEventSender;

std::vector<TelephoneEventSender::Packet> SendAll(TelephoneEventSender& sender)
{
    std::vector<TelephoneEventSender::Packet> packets;
    while (auto packet = sender.Next()) {
        packets.push_back(*packet);
        if (packets.size() > 1000)
            break; // a sender that never ends fails below instead of hanging
    }
    return packets;
}

TEST(TelephoneEventPayload, WritesAndReadsTheFourOctets)
{
    const TelephoneEventPayload event{11, true, 10, 0x0500};
    uint8_t bytes[4];
    ASSERT_EQ(qvoe::WriteTelephoneEvent(event, bytes), 4u);
    EXPECT_EQ(bytes[0], 11);
    EXPECT_EQ(bytes[1], 0x80 | 10);
    EXPECT_EQ(bytes[2], 0x05);
    EXPECT_EQ(bytes[3], 0x00);
    const auto read = qvoe::ReadTelephoneEvent(bytes, sizeof bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->event, 11);
    EXPECT_TRUE(read->end);
    EXPECT_EQ(read->volume, 10);
    EXPECT_EQ(read->duration, 0x0500);

    // The reserved bit is not taken for part of the volume.
    const uint8_t reserved[4] = {5, 0x40 | 7, 0, 160};
    EXPECT_EQ(qvoe::ReadTelephoneEvent(reserved, 4)->volume, 7);
    EXPECT_FALSE(qvoe::ReadTelephoneEvent(bytes, 3));
    EXPECT_FALSE(qvoe::ReadTelephoneEvent(nullptr, 4));
}

TEST(TelephoneEventSender, SendsUpdatesThenThreeEndsOfTheFullDuration)
{
    TelephoneEventSender sender(8000, 20);
    ASSERT_TRUE(sender.Start(5, 160, 10, 4000));
    EXPECT_TRUE(sender.Active());
    EXPECT_FALSE(sender.Start(6, 160, 10, 9000)); // one event at a time

    const auto packets = SendAll(sender);
    ASSERT_EQ(packets.size(), 10u);
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& packet = packets[i];
        EXPECT_EQ(packet.marker, i == 0);
        EXPECT_EQ(packet.timestamp, 4000u);
        EXPECT_EQ(packet.payload.event, 5);
        EXPECT_EQ(packet.payload.volume, 10);
        // Updates grow by one 20 ms interval (160 units); the last three
        // packets are the end, with the event's whole length.
        const bool end = i >= 7;
        EXPECT_EQ(packet.payload.end, end);
        EXPECT_EQ(packet.payload.duration, end ? 1280 : 160 * (i + 1));
    }
    EXPECT_FALSE(sender.Active());
    EXPECT_FALSE(sender.Next());

    // The sender takes the next event once the previous one has ended.
    ASSERT_TRUE(sender.Start(6, 10, 0, 9000));
    const auto shortEvent = SendAll(sender);
    ASSERT_EQ(shortEvent.size(), 3u); // shorter than an interval: only its ends
    EXPECT_TRUE(shortEvent[0].marker);
    EXPECT_FALSE(shortEvent[1].marker);
    for (const auto& packet : shortEvent) {
        EXPECT_TRUE(packet.payload.end);
        EXPECT_EQ(packet.payload.duration, 80);
        EXPECT_EQ(packet.timestamp, 9000u);
    }
}

TEST(TelephoneEventSender, ClampsAttenuationAndCutsLongEvents)
{
    const struct {
        int durationMs;
        int attenuationDb;
        uint8_t volume;
        uint16_t finalDuration;
    } cases[] = {
        {100, -5, 0, 800},      {100, 63, 63, 800},
        {100, 200, 63, 800},    {8191, 10, 10, 65528}, // just below the field's limit
        {9000, 10, 10, 0xFFFF},                        // 72,000 units: cut at the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.durationMs);
        TelephoneEventSender sender(8000, 20);
        ASSERT_TRUE(sender.Start(1, c.durationMs, c.attenuationDb, 0));
        const auto packets = SendAll(sender);
        ASSERT_GE(packets.size(), 3u);
        EXPECT_EQ(packets.back().payload.volume, c.volume);
        EXPECT_EQ(packets.back().payload.duration, c.finalDuration);
        for (size_t i = 1; i < packets.size(); ++i)
            EXPECT_GE(packets[i].payload.duration, packets[i - 1].payload.duration);
    }
}

TEST(TelephoneEventSender, RefusesEventsItCannotTime)
{
    TelephoneEventSender sender(8000, 20);
    EXPECT_FALSE(sender.Start(1, 0, 10, 0));
    EXPECT_FALSE(sender.Start(1, -160, 10, 0));
    EXPECT_FALSE(sender.Active());
    TelephoneEventSender noInterval(8000, 0);
    EXPECT_FALSE(noInterval.Start(1, 160, 10, 0));
    TelephoneEventSender noClock(0, 20);
    EXPECT_FALSE(noClock.Start(1, 160, 10, 0));
}

TEST(TelephoneEventReceiver, ReportsEachEventOnce)
{
    // Two events as the sender sends them, with one update repeated.
    std::vector<std::pair<uint32_t, TelephoneEventSender::Packet>> wire;
    TelephoneEventSender sender(8000, 20);
    for (const auto& [event, timestamp] : {std::pair<uint8_t, uint32_t>{3, 1000}, {3, 5000}}) {
        ASSERT_TRUE(sender.Start(event, 100, 10, timestamp));
        for (const auto& packet : SendAll(sender))
            wire.emplace_back(timestamp, packet);
    }
    wire.insert(wire.begin() + 2, wire[1]);

    qvoe::TelephoneEventReceiver receiver;
    std::vector<TelephoneEventPayload> reported;
    bool currentWhileRunning = true;
    for (const auto& [timestamp, packet] : wire) {
        uint8_t bytes[4];
        qvoe::WriteTelephoneEvent(packet.payload, bytes);
        if (auto event = receiver.Receive(timestamp, bytes, sizeof bytes))
            reported.push_back(*event);
        if (!packet.payload.end)
            currentWhileRunning = currentWhileRunning && receiver.Current().has_value();
        else
            EXPECT_FALSE(receiver.Current());
    }
    // The same digit twice is two events: the timestamp tells them apart.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].event, 3);
    EXPECT_EQ(reported[1].event, 3);
    EXPECT_TRUE(currentWhileRunning);

    // An event whose first packets were lost is still reported, once.
    const uint8_t end[4] = {9, 0x80 | 10, 0x03, 0x20};
    EXPECT_TRUE(receiver.Receive(9000, end, 4));
    EXPECT_FALSE(receiver.Receive(9000, end, 4));
    EXPECT_FALSE(receiver.Current());

    // A short payload is refused and does not start an event.
    EXPECT_FALSE(receiver.Receive(12000, end, 3));
    EXPECT_TRUE(receiver.Receive(12000, end, 4));
}

} // namespace
