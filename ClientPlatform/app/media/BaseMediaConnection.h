#pragma once
// Utils::CBaseMediaConnection: one media line of a call's media session, with
// its local and remote transport addresses, transport protocol, SRTP start
// flags, bandwidth, the three codec capability sets and the transmit and
// receive states. The audio, video, application and control connections are
// its kinds; copies are made through Clone and own everything they hold.
#include "core/base/HostAddress.h"
#include "media/AudioFormat.h"
#include "media/CapabilityCfg.h"
#include "media/MediaCapabilities.h"
#include "media/MediaState.h"

#include <cstdint>

namespace Utils {

// A connection's kind (bit values).
enum eMEDIA_CONNECTION_TYPE : int32_t {
    MEDIA_CONNECTION_AUDIO = 1,
    MEDIA_CONNECTION_VIDEO = 2,
    MEDIA_CONNECTION_APPLICATION = 4,
    MEDIA_CONNECTION_CONTROL = 8,
};

// Direction codes of a media line, as an SDP direction attribute states them.
enum eMEDIA_DIRECTION : int32_t {
    MEDIA_DIRECTION_NONE = 0,
    MEDIA_DIRECTION_SEND_ONLY = 1,
    MEDIA_DIRECTION_RECEIVE_ONLY = 2,
    MEDIA_DIRECTION_SEND_RECEIVE = 3,
    MEDIA_DIRECTION_INACTIVE = 4,
    MEDIA_DIRECTION_ACTIVE = 5,
};

// The user's own setting of a medium.
enum eUSER_MEDIA_STATE : int32_t {
    USER_MEDIA_ON = 1,
    USER_MEDIA_MUTED = 2,
    USER_MEDIA_STOPPED = 3,
};

class CBaseMediaConnection {
public:
    virtual ~CBaseMediaConnection() = default;

    // A new connection of the same kind with a copy of everything that
    // assignment copies, owned by the caller.
    virtual CBaseMediaConnection* Clone() const = 0;
    // Writes the connection to the log at debug level; the base writes
    // nothing.
    virtual void Log() const {}
    // SRTP on or off: the SRTP flag of the transmit and the receive
    // capabilities, and the protocol "RTP/SAVP" or "RTP/AVP".
    virtual void EnableSRTP(bool enable);
    // Start the media in SRTP, start it in plain RTP, or leave it open.
    virtual void SetStartInSRTP();
    virtual void SetStartInRTP();
    virtual void ClearStartInMedia();

    int32_t GetMediaType() const { return m_mediaType; }

    // Both states from the direction the far end declared for its media line,
    // seen from this side: a far end that sends only (1) makes this side
    // receive only (transmit muted, receive active), one that receives only
    // (2) makes it send only; 3 and 5 make both active, 4 both muted; any
    // other code changes nothing.
    void SetRemoteMediaDirection(int32_t direction, bool forced);
    // Both states from this side's own direction: send-only (1) makes the
    // transmit active and the receive muted, receive-only (2) the reverse;
    // 3 and 5 make both active, 4 both muted; any other code changes
    // nothing.
    void SetMediaDirection(int32_t direction, bool forced);

    // One direction of the state; the resulting state of that direction.
    int32_t SetTxState(int32_t newState, bool forced);
    int32_t SetRxState(int32_t newState, bool forced);
    // Stores the user's mute and sets the transmit state muted or active
    // (not forced); the resulting transmit state.
    int32_t MuteTransmit(bool mute);
    // Empties the transmit and receive sets (not the far end's), clears the
    // bandwidth and makes both states idle.
    void ResetMedia();
    // Not idle, and a remote address other than "0.0.0.0" with a port.
    bool IsEstablished() const;
    // A kind and a protocol, a local address other than "0.0.0.0" and a
    // remote address that is set and is not "0.0.0.0".
    bool HasValidAddresses() const;
    // The first DTMF format (codec id 23) of the transmit (true) or receive
    // set; null when there is none.
    CMediaFormat* GetDTMFFormat(bool transmit) const;
    // The first format of the transmit (true) or receive set whose codec id
    // is neither 0 nor DTMF, with its unset values filled in place (frame
    // rate 2, packet size 160, sample rate 8000, one channel). Null when
    // there is none, or when that format is not an audio format.
    CAudioFormat* GetFirstAudioFormat(bool transmit);

    CHostAddress localAddress;   // with the RTP port
    CHostAddress remoteAddress;  // with the RTP port
    int32_t protocol = MEDIA_PROTOCOL_NONE;
    // (true, true) start in SRTP, (false, true) start in plain RTP,
    // (false, false) not specified.
    bool startInSRTP = false;
    bool startInMediaGiven = false;
    int32_t bandwidth = -1;  // maximum bit rate, kbit/s; -1 not set
    // Kept for the call logic; not copied.
    int32_t callValues[2] = {0, 0};
    CMediaCapabilities txCapabilities;      // formats the far end accepts: what this side sends
    CMediaCapabilities rxCapabilities;      // formats this side receives
    CMediaCapabilities farEndCapabilities;  // what the far end last offered
    CMediaState state;
    // Kept for the call logic; copied.
    bool callFlag = true;
    bool txMutedByUser = false;
    int32_t userMediaState = USER_MEDIA_ON; // eUSER_MEDIA_STATE
    // The media engine's resources of this connection run; not copied.
    bool engineResourcesActive = false;

protected:
    explicit CBaseMediaConnection(int32_t mediaType) : m_mediaType(mediaType) {}
    // Copies every member except the call-logic values and the
    // engine-resources flag, which keep their defaults (in a copy) or their
    // values (in an assignment). The capability sets are copied deeply.
    CBaseMediaConnection(const CBaseMediaConnection& other);
    CBaseMediaConnection& operator=(const CBaseMediaConnection& other);

private:
    int32_t m_mediaType;
};

class CAudioConnection : public CBaseMediaConnection {
public:
    CAudioConnection() : CBaseMediaConnection(MEDIA_CONNECTION_AUDIO) {}
    CAudioConnection* Clone() const override { return new CAudioConnection(*this); }
    void Log() const override;
};

class CVideoConnection : public CBaseMediaConnection {
public:
    CVideoConnection() : CBaseMediaConnection(MEDIA_CONNECTION_VIDEO) { protocol = MEDIA_PROTOCOL_RTP; }
    // A copy, and a clone, take the video values along; an assignment
    // copies only what the base assignment copies.
    CVideoConnection(const CVideoConnection&) = default;
    CVideoConnection& operator=(const CVideoConnection& other)
    {
        if (this != &other)
            CBaseMediaConnection::operator=(other);
        return *this;
    }
    CVideoConnection* Clone() const override { return new CVideoConnection(*this); }
    void Log() const override;

    // Kept for the video signaling.
    int32_t videoValues[4] = {0, 0, -1, 1};
};

// Application (BFCP) and control connections carry no SRTP and no start
// mode: those operations do nothing for them.
class CApplicationConnection : public CBaseMediaConnection {
public:
    CApplicationConnection() : CBaseMediaConnection(MEDIA_CONNECTION_APPLICATION) {}
    CApplicationConnection* Clone() const override { return new CApplicationConnection(*this); }
    void Log() const override;
    void EnableSRTP(bool) override {}
    void SetStartInSRTP() override {}
    void SetStartInRTP() override {}
    void ClearStartInMedia() override {}
};

class CControlConnection : public CBaseMediaConnection {
public:
    CControlConnection() : CBaseMediaConnection(MEDIA_CONNECTION_CONTROL) {}
    CControlConnection* Clone() const override { return new CControlConnection(*this); }
    void Log() const override;
    void EnableSRTP(bool) override {}
    void SetStartInSRTP() override {}
    void SetStartInRTP() override {}
    void ClearStartInMedia() override {}
};

} // namespace Utils
