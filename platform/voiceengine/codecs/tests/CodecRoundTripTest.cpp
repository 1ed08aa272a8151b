/*
 * Sends a 1 kHz tone through encoder and decoder pairs and checks its level and purity, then
 * checks which lengths and buffer sizes the codecs refuse. Encoders and decoders take and give
 * engine-rate samples, so one packet loop serves every codec and only the payload size differs.
 * The tone test takes its codecs from CodecTable() by row number, so reordering the table changes
 * what its cases mean.
 */
#include "voiceengine/codecs/AudioCodec.h"

#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qvoe {
namespace {

using TestAudio::MakeTone;
using TestAudio::SignalAmplitude;
using TestAudio::ToneAmplitude;

struct RoundTripCase {
    size_t row;          // in CodecTable()
    size_t packetBytes;  // for 20 ms
    // Lower for G.729, which models speech rather than keeping the waveform.
    double minKeptLevel; // tone level out over in
};

// Carries `input` through an encoder and decoder for the row, 20 ms per
// packet, and returns what the decoder gave.
std::vector<int16_t> RoundTrip(const CodecInst& row, const std::vector<int16_t>& input, size_t expectBytes)
{
    CodecInst codec = row;
    // Gives every row 20 ms whatever its own packet size: 8000 / 50 = 160, 16000 / 50 = 320.
    codec.pacsize = row.plfreq / 50;
    auto encoder = CreateEncoder(codec);
    auto decoder = CreateDecoder(codec);
    EXPECT_TRUE(encoder && decoder);
    // A function that returns a value cannot use ASSERT, so the null case needs its own way out.
    if (!encoder || !decoder)
        return {};
    std::vector<int16_t> output;
    constexpr size_t kPacket = 2 * kSamplesPer10Ms;
    // A tail shorter than a packet is not sent, so the caller's size comparison holds only for
    // input of whole packets.
    for (size_t at = 0; at + kPacket <= input.size(); at += kPacket) {
        uint8_t payload[kMaxPayloadBytes];
        const int bytes = encoder->Encode(input.data() + at, kPacket, payload, sizeof(payload));
        EXPECT_EQ(bytes, static_cast<int>(expectBytes));
        int16_t pcm[kMaxDecodedSamples];
        const int samples = decoder->Decode(payload, static_cast<size_t>(bytes), pcm, kMaxDecodedSamples);
        EXPECT_EQ(samples, static_cast<int>(kPacket));
        // The clamp keeps the range valid when Decode returns -1.
        output.insert(output.end(), pcm, pcm + std::max(samples, 0));
    }
    return output;
}

class CodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CodecRoundTrip, CarriesAOneKilohertzTone)
{
    const CodecInst& row = CodecTable()[GetParam().row];
    const auto input = MakeTone(kEngineRate, 1000, 500, 8000);
    const auto output = RoundTrip(row, input, GetParam().packetBytes);
    // Stops here on a short output, because the size minus begin below is unsigned and would wrap.
    ASSERT_EQ(output.size(), input.size());
    // From 100 ms on, past the codecs' settling.
    const size_t begin = 1600;
    const double level = ToneAmplitude(output.data() + begin, output.size() - begin, kEngineRate, 1000);
    // For a kept level of 0.9 the tone must lie between 7200 and 9600.
    EXPECT_GT(level, 8000 * GetParam().minKeptLevel) << row.plname;
    EXPECT_LT(level, 8000 * 1.2) << row.plname;
    // Most of what comes out is the tone.
    EXPECT_GT(level / SignalAmplitude(output.data() + begin, output.size() - begin), 0.95) << row.plname;
}

// Row 3 is left out: it differs from row 4 only in packet size, which RoundTrip overrides, and its
// test name would be a second "G729", which googletest does not allow.
INSTANTIATE_TEST_SUITE_P(EveryCodec, CodecRoundTrip,
                         ::testing::Values(RoundTripCase{0, 160, 0.9}, RoundTripCase{1, 160, 0.9},
                                           RoundTripCase{2, 160, 0.9}, RoundTripCase{4, 20, 0.8}),
                         [](const auto& info) { return std::string(CodecTable()[info.param.row].plname); });

TEST(CodecRoundTrip, RefusesInputOfAnotherLengthAndTooSmallBuffers)
{
    for (const CodecInst& row : CodecTable()) {
        auto encoder = CreateEncoder(row);
        ASSERT_NE(encoder, nullptr) << row.plname;
        // Converts the row's samples to engine samples: 240 at 8 kHz become 480, while G.722's 320
        // stay 320.
        const size_t packet = static_cast<size_t>(row.pacsize) * kEngineRate / row.plfreq;
        // Longer than a packet by 10 ms, so the oversized call below still passes a length that
        // the buffer holds.
        const std::vector<int16_t> pcm(packet + kSamplesPer10Ms);
        uint8_t out[kMaxPayloadBytes];
        // Both wrong lengths are whole 10 ms steps, so they are refused for not being the
        // configured packet, not for being uneven.
        EXPECT_EQ(encoder->Encode(pcm.data(), packet + kSamplesPer10Ms, out, sizeof(out)), -1) << row.plname;
        EXPECT_EQ(encoder->Encode(pcm.data(), packet - kSamplesPer10Ms, out, sizeof(out)), -1) << row.plname;
        EXPECT_EQ(encoder->Encode(pcm.data(), packet, out, 1), -1) << row.plname;
        // Uses the encoder that has just refused three calls, which shows that a refusal does not
        // spoil it.
        const int bytes = encoder->Encode(pcm.data(), packet, out, sizeof(out));
        ASSERT_GT(bytes, 0) << row.plname;

        auto decoder = CreateDecoder(row);
        ASSERT_NE(decoder, nullptr) << row.plname;
        int16_t decoded[kMaxDecodedSamples];
        EXPECT_EQ(decoder->Decode(out, 0, decoded, kMaxDecodedSamples), -1) << row.plname;
        // One sample short must fail and an exact fit must pass: for 480 samples of G.729, a
        // capacity of 479 holds only two of the three frames.
        EXPECT_EQ(decoder->Decode(out, static_cast<size_t>(bytes), decoded, packet - 1), -1) << row.plname;
        EXPECT_EQ(decoder->Decode(out, static_cast<size_t>(bytes), decoded, packet), static_cast<int>(packet))
            << row.plname;
    }
}

} // namespace
} // namespace qvoe
