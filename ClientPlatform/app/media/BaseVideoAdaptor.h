#pragma once
// Media::IBaseVideoAdaptor: the video-engine adaptor interface that the
// video manager drives, and Media::IVideoEventObserver, which takes the
// adaptor's reports. Sessions: int results are 0 or an error code.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "media/BaseMediaAdaptor.h"

#include <cstdint>

namespace Utils {
class CBaseMediaConnection;
}

namespace Media {

class IVideoEventObserver {
public:
    virtual ~IVideoEventObserver() = default;
    // The far end asks for a key frame of the call's video.
    virtual void RequestSendVideoFrame(int32_t connectionId, int32_t sessionId) = 0;
    virtual void OnVideoMuteStateChanged(bool muted) = 0;
    virtual void OnLocalResolutionChanged(int32_t width, int32_t height) = 0;
    virtual void OnRemoteResolutionChanged(int32_t width, int32_t height) = 0;
};

class IBaseVideoAdaptor : public IBaseMediaAdaptor {
public:
    // Stores the observer (not owned); returns it.
    virtual IVideoEventObserver* SetVideoEventObserver(IVideoEventObserver* observer)
    {
        m_videoObserver = observer;
        return observer;
    }
    // Clears the stored observer only when it is this one; returns the one
    // stored before.
    virtual IVideoEventObserver* RemoveVideoEventObserver(IVideoEventObserver* observer)
    {
        IVideoEventObserver* stored = m_videoObserver;
        if (stored == observer)
            m_videoObserver = nullptr;
        return stored;
    }

    // direction: 1 transmit, 2 receive, anything else both.
    virtual int StopSession(const Utils::CMediaSession& session, int32_t direction) = 0;
    virtual int SendVideoKeyFrame(const Utils::CMediaSession& session) = 0;
    // The engine keeps sending the connection's video although the session
    // is muted: the session then does not count as muted locally.
    virtual bool IsTransmitForced(const Utils::CBaseMediaConnection& /*connection*/) { return false; }

    // A copy of the capability set, safe while the engine changes it.
    virtual Utils::CMediaCapabilities CopySupportedMediaCapabilities() { return m_mediaCapabilities; }

    // --- cameras: 0 on success ---
    virtual int GetDevices(Utils::CArray<Utils::CStringW>& devices) = 0;
    // The empty name releases the camera.
    virtual int SelectDevice(const Utils::CStringW& name) = 0;
    virtual Utils::CStringW GetCurrentDevice() = 0;

    void SetVideoAutoStart(bool autoStart) { m_videoAutoStart = autoStart; }
    bool GetVideoAutoStart() const { return m_videoAutoStart; }
    void SetCaptureDeviceAcquired(bool acquired) { m_captureDeviceAcquired = acquired; }
    bool IsCaptureDeviceAcquired() const { return m_captureDeviceAcquired; }

protected:
    IVideoEventObserver* m_videoObserver = nullptr; // the video manager's; not owned
    bool m_videoAutoStart = false;
    bool m_captureDeviceAcquired = false;
};

} // namespace Media
