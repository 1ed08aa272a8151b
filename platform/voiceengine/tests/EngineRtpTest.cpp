// What a sending channel puts on the wire and what a receiving one
// accepts: RFC 4733 events, one stream across stop and start, the source
// filter, and the external encryption hooks.
#include "testing/UdpReceiver.h"
#include "testing/WaitUntil.h"
#include "voiceengine/rtp/RtpPacket.h"
#include "voiceengine/rtp/TelephoneEvent.h"
#include "voiceengine/tests/EngineFixture.h"

#include <sys/ioctl.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

// Holds its own copy of the payload, so a test can keep packets after the datagram that NextRtp
// read them from is gone.
struct Received {
    RtpHeader header;
    std::vector<uint8_t> payload;
};

// The next RTP packet at `receiver`, or nothing within the wait.
std::optional<Received> NextRtp(UdpReceiver& receiver, int timeoutMs = 2000)
{
    // An empty string stands for a timeout. A datagram that does not parse as RTP also ends the
    // call at once, so an empty result does not tell the two apart.
    const std::string datagram = receiver.Receive(timeoutMs);
    RtpView view;
    if (datagram.empty() || !ParseRtp(reinterpret_cast<const uint8_t*>(datagram.data()), datagram.size(), view))
        return std::nullopt;
    return Received{view.header, std::vector<uint8_t>(view.payload, view.payload + view.payloadBytes)};
}

// One PCMU packet of silence from `from`'s port to `port`.
void SendSilence(const UdpReceiver& from, int port, uint16_t sequence)
{
    uint8_t packet[kRtpHeaderBytes + 160];
    RtpHeader header;
    header.sequence = sequence;
    // One packet is 160 samples, 20 ms at 8 kHz, so the timestamp follows from the sequence
    // number: sequence 6 gets 960.
    header.timestamp = sequence * 160u;
    header.ssrc = 0x5151;
    WriteRtpHeader(header, packet);
    std::fill(packet + kRtpHeaderBytes, packet + sizeof packet, 0xFF);
    from.SendTo(port, std::string(reinterpret_cast<const char*>(packet), sizeof packet));
}

} // namespace

TEST(EngineRtpTest, OutOfBandEventIsMarkedThenEndedThreeTimesWithTheFullDuration)
{
    Engine e;
    e.UseDevices("null", "null");
    UdpReceiver wire;
    const int channel = e.Channel("PCMU", wire.Port());
    ASSERT_EQ(e.dtmf->SetSendTelephoneEventPayloadType(channel, 101), 0);
    ASSERT_EQ(e.base->StartSend(channel), 0);
    ASSERT_TRUE(NextRtp(wire)); // audio flows
    // 15, the highest event (D).
    ASSERT_EQ(e.dtmf->SendTelephoneEvent(channel, 15, true, 160, 10), 0) << e.base->LastError();
    // Asked for while the first event's 160 ms are still running: a second event is refused, not
    // queued.
    EXPECT_EQ(e.dtmf->SendTelephoneEvent(channel, 6, true, 160, 10), -1);
    EXPECT_EQ(e.base->LastError(), VE_STILL_PLAYING_PREV_DTMF);

    std::vector<Received> events;
    int ends = 0;
    // The limit of 100 packets makes a missing end packet fail the check on ends below instead of
    // looping for as long as audio flows. Audio packets count toward it too.
    for (int i = 0; i < 100 && ends < 3; ++i) {
        std::optional<Received> packet = NextRtp(wire);
        ASSERT_TRUE(packet);
        if (packet->header.payloadType != 101)
            continue;
        events.push_back(*packet);
        std::optional<TelephoneEventPayload> event = ReadTelephoneEvent(packet->payload.data(), packet->payload.size());
        ASSERT_TRUE(event);
        EXPECT_EQ(event->event, 15);
        EXPECT_EQ(event->volume, 10);
        if (event->end) {
            ++ends;
            // Duration is in timestamp units: 160 ms at 8 samples per ms is 1280. Each of the
            // three end packets has to carry the whole of it, since a receiver may get only one of
            // them.
            EXPECT_EQ(event->duration, 1280);
        }
    }
    ASSERT_EQ(ends, 3);
    EXPECT_TRUE(events.front().header.marker);
    // The packets of one event share the timestamp of its start, and only the duration grows. A
    // new timestamp or a second marker would look like another key press to the receiver.
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_FALSE(events[i].header.marker);
        EXPECT_EQ(events[i].header.timestamp, events.front().header.timestamp);
    }
    // Audio resumes after the event.
    std::optional<Received> after = NextRtp(wire);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->header.payloadType, 0);
    // The values on either side of the valid range 0 to 15; 15 itself was accepted above.
    for (int outside : {-1, 16}) {
        EXPECT_EQ(e.dtmf->SendTelephoneEvent(channel, outside, true, 160, 10), -1) << outside;
        EXPECT_EQ(e.base->LastError(), VE_DTMF_OUTOF_RANGE) << outside;
    }
}

TEST(EngineRtpTest, StreamKeepsItsSsrcAndSequenceAcrossStopAndStart)
{
    Engine e;
    e.UseDevices("null", "null");
    UdpReceiver wire;
    const int channel = e.Channel("PCMA", wire.Port());
    ASSERT_EQ(e.base->StartSend(channel), 0);
    std::optional<Received> first = NextRtp(wire);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->header.marker);
    EXPECT_EQ(first->header.payloadType, 8);
    ASSERT_EQ(e.base->StopSend(channel), 0);
    // What was sent before the stop, up to the last packet.
    std::optional<Received> last = first;
    // Packets leave every 20 ms, so 200 ms without one means that the stream has stopped and the
    // queue is empty. Without this, a packet still waiting here would be taken for the first one
    // after the restart.
    while (std::optional<Received> more = NextRtp(wire, 200))
        last = more;
    ASSERT_EQ(e.base->StartSend(channel), 0);
    std::optional<Received> resumed = NextRtp(wire);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->header.ssrc, first->header.ssrc);
    // The sum is computed as int, so the cast is needed for the wrap: after 65535 the next
    // sequence number is 0, not 65536.
    EXPECT_EQ(static_cast<uint16_t>(resumed->header.sequence), static_cast<uint16_t>(last->header.sequence + 1));
    EXPECT_TRUE(resumed->header.marker);
    // The signed difference stays right when the 32-bit timestamp wraps: from 0xFFFFFFF0 to 0x10
    // it is 32. Only the direction is checked, as the length of the pause varies.
    EXPECT_GT(static_cast<int32_t>(resumed->header.timestamp - last->header.timestamp), 0);
}

TEST(EngineRtpTest, SourceFilterTakesOnlyThePeersPort)
{
    Engine e;
    const int channel = e.Channel();
    ASSERT_EQ(e.base->StartReceive(channel), 0);
    UdpReceiver peer, stranger;
    ASSERT_EQ(e.network->SetSourceFilter(channel, peer.Port()), 0);
    std::shared_ptr<Channel> receiving = e.Impl().Find(channel);
    // The stranger's packets go first, into the same socket as the peer's. Once the peer's packet
    // is counted, the five before it have been read as well, so a count of 1 shows that they were
    // refused and not merely late.
    for (uint16_t sequence = 1; sequence <= 5; ++sequence)
        SendSilence(stranger, e.LocalPort(channel), sequence);
    SendSilence(peer, e.LocalPort(channel), 6);
    ASSERT_TRUE(WaitUntil([&] { return receiving->Receiver().Stats().packetsReceived >= 1; }));
    EXPECT_EQ(receiving->Receiver().Stats().packetsReceived, 1u);
    EXPECT_EQ(e.network->SetSourceFilter(channel, peer.Port(), 0, "not-an-ip"), -1);
    EXPECT_EQ(e.base->LastError(), VE_INVALID_IP_ADDRESS);
}

// The receive thread reads a channel's sockets from its first start on:
// what waited on them before is dropped there, and what comes afterwards is
// taken.
TEST(EngineRtpTest, DatagramsFromBeforeTheFirstStartAreDropped)
{
    Engine e;
    const int channel = e.Channel();
    std::shared_ptr<Channel> receiving = e.Impl().Find(channel);
    UdpReceiver peer;
    for (uint16_t sequence = 1; sequence <= 5; ++sequence)
        SendSilence(peer, e.LocalPort(channel), sequence);
    // FIONREAD tells whether a datagram is waiting in the socket. Starting before one is there
    // would leave nothing to drop, and the test would pass without testing anything.
    ASSERT_TRUE(WaitUntil([&] {
        int waiting = 0;
        return ioctl(receiving->Sockets().RtpFd(), FIONREAD, &waiting) == 0 && waiting > 0;
    }));
    ASSERT_EQ(e.base->StartReceive(channel), 0);
    SendSilence(peer, e.LocalPort(channel), 6);
    ASSERT_TRUE(WaitUntil([&] { return receiving->Receiver().Stats().packetsReceived >= 1; }));
    // Only sequence 6 counts. Had the five early ones been kept, they would have been read before
    // it and the count would be higher.
    EXPECT_EQ(receiving->Receiver().Stats().packetsReceived, 1u);
    // Stopped and started again, the channel keeps its sockets watched.
    ASSERT_EQ(e.base->StopReceive(channel), 0);
    ASSERT_EQ(e.base->StartReceive(channel), 0);
    SendSilence(peer, e.LocalPort(channel), 7);
    // The count goes on across stop and start: one packet from before, one from now.
    ASSERT_TRUE(WaitUntil([&] { return receiving->Receiver().Stats().packetsReceived >= 2; }));
}

namespace {

// Flips every payload byte on the way out and back; drops everything when
// told to; counts calls and notes one made after it was deregistered.
class XorEncryption : public Encryption {
public:
    // All four hooks go through Run, so the counters cover RTP and RTCP in both directions.
    void encrypt(int, unsigned char* in, unsigned char* out, int bytes, int* written) override
    {
        Run(in, out, bytes, written);
    }
    void decrypt(int, unsigned char* in, unsigned char* out, int bytes, int* written) override
    {
        Run(in, out, bytes, written);
    }
    void encrypt_rtcp(int, unsigned char* in, unsigned char* out, int bytes, int* written) override
    {
        Run(in, out, bytes, written);
    }
    void decrypt_rtcp(int, unsigned char* in, unsigned char* out, int bytes, int* written) override
    {
        Run(in, out, bytes, written);
    }

    // Atomic because the test sets and reads these while the engine's threads are inside the
    // hooks.
    std::atomic<bool> drop{false};
    std::atomic<bool> deregistered{false};
    std::atomic<int> calls{0};
    std::atomic<int> callsAfterDeregistration{0};

private:
    void Run(unsigned char* in, unsigned char* out, int bytes, int* written)
    {
        calls.fetch_add(1);
        if (deregistered.load())
            callsAfterDeregistration.fetch_add(1);
        if (drop.load()) {
            *written = 0;
            return;
        }
        // The header's bytes are copied unchanged, so that the packet still parses as RTP on the
        // way. XOR with the same value undoes itself, which lets one function serve both
        // directions: 0xFF becomes 0xA5 and then 0xFF again.
        for (int i = 0; i < bytes; ++i)
            out[i] = static_cast<unsigned char>(i < static_cast<int>(kRtpHeaderBytes) ? in[i] : in[i] ^ 0x5A);
        *written = bytes;
    }
};

} // namespace

TEST(EngineRtpTest, EncryptionHookTransformsPacketsAndALengthOfZeroDropsThem)
{
    Engine e;
    e.UseDevices("null", "null");
    UdpReceiver wire;
    const int channel = e.Channel("PCMU", wire.Port());
    XorEncryption hooks;
    // Registered before sending starts, so that the very first packet on the wire has already
    // passed through the hook.
    ASSERT_EQ(e.encryption->RegisterExternalEncryption(channel, hooks), 0);
    ASSERT_EQ(e.base->StartSend(channel), 0);
    std::optional<Received> packet = NextRtp(wire);
    ASSERT_TRUE(packet);
    // Silence is 0xFF in µ-law; the hook's output went on the wire.
    EXPECT_EQ(packet->payload.at(0), 0xFF ^ 0x5A);
    hooks.drop = true;
    // Takes out what was sent before the flag was seen; the wait after it then has to stay empty
    // for 300 ms, the time of 15 packets.
    while (NextRtp(wire, 100)) {
    }
    EXPECT_FALSE(NextRtp(wire, 300));
    EXPECT_EQ(e.encryption->DeRegisterExternalEncryption(channel), 0);
    // The hook is still set to drop, so a packet arriving at all shows that it is no longer asked;
    // the payload shows that it went out unchanged.
    std::optional<Received> clear = NextRtp(wire);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->payload.at(0), 0xFF);
}

TEST(EngineRtpTest, DeregistrationWhilePacketsFlowWaitsForTheHookInProgress)
{
    Engine sender, receiver;
    sender.UseDevices("null", "null");
    const int in = receiver.Channel();
    ASSERT_EQ(receiver.base->StartReceive(in), 0);
    const int out = sender.Channel("PCMU", receiver.LocalPort(in));
    ASSERT_EQ(sender.base->StartSend(out), 0);
    for (int round = 0; round < 20; ++round) {
        // The hooks live for one round only. If deregistration returned while a call was still
        // running, the engine would go on using an object that is destroyed at the end of the
        // round.
        XorEncryption sendHooks, receiveHooks;
        ASSERT_EQ(sender.encryption->RegisterExternalEncryption(out, sendHooks), 0);
        ASSERT_EQ(receiver.encryption->RegisterExternalEncryption(in, receiveHooks), 0);
        // Waits until both hooks have been called, so that each deregistration happens with
        // packets flowing through the hook it removes.
        ASSERT_TRUE(WaitUntil([&] { return sendHooks.calls.load() > 0 && receiveHooks.calls.load() > 0; }));
        ASSERT_EQ(sender.encryption->DeRegisterExternalEncryption(out), 0);
        // Set only after the call has returned. A hook still in progress at that point, or one
        // started later, could find the flag set and be counted.
        sendHooks.deregistered = true;
        ASSERT_EQ(receiver.encryption->DeRegisterExternalEncryption(in), 0);
        receiveHooks.deregistered = true;
        EXPECT_EQ(sendHooks.callsAfterDeregistration.load(), 0);
        EXPECT_EQ(receiveHooks.callsAfterDeregistration.load(), 0);
    }
}
