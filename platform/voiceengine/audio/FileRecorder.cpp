/*
 * Turns engine blocks into an 8 kHz mu-law WAV recording, sent to either a file or a caller's
 * stream. Opening writes a provisional header, each write halves the rate, encodes and appends,
 * and closing goes back to the start to write the header again with the real length. Both targets
 * share one output path, and the byte count kept between writes drives the size limit, the padding
 * and the final header.
 */
#include "voiceengine/audio/AudioFile.h"

#include "voiceengine/audio/FileIo.h"
#include "voiceengine/audio/WavFormat.h"
#include "voiceengine/codecs/G711.h"

#include <algorithm>
#include <climits>

namespace qvoe {
namespace {

constexpr uint32_t kRecordingRate = 8000;

} // namespace

FileRecorder::~FileRecorder()
{
    Close();
}

bool FileRecorder::OpenFile(const std::string& path, int maxSizeBytes, std::string& error)
{
    Close();
    if (maxSizeBytes > 0 && static_cast<size_t>(maxSizeBytes) <= kWavHeaderBytes) {
        error = "a size limit of " + std::to_string(maxSizeBytes) + " bytes leaves no room for samples";
        return false;
    }
    m_file = CreateFileForWriting(path, error);
    if (!m_file)
        return false;
    // The data stays of even length, so that the pad byte the container
    // then needs never takes the file over the limit.
    m_dataLimit = maxSizeBytes > 0 ? (static_cast<size_t>(maxSizeBytes) - kWavHeaderBytes) & ~size_t(1) : 0;
    if (!WriteHeader(0)) {
        error = "cannot write " + path;
        Close();
        return false;
    }
    return true;
}

bool FileRecorder::OpenStream(OutStream& stream)
{
    Close();
    // The stream is only borrowed: it has to outlive the recording, because Close, also when run
    // by the destructor, may still write to it.
    m_stream = &stream;
    // Rewinding is tried up front, as it decides the header: a stream that can go back gets length
    // 0 now and the real one in Close, any other gets kWavUnknownLength for good.
    m_rewinds = stream.Rewind() == 0;
    m_dataLimit = 0;
    if (!WriteHeader(m_rewinds ? 0 : kWavUnknownLength)) {
        m_stream = nullptr;
        return false;
    }
    return true;
}

bool FileRecorder::Write(const int16_t* block, size_t count)
{
    if ((!m_file && !m_stream) || m_stopped)
        return false;
    // Room for one output sample per two input samples, rounded up; the second resize trims it to
    // what the downsampler really gave.
    m_halfRate.resize((count + 1) / 2);
    m_halfRate.resize(m_downsampler.Process(block, count, m_halfRate.data()));
    m_octets.resize(m_halfRate.size());
    std::transform(m_halfRate.begin(), m_halfRate.end(), m_octets.begin(), LinearToUlaw);

    size_t n = m_octets.size();
    // The header's 32-bit lengths bound every recording.
    const size_t limit = m_dataLimit ? m_dataLimit : (kWavUnknownLength - kWavHeaderBytes - 1);
    // Subtracting cannot wrap, because m_dataBytes never passes the limit. With a limit of 200 and
    // 160 bytes written, a block of 80 octets is cut to 40, Write returns false and later writes
    // are refused until the recording is closed.
    const bool fits = n <= limit - m_dataBytes;
    if (!fits)
        n = limit - m_dataBytes;
    if (!Emit(m_octets.data(), n)) {
        m_stopped = true;
        return false;
    }
    m_dataBytes += n;
    m_stopped = !fits;
    return fits;
}

bool FileRecorder::Close()
{
    bool ok = true;
    // An odd data chunk ends with a pad byte where the header gives lengths.
    if ((m_file || (m_stream && m_rewinds)) && (m_dataBytes & 1u)) {
        const uint8_t pad = 0;
        ok = Emit(&pad, 1);
    }
    if (m_file) {
        // `ok` comes last in each condition so that the header is still written and the file still
        // closed after an earlier failure. The length passed leaves out the pad byte.
        ok = fseek(m_file, 0, SEEK_SET) == 0 && WriteHeader(static_cast<uint32_t>(m_dataBytes)) && ok;
        ok = fclose(m_file) == 0 && ok;
        m_file = nullptr;
    } else if (m_stream) {
        if (m_rewinds)
            ok = m_stream->Rewind() == 0 && WriteHeader(static_cast<uint32_t>(m_dataBytes)) && ok;
        m_stream = nullptr;
    }
    m_stopped = false;
    m_dataBytes = 0;
    // A fresh downsampler keeps the end of this recording from leaking into the start of the next.
    m_downsampler = Downsampler();
    return ok;
}

bool FileRecorder::Emit(const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return true;
    if (m_file)
        return fwrite(bytes, 1, count, m_file) == count;
    // A stream takes int lengths; recordings are written in 10 ms blocks.
    return count <= static_cast<size_t>(INT_MAX) && m_stream->Write(bytes, static_cast<int>(count));
}

bool FileRecorder::WriteHeader(uint32_t dataBytes)
{
    const auto header = MakeWavHeader(kWavTagUlaw, kRecordingRate, 8, dataBytes);
    return Emit(header.data(), header.size());
}

} // namespace qvoe
