#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/codecs/G711.h"

#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>

using namespace qvoe;
using TestAudio::MakeTone;
using TestAudio::ToneAmplitude;

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, bool pad = true)
{
    out.insert(out.end(), id, id + 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (pad && (body.size() & 1))
        out.push_back(0);
}

// The pieces of a WAV file the tests put together, and break.
struct WavSpec {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 16000;
    uint16_t bits = 16;
    int blockAlign = -1; // -1: the right one
    bool extensible = false;
    std::vector<uint8_t> data;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> before; // chunks before "fmt "
};

std::vector<uint8_t> FormatBody(const WavSpec& s)
{
    std::vector<uint8_t> fmt;
    const uint16_t align = s.blockAlign >= 0 ? static_cast<uint16_t>(s.blockAlign) : s.channels * s.bits / 8;
    Put16(fmt, s.extensible ? 0xFFFE : s.tag);
    Put16(fmt, s.channels);
    Put32(fmt, s.rate);
    Put32(fmt, s.rate * align);
    Put16(fmt, align);
    Put16(fmt, s.bits);
    if (s.extensible) {
        Put16(fmt, 22);
        Put16(fmt, s.bits);
        Put32(fmt, 0);
        // The sub-format GUID: the tag, then the fixed tail.
        Put16(fmt, s.tag);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), tail, tail + sizeof tail);
    }
    return fmt;
}

std::vector<uint8_t> WavImage(const WavSpec& s)
{
    std::vector<uint8_t> body;
    body.insert(body.end(), {'W', 'A', 'V', 'E'});
    for (const auto& c : s.before)
        Chunk(body, c.first.c_str(), c.second);
    Chunk(body, "fmt ", FormatBody(s));
    Chunk(body, "data", s.data);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

class WavReadTest : public ::testing::Test {
protected:
    std::string Save(const std::vector<uint8_t>& bytes, const std::string& name = "in.wav")
    {
        const std::string path = dir.Path() + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    TempDir dir;
};

} // namespace

TEST_F(WavReadTest, Pcm16AtEngineRateReadsAsItIs)
{
    const std::vector<int16_t> tone = MakeTone(kEngineRate, 1000, 500, 12000);
    WavSpec s;
    s.data = Pcm16(tone);
    const std::string path = Save(WavImage(s));
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(path, kFileFormatWavFile, samples, error)) << error;
    EXPECT_EQ(samples, tone);
    EXPECT_EQ(AudioFileDurationMs(path, kFileFormatWavFile), 500);
}

TEST_F(WavReadTest, G711At8kHzIsDecodedAndDoubledInRate)
{
    struct Case {
        uint16_t tag;
        uint8_t (*encode)(int16_t);
    };
    for (const Case& c : {Case{7, LinearToUlaw}, Case{6, LinearToAlaw}}) {
        WavSpec s;
        s.tag = c.tag;
        s.rate = 8000;
        s.bits = 8;
        for (int16_t v : MakeTone(8000, 1000, 1000, 10000))
            s.data.push_back(c.encode(v));
        const std::string path = Save(WavImage(s));
        std::vector<int16_t> samples;
        std::string error;
        ASSERT_TRUE(ReadAudioFile(path, kFileFormatWavFile, samples, error)) << error;
        ASSERT_EQ(samples.size(), 16000u) << c.tag;
        EXPECT_NEAR(ToneAmplitude(samples, kEngineRate, 1000), 10000, 500) << c.tag;
        EXPECT_EQ(AudioFileDurationMs(path, kFileFormatWavFile), 1000);
        // Only µ-law at 8 kHz mono is the engine's own format.
        EXPECT_EQ(ReadAudioFile(path, kFileFormatCompressedFile, samples, error), c.tag == 7) << c.tag;
        EXPECT_EQ(AudioFileDurationMs(path, kFileFormatCompressedFile), c.tag == 7 ? 1000 : -1);
    }
}

TEST_F(WavReadTest, Stereo44kHzIsMixedDownAndConverted)
{
    // Left 600 Hz, right 1,400 Hz: each at half its level once mixed down.
    const std::vector<int16_t> left = MakeTone(44100, 600, 1000, 16000), right = MakeTone(44100, 1400, 1000, 16000);
    WavSpec s;
    s.channels = 2;
    s.rate = 44100;
    for (size_t i = 0; i < left.size(); ++i) {
        Put16(s.data, static_cast<uint16_t>(left[i]));
        Put16(s.data, static_cast<uint16_t>(right[i]));
    }
    // An odd-sized chunk (with its pad byte) and an unknown one come first.
    s.before = {{"LIST", {'a', 'b', 'c'}}, {"junk", std::vector<uint8_t>(10, 0xEE)}};
    const std::string path = Save(WavImage(s));
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(path, kFileFormatWavFile, samples, error)) << error;
    EXPECT_EQ(samples.size(), 16000u);
    EXPECT_NEAR(ToneAmplitude(samples, kEngineRate, 600), 8000, 400);
    EXPECT_NEAR(ToneAmplitude(samples, kEngineRate, 1400), 8000, 400);
    EXPECT_LT(ToneAmplitude(samples, kEngineRate, 1000), 200);
    EXPECT_EQ(AudioFileDurationMs(path, kFileFormatWavFile), 1000);
}

TEST_F(WavReadTest, ExtensibleFormatAndUnknownLengthData)
{
    WavSpec s;
    s.extensible = true;
    s.rate = 8000;
    s.data = Pcm16(MakeTone(8000, 500, 500, 8000));
    std::vector<uint8_t> image = WavImage(s);
    // A writer that could not go back left "to the end" as the data length,
    // and a stray odd byte at the end.
    const size_t dataSize = image.size() - s.data.size() - 4;
    std::memset(&image[dataSize], 0xFF, 4);
    image.push_back(0x12);
    const std::string path = Save(image);
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(ReadAudioFile(path, kFileFormatWavFile, samples, error)) << error;
    EXPECT_EQ(samples.size(), 8000u);
    EXPECT_NEAR(ToneAmplitude(samples, kEngineRate, 500), 8000, 400);
}

TEST_F(WavReadTest, BrokenFilesGiveAClearError)
{
    WavSpec good;
    good.data = Pcm16(MakeTone(kEngineRate, 1000, 10, 1000));
    const std::vector<uint8_t> image = WavImage(good);
    auto with = [&](std::function<void(WavSpec&)> change) {
        WavSpec s = good;
        change(s);
        return WavImage(s);
    };
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> b = image;
        for (int i = 0; i < 4; ++i)
            b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    std::vector<uint8_t> noData(image.begin(), image.begin() + 36);
    std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    Chunk(noFormat, "data", good.data);
    std::vector<uint8_t> shortFormat = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    Chunk(shortFormat, "fmt ", std::vector<uint8_t>(14, 1));
    Chunk(shortFormat, "data", good.data);
    std::vector<uint8_t> notRiff = image;
    notRiff[3] = 'X';
    std::vector<uint8_t> notWave = image;
    notWave[8] = 'A';
    // An extensible tag in a format chunk too short for the extension.
    std::vector<uint8_t> shortExtensible = image;
    shortExtensible[20] = 0xFE;
    shortExtensible[21] = 0xFF;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"header cut short", std::vector<uint8_t>(image.begin(), image.begin() + 11), "not a RIFF/WAVE file"},
        {"RIFX", notRiff, "not a RIFF/WAVE file"},
        {"not WAVE", notWave, "not a RIFF/WAVE file"},
        {"no format", noFormat, "no format chunk"},
        {"no data", noData, "no data chunk"},
        {"format too short", shortFormat, "format chunk too short"},
        {"data cut short", std::vector<uint8_t>(image.begin(), image.end() - 1), "runs past the end"},
        {"absurd data size", patched(40, 0x7FFFFFF0), "runs past the end"},
        {"absurd format size", patched(16, 0xFFFFFFF0), "runs past the end"},
        {"ADPCM", with([](WavSpec& s) { s.tag = 2; }), "unsupported format tag 2"},
        {"float", with([](WavSpec& s) {
             s.tag = 3;
             s.bits = 32;
         }),
         "unsupported format tag 3"},
        {"8-bit PCM", with([](WavSpec& s) { s.bits = 8; }), "unsupported sample size of 8 bits"},
        {"16-bit u-law", with([](WavSpec& s) { s.tag = 7; }), "unsupported sample size of 16 bits"},
        {"no channels", with([](WavSpec& s) { s.channels = 0; }), "unsupported channel count 0"},
        {"3 channels", with([](WavSpec& s) { s.channels = 3; }), "unsupported channel count 3"},
        {"rate 0", with([](WavSpec& s) { s.rate = 0; }), "unsupported sample rate 0"},
        {"rate too high", with([](WavSpec& s) { s.rate = 400000; }), "unsupported sample rate 400000"},
        {"wrong block alignment", with([](WavSpec& s) { s.blockAlign = 4; }), "block alignment 4"},
        {"short extensible", shortExtensible, "extensible format chunk too short"},
    };
    for (const Case& c : cases) {
        const std::string path = Save(c.bytes, "broken.wav");
        std::vector<int16_t> samples = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(ReadAudioFile(path, kFileFormatWavFile, samples, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(AudioFileDurationMs(path, kFileFormatWavFile), -1) << c.what;
    }
}

TEST_F(WavReadTest, FilesThatCannotBeReadAreNamed)
{
    std::vector<int16_t> samples;
    std::string error;
    EXPECT_FALSE(ReadAudioFile(dir.Path() + "/missing.wav", kFileFormatWavFile, samples, error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
    EXPECT_FALSE(ReadAudioFile(dir.Path(), kFileFormatWavFile, samples, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // A FIFO is refused at once, not waited on for a writer.
    const std::string fifo = dir.Path() + "/fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadAudioFile(fifo, kFileFormatWavFile, samples, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    WavSpec s;
    const std::string path = Save(WavImage(s));
    EXPECT_FALSE(ReadAudioFile(path, static_cast<FileFormats>(0), samples, error));
    EXPECT_NE(error.find("unsupported file format"), std::string::npos) << error;
}
