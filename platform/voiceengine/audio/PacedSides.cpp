#include "voiceengine/audio/PacedSides.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "voiceengine/audio/AudioFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace qvoe {

int PacedRecordingSide::Start(AudioTransport& transport)
{
    m_transport = &transport;
    // The file plays in real time from the moment it is opened, like a
    // microphone from the moment capture starts: the time spent reading and
    // converting it does not delay its first blocks.
    const auto opened = std::chrono::steady_clock::now();
    std::string error;
    if (!m_inputPath.empty() && !ReadAudioFile(m_inputPath, kFileFormatWavFile, m_samples, error)) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_AUDIO, "WAV device: %s", error.c_str());
        return -1;
    }
    m_position = 0;
    return m_thread.Start(
               "voe-wav-rec", [this] { Frame(); }, opened, std::chrono::milliseconds(kFrameBlocks * 10))
               ? 0
               : -1;
}

void PacedRecordingSide::Frame()
{
    // A file is all there at once: a frame goes to the engine as soon as its
    // time begins, its 10 ms blocks back to back, so that a packet of the
    // frame's length is complete at once instead of one block later.
    for (int k = 0; k < kFrameBlocks; ++k) {
        int16_t block[kSamplesPer10Ms] = {};
        // A file shorter than a block repeats within it.
        for (size_t done = 0; done < kSamplesPer10Ms && !m_samples.empty();) {
            const size_t n = std::min(kSamplesPer10Ms - done, m_samples.size() - m_position);
            std::memcpy(block + done, &m_samples[m_position], n * sizeof(int16_t));
            done += n;
            m_position = (m_position + n) % m_samples.size();
        }
        m_transport->RecordedData(block, kSamplesPer10Ms);
    }
}

int PacedPlayoutSide::Start(AudioTransport& transport)
{
    m_transport = &transport;
    std::string error;
    if (!m_outputPath.empty() && !m_output && !(m_output = WavOutput::Open(m_outputPath, error))) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_AUDIO, "WAV device: %s", error.c_str());
        return -1;
    }
    if (m_thread.Start("voe-wav-play", [this] { Block(); }))
        return 0;
    m_output.reset();
    return -1;
}

void PacedPlayoutSide::Block()
{
    int16_t block[kSamplesPer10Ms] = {};
    m_transport->NeedPlayoutData(block, kSamplesPer10Ms);
    if (m_output)
        m_output->Write(block);
}

bool PacedPlayoutSide::Stop()
{
    // Stopped from its own thread, the side completes its file at the
    // next stop, once the thread has ended.
    if (!m_thread.Stop() || !m_output)
        return true;
    const bool completed = m_output->Close();
    m_output.reset();
    return completed;
}

} // namespace qvoe
