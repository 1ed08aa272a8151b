// The adaptor's lifecycle over the real engine, its error names and
// exceptions, and the values its base interfaces keep.
#include "testing/LogCapture.h"
#include "media/wrtc/DuckingOptOut.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/VoEError.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCErrors.h"

#include <gtest/gtest.h>

#include <string>

using namespace WEQMedia;

// Checks the exact texts and codes that callers see when something fails, then the adaptor itself,
// which the tests reach through the shared pointer that GetInstance returns. The adaptor lives
// only as long as someone holds that pointer, so a test that reads initial values relies on
// earlier tests having let go of theirs. Tests that look for a log line create their LogCapture
// before the step that writes it.
TEST(VoEErrorTest, NamesKnownCodesOnly)
{
    EXPECT_EQ(VoEError::ConvertErrorCode(8039), "VE_ENABLE_IPV_FAILED");
    EXPECT_EQ(VoEError::ConvertErrorCode(8001), "VE_PORT_NOT_DEFINED");
    EXPECT_EQ(VoEError::ConvertErrorCode(10035), "VE_AUDIO_CONF_MIX_MODULE_ERROR");
    // 8041 lies between codes that do have names (8039 here, 8090 further down), so the lookup
    // must go by single codes; a range check would not do.
    EXPECT_EQ(VoEError::ConvertErrorCode(8041), "Unsupported error");
    EXPECT_EQ(VoEError::ConvertErrorCode(0), "Unsupported error");
}

TEST(AdaptorErrorsTest, TextsOfTheLayersExceptions)
{
    EXPECT_STREQ(wrtc_error(8026).what(), "Web RTC audio error 8026");
    EXPECT_STREQ(audio_error().what(), "Audio error.");
    EXPECT_STREQ(audio_error("Can not initialize audio adaptor").what(), "Can not initialize audio adaptor");
    const clientplatform_error mismatch = ClientPlatformError(502);
    EXPECT_EQ(mismatch.GetCode(), 502);
    EXPECT_STREQ(mismatch.what(),
                 "Client Platform error 502. Error message: VoIP session start failed: Codec mismatch.");
    EXPECT_STREQ(ClientPlatformError(23).what(), "Client Platform error 23. Error message: Session not found");
    // A wrtc_error is an audio_error is a weq_error.
    try {
        // Thrown as the derived type and caught by reference to the base: the text must survive
        // that. If the inheritance broke, the exception would leave the test and fail it.
        throw wrtc_error(1);
    } catch (const weq_error& error) {
        EXPECT_STREQ(error.what(), "Web RTC audio error 1");
    }
}

TEST(AdaptorErrorsTest, GuardTurnsExceptionsIntoResultCodes)
{
    LogCapture log;
    const auto guarded = [](auto body) {
        try {
            body();
            return 0;
        } catch (...) {
            // The helper receives only a name for the log, no exception, so it depends on the one
            // being handled and has to be called inside a catch block.
            return ResultOfCurrentException("Test::Guarded");
        }
    };
    // Only a client platform error passes its own number on. The engine's 8026 comes back as 1 and
    // survives only in the log, and so does a thrown value the guard does not recognise.
    EXPECT_EQ(guarded([] { throw ClientPlatformError(23); }), 23);
    EXPECT_EQ(guarded([] { throw wrtc_error(8026); }), 1);
    EXPECT_EQ(guarded([] { throw eReturnCode_CallReportResetFailed; }), 1);
    EXPECT_NE(log.Text().find("Test::Guarded: Web RTC audio error 8026"), std::string::npos);
    EXPECT_NE(log.Text().find("Test::Guarded: Unexpected exception"), std::string::npos);
}

TEST(AdaptorLifecycleTest, OneAdaptorWhileHeldAndAFreshOneAfter)
{
    // Weak pointers, since shared ones would themselves keep the adaptor and engine alive and
    // expired() could never become true.
    std::weak_ptr<qvoe::VoiceEngine> firstEngine;
    std::weak_ptr<CWRTCAudioAdaptor> first;
    {
        auto a = CWRTCAudioAdaptor::GetInstance();
        auto b = CWRTCAudioAdaptor::GetInstance();
        EXPECT_EQ(a, b);
        first = a;
        firstEngine = GetVoiceEngine();
    }
    EXPECT_TRUE(first.expired());
    // Nobody else held the call engine: it ended with the adaptor.
    EXPECT_TRUE(firstEngine.expired());
    auto again = CWRTCAudioAdaptor::GetInstance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->GetSessionCount(), 0);
}

TEST(AdaptorLifecycleTest, ANewAdaptorStartsOnAnEngineThatACallKept)
{
    // The call holds the engine after the adaptor is gone; the adaptor must
    // have taken its observer away, or the next one could not register.
    std::shared_ptr<CIPCall> call = CIPCall::Create(Utils::CMediaSession(1));
    const std::weak_ptr<qvoe::VoiceEngine> engine = GetVoiceEngine();
    // Creates an adaptor and drops it in one statement: the temporary is its only holder, while
    // the call keeps the engine.
    CWRTCAudioAdaptor::GetInstance().reset();
    ASSERT_FALSE(engine.expired());
    // Capturing starts after the first adaptor has gone, so the search below sees only what the
    // second one logs.
    LogCapture log;
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    EXPECT_EQ(log.Text().find("RegisterVoiceEngineObserver failed"), std::string::npos);
    EXPECT_EQ(GetVoiceEngine(), engine.lock());
}

TEST(AdaptorLifecycleTest, FailingDuckingOptOutOnlyWritesItsLine)
{
    LogCapture log;
    // Set before GetInstance, because the opt-out runs while the adaptor initializes, and switched
    // back afterwards so that later adaptors are not affected.
    CDuckingOptOut::FailForTests(true);
    std::shared_ptr<CWRTCAudioAdaptor> adaptor;
    EXPECT_NO_THROW(adaptor = CWRTCAudioAdaptor::GetInstance());
    CDuckingOptOut::FailForTests(false);
    EXPECT_NE(log.Text().find("WEQMedia::CWRTCAudioAdaptor::Initialize: Falied disable ducking "), std::string::npos);
}

TEST(AdaptorLifecycleTest, DefaultDeviceIndexFollowsTheAudioLayer)
{
    const struct {
        int layer;
        int index;
    } cases[] = {{0, -1}, {1, -1}, {2, -1}, {3, 1}, {4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CWRTCAudioAdaptor::DefaultDeviceIndex(c.layer), c.index) << c.layer;
    // The engine here reports the platform default: the default
    // communication device.
    EXPECT_EQ(CWRTCAudioAdaptor::GetInstance()->GetDefaultDeviceIndex(), -1);
    EXPECT_FALSE(CWRTCAudioAdaptor::GetInstance()->IsWaveAudioLayer());
}

TEST(AdaptorLifecycleTest, EngineQueries)
{
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    Utils::CStringA version;
    EXPECT_TRUE(adaptor->GetVoiceEngineVersion(version));
    EXPECT_FALSE(version.IsEmpty());
    // Starting at -1 makes a query that returns 0 without filling in its count fail the checks
    // below.
    int playout = -1, recording = -1;
    EXPECT_EQ(adaptor->GetNumOfPlayoutDevices(playout), 0);
    EXPECT_EQ(adaptor->GetNumOfRecordingDevices(recording), 0);
    EXPECT_GE(playout, 1); // the "null" device at least
    EXPECT_GE(recording, 1);
}

TEST(AdaptorLifecycleTest, ObserverWritesAndForwardsEngineErrors)
{
    LogCapture log;
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    int forwarded = 0;
    adaptor->SetErrorCallback([&](int code) { forwarded = code; });
    // This observer is built by hand and is told nothing about the adaptor, yet its errors must
    // still reach the callback set there.
    CWRTCAudioAdaptor::CVoEObserver observer;
    observer.CallbackOnError(3, 8090);
    // The callback refers to a local variable, so it must be cleared before the test returns. The
    // second error then shows that logging does not depend on a callback: forwarded stays at 8090.
    adaptor->SetErrorCallback(nullptr);
    observer.CallbackOnError(3, 8091);
    EXPECT_EQ(forwarded, 8090);
    EXPECT_NE(log.Text().find("Channel: 3 error: 8090. Error message= VE_SOUNDCARD_ERROR"), std::string::npos);
    EXPECT_NE(log.Text().find("Channel: 3 error: 8091. Error message= VE_SPEECH_LEVEL_ERROR"), std::string::npos);
}

TEST(AdaptorBaseTest, StoredValues)
{
    auto adaptor = CWRTCAudioAdaptor::GetInstance();
    EXPECT_EQ(adaptor->GetPortLow(), 1024);
    EXPECT_EQ(adaptor->GetPortHigh(), 65535);
    // Bounds given in the wrong order are swapped: 5000 and 4000 are kept as low 4000, high 5000.
    adaptor->SetMediaPortRange(5000, 4000);
    EXPECT_EQ(adaptor->GetPortLow(), 4000);
    EXPECT_EQ(adaptor->GetPortHigh(), 5000);

    // Made-up addresses that are only compared. Storing or removing an observer must therefore
    // never call into it.
    auto* mine = reinterpret_cast<Media::IBaseAudioObserver*>(0x10);
    auto* other = reinterpret_cast<Media::IBaseAudioObserver*>(0x20);
    adaptor->SetAudioObserver(mine);
    // The result is the observer stored before the call, whether or not it was removed. A mismatch
    // returns mine and keeps it, the match returns mine and clears it, and the next call finds
    // nullptr.
    EXPECT_EQ(adaptor->RemoveAudioObserver(other), mine);
    EXPECT_EQ(adaptor->RemoveAudioObserver(mine), mine);
    EXPECT_EQ(adaptor->RemoveAudioObserver(mine), nullptr);
    EXPECT_EQ(adaptor->Terminate(), 0);
}
