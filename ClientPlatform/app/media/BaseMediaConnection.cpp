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
    int32_t tx = 0;
    int32_t rx = 0;
    switch (direction) {
    case MEDIA_DIRECTION_SEND_ONLY:
        tx = MEDIA_STATE_MUTED;
        rx = MEDIA_STATE_ACTIVE;
        break;
    case MEDIA_DIRECTION_RECEIVE_ONLY:
        tx = MEDIA_STATE_ACTIVE;
        rx = MEDIA_STATE_MUTED;
        break;
    case MEDIA_DIRECTION_SEND_RECEIVE:
    case MEDIA_DIRECTION_ACTIVE:
        tx = MEDIA_STATE_ACTIVE;
        rx = MEDIA_STATE_ACTIVE;
        break;
    case MEDIA_DIRECTION_INACTIVE:
        tx = MEDIA_STATE_MUTED;
        rx = MEDIA_STATE_MUTED;
        break;
    default:
        return;
    }
    state.SetTxState(tx, forced);
    state.SetRxState(rx, forced);
}

} // namespace Utils
