#pragma once
// Sound files of the engine. Format 1 is a WAV file of 16-bit PCM, A-law or
// µ-law at any rate, mono or stereo; format 2, the engine's own format for
// recordings and greetings, is a WAV container holding 8 kHz µ-law (whatever
// compression label the caller gives). Reading gives engine samples.
#include "voiceengine/audio/OutStream.h"
#include "voiceengine/codecs/AudioCodec.h"
#include "voiceengine/codecs/Resampler.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qvoe {

enum FileFormats {
    kFileFormatWavFile = 1,
    kFileFormatCompressedFile = 2,
};

// The whole file's audio as engine samples (mono, kEngineRate), or false for
// a file that cannot be opened or read as `format` (`error` says why).
bool ReadAudioFile(const std::string& path, FileFormats format, std::vector<int16_t>& samples, std::string& error);

// Length in milliseconds, or -1.
int AudioFileDurationMs(const std::string& path, FileFormats format);

// Plays a decoded file in 10 ms blocks: from startMs to stopMs (0: the end),
// looping when asked, scaled by a factor (1.0 unchanged). Not thread-safe:
// its owner locks.
class FilePlayer {
public:
    // false as for ReadAudioFile, or a start point past the stop point or
    // the end.
    bool Open(const std::string& path, FileFormats format, bool loop, float scale, int startMs, int stopMs,
              std::string& error);
    // Adds (mix = true) or writes the next block; after the end (not
    // looping) it writes silence, or adds nothing, and Playing() is false.
    void Read(int16_t* block, size_t count, bool mix);
    bool Playing() const;
    void SetScale(float scale);

private:
    std::vector<int16_t> m_samples;
    size_t m_start = 0;
    size_t m_stop = 0;
    size_t m_position = 0;
    bool m_loop = false;
    bool m_playing = false;
    float m_scale = 1.0f;
};

// Writes engine samples as a format-2 file or into an OutStream (same bytes:
// the WAV header is rewritten with the lengths at the end when the target
// can rewind). Not thread-safe.
class FileRecorder {
public:
    FileRecorder() = default;
    // Closes an open recording.
    ~FileRecorder();
    FileRecorder(const FileRecorder&) = delete;
    FileRecorder& operator=(const FileRecorder&) = delete;

    // A new file (mode 0600) of at most maxSizeBytes bytes in all (0 or
    // less: no limit); false when it cannot be created or the limit leaves
    // no room for the header. An open recording is closed first.
    bool OpenFile(const std::string& path, int maxSizeBytes, std::string& error);
    // Records into `stream`: a stream that rewinds (Rewind() == 0) gets its
    // header again with the lengths at Close, any other one gets a header
    // whose lengths say "up to the end" once at the start.
    bool OpenStream(OutStream& stream);
    // false once the target refused or the size limit is reached (a block
    // that does not fit is written as far as it fits).
    bool Write(const int16_t* block, size_t count);
    // Completes the header; false when the file or stream refused it.
    // Closing what is not open does nothing and succeeds.
    bool Close();

private:
    bool Emit(const uint8_t* bytes, size_t count);
    bool WriteHeader(uint32_t dataBytes);

    FILE* m_file = nullptr;
    OutStream* m_stream = nullptr;
    bool m_rewinds = false;
    bool m_stopped = false;
    size_t m_dataLimit = 0; // data bytes the size limit leaves (0: none)
    size_t m_dataBytes = 0;
    Downsampler m_downsampler; // to the recording's 8 kHz
    std::vector<int16_t> m_halfRate;
    std::vector<uint8_t> m_octets;
};

// Writes engine samples to a 16 kHz 16-bit mono WAV file (test files; the
// WAV device writes its own as it plays, WavOutput.h).
bool WriteWavFile(const std::string& path, const std::vector<int16_t>& samples, std::string& error);

} // namespace qvoe
