#pragma once
// Media::IBaseAudioObserver: what an audio adaptor reports to the audio
// manager about the devices and volumes it changed. Every report has an
// empty default, so an observer overrides only those it acts on.
#include "core/base/StringW.h"

namespace Media {

class IBaseAudioObserver {
public:
    virtual ~IBaseAudioObserver() = default;
    virtual void OnPlaybackDeviceChanged(const Utils::CStringW& /*name*/) {}
    virtual void OnRecordingDeviceChanged(const Utils::CStringW& /*name*/) {}
    virtual void OnPlaybackVolumeChanged(int /*volume*/) {}
    virtual void OnRingerVolumeChanged(int /*volume*/) {}
    virtual void OnMicrophoneVolumeChanged(int /*volume*/) {}
};

} // namespace Media
