#pragma once
// WEQMedia::IWEQAudioAdaptor: the audio-adaptor interface of the client's
// user-interface layer and audio manager, implemented by the local adaptor
// over the voice engine.
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "media/BaseMediaAdaptor.h"

#include <functional>

namespace WEQMedia {

// Called with an engine error code, on an engine thread.
using ErrorCallback = std::function<void(int)>;

class IWEQAudioAdaptor : public Media::IBaseAudioAdaptor {
public:
    // One callback per process; an empty one removes it.
    virtual void SetErrorCallback(ErrorCallback callback) = 0;
    virtual int GetNumOfPlayoutDevices(int& devices) = 0;
    virtual int GetNumOfRecordingDevices(int& devices) = 0;
    virtual bool GetVoiceEngineVersion(Utils::CStringA& version) = 0;
    virtual Utils::CStringW GetLastRequestURL() = 0;
    virtual void SetUseDirectSound(int useDirectSound) = 0;
    virtual bool IsWaveAudioLayer() = 0;
};

} // namespace WEQMedia
