// Telephone events: sent out of band (RFC 4733) or in band, played
// locally as feedback, received events played on the channel.
#include "voiceengine/VoiceEngineImpl.h"

namespace qvoe {
namespace {

constexpr int kHighestEvent = 15; // 0-9, *, #, A-D
// Both length limits are inclusive: 100 ms and 60000 ms pass, 99 ms and 60001 ms do not.
constexpr int kShortestEventMs = 100;
constexpr int kLongestEventMs = 60000;
constexpr int kMostAttenuationDb = 36;

} // namespace

// Sends the event on the channel first and plays the local feedback only if that succeeded, so a
// failed send is never heard as a sent one.
int VoiceEngineImpl::SendTelephoneEvent(int channel, int eventCode, bool outOfBand, int lengthMs, int attenuationDb)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (eventCode < 0 || eventCode > kHighestEvent)
        return Fail(VE_DTMF_OUTOF_RANGE);
    // Attenuation runs from 0 to 36 dB inclusive; 37 or a negative value is refused before the
    // channel sees the event.
    if (lengthMs < kShortestEventMs || lengthMs > kLongestEventMs || attenuationDb < 0 ||
        attenuationDb > kMostAttenuationDb)
        return Fail(VE_INVALID_ARGUMENT);
    const int result = found->SendTelephoneEvent(eventCode, outOfBand, lengthMs, attenuationDb);
    // The channel's non-zero result is itself the error code, so it goes to Fail unchanged.
    if (result != 0)
        return Fail(result);
    bool feedback;
    {
        // The lock covers only the reading of the flag. StartLocalTone is called after its
        // release, so m_toneLock is not held during that call.
        std::lock_guard<std::mutex> hold(m_toneLock);
        feedback = m_dtmfFeedback;
    }
    if (feedback)
        StartLocalTone(eventCode, lengthMs, attenuationDb);
    return 0;
}

int VoiceEngineImpl::SetSendTelephoneEventPayloadType(int channel, unsigned char type)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // An RTP payload type has seven bits: 127 passes and 128 fails. The type is unsigned, so there
    // is no lower bound to test.
    if (type > 127)
        return Fail(VE_INVALID_PLTYPE);
    found->SetSendEventPayloadType(type);
    return 0;
}

int VoiceEngineImpl::GetSendTelephoneEventPayloadType(int channel, unsigned char& type)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    type = found->SendEventPayloadType();
    return 0;
}

int VoiceEngineImpl::SetRecTelephoneEventPayloadType(int channel, unsigned char type)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (type > 127)
        return Fail(VE_INVALID_PLTYPE);
    // Set on the receiver, apart from the type used for sending, so the two directions can use
    // different numbers.
    found->Receiver().SetEventPayloadType(type);
    return 0;
}

int VoiceEngineImpl::SetDtmfFeedbackStatus(bool enable, bool directFeedback)
{
    // Both flags change under one lock, so GetDtmfFeedbackStatus cannot return one flag from this
    // call and the other from an earlier one.
    std::lock_guard<std::mutex> hold(m_toneLock);
    m_dtmfFeedback = enable;
    m_directFeedback = directFeedback;
    return 0;
}

int VoiceEngineImpl::GetDtmfFeedbackStatus(bool& enabled, bool& directFeedback)
{
    std::lock_guard<std::mutex> hold(m_toneLock);
    enabled = m_dtmfFeedback;
    directFeedback = m_directFeedback;
    return 0;
}

int VoiceEngineImpl::SetDtmfPlayoutStatus(int channel, bool enable)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Playout().SetEventPlayout(enable);
    return 0;
}

// Plays the tone locally without a channel: nothing is sent, and the feedback setting is not
// consulted. The limits are those of SendTelephoneEvent.
int VoiceEngineImpl::PlayDtmfTone(int eventCode, int lengthMs, int attenuationDb)
{
    if (eventCode < 0 || eventCode > kHighestEvent)
        return Fail(VE_DTMF_OUTOF_RANGE);
    if (lengthMs < kShortestEventMs || lengthMs > kLongestEventMs || attenuationDb < 0 ||
        attenuationDb > kMostAttenuationDb)
        return Fail(VE_INVALID_ARGUMENT);
    StartLocalTone(eventCode, lengthMs, attenuationDb);
    return 0;
}

} // namespace qvoe
