// The device threads' paths: each captured block goes through the
// microphone's gain, mute, level, recording and file to every sending
// channel (EngineConference.cpp: with a local conference's audio mixed
// in); each played block mixes every playing channel and the device's own
// tones.
#include "voiceengine/EngineSupport.h"
#include "voiceengine/VoiceEngineImpl.h"

#include <algorithm>
#include <vector>

namespace qvoe {

void VoiceEngineImpl::RecordedData(const int16_t* samples, size_t count)
{
    std::vector<int16_t> block(samples, samples + count);
    {
        std::lock_guard<std::mutex> hold(m_micLock);
        const unsigned volume = m_micVolume.load();
        if (volume != 255)
            Scale(block.data(), count, static_cast<float>(volume) / 255.0f);
        if (count == kSamplesPer10Ms)
            m_processing.ProcessCapture(block.data());
        m_inputLevel.store(SpeechLevel(block.data(), count));
        if (m_micRecorder && !m_micRecorder->Write(block.data(), count)) {
            m_micRecorder->Close();
            m_micRecorder.reset();
        }
        if (m_fileAsMic && m_fileAsMic->Playing())
            m_fileAsMic->Read(block.data(), count, m_fileAsMicMix);
        if (m_micMuted.load())
            std::fill(block.begin(), block.end(), 0);
    }
    SendCaptured(block.data(), count);
}

void VoiceEngineImpl::NeedPlayoutData(int16_t* samples, size_t count)
{
    std::fill(samples, samples + count, 0);
    // Nothing here allocates: in steady state the device thread plays with
    // no heap traffic.
    int16_t block[kSamplesPer10Ms];
    const int64_t now = NowMs();
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (size_t done = 0; done < count; done += kSamplesPer10Ms) {
        const size_t piece = std::min(kSamplesPer10Ms, count - done);
        for (const std::shared_ptr<Channel>& channel : *channels) {
            if (!channel->Playout().Playing())
                continue;
            channel->Playout().PlayoutBlock(block, piece, now);
            MixInto(samples + done, block, piece);
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_toneLock);
        if (m_localToneSamplesLeft > 0 && m_localTone) {
            m_localTone->Generate(samples, count, true);
            m_localToneSamplesLeft -= std::min(m_localToneSamplesLeft, count);
        }
    }
    // The echo canceller learns what the loudspeaker plays.
    if (count == kSamplesPer10Ms)
        m_processing.AnalyzeRender(samples);
}

void VoiceEngineImpl::StartLocalTone(int event, int lengthMs, int attenuationDb)
{
    float low = 0, high = 0;
    if (!DtmfFrequencies(event, low, high))
        return;
    std::lock_guard<std::mutex> hold(m_toneLock);
    m_localTone.emplace(kEngineRate, low, high, attenuationDb);
    m_localToneSamplesLeft = static_cast<size_t>(lengthMs) * kEngineRate / 1000;
}

} // namespace qvoe
