// Microphone gain and mute, speech levels, playout scaling.
#include "voiceengine/VoiceEngineImpl.h"

namespace qvoe {
namespace {

// The highest accepted gain, inclusive: 255 passes and 256 is refused, leaving the stored gain as
// it was.
constexpr unsigned kMaxMicVolume = 255;
constexpr float kMaxOutputScaling = 10.0f;

} // namespace

int VoiceEngineImpl::SetMicVolume(unsigned int volume)
{
    if (volume > kMaxMicVolume)
        return Fail(VE_INVALID_ARGUMENT);
    // An atomic store, so the gain can be read on another thread without a lock.
    m_micVolume.store(volume);
    return 0;
}

int VoiceEngineImpl::GetMicVolume(unsigned int& volume)
{
    volume = m_micVolume.load();
    return 0;
}

int VoiceEngineImpl::SetInputMute(int channel, bool enable)
{
    // Channel -1 stands for the engine-wide mute, a flag apart from the channels' own. Setting it
    // does not change what GetInputMute returns for a single channel.
    if (channel == -1) {
        m_micMuted.store(enable);
        return 0;
    }
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->SetInputMute(enable);
    return 0;
}

int VoiceEngineImpl::GetInputMute(int channel, bool& enabled)
{
    if (channel == -1) {
        enabled = m_micMuted.load();
        return 0;
    }
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    enabled = found->InputMute();
    return 0;
}

int VoiceEngineImpl::GetSpeechInputLevel(unsigned int& level)
{
    // One level for the whole engine, hence no channel argument; the output level is asked per
    // channel.
    level = m_inputLevel.load();
    return 0;
}

int VoiceEngineImpl::GetSpeechOutputLevel(int channel, unsigned int& level)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    level = found->Playout().OutputLevel();
    return 0;
}

int VoiceEngineImpl::SetChannelOutputVolumeScaling(int channel, float scaling)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // Written as a negated range so that NaN is refused too: comparisons with NaN are false,
    // whereas testing for below 0 or above 10 would let it through. 0 and 10 pass, 10.5 fails.
    if (!(scaling >= 0.0f && scaling <= kMaxOutputScaling))
        return Fail(VE_INVALID_ARGUMENT);
    found->Playout().SetOutputScaling(scaling);
    return 0;
}

int VoiceEngineImpl::GetChannelOutputVolumeScaling(int channel, float& scaling)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    scaling = found->Playout().OutputScaling();
    return 0;
}

} // namespace qvoe
