/*
 * Runs the G.729 encoder and decoder through the common codec interface: packet sizes, the payload
 * lengths accepted or refused, and concealment after a loss. Tones go in at the engine's rate,
 * where 10 ms are 160 samples, while packet sizes count 80 samples per 10 ms. Encoders and
 * decoders carry state from call to call, so each test creates its own.
 */
#include "voiceengine/codecs/AudioCodec.h"

#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

namespace qvoe {
namespace {

using TestAudio::MakeTone;
using TestAudio::SignalAmplitude;
using TestAudio::ToneAmplitude;

CodecInst G729(int pacsize)
{
    // Relies on G.729 being the table's last row: a codec added after it would be tested in its
    // place. The row is copied, so setting pacsize leaves the table alone.
    CodecInst codec = CodecTable().back();
    codec.pacsize = pacsize;
    return codec;
}

TEST(G729, PacksTenOctetsPerTenMilliseconds)
{
    for (int steps = 1; steps <= 6; ++steps) {
        auto encoder = CreateEncoder(G729(80 * steps));
        ASSERT_NE(encoder, nullptr);
        const auto pcm = MakeTone(kEngineRate, 1000, 10 * steps, 8000);
        uint8_t out[kMaxPayloadBytes];
        EXPECT_EQ(encoder->Encode(pcm.data(), pcm.size(), out, sizeof(out)), 10 * steps);
    }
}

TEST(G729, DecodesEveryWholeNumberOfFramesAndAClosingSidFrame)
{
    auto encoder = CreateEncoder(G729(480));
    const auto pcm = MakeTone(kEngineRate, 1000, 60, 8000);
    uint8_t payload[kMaxPayloadBytes];
    ASSERT_EQ(encoder->Encode(pcm.data(), pcm.size(), payload, sizeof(payload)), 60);
    // A comfort-noise frame: two octets of noise parameters after the voice.
    payload[60] = 0x52;
    payload[61] = 0x40;

    struct Case {
        size_t bytes;
        int samples;
    };
    // The length alone decides: tens are voice frames and a remainder of 2 is a closing SID frame,
    // each giving 160 samples. So 62 octets give 7 * 160 = 1120, and 12 give 320 although their
    // last two are really voice bits; other remainders and an empty payload return -1.
    const Case cases[] = {{10, 160}, {20, 320}, {30, 480}, {60, 960}, {12, 320}, {62, 1120}, {0, -1},
                          {1, -1},   {3, -1},   {9, -1},   {11, -1},  {15, -1},  {59, -1}};
    for (const Case& c : cases) {
        auto decoder = CreateDecoder(G729(160));
        int16_t out[kMaxDecodedSamples];
        EXPECT_EQ(decoder->Decode(payload, c.bytes, out, kMaxDecodedSamples), c.samples) << c.bytes;
    }
    // A SID frame on its own (annex B's silence update).
    auto decoder = CreateDecoder(G729(160));
    int16_t out[kMaxDecodedSamples];
    EXPECT_EQ(decoder->Decode(payload + 60, 2, out, kMaxDecodedSamples), 160);
    // Room for fewer frames than the payload holds.
    EXPECT_EQ(decoder->Decode(payload, 30, out, 479), -1);
}

TEST(G729, ConcealsThroughTheLibraryAndFadesOut)
{
    auto encoder = CreateEncoder(G729(160));
    auto decoder = CreateDecoder(G729(160));
    const auto pcm = MakeTone(kEngineRate, 1000, 1000, 8000);
    std::vector<int16_t> decoded;
    for (size_t at = 0; at < pcm.size(); at += 320) {
        uint8_t payload[kMaxPayloadBytes];
        const int bytes = encoder->Encode(pcm.data() + at, 320, payload, sizeof(payload));
        int16_t out[kMaxDecodedSamples];
        const int samples = decoder->Decode(payload, static_cast<size_t>(bytes), out, kMaxDecodedSamples);
        ASSERT_EQ(samples, 320);
        // Each pass overwrites the block, so the level below is that of the last 20 ms before the
        // loss.
        decoded.assign(out, out + samples);
    }
    const double before = SignalAmplitude(decoded);
    std::vector<int16_t> first(320), later(320);
    decoder->Conceal(first.data(), first.size());
    // Only the last of the 20 blocks is kept, the one ending 21 * 20 = 420 ms into the loss.
    for (int i = 0; i < 20; ++i)
        decoder->Conceal(later.data(), later.size());
    // The first loss carries on the tone, if quieter; 420 ms on it is far
    // quieter still.
    EXPECT_GT(ToneAmplitude(first, kEngineRate, 1000), 0.25 * ToneAmplitude(decoded, kEngineRate, 1000));
    // Measures the whole signal rather than the tone, so leftover noise would fail it too.
    EXPECT_LT(SignalAmplitude(later), 0.1 * before);
}

} // namespace
} // namespace qvoe
