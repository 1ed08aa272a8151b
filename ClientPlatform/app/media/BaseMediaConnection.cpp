#include "media/BaseMediaConnection.h"

namespace Utils {

namespace {

// The address text of "no address yet".
const wchar_t* const kNoAddress = L"0.0.0.0";

void FillUnset(int32_t& value, int32_t fallback)
{
    if (value == 0)
        value = fallback;
}

} // namespace

CBaseMediaConnection::CBaseMediaConnection(const CBaseMediaConnection& other) : m_mediaType(other.m_mediaType)
{
    *this = other;
}

CBaseMediaConnection& CBaseMediaConnection::operator=(const CBaseMediaConnection& other)
{
    if (this == &other)
        return *this;
    m_mediaType = other.m_mediaType;
    localAddress = other.localAddress;
    remoteAddress = other.remoteAddress;
    protocol = other.protocol;
    startInSRTP = other.startInSRTP;
    startInMediaGiven = other.startInMediaGiven;
    bandwidth = other.bandwidth;
    txCapabilities = other.txCapabilities;
    rxCapabilities = other.rxCapabilities;
    farEndCapabilities = other.farEndCapabilities;
    state = other.state;
    callFlag = other.callFlag;
    txMutedByUser = other.txMutedByUser;
    userMediaState = other.userMediaState;
    return *this;
}

void CBaseMediaConnection::EnableSRTP(bool enable)
{
    txCapabilities.SetSRTPEnabled(enable);
    rxCapabilities.SetSRTPEnabled(enable);
    protocol = enable ? MEDIA_PROTOCOL_SRTP : MEDIA_PROTOCOL_RTP;
}

void CBaseMediaConnection::SetStartInSRTP()
{
    startInSRTP = true;
    startInMediaGiven = true;
}

void CBaseMediaConnection::SetStartInRTP()
{
    startInSRTP = false;
    startInMediaGiven = true;
}

void CBaseMediaConnection::ClearStartInMedia()
{
    startInSRTP = false;
    startInMediaGiven = false;
}

void CBaseMediaConnection::SetRemoteMediaDirection(int32_t direction, bool forced)
{
    // The far end's send-only is this side's receive-only and the reverse.
    if (direction == MEDIA_DIRECTION_SEND_ONLY)
        direction = MEDIA_DIRECTION_RECEIVE_ONLY;
    else if (direction == MEDIA_DIRECTION_RECEIVE_ONLY)
        direction = MEDIA_DIRECTION_SEND_ONLY;
    SetMediaDirection(direction, forced);
}

void CBaseMediaConnection::SetMediaDirection(int32_t direction, bool forced)
{
    switch (direction) {
    case MEDIA_DIRECTION_SEND_ONLY:
        state.SetSendOnly(forced);
        break;
    case MEDIA_DIRECTION_RECEIVE_ONLY:
        state.SetReceiveOnly(forced);
        break;
    case MEDIA_DIRECTION_SEND_RECEIVE:
    case MEDIA_DIRECTION_ACTIVE:
        state.SetSendReceive(forced);
        break;
    case MEDIA_DIRECTION_INACTIVE:
        state.SetInactive(forced);
        break;
    default:
        break;
    }
}

int32_t CBaseMediaConnection::SetTxState(int32_t newState, bool forced)
{
    state.SetTxState(newState, forced);
    return state.txState;
}

int32_t CBaseMediaConnection::SetRxState(int32_t newState, bool forced)
{
    state.SetRxState(newState, forced);
    return state.rxState;
}

int32_t CBaseMediaConnection::MuteTransmit(bool mute)
{
    txMutedByUser = mute;
    return SetTxState(mute ? MEDIA_STATE_MUTED : MEDIA_STATE_ACTIVE, false);
}

void CBaseMediaConnection::ResetMedia()
{
    txCapabilities.RemoveAllFormats();
    rxCapabilities.RemoveAllFormats();
    bandwidth = -1;
    state.SetIdle(false);
}

bool CBaseMediaConnection::IsEstablished() const
{
    return state.IsNotIdle() && remoteAddress.GetHost() != kNoAddress && remoteAddress.GetPort() > 0;
}

bool CBaseMediaConnection::HasValidAddresses() const
{
    return m_mediaType != 0 && protocol != MEDIA_PROTOCOL_NONE && localAddress.GetHost() != kNoAddress &&
           !remoteAddress.GetHost().IsEmpty() && remoteAddress.GetHost() != kNoAddress;
}

CMediaFormat* CBaseMediaConnection::GetDTMFFormat(bool transmit) const
{
    const CMediaCapabilities& set = transmit ? txCapabilities : rxCapabilities;
    return set.GetFormatAt(set.FindFormat(ENGINE_CODEC_DTMF, -1));
}

CAudioFormat* CBaseMediaConnection::GetFirstAudioFormat(bool transmit)
{
    const CMediaCapabilities& set = transmit ? txCapabilities : rxCapabilities;
    for (unsigned i = 0; i < set.GetFormatCount(); ++i) {
        CMediaFormat* format = set.GetFormatAt(static_cast<int>(i));
        if (!format || format->codecId == ENGINE_CODEC_NONE || format->codecId == ENGINE_CODEC_DTMF)
            continue;
        auto* audio = dynamic_cast<CAudioFormat*>(format);
        if (!audio)
            return nullptr;
        FillUnset(audio->frameRate, 2);
        FillUnset(audio->packetSize, 160);
        FillUnset(audio->sampleRate, 8000);
        FillUnset(audio->channels, 1);
        return audio;
    }
    return nullptr;
}

} // namespace Utils
