/*
 * Pins down the codec table's content and order, the rules by which rows are found, and the packet
 * sizes and names the codec factories accept. Row order is part of the contract: searches return
 * the first match, while some callers rely on the last G.729 row. Expected rows are compared by
 * address, so a search must return a pointer into the table itself and not to a copy.
 */
#include "voiceengine/codecs/AudioCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qvoe {
namespace {

// Builds a mono query with rate 0, which no table row has, so a match also shows that the rate is
// not compared.
CodecInst Codec(int pltype, const char* name, int plfreq, int pacsize)
{
    CodecInst codec{pltype, "", plfreq, pacsize, 1, 0};
    // Copies at most 31 characters into a zeroed field, so the name stays terminated.
    std::strncpy(codec.plname, name, sizeof(codec.plname) - 1);
    return codec;
}

TEST(CodecTable, ListsTheCodecsInOrder)
{
    struct Row {
        int pltype;
        // A std::string makes the comparison below go by text; two char pointers would be compared
        // by address.
        std::string name;
        int plfreq, pacsize, channels, rate;
    };
    const Row expected[] = {{0, "PCMU", 8000, 160, 1, 64000},
                            {8, "PCMA", 8000, 160, 1, 64000},
                            {9, "G722", 16000, 320, 1, 64000},
                            {18, "G729", 8000, 240, 1, 8000},
                            {18, "G729", 8000, 160, 1, 8000}};
    const auto& table = CodecTable();
    // Must stop the test on a mismatch, as the loop indexes expected by the table's size.
    ASSERT_EQ(table.size(), std::size(expected));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].pltype, expected[i].pltype) << i;
        EXPECT_EQ(table[i].plname, expected[i].name) << i;
        EXPECT_EQ(table[i].plfreq, expected[i].plfreq) << i;
        EXPECT_EQ(table[i].pacsize, expected[i].pacsize) << i;
        EXPECT_EQ(table[i].channels, expected[i].channels) << i;
        EXPECT_EQ(table[i].rate, expected[i].rate) << i;
    }
}

TEST(CodecTable, LastG729RowIsTwentyMilliseconds)
{
    const CodecInst* last = nullptr;
    // Runs on without a break to keep the last match, unlike FindCodecByPayloadType, which stops
    // at the first.
    for (const CodecInst& row : CodecTable())
        if (row.pltype == 18)
            last = &row;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pacsize, 160);
}

TEST(CodecTable, FindsRowsByNameClockAndChannels)
{
    // Matches despite the lower-case name and a packet size of 320 against the row's 160.
    EXPECT_TRUE(SameCodec(Codec(0, "pcmu", 8000, 320), CodecTable()[0]));
    EXPECT_FALSE(SameCodec(Codec(0, "PCMU", 16000, 160), CodecTable()[0]));
    CodecInst stereo = Codec(0, "PCMU", 8000, 160);
    stereo.channels = 2;
    EXPECT_FALSE(SameCodec(stereo, CodecTable()[0]));

    // Payload type 96 and packet size 160 both differ from the G.722 row and are ignored.
    EXPECT_EQ(FindCodec(Codec(96, "g722", 16000, 160)), &CodecTable()[2]);
    // Asks for 160 samples but gets the 240 row, the first G.729 one: a caller that needs a
    // certain packet size must compare it itself.
    EXPECT_EQ(FindCodec(Codec(18, "G729", 8000, 160)), &CodecTable()[3]);
    EXPECT_EQ(FindCodec(Codec(0, "OPUS", 48000, 960)), nullptr);
    // A name that fills the whole field without a terminator is read safely.
    CodecInst unterminated = Codec(0, "", 8000, 160);
    // Overwrites the terminator too, so the comparison can end only at a difference or at the
    // field's 32 octets.
    std::memset(unterminated.plname, 'P', sizeof(unterminated.plname));
    EXPECT_EQ(FindCodec(unterminated), nullptr);

    EXPECT_EQ(FindCodecByPayloadType(8), &CodecTable()[1]);
    EXPECT_EQ(FindCodecByPayloadType(18), &CodecTable()[3]);
    EXPECT_EQ(FindCodecByPayloadType(101), nullptr);
}

TEST(CodecTable, G722KeepsTheEightKilohertzRtpClock)
{
    EXPECT_EQ(RtpClockRate(CodecTable()[0]), 8000);
    // The row's plfreq is 16000, so this is the one case here where the clock differs from the
    // sampling rate.
    EXPECT_EQ(RtpClockRate(CodecTable()[2]), 8000);
    EXPECT_EQ(RtpClockRate(CodecTable()[4]), 8000);
}

TEST(CodecFactory, AcceptsPacketsOfTenToSixtyMillisecondsInTenMillisecondSteps)
{
    struct Case {
        const char* name;
        int plfreq;
        int pacsize;
        bool made;
    };
    // The limits scale with plfreq: 80 to 480 samples at 8 kHz, 160 to 960 at 16 kHz. Among the
    // refused sizes, 100 is 12.5 ms, 560 is 70 ms, and -160 is a multiple of 10 ms that a step
    // check alone would let through. The last row has a valid length but the wrong rate for G.722.
    const Case cases[] = {
        {"PCMU", 8000, 80, true},     {"PCMU", 8000, 480, true},  {"PCMA", 8000, 240, true},
        {"G722", 16000, 160, true},   {"G722", 16000, 960, true}, {"G729", 8000, 160, true},
        {"G729", 8000, 240, true},    {"PCMU", 8000, 0, false},   {"PCMU", 8000, -160, false},
        {"PCMU", 8000, 100, false},   {"PCMU", 8000, 560, false}, {"G722", 16000, 80, false},
        {"G722", 16000, 1120, false}, {"G729", 8000, 40, false},  {"iLBC", 8000, 160, false},
        {"G722", 8000, 160, false},
    };
    for (const Case& c : cases) {
        // Payload type 0 goes with every name, so the encoder has to be chosen by name.
        EXPECT_EQ(CreateEncoder(Codec(0, c.name, c.plfreq, c.pacsize)) != nullptr, c.made)
            << c.name << " " << c.plfreq << " " << c.pacsize;
    }
}

TEST(CodecFactory, MakesDecodersByPayloadName)
{
    // G722 is given 8000 Hz here and still gets a decoder, though CreateEncoder refuses that pair.
    for (const char* name : {"PCMU", "pcma", "G722", "G729"})
        EXPECT_NE(CreateDecoder(Codec(0, name, 8000, 160)), nullptr) << name;
    EXPECT_EQ(CreateDecoder(Codec(0, "telephone-event", 8000, 160)), nullptr);
}

} // namespace
} // namespace qvoe
