/*
 * Turns WAV files into mono engine samples, measures their length, and writes engine samples back
 * as WAV. Reading and measuring share OpenLayout, which loads the whole file and checks its layout
 * before anything is decoded. ReadAudioFile then picks a decoder by format tag, mixes the channels
 * down and resamples if the file's rate differs from the engine's. Failures are reported through a
 * message in `error`, except by AudioFileDurationMs, which gives -1.
 */
#include "voiceengine/audio/AudioFile.h"

#include "voiceengine/audio/FileIo.h"
#include "voiceengine/audio/WavFormat.h"
#include "voiceengine/codecs/G711.h"
#include "voiceengine/codecs/Resampler.h"

namespace qvoe {
namespace {

// The longest file the engine decodes: two hours of engine samples.
constexpr size_t kMaxEngineSamples = static_cast<size_t>(kEngineRate) * 60 * 60 * 2;
constexpr uint32_t kCompressedFileRate = 8000;

// Low byte first; the cast restores the sign, so the bytes FF FF give 65535 and then -1.
int16_t DecodePcm(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int16_t DecodeUlaw(const uint8_t* p) { return UlawToLinear(*p); }
int16_t DecodeAlaw(const uint8_t* p) { return AlawToLinear(*p); }

// Decodes `frames` frames of `channels` samples into mono; stereo is mixed
// down to the mean of both channels. One loop per sample format, so that a
// tone file's 100,000 samples take a plain loop, not a choice and a
// division each.
template <int16_t (*Decode)(const uint8_t*)>
void DecodeFrames(const uint8_t* p, size_t frames, uint16_t channels, size_t sampleBytes, int16_t* mono)
{
    if (channels == 1) {
        for (size_t f = 0; f < frames; ++f, p += sampleBytes)
            mono[f] = Decode(p);
        return;
    }
    for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (uint16_t c = 0; c < channels; ++c, p += sampleBytes)
            sum += Decode(p);
        // The sum is an int, so two full-scale samples cannot overflow it. The division drops the
        // fraction towards zero: -3 and 0 give -1.
        mono[f] = static_cast<int16_t>(sum / channels);
    }
}

// Reads and checks the layout of `path` as `format`; the file's bytes stay
// in `bytes`.
bool OpenLayout(const std::string& path, FileFormats format, std::vector<uint8_t>& bytes, WavLayout& layout,
                std::string& error)
{
    if (format != kFileFormatWavFile && format != kFileFormatCompressedFile) {
        error = "unsupported file format " + std::to_string(static_cast<int>(format));
        return false;
    }
    if (!ReadWholeFile(path, kMaxAudioFileBytes, bytes, error))
        return false;
    if (!ParseWav(bytes.data(), bytes.size(), layout, error)) {
        // ParseWav is not given the path, so it is added here; the messages of ReadWholeFile
        // already name it.
        error = path + ": " + error;
        return false;
    }
    // Format 2 accepts just this one layout. A stereo u-law file that ParseWav accepts can be read
    // as format 1 but is refused here.
    if (format == kFileFormatCompressedFile &&
        (layout.formatTag != kWavTagUlaw || layout.channels != 1 || layout.sampleRate != kCompressedFileRate)) {
        error = path + ": not an 8 kHz mono u-law file";
        return false;
    }
    return true;
}

} // namespace

bool ReadAudioFile(const std::string& path, FileFormats format, std::vector<int16_t>& samples, std::string& error)
{
    std::vector<uint8_t> bytes;
    WavLayout layout;
    if (!OpenLayout(path, format, bytes, layout, error))
        return false;
    const size_t frames = layout.Frames();
    // Checked before the sample buffer is allocated, and on the length after resampling: at 16 kHz
    // two hours are 115,200,000 samples.
    if (EngineSamplesFor(frames, layout.sampleRate) > kMaxEngineSamples) {
        error = path + ": longer than the two hours the engine plays";
        return false;
    }
    std::vector<int16_t> mono(frames);
    const size_t sampleBytes = layout.bitsPerSample / 8;
    // Points into `bytes`, which must stay alive and unchanged until decoding is done.
    const uint8_t* data = bytes.data() + layout.dataOffset;
    switch (layout.formatTag) {
    case kWavTagUlaw:
        DecodeFrames<DecodeUlaw>(data, frames, layout.channels, sampleBytes, mono.data());
        break;
    case kWavTagAlaw:
        DecodeFrames<DecodeAlaw>(data, frames, layout.channels, sampleBytes, mono.data());
        break;
    default:
        DecodeFrames<DecodePcm>(data, frames, layout.channels, sampleBytes, mono.data());
        break;
    }
    // A file at the engine's rate is taken as it is, without a copy.
    if (layout.sampleRate == static_cast<uint32_t>(kEngineRate))
        samples = std::move(mono);
    else
        samples = ResampleToEngineRate(mono, layout.sampleRate);
    return true;
}

// Decodes nothing and does not apply the two-hour limit, so a file that ReadAudioFile refuses as
// too long can still have a duration here.
int AudioFileDurationMs(const std::string& path, FileFormats format)
{
    std::vector<uint8_t> bytes;
    WavLayout layout;
    std::string error;
    if (!OpenLayout(path, format, bytes, layout, error))
        return -1;
    // Widened to 64 bits first, since in 32 bits the product would overflow beyond 4,294,967
    // frames, about 268 seconds at 16 kHz. Part milliseconds are dropped: 12,345 frames at 8 kHz
    // give 1543.
    return static_cast<int>(static_cast<uint64_t>(layout.Frames()) * 1000 / layout.sampleRate);
}

bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, std::string& error)
{
    // Tested before the file is created, because creating it empties an existing one.
    if (samples.size() > (kWavUnknownLength - kWavHeaderBytes) / 2) {
        error = "too many samples for a WAV file";
        return false;
    }
    FILE* file = CreateFileForWriting(path, error);
    if (!file)
        return false;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto header = MakeWavHeader(kWavTagPcm, kEngineRate, 16, dataBytes);
    std::vector<uint8_t> data(dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Stored low byte first, as WAV requires: -2 becomes FFFE and is written as FE FF.
        const auto v = static_cast<uint16_t>(samples[i]);
        data[2 * i] = static_cast<uint8_t>(v);
        data[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    // With no samples the second write asks for 0 bytes and succeeds, leaving a valid file of just
    // the header.
    bool ok = fwrite(header.data(), 1, header.size(), file) == header.size() &&
              fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose stands first so that it runs even after a failed write; it also flushes buffered
    // data, so its result counts.
    ok = fclose(file) == 0 && ok;
    if (!ok)
        error = "cannot write " + path;
    return ok;
}

} // namespace qvoe
