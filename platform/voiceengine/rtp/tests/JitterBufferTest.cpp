/*
 * Checks JitterBuffer against simulated packet streams on a simulated clock, so the results do not
 * depend on real time. MakeStream turns a StreamShape into packets sorted by arrival, and
 * PlayoutRun inserts each one when its clock reaches the arrival time, asks for the next frame and
 * moves the clock on by that frame's length. The packet's index travels in the payload, which lets
 * a test tell which packets were played, whatever their sequence numbers and timestamps. The last
 * tests call the buffer directly, with full storage, unusable input, random input and three
 * threads.
 */
#include "voiceengine/rtp/JitterBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <vector>

using qvoe::JitterBuffer;
using Frame = JitterBuffer::Frame;
using qvoe::JitterPayload;
using qvoe::kMaxJitterPayloadBytes;

namespace {

constexpr int kRate = 8000;
constexpr int kPacketSamples = 160; // 20 ms

// One packet of a simulated stream; its payload carries its index.
struct SimPacket {
    // Counts up from 0 and does not wrap within a test, unlike the sequence number, so it
    // identifies the packet.
    uint32_t index = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    double arrivalMs = 0;
};

struct StreamShape {
    uint16_t firstSequence = 1000;
    uint32_t firstTimestamp = 5000;
    double skew = 0; // the sender's clock runs this much faster than ours
    double transitMs = 5;
    std::function<double(uint32_t index)> extraDelayMs; // jitter, per packet
    std::function<bool(uint32_t index)> lost;
};

std::vector<SimPacket> MakeStream(uint32_t count, const StreamShape& shape)
{
    std::vector<SimPacket> packets;
    for (uint32_t i = 0; i < count; ++i) {
        // A lost packet still uses up its sequence number and timestamp, so the stream shows a gap
        // in both.
        if (shape.lost && shape.lost(i))
            continue;
        SimPacket p;
        p.index = i;
        // The cast wraps as RTP does: 65400 + 136 gives 0.
        p.sequence = static_cast<uint16_t>(shape.firstSequence + i);
        p.timestamp = shape.firstTimestamp + i * kPacketSamples;
        // With a skew of 0.005, packet 1000 leaves at 20000 / 1.005 = 19900.5 ms of our clock
        // instead of 20000, and arrives after the transit time and its own extra delay.
        p.arrivalMs = i * 20.0 / (1 + shape.skew) + shape.transitMs + (shape.extraDelayMs ? shape.extraDelayMs(i) : 0);
        packets.push_back(p);
    }
    // Sorting by arrival is what produces reordering: a packet with less delay can move ahead of
    // an earlier one. Equal arrivals keep their sending order.
    std::stable_sort(packets.begin(), packets.end(),
                     [](const SimPacket& a, const SimPacket& b) { return a.arrivalMs < b.arrivalMs; });
    return packets;
}

struct PlayedFrame {
    Frame frame;
    double atMs = 0;
    uint32_t index = 0; // of a packet's frame: the index its payload carries
    uint32_t Index() const { return index; }
};

// Feeds packets to a buffer at their arrival times and plays it out as a
// playout thread does: the next frame is asked for once the last is used up.
class PlayoutRun {
public:
    explicit PlayoutRun(JitterBuffer& buffer) : m_buffer(buffer) {}

    void Add(const std::vector<SimPacket>& packets)
    {
        m_pending.insert(m_pending.end(), packets.begin(), packets.end());
        // Only the part from m_next on is sorted. The packets before it were already inserted, and
        // moving them would deliver some twice and others not at all.
        std::stable_sort(m_pending.begin() + static_cast<std::ptrdiff_t>(m_next), m_pending.end(),
                         [](const SimPacket& a, const SimPacket& b) { return a.arrivalMs < b.arrivalMs; });
    }

    // Plays until the playout clock reaches `untilMs`; `each` sees the clock
    // after every frame.
    void RunUntil(double untilMs, const std::function<void(double)>& each = {})
    {
        while (m_clockMs < untilMs) {
            // Everything that has arrived by now goes in before the frame is asked for, so a
            // packet arriving exactly at the clock's time can still be played in this round.
            while (m_next < m_pending.size() && m_pending[m_next].arrivalMs <= m_clockMs) {
                const SimPacket& p = m_pending[m_next++];
                uint8_t payload[sizeof p.index];
                std::memcpy(payload, &p.index, sizeof p.index);
                m_buffer.Insert(p.sequence, p.timestamp, payload, sizeof payload, std::llround(p.arrivalMs));
                // A duplicate overwrites the entry, so ArrivalOf gives the arrival of the copy
                // inserted last.
                m_arrival[p.index] = p.arrivalMs;
            }
            PlayedFrame played;
            played.atMs = m_clockMs;
            JitterPayload payload;
            played.frame = m_buffer.Next(std::llround(m_clockMs), payload);
            // Other frame kinds carry no payload to read, and their index stays 0; check the kind
            // before using Index.
            if (played.frame.kind == Frame::Packet)
                std::memcpy(&played.index, payload.data(), sizeof played.index);
            // 160 samples move the clock by 20 ms, 80 by 10 ms. The minimum of one sample keeps
            // the loop going forward should a frame report none.
            m_clockMs += std::max(1, played.frame.samples) * 1000.0 / kRate;
            frames.push_back(std::move(played));
            if (each)
                each(m_clockMs);
        }
    }

    // Plays until every packet added has arrived, and `afterMs` more: by
    // default just long enough to play the last one at the initial delay.
    void RunAll(double afterMs = 40)
    {
        // Add keeps the undelivered part sorted, so the last element is the latest arrival.
        RunUntil((m_pending.empty() ? m_clockMs : m_pending.back().arrivalMs) + afterMs);
    }

    double ArrivalOf(uint32_t index) const { return m_arrival.at(index); }
    double Clock() const { return m_clockMs; }

    std::vector<uint32_t> PlayedIndexes() const
    {
        std::vector<uint32_t> out;
        for (const PlayedFrame& f : frames)
            if (f.frame.kind == Frame::Packet)
                out.push_back(f.Index());
        return out;
    }

    std::vector<PlayedFrame> frames;

private:
    JitterBuffer& m_buffer;
    std::vector<SimPacket> m_pending;
    size_t m_next = 0;
    std::map<uint32_t, double> m_arrival;
    double m_clockMs = 0;
};

// The half-open range [from, to), so Range(0, 500) is the full list for a stream of 500 packets.
std::vector<uint32_t> Range(uint32_t from, uint32_t to)
{
    std::vector<uint32_t> out;
    for (uint32_t i = from; i < to; ++i)
        out.push_back(i);
    return out;
}

struct WrapCase {
    const char* name;
    uint16_t firstSequence;
    uint32_t firstTimestamp;
};

class JitterBufferWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(JitterBufferWrap, InOrderStreamPlaysEveryPacketOnceAfterTheTargetDelay)
{
    JitterBuffer buffer(kRate);
    PlayoutRun run(buffer);
    StreamShape shape;
    shape.firstSequence = GetParam().firstSequence;
    shape.firstTimestamp = GetParam().firstTimestamp;
    run.Add(MakeStream(500, shape));
    run.RunAll();

    EXPECT_EQ(run.PlayedIndexes(), Range(0, 500));
    // Every packet's playout ends the same time after it arrived: the
    // initial target delay, up to the 10 ms steps of the playout waiting.
    double delay = -1;
    bool started = false;
    uint32_t packets = 0;
    uint32_t expectedTimestamp = shape.firstTimestamp;
    for (const PlayedFrame& f : run.frames) {
        if (f.frame.kind == Frame::Packet) {
            started = true;
            ++packets;
            EXPECT_EQ(f.frame.samples, kPacketSamples);
            EXPECT_EQ(f.frame.timestamp, expectedTimestamp);
            expectedTimestamp += kPacketSamples;
            // Measured to the end of the packet's 20 ms of audio: one that arrives at 5 ms and
            // starts playing at 30 ms has a delay of 45 ms.
            const double its = f.atMs + 20 - run.ArrivalOf(f.Index());
            if (delay < 0)
                delay = its;
            EXPECT_NEAR(its, delay, 1) << "packet " << f.Index();
        } else if (!started) {
            EXPECT_EQ(f.frame.kind, Frame::Empty);
            // While nothing can be played yet, the buffer answers in steps of 10 ms, 80 samples at
            // this rate.
            EXPECT_EQ(f.frame.samples, kRate / 100);
        } else if (packets < 500) {
            // After the last packet the buffer has run dry, so other frames are accepted only
            // then.
            ADD_FAILURE() << "a frame other than a packet at " << f.atMs << " ms";
        }
    }
    const auto stats = buffer.Stats();
    EXPECT_EQ(stats.packetsReceived, 500u);
    EXPECT_EQ(stats.discarded, 0u);
    EXPECT_EQ(stats.driftDrops + stats.driftStretches + stats.late + stats.reordered, 0u);
    EXPECT_EQ(stats.targetDelayMs, 40);
    EXPECT_GE(delay, 40);
    EXPECT_LT(delay, 50);
    EXPECT_NEAR(stats.currentDelayMs, delay, 1);
}

// The wraps fall in the middle of the 500 packets. SequenceWraps reaches sequence 0 at packet 136,
// TimestampWraps reaches timestamp 6 at packet 200, and BothWrap passes zero at packet 101 for the
// sequence and at packet 301 for the timestamp, so the two do not coincide.
INSTANTIATE_TEST_SUITE_P(Streams, JitterBufferWrap,
                         testing::Values(WrapCase{"Plain", 1000, 5000}, WrapCase{"SequenceWraps", 65400, 5000},
                                         WrapCase{"TimestampWraps", 1000, 0xFFFFFFFFu - 160 * 200 + 7},
                                         WrapCase{"BothWrap", 65535 - 100, 0xFFFFFFFFu - 160 * 300}),
                         [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

TEST(JitterBuffer, MissingPacketsBecomeLostFramesCoveringTheirSamples)
{
    struct Case {
        uint32_t first;
        uint32_t count;
    };
    for (const Case c : {Case{100, 1}, Case{200, 3}, Case{300, 8}}) {
        SCOPED_TRACE(testing::Message() << "losing " << c.count << " from " << c.first);
        JitterBuffer buffer(kRate);
        PlayoutRun run(buffer);
        StreamShape shape;
        shape.lost = [c](uint32_t i) { return i >= c.first && i < c.first + c.count; };
        run.Add(MakeStream(400, shape));
        run.RunAll();

        std::vector<uint32_t> expected = Range(0, c.first);
        const std::vector<uint32_t> rest = Range(c.first + c.count, 400);
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(run.PlayedIndexes(), expected);
        // Between the packets before and after the gap come lost frames of
        // the missing packets' samples.
        int lostSamples = 0;
        bool inGap = false;
        for (const PlayedFrame& f : run.frames) {
            if (f.frame.kind == Frame::Packet) {
                // Opens the gap at the last packet before the loss, 99 for a loss from 100; the
                // empty frames before the stream started are thereby left out.
                inGap = f.Index() == c.first - 1;
                if (f.Index() == c.first + c.count)
                    break;
            } else if (inGap) {
                EXPECT_EQ(f.frame.kind, Frame::Lost);
                EXPECT_EQ(f.frame.samples, kPacketSamples);
                // Each lost frame has to carry the timestamp of the packet it replaces. In the
                // loss of three from 200, the second has lostSamples = 160 and so expects 5000 +
                // 201 * 160 = 37160.
                EXPECT_EQ(f.frame.timestamp,
                          shape.firstTimestamp + (c.first + lostSamples / kPacketSamples) * kPacketSamples);
                lostSamples += f.frame.samples;
            }
        }
        EXPECT_EQ(lostSamples, static_cast<int>(c.count) * kPacketSamples);
        EXPECT_EQ(buffer.Stats().lostFrames, c.count);
        EXPECT_EQ(buffer.Stats().late, 0u);
        // A missing packet that turns up after all is late at once.
        const uint8_t payload[4] = {};
        // The lost frames have already been played in this packet's place, so it must be counted
        // as late, not stored.
        buffer.Insert(static_cast<uint16_t>(shape.firstSequence + c.first),
                      shape.firstTimestamp + c.first * kPacketSamples, payload, sizeof payload,
                      std::llround(run.Clock()));
        EXPECT_EQ(buffer.Stats().late, 1u);
    }
}

TEST(JitterBuffer, GapNotAWholePacketIsConcealedToTheNextTimestamp)
{
    // The sender skips half a packet of time between two packets.
    JitterBuffer buffer(kRate);
    PlayoutRun run(buffer);
    StreamShape shape;
    // The sequence numbers stay consecutive and only the timestamps jump, from packet 30 on by 80
    // samples. The buffer has to find the gap from the timestamps, and fill 80 samples instead of
    // a whole packet.
    std::vector<SimPacket> packets = MakeStream(60, shape);
    for (SimPacket& p : packets)
        if (p.index >= 30)
            p.timestamp += kPacketSamples / 2;
    run.Add(packets);
    run.RunAll();
    EXPECT_EQ(run.PlayedIndexes(), Range(0, 60));
    int lost = 0;
    for (const PlayedFrame& f : run.frames)
        if (f.frame.kind == Frame::Lost)
            lost += f.frame.samples;
    EXPECT_EQ(lost, kPacketSamples / 2);
}

TEST(JitterBuffer, ReorderedPacketsWithinTheDelayPlayInOrder)
{
    JitterBuffer buffer(kRate);
    PlayoutRun run(buffer);
    StreamShape shape;
    // Every tenth packet takes a path 25 ms faster and overtakes the one
    // before it.
    shape.transitMs = 30;
    // Packet 6 arrives at 120 + 30 - 25 = 125 ms, packet 5 at 130 ms. One packet in ten does this,
    // which makes the 30 reordered ones expected of 300.
    shape.extraDelayMs = [](uint32_t i) { return i % 10 == 6 ? -25.0 : 0.0; };
    run.Add(MakeStream(300, shape));
    run.RunAll(200);

    EXPECT_EQ(run.PlayedIndexes(), Range(0, 300));
    const auto stats = buffer.Stats();
    EXPECT_EQ(stats.reordered, 30u);
    EXPECT_EQ(stats.late + stats.discarded, 0u);
}

TEST(JitterBuffer, DuplicatesAndLatePacketsAreDroppedAndCounted)
{
    JitterBuffer buffer(kRate);
    PlayoutRun run(buffer);
    StreamShape shape;
    // Packet 100 arrives at 2155 ms instead of 2005, well beyond the initial delay of 40 ms.
    shape.extraDelayMs = [](uint32_t i) { return i == 100 ? 150.0 : 0.0; };
    std::vector<SimPacket> packets = MakeStream(300, shape);
    // Packet 50 twice at once, packet 60 again long after it was played.
    for (const SimPacket& p : std::vector<SimPacket>(packets)) {
        if (p.index == 50)
            packets.push_back(p);
        if (p.index == 60) {
            SimPacket again = p;
            again.arrivalMs += 500;
            packets.push_back(again);
        }
    }
    run.Add(packets);
    run.RunAll(300);

    // Each packet plays once, in order, but the late one; the rise of the
    // target after it is undone later by dropping a few frames.
    const auto stats = buffer.Stats();
    const std::vector<uint32_t> played = run.PlayedIndexes();
    // Sorted and without equal neighbours together mean strictly rising indexes: no packet out of
    // order and none played twice.
    EXPECT_TRUE(std::is_sorted(played.begin(), played.end()));
    EXPECT_EQ(std::adjacent_find(played.begin(), played.end()), played.end());
    EXPECT_EQ(std::count(played.begin(), played.end(), 100u), 0);
    // 300 packets less the late one are 299. Frames dropped to bring the delay back down are
    // missing from the played list too.
    EXPECT_EQ(played.size(), 299 - stats.driftDrops);
    // The first 110 played are 0 to 99 and 101 to 110, so packet 100 alone is missing and no frame
    // has been dropped that early.
    EXPECT_EQ(std::vector<uint32_t>(played.begin(), played.begin() + 110), [] {
        std::vector<uint32_t> expected = Range(0, 100);
        const std::vector<uint32_t> rest = Range(101, 111);
        expected.insert(expected.end(), rest.begin(), rest.end());
        return expected;
    }());
    EXPECT_EQ(stats.duplicates, 2u);
    EXPECT_EQ(stats.late, 1u);
    EXPECT_GE(stats.lostFrames, 1u);
    // At least the two duplicates and the late packet.
    EXPECT_GE(stats.discarded, 3u);
    // Duplicates and late packets count as received: 300 sent and two extra copies.
    EXPECT_EQ(stats.packetsReceived, 302u);
}

TEST(JitterBuffer, JitterRaisesTheTargetQuicklyAndCalmLowersItSlowly)
{
    JitterBuffer buffer(kRate);
    PlayoutRun run(buffer);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> extra(0, 80);
    std::vector<double> delays(4000);
    for (double& d : delays)
        d = extra(random);
    StreamShape shape;
    // 20 s of up to 80 ms of jitter, then calm.
    shape.extraDelayMs = [&delays](uint32_t i) { return i < 1000 ? delays[i] : 0.0; };
    run.Add(MakeStream(4000, shape));

    // The checkpoints share one run, because RunUntil continues from where the clock stands. Their
    // order matters.
    run.RunUntil(2000);
    const auto early = buffer.Stats();
    EXPECT_GE(early.targetDelayMs, 100);
    EXPECT_GT(early.jitterMs, 10);
    EXPECT_GE(early.currentDelayMs, early.targetDelayMs - 10) << "the held delay follows the target";
    run.RunUntil(20000);
    const auto jittery = buffer.Stats();
    EXPECT_GE(jittery.targetDelayMs, 100);
    EXPECT_LE(jittery.targetDelayMs, 200);
    EXPECT_GE(jittery.currentDelayMs, jittery.targetDelayMs - 10);
    // Once the delay has grown, almost nothing comes too late.
    EXPECT_LE(jittery.late - early.late, 10u);

    // Three seconds after the last jittery packet was sent, the target must still be well above
    // its 40 ms floor for this stream.
    run.RunUntil(23000);
    EXPECT_GE(buffer.Stats().targetDelayMs, 60) << "the target falls slowly";
    run.RunUntil(80000);
    const auto calm = buffer.Stats();
    EXPECT_EQ(calm.targetDelayMs, 40);
    EXPECT_LE(calm.currentDelayMs, 60);
    // The held delay can only shrink by leaving audio out, so the return to a low delay has to
    // show up as dropped frames.
    EXPECT_GE(calm.driftDrops, 3u);
    EXPECT_LT(calm.jitterMs, 1);
    // The maximum keeps the jitter of the first 20 s although the current value has gone back to
    // almost nothing.
    EXPECT_GT(calm.maxJitterMs, 10);
}

TEST(JitterBuffer, ClockDriftKeepsTheDelayBoundedWithCorrections)
{
    // At +0.005 packets come every 19.9 ms but each plays for 20 ms, so the buffer fills and must
    // drop frames. At -0.005 they come every 20.1 ms, so it drains and must stretch.
    for (const double skew : {0.005, -0.005}) {
        SCOPED_TRACE(testing::Message() << "skew " << skew);
        JitterBuffer buffer(kRate);
        PlayoutRun run(buffer);
        StreamShape shape;
        shape.skew = skew;
        std::mt19937 random(3);
        std::uniform_real_distribution<double> extra(0, 4);
        shape.extraDelayMs = [&](uint32_t) { return extra(random); };
        const uint32_t count = 30000; // ten minutes
        run.Add(MakeStream(count, shape));
        int lowest = 1000;
        int highest = 0;
        // The first two seconds are left out of the range so that the start-up does not count;
        // from then on the delay is sampled once a second.
        double nextCheck = 2000;
        // Stops about 200 ms before the stream ends. Otherwise the buffer would run dry at the end
        // and could spoil the counts of lost frames and stretches.
        run.RunUntil(count * 20.0 / (1 + skew) - 200, [&](double now) {
            if (now < nextCheck)
                return;
            nextCheck += 1000;
            const int delay = buffer.Stats().currentDelayMs;
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        });
        const auto stats = buffer.Stats();
        EXPECT_GE(lowest, 25);
        EXPECT_LE(highest, 80);
        EXPECT_EQ(stats.late, 0u);
        EXPECT_EQ(stats.lostFrames, 0u);
        // 0.5% of ten minutes is 3 s: 150 frames of 20 ms.
        if (skew > 0) {
            EXPECT_NEAR(static_cast<double>(stats.driftDrops), 150, 20);
            EXPECT_LE(stats.driftStretches, 5u);
        } else {
            EXPECT_NEAR(static_cast<double>(stats.driftStretches), 150, 20);
            EXPECT_LE(stats.driftDrops, 5u);
        }
    }
}

TEST(JitterBuffer, NewStreamRestartsCleanly)
{
    struct Case {
        const char* name;
        uint16_t sequence;
        uint32_t timestamp;
        bool reset;
    };
    // The first stream ends at sequence 1099 and timestamp 20840. The reset case goes on 101
    // packets later in both numbers, just as after a loss of 100 packets, so there it is the Reset
    // call that marks a new stream. In the other cases the buffer has to notice it from the
    // numbers.
    for (const Case c :
         {Case{"sequence jump", 40000, 5000 + 200 * 160, false}, Case{"timestamp jump", 1000 + 200, 900000000, false},
          Case{"backwards", 10, 100, false}, Case{"reset", 1000 + 200, 5000 + 200 * 160, true}}) {
        SCOPED_TRACE(c.name);
        JitterBuffer buffer(kRate);
        PlayoutRun run(buffer);
        run.Add(MakeStream(100, StreamShape()));
        run.RunAll(40);
        const auto before = buffer.Stats();
        if (c.reset)
            buffer.Reset();
        StreamShape second;
        second.firstSequence = c.sequence;
        second.firstTimestamp = c.timestamp;
        std::vector<SimPacket> packets = MakeStream(100, second);
        for (SimPacket& p : packets) {
            // Moves the second stream's indexes to 1000 to 1099, apart from the first stream's 0
            // to 99 and the stray's 5000.
            p.index += 1000;
            // The new stream's first packet arrives 105 ms after the present clock, the stray one
            // at 50 ms, so the stray is always seen first.
            p.arrivalMs += run.Clock() + 100;
        }
        // A lone stray packet first, which must not restart anything.
        if (!c.reset)
            run.Add({SimPacket{5000, 3, 777777, run.Clock() + 50}});
        run.Add(packets);
        const size_t firstFrame = run.frames.size();
        run.RunAll();

        std::vector<uint32_t> played;
        for (size_t i = firstFrame; i < run.frames.size(); ++i)
            if (run.frames[i].frame.kind == Frame::Packet)
                played.push_back(run.frames[i].Index());
        // The exact list also shows that the stray was not played, since its index 5000 would
        // appear in it.
        EXPECT_EQ(played, Range(1000, 1100));
        // The new stream starts after its own initial delay.
        for (size_t i = firstFrame; i < run.frames.size(); ++i)
            if (run.frames[i].frame.kind == Frame::Packet) {
                const double delay = run.frames[i].atMs + 20 - run.ArrivalOf(run.frames[i].Index());
                EXPECT_GE(delay, 40);
                EXPECT_LE(delay, 60);
                break;
            }
        const auto after = buffer.Stats();
        // Sequence numbers and timestamps below the old ones must not make the new stream's
        // packets count as late or duplicate.
        EXPECT_EQ(after.late, 0u);
        EXPECT_EQ(after.duplicates, 0u);
        EXPECT_EQ(after.driftDrops + after.driftStretches, 0u);
        EXPECT_EQ(after.discarded - before.discarded, c.reset ? 0u : 1u) << "the stray packet";
        // Reset keeps the statistics: the 100 packets received before it are still in the 200.
        EXPECT_EQ(after.packetsReceived, c.reset ? 200u : 201u);
    }
}

TEST(JitterBuffer, OverflowDropsTheOldest)
{
    JitterBuffer buffer(kRate);
    uint8_t payload[4] = {};
    uint64_t dropped = 0; // as each insert reports it
    for (uint32_t i = 0; i < 100; ++i)
        dropped += buffer.Insert(static_cast<uint16_t>(i), i * kPacketSamples, payload, sizeof payload, 0);
    // 100 inserts less 36 dropped leave 64 packets held, which is the buffer's capacity.
    EXPECT_EQ(dropped, 36u);
    JitterPayload out;
    const Frame first = buffer.Next(0, out);
    // The oldest packet left is number 36, timestamp 36 * 160 = 5760. It must come at time 0
    // already, without the initial wait.
    ASSERT_EQ(first.kind, Frame::Packet);
    EXPECT_EQ(first.timestamp, 36u * kPacketSamples);
    EXPECT_EQ(buffer.Stats().discarded, 36u);
}

TEST(JitterBuffer, RefusesPacketsItCannotUse)
{
    // Without a clock rate timestamps cannot be turned into time, so the packet is refused and
    // playout gets empty frames.
    JitterBuffer noClock(0);
    const uint8_t payload[4] = {};
    noClock.Insert(1, 160, payload, sizeof payload, 0);
    JitterPayload out;
    EXPECT_EQ(noClock.Next(0, out).kind, Frame::Empty);
    EXPECT_EQ(noClock.Stats().discarded, 1u);

    JitterBuffer buffer(kRate);
    // A null payload is refused only when its size is not zero; compare sequence 4 below.
    buffer.Insert(1, 160, nullptr, 20, 0);
    EXPECT_EQ(buffer.Stats().discarded, 1u);
    // A payload beyond a slot's room is refused; one that fills it is kept whole.
    const std::vector<uint8_t> tooLong(kMaxJitterPayloadBytes + 1, 7);
    // Insert's result includes the packet it has just refused, not only older ones pushed out.
    EXPECT_EQ(buffer.Insert(2, 320, tooLong.data(), tooLong.size(), 0), 1u);
    EXPECT_EQ(buffer.Stats().discarded, 2u);
    std::vector<uint8_t> full(kMaxJitterPayloadBytes);
    // A varying pattern, so that a payload cut short or shifted would not compare equal.
    for (size_t i = 0; i < full.size(); ++i)
        full[i] = static_cast<uint8_t>(i * 7);
    buffer.Insert(3, 480, full.data(), full.size(), 0);
    buffer.Insert(4, 640, nullptr, 0, 0); // an empty payload is still a packet
    buffer.Insert(5, 800, payload, sizeof payload, 20);
    const Frame first = buffer.Next(20, out);
    ASSERT_EQ(first.kind, Frame::Packet);
    ASSERT_EQ(first.payloadBytes, full.size());
    EXPECT_TRUE(std::equal(full.begin(), full.end(), out.begin()));
    // This is sequence 4, whose payload is empty: it still has to come out as a packet and not as
    // a lost frame.
    EXPECT_EQ(buffer.Next(40, out).kind, Frame::Packet);
    EXPECT_EQ(buffer.Stats().discarded, 2u);
}

TEST(JitterBuffer, ArbitraryInputKeepsEveryFrameSound)
{
    // At a rate of 1 the usual 10 ms step, rate / 100, comes to zero samples, which is why the
    // expected empty frame is at least one sample long.
    for (const int rate : {8000, 48000, 1}) {
        SCOPED_TRACE(rate);
        JitterBuffer buffer(rate);
        // A fixed seed for each rate makes a failure repeatable.
        std::mt19937 random(static_cast<unsigned>(rate));
        std::uniform_int_distribution<uint32_t> any;
        const uint8_t payload[4] = {1, 2, 3, 4};
        uint16_t sequence = 0;
        uint32_t timestamp = 0;
        for (int i = 0; i < 20000; ++i) {
            const uint32_t draw = any(random);
            // Mostly a stream with small disorder, now and then anything.
            sequence =
                draw % 50 == 0 ? static_cast<uint16_t>(any(random)) : static_cast<uint16_t>(sequence + draw % 5 - 1);
            // The sequence number moves by -1 to 3 and the timestamp by 0 to 399, which gives
            // duplicates, steps back, gaps and packets of uneven length between the wild jumps.
            timestamp = draw % 70 == 0 ? any(random) : timestamp + (draw >> 8) % 400;
            // Up to 150 ms either side of a steady 10 ms step, so time can run backwards between
            // rounds and starts out negative at times.
            const int64_t arrival = static_cast<int64_t>(i) * 10 + static_cast<int64_t>(draw % 300) - 150;
            // A third of the rounds insert nothing, so Next is also asked when little or nothing
            // is held. Payload sizes run from 0 to 4 bytes.
            if (draw % 3 != 0)
                buffer.Insert(sequence, timestamp, payload, (draw >> 4) % 5, arrival);
            JitterPayload out;
            const Frame frame = buffer.Next(arrival + static_cast<int64_t>(draw % 17), out);
            if (frame.kind == Frame::Empty) {
                ASSERT_EQ(frame.samples, std::max(1, rate / 100));
            } else {
                ASSERT_GT(frame.samples, 0);
                // No insert was longer than 4 bytes, so a larger size could not have come from a
                // packet.
                ASSERT_LE(frame.payloadBytes, sizeof payload);
            }
        }
        const auto stats = buffer.Stats();
        EXPECT_LE(stats.targetDelayMs, 200);
        EXPECT_GE(stats.targetDelayMs, 20);
    }
}

// Built for ThreadSanitizer: the receive thread inserts while the playout
// thread takes frames and a third thread reads the statistics.
TEST(JitterBuffer, InsertNextAndStatsFromThreeThreads)
{
    // The simulated times are unrelated to how fast the threads run, so how many packets overflow
    // or come late varies. The checks therefore cover only the order of playout and the count of
    // packets received.
    JitterBuffer buffer(kRate);
    constexpr uint32_t kPackets = 20000;
    std::atomic<bool> done{false};
    std::thread receive([&] {
        for (uint32_t i = 0; i < kPackets; ++i) {
            uint8_t payload[4];
            std::memcpy(payload, &i, sizeof payload);
            buffer.Insert(static_cast<uint16_t>(i), i * kPacketSamples, payload, sizeof payload, i * 20);
        }
        done = true;
    });
    std::thread stats([&] {
        while (!done)
            EXPECT_LE(buffer.Stats().packetsReceived, kPackets);
    });
    int64_t clock = 0;
    uint32_t last = 0;
    bool any = false;
    bool ordered = true;
    // Ends once the last packet has been played. The limit on rounds keeps the test from hanging
    // when that packet never comes out.
    for (int round = 0; round < 200000 && !(done && any && last == kPackets - 1); ++round) {
        JitterPayload out;
        const Frame frame = buffer.Next(clock, out);
        clock += std::max(1, frame.samples) * 1000 / kRate;
        if (frame.kind == Frame::Packet) {
            uint32_t index = 0;
            std::memcpy(&index, out.data(), sizeof index);
            // Gaps are allowed, but an index must never repeat or go back. The first packet has
            // nothing to be compared with.
            ordered = ordered && (!any || index > last);
            last = index;
            any = true;
        }
    }
    receive.join();
    stats.join();
    EXPECT_TRUE(ordered);
    // Read after the join, when all inserts are done; packets dropped on the way count as received
    // too.
    EXPECT_EQ(buffer.Stats().packetsReceived, kPackets);
}

} // namespace
