#pragma once
// Whether a greeting is being played into the call, for the bridge's
// headset and media-error handling. Without one registered
// (CWEQAdaptor::SetGreetingPlayback) the bridge asks the media adaptor's
// greeting player.
class IGreetingPlayback {
public:
    virtual ~IGreetingPlayback() = default;
    virtual bool isGreetingPlaying() = 0;
};
