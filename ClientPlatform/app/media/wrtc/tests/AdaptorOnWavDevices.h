#pragma once
// An adaptor whose engines list WAV playout devices "wav:out-0" ...: each
// writes what it played into its own file, complete once its playout
// stops. Devices are registered before the adaptor makes its engines (the
// device modules copy the list then) and unregistered after it is gone.
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/BuildSounds.h"
#include "testing/TempDir.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace adaptortest {

class AdaptorOnWavDevices {
public:
    explicit AdaptorOnWavDevices(int devices)
    {
        for (int i = 0; i < devices; ++i)
            qvoe::RegisterWavDevice(DeviceName(i), "", OutputPath(i));
        TestAudio::UseBuildSounds();
        adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        m_devices = devices;
    }
    ~AdaptorOnWavDevices()
    {
        adaptor.reset();
        for (int i = 0; i < m_devices; ++i)
            qvoe::UnregisterWavDevice(DeviceName(i));
    }
    AdaptorOnWavDevices(const AdaptorOnWavDevices&) = delete;
    AdaptorOnWavDevices& operator=(const AdaptorOnWavDevices&) = delete;

    static std::string DeviceName(int i) { return "wav:out-" + std::to_string(i); }
    static Utils::CStringW WideDeviceName(int i)
    {
        const std::string name = DeviceName(i);
        return Utils::CStringW(std::wstring(name.begin(), name.end()).c_str());
    }
    std::string OutputPath(int i) const { return m_dir.Path() + "/out-" + std::to_string(i) + ".wav"; }
    // What device i played (its playout must have stopped).
    std::vector<int16_t> Played(int i) const
    {
        std::vector<int16_t> samples;
        std::string error;
        EXPECT_TRUE(qvoe::ReadAudioFile(OutputPath(i), qvoe::kFileFormatWavFile, samples, error)) << error;
        return samples;
    }

    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor;

private:
    TempDir m_dir;
    int m_devices = 0;
};

} // namespace adaptortest
