#pragma once
// IUserVideo: what the station's signal manager asks of the H.245 side for
// the user's video requests: the active call (its connection id), whether
// video is on for the station, starting, stopping, muting and unmuting the
// active call's video, a picture refresh from the far end and the user's
// video bit rate. CH245Controller implements it; callers hold the
// station's state lock.
namespace H245 {

class IUserVideo {
public:
    virtual ~IUserVideo() = default;
    // The active call's index (its connection id); -1 for none.
    virtual int ActiveConnectionId() const = 0;
    virtual bool IsVideoEnabled() const = 0;
    virtual bool StartVideo() = 0;
    virtual bool StopVideo() = 0;
    // True when the transmitted video was muted or unmuted.
    virtual bool MuteRequest() = 0;
    virtual bool UnMuteRequest() = 0;
    virtual void RequestVideoFastUpdate() = 0;
    // In units of 100 bit/s; false when the call server has not agreed to
    // the video feature.
    virtual bool ModifyUserVideoBitRate(int inbound, int outbound) = 0;
};

} // namespace H245
