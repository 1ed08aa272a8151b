#pragma once
// Utils::CBaseMediaConnection: one media line of a call's media session, with
// its local and remote transport addresses, transport protocol, bandwidth,
// the three codec capability sets and the transmit and receive states. The
// audio and video connections are its kinds; copies are made through Clone
// and own everything they hold.
#include "core/base/HostAddress.h"
#include "media/MediaCapabilities.h"

#include <cstdint>

namespace Utils {

// A connection's kind.
enum eMEDIA_CONNECTION_TYPE : int32_t {
    MEDIA_CONNECTION_AUDIO = 1,
    MEDIA_CONNECTION_VIDEO = 2,
    MEDIA_CONNECTION_APPLICATION = 4,
    MEDIA_CONNECTION_CONTROL = 8,
};

// Transport protocol codes.
enum eMEDIA_PROTOCOL : int32_t {
    MEDIA_PROTOCOL_NONE = 0,
    MEDIA_PROTOCOL_RTP = 1,   // "RTP/AVP"
    MEDIA_PROTOCOL_SRTP = 2,  // "RTP/SAVP"
};

// The state of one direction of a connection.
enum eMEDIA_DIRECTION_STATE : int32_t {
    MEDIA_STATE_IDLE = 1,
    MEDIA_STATE_ACTIVE = 2,
    MEDIA_STATE_MUTED = 3,
};

// The transmit and the receive state of a connection.
class CMediaState {
public:
    int32_t txState = MEDIA_STATE_IDLE;
    int32_t rxState = MEDIA_STATE_IDLE;
};

class CBaseMediaConnection {
public:
    virtual ~CBaseMediaConnection() = default;

    // A new connection of the same kind with a copy of everything, owned by
    // the caller.
    virtual CBaseMediaConnection* Clone() const = 0;

    int32_t GetMediaType() const { return m_mediaType; }

    CHostAddress localAddress;   // with the RTP port
    CHostAddress remoteAddress;  // with the RTP port
    int32_t protocol = MEDIA_PROTOCOL_NONE;
    int32_t bandwidth = -1;  // maximum bit rate, kbit/s; -1 not set
    CMediaCapabilities txCapabilities;      // formats this side may send
    CMediaCapabilities rxCapabilities;      // formats this side receives
    CMediaCapabilities farEndCapabilities;  // what the far end last offered
    CMediaState state;

protected:
    explicit CBaseMediaConnection(int32_t mediaType) : m_mediaType(mediaType) {}
    CBaseMediaConnection(const CBaseMediaConnection&) = default;
    CBaseMediaConnection& operator=(const CBaseMediaConnection&) = default;

private:
    int32_t m_mediaType;
};

class CAudioConnection : public CBaseMediaConnection {
public:
    CAudioConnection() : CBaseMediaConnection(MEDIA_CONNECTION_AUDIO) {}
    CAudioConnection* Clone() const override { return new CAudioConnection(*this); }
};

class CVideoConnection : public CBaseMediaConnection {
public:
    CVideoConnection() : CBaseMediaConnection(MEDIA_CONNECTION_VIDEO) {}
    CVideoConnection* Clone() const override { return new CVideoConnection(*this); }
};

} // namespace Utils
