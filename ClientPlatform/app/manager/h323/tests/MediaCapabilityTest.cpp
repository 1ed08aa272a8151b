// H.245 capabilities and the engine's formats: the audio codec table, the
// video readers and writers through the aligned-PER codec and back, and
// the H.264 parameters of ITU-T H.241.
#include "asn1per/World.h"
#include "manager/h323/AudioCapability.h"
#include "manager/h323/H323MediaHelper.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using asn1per::Value;

Value Of(const char* type)
{
    return Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", type);
}

Value Audio(const char* choice, int64_t value)
{
    Value capability = Of("AudioCapability");
    // Most choices are a plain number, but g7231 is a sequence with the frame count in a member.
    Value& chosen = capability.Select(choice);
    if (std::string(choice) == "g7231")
        chosen.Set("maxAl-sduAudioFrames").number = value;
    else
        chosen.number = value;
    return capability;
}

// The value written by the codec and read back: what a peer would receive.
Value ThroughTheWire(const Value& value)
{
    asn1per::World world;
    std::vector<uint8_t> octets;
    EXPECT_EQ(world.Encode(value, octets), 0) << world.ErrorText();
    Value back;
    // Goes in as the number of octets and comes back as the number left unread; 0 shows that the
    // decoder consumed the whole encoding.
    size_t length = octets.size();
    EXPECT_EQ(world.Decode(*value.type(), octets.data(), length, back), 0) << world.ErrorText();
    EXPECT_EQ(length, 0u);
    return back;
}

TEST(AudioCapability, TheCodecTable)
{
    // For G.711 and G.722 the value is in milliseconds and a frame lasts 10 of them: 25 gives 2
    // frames, while the packet size stays 25. For g7231, g729 and g729AnnexA the value is the
    // frame count itself. The Annex B variants keep the value as packet size but fall back to one
    // frame, and the last two rows get codec 0 with 1 for both.
    struct SCase {
        const char* choice;
        int64_t value;
        int32_t codec, frames, packet, rate;
        bool defaulted;
    } const cases[] = {
        {"g711Alaw64k", 20, 2, 2, 20, 8000, false}, {"g711Alaw56k", 30, 3, 3, 30, 8000, false},
        {"g711Ulaw64k", 30, 4, 3, 30, 8000, false}, {"g711Ulaw56k", 25, 5, 2, 25, 8000, false},
        {"g722-64k", 20, 6, 2, 20, 16000, false},   {"g722-56k", 20, 7, 2, 20, 16000, false},
        {"g722-48k", 40, 8, 4, 40, 16000, false},   {"g7231", 8, 9, 8, 8, 8000, false},
        {"g729", 2, 11, 2, 2, 8000, false},         {"g729AnnexA", 3, 12, 3, 3, 8000, false},
        {"g729wAnnexB", 2, 13, 1, 2, 8000, true},   {"g729AnnexAwAnnexB", 4, 17, 1, 4, 8000, true},
        {"g728", 5, 0, 1, 1, 8000, true},           {"gsmFullRate", 0, 0, 1, 1, 8000, true},
    };
    for (const SCase& c : cases) {
        // One capture per case, so that the defaulting message of an earlier row is not counted
        // for a later one.
        LogCapture log;
        Value capability = Audio(c.choice, c.value);
        // This choice is a sequence too, so its size has to be set in a member and not through the
        // number Audio writes.
        if (std::string(c.choice) == "gsmFullRate")
            capability.Select("gsmFullRate").Set("audioUnitSize").number = 1;
        Utils::CAudioFormat format;
        ASSERT_EQ(parseQxAudioCapability(capability, &format), 0) << c.choice;
        EXPECT_EQ(format.codecId, c.codec) << c.choice;
        EXPECT_EQ(format.frameRate, c.frames) << c.choice;
        EXPECT_EQ(format.packetSize, c.packet) << c.choice;
        EXPECT_EQ(format.sampleRate, c.rate) << c.choice;
        EXPECT_EQ(format.codecName, Utils::CMediaFormat::CodecName(c.codec)) << c.choice;
        EXPECT_EQ(log.Contains("Defaulting the number of frames per packet to 1."), c.defaulted) << c.choice;
    }
}

TEST(AudioCapability, WithoutAFormatItFailsWithAnError)
{
    LogCapture log;
    // The capability itself is valid; the missing output format alone causes the -1.
    EXPECT_EQ(parseQxAudioCapability(Audio("g711Ulaw64k", 20), nullptr), -1);
    EXPECT_TRUE(log.Contains("CAudioCallInfo::parseQxAudioCapability audio format is null"));
}

// parseH261Format reads the H.263 and H.264 capabilities as well and returns the base class, so
// the caller names the class it expects. The result is null when nothing was parsed or the class
// is another one.
template <class Format>
std::unique_ptr<Format> Parsed(const Value& capability)
{
    std::unique_ptr<Utils::CVideoFormat> format(CH323MediaHelper::parseH261Format(capability));
    auto* typed = dynamic_cast<Format*>(format.get());
    // Ownership moves only after a successful cast. Without the release two pointers would delete
    // the same object, and after a failed cast format still deletes it.
    if (typed != nullptr)
        format.release();
    return std::unique_ptr<Format>(typed);
}

TEST(VideoCapability, H261RoundTrip)
{
    Utils::CH261Format format;
    format.qcifMPI = 1;
    format.cifMPI = 2;
    format.maxBitRate = 384;
    format.stillImageTransmission = true;
    format.videoBadMBsCap = true;
    Value capability = Of("VideoCapability");
    ASSERT_TRUE(BuildVideoCapability(format, capability));
    const auto back = Parsed<Utils::CH261Format>(ThroughTheWire(capability));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->codecId, 31);
    EXPECT_EQ(back->payloadType, 31);
    EXPECT_TRUE(*back == format) << back->ToString().GetString();

    format.cifMPI = 0; // absent on the wire, 0 again when read
    // Builds into the value that already holds cifMPI from the first build, so the builder has to
    // drop the old content as well as leave the member out.
    ASSERT_TRUE(BuildVideoCapability(format, capability));
    EXPECT_FALSE(capability.Alternative().Has("cifMPI"));
    EXPECT_TRUE(*Parsed<Utils::CH261Format>(ThroughTheWire(capability)) == format);
}

TEST(VideoCapability, H263RoundTripWithACustomPictureFormatAndOptions)
{
    Utils::CH263Format format;
    format.sqcifMPI = 1;
    format.qcifMPI = 1;
    format.cifMPI = 2;
    format.cif4MPI = 3;
    format.maxBitRate = 512;
    format.errorCompensation = true;
    format.temporalSpatialTradeOff = true;
    format.customMPI.mpi = 2;
    format.customMPI.xMax = 800;
    format.customMPI.yMax = 600;
    format.annexes =
        Utils::CH263Format::ANNEX_F | Utils::CH263Format::ANNEX_I | Utils::CH263Format::ANNEX_T | 0x10 | 0x20 | 0x40;
    Value capability = Of("VideoCapability");
    ASSERT_TRUE(BuildVideoCapability(format, capability));
    const Value& options = capability.Alternative().At("h263Options");
    EXPECT_EQ(options.At("customPictureFormat").items.size(), 1u);
    // Custom picture sizes travel in units of four pixels: 800 / 4 = 200.
    EXPECT_EQ(options.At("customPictureFormat").items[0].At("minCustomPictureWidth").number, 200);
    const auto back = Parsed<Utils::CH263Format>(ThroughTheWire(capability));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(*back == format) << back->ToString().GetString();

    // Each option bit alone, and none.
    for (uint16_t bit : {0, 1, 2, 4, 0x10, 0x20, 0x40}) {
        Utils::CH263Format one;
        one.maxBitRate = 100;
        one.annexes = bit;
        ASSERT_TRUE(BuildVideoCapability(one, capability));
        // Bits 2 and 4 are carried in the optional h263Options, which is left out for the others.
        // Those still come back from the wire, so they have their place elsewhere in the
        // capability. As capability is reused, the options written for bit 4 must be gone again in
        // the round for 0x10.
        EXPECT_EQ(capability.Alternative().Has("h263Options"), bit == 2 || bit == 4) << bit;
        EXPECT_EQ(Parsed<Utils::CH263Format>(ThroughTheWire(capability))->annexes, bit);
    }
}

TEST(VideoCapability, TheH263FamilyIsBuiltAsH263AndOtherFormatsAreRefused)
{
    Utils::CH263Format h2631998;
    h2631998.SetCodec(108, Utils::ENGINE_CODEC_H263_1998);
    h2631998.maxBitRate = 100;
    Value capability = Of("VideoCapability");
    EXPECT_TRUE(BuildVideoCapability(h2631998, capability));
    EXPECT_EQ(capability.Chosen(), "h263VideoCapability");

    // An H.261 object that carries the H.263 codec number: the class has to match the codec, not
    // the number alone. A refused format leaves the target without a chosen alternative.
    Utils::CH261Format wrongClass;
    wrongClass.SetCodec(34, Utils::ENGINE_CODEC_H263);
    Value untouched = Of("VideoCapability");
    EXPECT_FALSE(BuildVideoCapability(wrongClass, untouched));
    EXPECT_TRUE(untouched.Chosen().empty());
    Utils::CVideoFormat plain;
    EXPECT_FALSE(BuildVideoCapability(plain, untouched));
    EXPECT_TRUE(untouched.Chosen().empty());

    Value h262 = Of("VideoCapability");
    h262.Select("h262VideoCapability");
    EXPECT_EQ(CH323MediaHelper::parseH261Format(h262), nullptr);
    // A generic capability is H.264 only by its identifier. This one ends in 2 where the H264
    // helper below uses 1, so it is not parsed.
    Value otherGeneric = Of("VideoCapability");
    otherGeneric.Select("genericVideoCapability").Set("capabilityIdentifier").Select("standard").arcs = {0, 0, 8, 241,
                                                                                                         0, 0, 2};
    EXPECT_EQ(CH323MediaHelper::parseH261Format(otherGeneric), nullptr);
}

// Builds a generic capability by hand, with the parameters in exactly the order given, so that the
// reader is tested apart from the writer. A maxBitRate of 0 leaves the member out.
Value H264(std::vector<std::pair<int64_t, int64_t>> parameters, int64_t maxBitRate = 0)
{
    Value capability = Of("VideoCapability");
    Value& generic = capability.Select("genericVideoCapability");
    generic.Set("capabilityIdentifier").Select("standard").arcs = {0, 0, 8, 241, 0, 0, 1};
    if (maxBitRate != 0)
        generic.Set("maxBitRate").number = maxBitRate;
    Value& collapsing = generic.Set("collapsing");
    for (const auto& [number, value] : parameters) {
        Value& parameter = collapsing.Append();
        parameter.Set("parameterIdentifier").Select("standard").number = number;
        // Parameter 41, the profile, is a set of flags and so a booleanArray; the other parameters
        // used here are unsigned numbers.
        parameter.Set("parameterValue").Select(number == 41 ? "booleanArray" : "unsignedMin").number = value;
    }
    return capability;
}

// The H.241 parameters of a built capability: (number, value) in order.
std::vector<std::pair<int64_t, int64_t>> Parameters(const Value& capability)
{
    std::vector<std::pair<int64_t, int64_t>> out;
    // Both kinds of parameter value keep their content in number, so one expression reads flags
    // and integers alike.
    for (const Value& parameter : capability.Alternative().At("collapsing").items)
        out.emplace_back(parameter.At("parameterIdentifier").Alternative().number,
                         parameter.At("parameterValue").Alternative().number);
    return out;
}

TEST(H264Capability, ParametersAreRead)
{
    struct SCase {
        const char* name;
        // Parameter 41 gives the profile: 64 is 0, 32 is 1, 16 is 2, and another value is -1.
        // Parameter 42 gives the level as an index, 15 being 0 and 71 being 8, or -1 when it is
        // not known. Without parameter 41 the profile is 0.
        std::vector<std::pair<int64_t, int64_t>> parameters;
        // In units of 100 bit/s: 640 gives 64 kbit/s. A lower custom bit rate limits it, so 20000,
        // which is 2000 kbit/s, comes out as 1000 beside parameter 6 = 40. When the member is
        // absent the result is -1, even if parameter 6 is there.
        int64_t maxBitRate;
        int32_t profile, level;
        // The units are 500 for parameter 3, 256 for 4, 32768 for 5 and 25 for 6: 40 * 500 =
        // 20000, 2 * 256 = 512, 40 * 25 = 1000. A product above 16 bits stops at 0xFFFF, as with
        // 200 * 500 = 100000. The buffer needs the level's ratio, 1000 * 175 / 64 = 2734, so it
        // stays 0 for an unknown level; parameter 6 may also come before the level.
        uint16_t mbps, fs, dpb, br, cpb;
        int32_t bitRate;
    } const cases[] = {
        {"baseline level 1", {{41, 64}, {42, 15}}, 640, 0, 0, 0, 0, 0, 0, 0, 64},
        {"main level 3.1", {{41, 32}, {42, 71}}, 0, 1, 8, 0, 0, 0, 0, 0, -1},
        {"extended, level 1b", {{41, 16}, {42, 19}}, 0, 2, -1, 0, 0, 0, 0, 0, -1},
        {"unknown profile", {{41, 8}, {42, 113}}, 0, -1, 14, 0, 0, 0, 0, 0, -1},
        {"custom limits", {{41, 64}, {42, 15}, {3, 40}, {4, 2}, {5, 1}}, 0, 0, 0, 20000, 512, 32768, 0, 0, -1},
        // CustomMaxBRandCPB 40 at level 1 (MaxBR 64, MaxCPB 175): 1000 kbit/s.
        {"bit rate and buffer", {{42, 15}, {6, 40}}, 20000, 0, 0, 0, 0, 0, 1000, 1000 * 175 / 64, 1000},
        {"the buffer before the level", {{6, 40}, {42, 15}}, 640, 0, 0, 0, 0, 0, 1000, 1000 * 175 / 64, 64},
        {"too large for the format", {{42, 15}, {3, 200}}, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, -1},
        {"buffer without a known level", {{42, 19}, {6, 40}}, 0, 0, -1, 0, 0, 0, 1000, 0, -1},
    };
    for (const SCase& c : cases) {
        LogCapture log;
        const auto format = Parsed<Utils::CH264Format>(ThroughTheWire(H264(c.parameters, c.maxBitRate)));
        ASSERT_NE(format, nullptr) << c.name;
        EXPECT_EQ(format->codecId, 109) << c.name;
        EXPECT_EQ(format->payloadType, 100) << c.name;
        EXPECT_EQ(format->profile, c.profile) << c.name;
        EXPECT_EQ(format->level, c.level) << c.name;
        EXPECT_EQ(format->customMaxMBPS, c.mbps) << c.name;
        EXPECT_EQ(format->customMaxFS, c.fs) << c.name;
        EXPECT_EQ(format->customMaxDPB, c.dpb) << c.name;
        EXPECT_EQ(format->customMaxBR, c.br) << c.name;
        EXPECT_EQ(format->customMaxCPB, c.cpb) << c.name;
        EXPECT_EQ(format->maxBitRate, c.bitRate) << c.name;
        EXPECT_FALSE(log.Contains("Unknown H264 Parameter")) << c.name;
    }
    LogCapture log;
    // An unknown parameter is logged and does not stop the parsing; the returned format is not
    // needed here.
    Parsed<Utils::CH264Format>(H264({{42, 15}, {7, 1}}));
    EXPECT_TRUE(log.Contains("CH323MediaHelper:parseH264Format Unknown H264 Parameter 7"));
}

TEST(H264Capability, ParametersAreWritten)
{
    Utils::CH264Format format;
    format.profile = 1;
    format.level = 2;
    format.maxBitRate = 128;
    format.customMaxFS = 396;
    // The writer rounds up to whole units: 11880 / 500 = 23.76 becomes 24, 396 / 256 becomes 2 and
    // 32769 / 32768 becomes 2. A reader therefore gets at least what was set, here 12000 for the
    // first.
    format.customMaxMBPS = 11880;
    format.customMaxDPB = 32769;
    Value capability = Of("VideoCapability");
    ASSERT_TRUE(BuildVideoCapability(format, capability));
    EXPECT_EQ(capability.Alternative().At("maxBitRate").number, 1280);
    EXPECT_EQ(Parameters(ThroughTheWire(capability)),
              (std::vector<std::pair<int64_t, int64_t>>{{41, 32}, {42, 29}, {3, 24}, {4, 2}, {5, 2}}));

    // Parameter 6 covers bit rate and buffer together. The third row from the end gives 40 / 25 no
    // weight, as 40 is under the level's 64 kbit/s. The buffer row comes to 5.12 and is cut to 5.
    struct SRate {
        int32_t level;
        uint16_t br, cpb;
        int64_t written; // CustomMaxBRandCPB, -1 for none
    } const rates[] = {
        {0, 0, 0, -1},       {0, 1000, 0, 40}, // above level 1's 64 kbit/s: in units of 25 kbit/s
        {0, 40, 0, 0},                         // within the level
        {0, 0, 350, 5},                        // a buffer above level 1's 175 kbit: 350 * 64 * 1200 / (175 * 30000)
        {-1, 1000, 500, 40},                   // no known level: the bit rate decides
    };
    for (const SRate& r : rates) {
        Utils::CH264Format h264;
        h264.level = r.level;
        h264.maxBitRate = 64;
        h264.customMaxBR = r.br;
        h264.customMaxCPB = r.cpb;
        ASSERT_TRUE(BuildVideoCapability(h264, capability));
        const auto parameters = Parameters(capability);
        // Profile and level come first, so parameter 6 can only be third here. The -1 keeps a
        // parameter that is absent apart from one written with the value 0.
        const int64_t written = parameters.size() == 3 && parameters[2].first == 6 ? parameters[2].second : -1;
        EXPECT_EQ(written, r.written) << r.br << "/" << r.cpb;
    }
}

TEST(H264Capability, RoundTripThroughTheWire)
{
    Utils::CH264Format format;
    format.profile = 0;
    format.level = 4;
    format.maxBitRate = 768;
    // Both limits are whole multiples of their units, 40 * 500 and 4 * 256, so they return
    // unchanged; other values would come back rounded up.
    format.customMaxMBPS = 20000;
    format.customMaxFS = 1024;
    Value capability = Of("VideoCapability");
    ASSERT_TRUE(BuildVideoCapability(format, capability));
    const auto back = Parsed<Utils::CH264Format>(ThroughTheWire(capability));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->profile, 0);
    EXPECT_EQ(back->level, 4);
    EXPECT_EQ(back->maxBitRate, 768);
    EXPECT_EQ(back->customMaxMBPS, 20000);
    EXPECT_EQ(back->customMaxFS, 1024);
}

// The round trips above cannot show an error that the project's own encoder and decoder share, so
// here a separate decoder reads the octets.
TEST(VideoCapability, TsharkReadsTheBuiltCapabilities)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    Utils::CH261Format h261;
    h261.qcifMPI = 1;
    h261.maxBitRate = 384;
    Utils::CH263Format h263;
    h263.cifMPI = 2;
    h263.maxBitRate = 512;
    h263.customMPI = {};
    h263.customMPI.mpi = 1;
    h263.customMPI.xMax = 640;
    h263.customMPI.yMax = 480;
    h263.annexes = Utils::CH263Format::ANNEX_I;
    Utils::CH264Format h264;
    h264.level = 2;
    h264.maxBitRate = 256;
    h264.customMaxFS = 396;

    Value message = Of("MultimediaSystemControlMessage");
    // References into message: what is set through set, table and entry has to end up in the value
    // that is encoded below.
    Value& set = message.Select("request").Select("terminalCapabilitySet");
    set.Set("sequenceNumber").number = 1;
    set.Set("protocolIdentifier").arcs = {0, 0, 8, 245, 0, 3};
    Value& table = set.Set("capabilityTable");
    int number = 1;
    // Pointers keep the real class of each format, which BuildVideoCapability checks; copies of
    // the base class would be refused.
    for (const Utils::CVideoFormat* format : std::initializer_list<const Utils::CVideoFormat*>{&h261, &h263, &h264}) {
        Value& entry = table.Append();
        entry.Set("capabilityTableEntryNumber").number = number++;
        ASSERT_TRUE(BuildVideoCapability(*format, entry.Set("capability").Select("receiveVideoCapability")));
    }
    asn1per::World world;
    std::vector<uint8_t> octets;
    ASSERT_EQ(world.Encode(message, octets), 0) << world.ErrorText();
    TestPeers::CPduDissector dissector("h245dg", {octets});
    EXPECT_EQ(dissector.Problems(), "");
    const std::vector<std::string> lines =
        dissector.Fields({"h245.qcifMPI", "h245.cifMPI", "h245.maxBitRate", "h245.maxCustomPictureWidth",
                          "h245.advancedIntraCodingMode", "h245.standard", "h245.collapsing"});
    // Tabs separate the fields and commas the values found for one field. The bit rates are ten
    // times the kbit/s set above, in the order of the table, and the picture width is 640 / 4 =
    // 160. The H.264 entry has three parameters, 41, 42 and 4, the last from customMaxFS; the
    // final 3 is their count.
    EXPECT_EQ(lines, std::vector<std::string>{"1\t2\t3840,5120,2560\t160\t1\t41,42,4\t3"}) << dissector.Verbose();
}

} // namespace
