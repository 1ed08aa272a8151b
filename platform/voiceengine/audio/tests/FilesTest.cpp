#include "voiceengine/audio/AudioFile.h"

#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace qvoe;
using TestAudio::MakeTone;
using TestAudio::ToneAmplitude;

namespace {

// Takes a recording in memory; rewinds when asked to.
class MemoryStream : public OutStream {
public:
    explicit MemoryStream(bool rewinds, size_t refuseAfter = SIZE_MAX) : m_rewinds(rewinds), m_refuseAfter(refuseAfter)
    {
    }
    bool Write(const void* buf, int len) override
    {
        if (bytes.size() + static_cast<size_t>(len) > m_refuseAfter)
            return false;
        const auto* p = static_cast<const uint8_t*>(buf);
        // Overwrites after a rewind, appends past the end.
        for (int i = 0; i < len; ++i, ++m_position) {
            if (m_position < bytes.size())
                bytes[m_position] = p[i];
            else
                bytes.push_back(p[i]);
        }
        return true;
    }
    int Rewind() override
    {
        if (!m_rewinds)
            return -1;
        m_position = 0;
        return 0;
    }
    std::vector<uint8_t> bytes;

private:
    bool m_rewinds;
    size_t m_refuseAfter;
    size_t m_position = 0;
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class FilesTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return dir.Path() + "/" + name; }
    // A file of `count` samples whose value is their index: positions show.
    std::string CountingFile(size_t count)
    {
        std::vector<int16_t> samples(count);
        for (size_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(i);
        const std::string path = PathOf("counting.wav");
        std::string error;
        EXPECT_TRUE(WriteWavFile(path, samples, error)) << error;
        return path;
    }
    std::vector<int16_t> Record(FileRecorder& recorder, const std::vector<int16_t>& audio)
    {
        for (size_t i = 0; i + kSamplesPer10Ms <= audio.size(); i += kSamplesPer10Ms)
            EXPECT_TRUE(recorder.Write(&audio[i], kSamplesPer10Ms));
        return audio;
    }
    std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    TempDir dir;
};

} // namespace

TEST_F(FilesTest, WrittenWavReadsBackAndIsPrivate)
{
    const std::vector<int16_t> tone = MakeTone(kEngineRate, 1000, 200, 20000);
    std::string error;
    const std::string path = PathOf("out.wav");
    ASSERT_TRUE(WriteWavFile(path, tone, error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::vector<int16_t> back;
    ASSERT_TRUE(ReadAudioFile(path, kFileFormatWavFile, back, error)) << error;
    EXPECT_EQ(back, tone);
    EXPECT_FALSE(WriteWavFile(PathOf("no/such/folder.wav"), tone, error));
    EXPECT_NE(error.find("folder.wav"), std::string::npos) << error;
    const std::string fifo = PathOf("fifo.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Refused at once (no reader: the open fails; with one: not a file).
    EXPECT_FALSE(WriteWavFile(fifo, tone, error));
    EXPECT_NE(error.find("fifo.wav"), std::string::npos) << error;
}

TEST_F(FilesTest, PlayerPlaysBetweenItsPointsThenStops)
{
    const std::string path = CountingFile(16000);
    FilePlayer player;
    std::string error;
    ASSERT_TRUE(player.Open(path, kFileFormatWavFile, false, 1.0f, 100, 150, error)) << error;
    EXPECT_TRUE(player.Playing());
    // 50 ms = 800 samples from sample 1,600, read in blocks that do not
    // divide them.
    std::vector<int16_t> block(300);
    std::vector<int16_t> played;
    for (int i = 0; i < 3; ++i) {
        player.Read(block.data(), block.size(), false);
        played.insert(played.end(), block.begin(), block.end());
    }
    for (size_t i = 0; i < 800; ++i)
        ASSERT_EQ(played[i], static_cast<int16_t>(1600 + i)) << i;
    for (size_t i = 800; i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << i;
    EXPECT_FALSE(player.Playing());
    // After the end: mixing adds nothing.
    std::vector<int16_t> mixed(160, 77);
    player.Read(mixed.data(), mixed.size(), true);
    EXPECT_EQ(mixed, std::vector<int16_t>(160, 77));
}

TEST_F(FilesTest, PlayerLoopsScalesAndMixes)
{
    const std::string path = CountingFile(1000);
    FilePlayer player;
    std::string error;
    // No stop point: to the end of the file, then again from the start point.
    ASSERT_TRUE(player.Open(path, kFileFormatWavFile, true, 0.5f, 0, 0, error)) << error;
    std::vector<int16_t> block(1500, 10);
    player.Read(block.data(), block.size(), true);
    EXPECT_EQ(block[0], 10);
    EXPECT_EQ(block[998], 10 + 499);
    EXPECT_EQ(block[1000], 10);
    EXPECT_EQ(block[1400], 10 + 200);
    EXPECT_TRUE(player.Playing());
    player.SetScale(2.0f);
    player.Read(block.data(), 10, false);
    EXPECT_EQ(block[0], 1000);
    EXPECT_EQ(block[9], 1018);
}

TEST_F(FilesTest, PlayerRefusesPointsOutsideTheFile)
{
    const std::string path = CountingFile(16000); // 1 s
    struct Case {
        int start, stop;
        bool ok;
    };
    const Case cases[] = {{0, 0, true},      {999, 0, true},    {500, 5000, true}, {1000, 0, false},
                          {300, 300, false}, {400, 300, false}, {-1, 0, false},    {0, -5, false}};
    for (const Case& c : cases) {
        FilePlayer player;
        std::string error;
        EXPECT_EQ(player.Open(path, kFileFormatWavFile, false, 1.0f, c.start, c.stop, error), c.ok)
            << c.start << "-" << c.stop << ": " << error;
        EXPECT_EQ(player.Playing(), c.ok);
    }
    FilePlayer player;
    std::string error;
    EXPECT_FALSE(player.Open(PathOf("none.wav"), kFileFormatWavFile, false, 1.0f, 0, 0, error));
    std::vector<int16_t> block(160, 5);
    player.Read(block.data(), block.size(), false);
    EXPECT_EQ(block, std::vector<int16_t>(160, 0));
}

TEST_F(FilesTest, RecordingKeepsTheToneAndFiltersAboveHalfTheRate)
{
    // 1 kHz must pass; 6 kHz must not fold back to 2 kHz at 8 kHz.
    std::vector<int16_t> audio = MakeTone(kEngineRate, 1000, 1000, 10000);
    const std::vector<int16_t> high = MakeTone(kEngineRate, 6000, 1000, 10000);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] = static_cast<int16_t>(audio[i] + high[i]);
    FileRecorder recorder;
    std::string error;
    const std::string path = PathOf("rec.wav");
    ASSERT_TRUE(recorder.OpenFile(path, -1, error)) << error;
    Record(recorder, audio);
    ASSERT_TRUE(recorder.Close());
    EXPECT_EQ(AudioFileDurationMs(path, kFileFormatCompressedFile), 1000);
    std::vector<int16_t> back;
    ASSERT_TRUE(ReadAudioFile(path, kFileFormatCompressedFile, back, error)) << error;
    ASSERT_EQ(back.size(), 16000u);
    EXPECT_NEAR(ToneAmplitude(back.data() + 1600, 12800, kEngineRate, 1000), 10000, 800);
    EXPECT_LT(ToneAmplitude(back.data() + 1600, 12800, kEngineRate, 2000), 1200);
}

TEST_F(FilesTest, RecordingStopsAtTheSizeLimit)
{
    // A 10 ms block is 80 bytes at 8 kHz µ-law; the header is 44 bytes.
    const std::string path = PathOf("limited.wav");
    FileRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.OpenFile(path, 44 + 80 * 5 + 40, error)) << error;
    const std::vector<int16_t> audio = MakeTone(kEngineRate, 500, 80, 8000);
    int accepted = 0;
    for (size_t i = 0; i < audio.size(); i += kSamplesPer10Ms)
        accepted += recorder.Write(&audio[i], kSamplesPer10Ms) ? 1 : 0;
    EXPECT_EQ(accepted, 5);
    EXPECT_FALSE(recorder.Write(audio.data(), kSamplesPer10Ms));
    ASSERT_TRUE(recorder.Close());
    EXPECT_EQ(Bytes(path).size(), 44u + 440u);
    EXPECT_EQ(AudioFileDurationMs(path, kFileFormatCompressedFile), 55);

    EXPECT_FALSE(recorder.OpenFile(PathOf("tiny.wav"), 44, error));
    EXPECT_NE(error.find("no room"), std::string::npos) << error;
    EXPECT_FALSE(recorder.OpenFile(PathOf("none/x.wav"), -1, error));
    EXPECT_FALSE(recorder.Write(audio.data(), kSamplesPer10Ms));
}

TEST_F(FilesTest, RecordingIntoStreams)
{
    const std::vector<int16_t> audio = MakeTone(kEngineRate, 1000, 500, 10000);
    // A stream that cannot rewind gets one header saying "to the end".
    MemoryStream discard(false);
    FileRecorder recorder;
    ASSERT_TRUE(recorder.OpenStream(discard));
    Record(recorder, audio);
    EXPECT_TRUE(recorder.Close());
    ASSERT_EQ(discard.bytes.size(), 44u + 4000u);
    EXPECT_EQ(Le32(discard.bytes, 40), 0xFFFFFFFFu);

    // A stream that rewinds gets the lengths at the end; both read back.
    MemoryStream rewinding(true);
    ASSERT_TRUE(recorder.OpenStream(rewinding));
    Record(recorder, audio);
    EXPECT_TRUE(recorder.Close());
    ASSERT_EQ(rewinding.bytes.size(), 44u + 4000u);
    EXPECT_EQ(Le32(rewinding.bytes, 40), 4000u);
    EXPECT_EQ(Le32(rewinding.bytes, 4), 4036u);

    for (MemoryStream* stream : {&discard, &rewinding}) {
        const std::string path = PathOf("stream.wav");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream->bytes.data()), stream->bytes.size());
        std::vector<int16_t> back;
        std::string error;
        ASSERT_TRUE(ReadAudioFile(path, kFileFormatCompressedFile, back, error)) << error;
        ASSERT_EQ(back.size(), 8000u);
        EXPECT_NEAR(ToneAmplitude(back.data() + 1600, 4800, kEngineRate, 1000), 10000, 800);
    }

    // Blocks of any length make the same recording, from a fresh start.
    MemoryStream uneven(false);
    ASSERT_TRUE(recorder.OpenStream(uneven));
    for (size_t i = 0; i < audio.size(); i += 7)
        EXPECT_TRUE(recorder.Write(&audio[i], std::min<size_t>(7, audio.size() - i)));
    EXPECT_TRUE(recorder.Close());
    EXPECT_EQ(uneven.bytes, discard.bytes);

    // A stream that refuses stops the recording.
    MemoryStream refusing(false, 44 + 100);
    ASSERT_TRUE(recorder.OpenStream(refusing));
    EXPECT_TRUE(recorder.Write(audio.data(), kSamplesPer10Ms));
    EXPECT_FALSE(recorder.Write(audio.data(), kSamplesPer10Ms));
    EXPECT_FALSE(recorder.Write(audio.data(), kSamplesPer10Ms));
}
