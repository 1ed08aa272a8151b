#pragma once
// What the H.245 audio and video channels know of their call: the logical
// channel numbers and session ids in both directions over the call's
// media session (an audio and a video connection).
#include "media/MediaSession.h"

#include <cstdint>

class ICallInfo {
public:
    enum EMediaKind : int32_t { kAudio = 1, kVideo = 2 };

    virtual ~ICallInfo() = default;
    virtual void Reset() = 0;
    virtual bool IsValid() const = 0;
    virtual void SetRxChannel(uint16_t channel) = 0;
    virtual void SetTxChannel(uint16_t channel) = 0;
    virtual void SetRxSessionId(uint32_t id) = 0;
    virtual void SetTxSessionId(uint32_t id) = 0;
    virtual uint16_t GetRxChannel() const = 0;
    virtual uint16_t GetTxChannel() const = 0;
    virtual uint32_t GetRxSessionId() const = 0;
    virtual uint32_t GetTxSessionId() const = 0;
    // The codec id the channel sends; 0 when none.
    virtual int32_t GetCodec() = 0;

    int32_t mediaKind = 0;
    Utils::CMediaSession mediaSession{3}; // audio and video connections

protected:
    explicit ICallInfo(int32_t kind) : mediaKind(kind) {}
};
