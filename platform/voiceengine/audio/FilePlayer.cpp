/*
 * Keeps a whole sound file in memory as samples at the engine's rate and hands it out block by
 * block, either replacing the caller's block or adding to it. Opening checks the requested range
 * before the new samples take the place of the old ones. Reading moves one position from the start
 * to the stop point, where it wraps round or ends playback.
 */
#include "voiceengine/audio/AudioFile.h"

#include "voiceengine/audio/AudioOps.h"

#include <algorithm>
#include <cstring>

namespace qvoe {
namespace {

constexpr size_t kSamplesPerMs = kEngineRate / 1000;

} // namespace

bool FilePlayer::Open(const std::string& path, FileFormats format, bool loop, float scale, int startMs, int stopMs,
                      std::string& error)
{
    // Playback ends even when this open fails later on: the old samples stay in memory, but Read
    // no longer touches them.
    m_playing = false;
    std::vector<int16_t> samples;
    if (!ReadAudioFile(path, format, samples, error))
        return false;
    if (startMs < 0 || stopMs < 0) {
        error = "negative start or stop point";
        return false;
    }
    const size_t start = static_cast<size_t>(startMs) * kSamplesPerMs;
    // A stop point past the end plays to the end.
    const size_t stop = stopMs == 0 ? samples.size() : std::min(samples.size(), size_t(stopMs) * kSamplesPerMs);
    // Read relies on a range that is not empty: with looping on and start equal to stop, it would
    // copy nothing and never finish. An empty file is refused here too, since 0 >= 0.
    if (start >= stop) {
        error = "start point " + std::to_string(startMs) + " ms is not before the stop point or the end";
        return false;
    }
    m_samples = std::move(samples);
    m_start = start;
    m_stop = stop;
    m_position = start;
    m_loop = loop;
    m_scale = scale;
    m_playing = true;
    return true;
}

void FilePlayer::Read(int16_t* block, size_t count, bool mix)
{
    size_t done = 0;
    while (done < count && m_playing) {
        const size_t n = std::min(count - done, m_stop - m_position);
        int16_t* out = block + done;
        if (mix) {
            // Scaled in a copy so that only the file's part is scaled.
            int16_t part[kSamplesPer10Ms];
            // `part` holds one 10 ms block, so a longer request is mixed in several passes of the
            // loop.
            const size_t chunk = std::min(n, kSamplesPer10Ms);
            std::memcpy(part, &m_samples[m_position], chunk * sizeof(int16_t));
            Scale(part, chunk, m_scale);
            MixInto(out, part, chunk);
            done += chunk;
            m_position += chunk;
        } else {
            std::memcpy(out, &m_samples[m_position], n * sizeof(int16_t));
            Scale(out, n, m_scale);
            done += n;
            m_position += n;
        }
        if (m_position == m_stop) {
            if (m_loop)
                m_position = m_start;
            else
                m_playing = false;
        }
    }
    // When mixing, the rest of the block keeps the caller's samples; otherwise it has to be
    // silenced, since nothing has been written there.
    if (!mix && done < count)
        std::memset(block + done, 0, (count - done) * sizeof(int16_t));
}

bool FilePlayer::Playing() const
{
    return m_playing;
}

void FilePlayer::SetScale(float scale)
{
    m_scale = scale;
}

} // namespace qvoe
