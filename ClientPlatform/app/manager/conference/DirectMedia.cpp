#include "manager/conference/DirectMedia.h"

#include "manager/session/CallSession.h"
#include "media/AudioFormat.h"

namespace Control {
namespace {

// The payload number of the call's first audio format other than DTMF;
// -1 without one.
int32_t FirstAudioPayload(CCallSession& call)
{
    Utils::CBaseMediaConnection* audio = call.GetAudioConnection();
    const Utils::CAudioFormat* format = audio ? audio->GetFirstAudioFormat(true) : nullptr;
    return format ? format->payloadType : -1;
}

} // namespace

bool CDirectMedia::Start(CCallSession& first, CCallSession& second)
{
    const int32_t payload = FirstAudioPayload(first);
    if (payload < 0 || payload != FirstAudioPayload(second))
        return false;
    Utils::CBaseMediaConnection* audio[2] = {first.GetAudioConnection(), second.GetAudioConnection()};
    CCallSession* calls[2] = {&first, &second};
    for (int index = 0; index < 2; ++index) {
        m_saved[index].sessionId = calls[index]->GetSessionId();
        m_saved[index].localAddress = audio[index]->localAddress;
        m_saved[index].rxCapabilities = audio[index]->rxCapabilities;
        m_saved[index].txCapabilities = audio[index]->txCapabilities;
    }
    for (int index = 0; index < 2; ++index) {
        const SSaved& other = m_saved[1 - index];
        const Utils::CBaseMediaConnection* otherAudio = audio[1 - index];
        audio[index]->localAddress = otherAudio->remoteAddress;
        audio[index]->rxCapabilities = other.txCapabilities;
        audio[index]->txCapabilities = other.txCapabilities;
    }
    m_on = true;
    return true;
}

bool CDirectMedia::Restore(CCallSession& call)
{
    if (!m_on)
        return false;
    Utils::CBaseMediaConnection* audio = call.GetAudioConnection();
    for (const SSaved& saved : m_saved) {
        if (saved.sessionId != call.GetSessionId() || !audio)
            continue;
        audio->localAddress = saved.localAddress;
        audio->rxCapabilities = saved.rxCapabilities;
        audio->txCapabilities = saved.txCapabilities;
        audio->state.SetSendReceive(true);
        return true;
    }
    return false;
}

} // namespace Control
