// The server's voice-processing switches reach the media engine behind the
// registered audio adaptor, and only that engine: another adaptor, or none,
// is left alone.
#include "agent/settings/korp/KorpMediaEngine.h"
#include "agent/settings/korp/KorpServices.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/FakeAudioAdaptor.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

namespace W = WEQConfigurationModule;

TEST(KorpMediaEngine, EachSwitchReachesTheEngineBehindTheAdaptor)
{
    const std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> engine = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    ASSERT_NE(engine, nullptr);
    W::SetMediaAdaptor(engine.get());
    const struct {
        std::function<void()> set;
        const char* line;
    } cases[] = {
        {[] { W::SetEngineAutoGain(true); }, "Automatic gain control mode 0 Enabled 1"},
        {[] { W::SetEngineAutoGain(false); }, "Automatic gain control mode 0 Enabled 0"},
        {[] { W::SetEngineEchoCancellation(false); }, "Echo cancellation mode 0 Enabled 0"},
        {[] { W::SetEngineNoiseSuppression(0); }, "Noise suppression mode 0 Enabled 0"},
        {[] { W::SetEngineNoiseSuppression(5); }, "Noise suppression mode 5 Enabled 1"},
        {[] { W::SetEngineSoundInterface(-1); }, "Use DirectSound -1"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        c.set();
        EXPECT_TRUE(log.Contains(c.line)) << c.line << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("The media engine refused")) << log.Text();
    }
    W::SetMediaAdaptor(nullptr);
}

TEST(KorpMediaEngine, AnotherAdaptorOrNoneIsLeftAlone)
{
    TestMedia::FakeAudioAdaptor other;
    for (Media::IBaseAudioAdaptor* adaptor :
         {static_cast<Media::IBaseAudioAdaptor*>(&other), static_cast<Media::IBaseAudioAdaptor*>(nullptr)}) {
        W::SetMediaAdaptor(adaptor);
        LogCapture log;
        W::SetEngineAutoGain(true);
        W::SetEngineEchoCancellation(true);
        W::SetEngineNoiseSuppression(3);
        W::SetEngineMediaLog(true);
        W::SetEngineLogLevel(7);
        W::SetEngineSoundInterface(1);
        EXPECT_FALSE(log.Contains("Automatic gain control")) << log.Text();
        EXPECT_FALSE(log.Contains("Use DirectSound")) << log.Text();
    }
    EXPECT_EQ(other.calls, std::vector<std::string>());
    W::SetMediaAdaptor(nullptr);
}

} // namespace
