#pragma once
// Where the media quality monitor reads the call's audio figures: the
// media engine's audio adaptor, or a test's own source.
#include "media/wrtc/AudioLevels.h"
#include "media/wrtc/CallStatistics.h"

class IMediaQualitySource {
public:
    virtual ~IMediaQualitySource() = default;
    virtual void GetAudioLevels(WEQMedia::CAudioLevels& levels) = 0;
    virtual void GetRTCPReport(WEQMedia::CCallStatistics& statistics) = 0;
    virtual int GetCryptoType() = 0;
    virtual void GetQoSParameters(int& dscp, int& priority8021p) = 0;
};

// Over WEQMedia::CWRTCAudioAdaptor::GetInstance(); a failure to reach the
// adaptor is logged and leaves the records as they were.
class MediaEngineQualitySource : public IMediaQualitySource {
public:
    void GetAudioLevels(WEQMedia::CAudioLevels& levels) override;
    void GetRTCPReport(WEQMedia::CCallStatistics& statistics) override;
    int GetCryptoType() override;
    void GetQoSParameters(int& dscp, int& priority8021p) override;
};
