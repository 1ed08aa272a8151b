#include "media/BaseMediaConnection.h"

namespace Utils {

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
        SetStates(MEDIA_STATE_ACTIVE, MEDIA_STATE_MUTED, forced);
        break;
    case MEDIA_DIRECTION_RECEIVE_ONLY:
        SetStates(MEDIA_STATE_MUTED, MEDIA_STATE_ACTIVE, forced);
        break;
    case MEDIA_DIRECTION_SEND_RECEIVE:
    case MEDIA_DIRECTION_ACTIVE:
        SetStates(MEDIA_STATE_ACTIVE, MEDIA_STATE_ACTIVE, forced);
        break;
    case MEDIA_DIRECTION_INACTIVE:
        SetStates(MEDIA_STATE_MUTED, MEDIA_STATE_MUTED, forced);
        break;
    default:
        break;
    }
}

void CBaseMediaConnection::SetStates(int32_t tx, int32_t rx, bool forced)
{
    state.SetTxState(tx, forced);
    state.SetRxState(rx, forced);
}

} // namespace Utils
