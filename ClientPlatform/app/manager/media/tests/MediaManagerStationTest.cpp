// The media manager over the real audio manager and the station's own
// adaptor, constructed and started as the application does: a call's audio
// created, started and ended through Media::IMediaManager reaches a far end
// on loopback as RTP.
#include "testing/TestConfiguration.h"
#include "testing/UdpReceiver.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/media/MediaManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/tests/CallSessions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(MediaManagerStationTest, ACallThroughTheInterfaceSendsItsAudioToTheFarEnd)
{
    static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
    ASSERT_TRUE(loaded);
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
    Media::CMediaManager media;
    ASSERT_EQ(0, media.Initialize(adaptor.get(), nullptr));
    Media::IMediaManager& calls = media;
    ASSERT_NE(nullptr, calls.GetAudioManager());

    UdpReceiver farEnd;
    calltest::SessionPlan plan;
    plan.remotePort = farEnd.Port();
    Utils::CMediaSession session = calltest::MakeSession(plan);
    ASSERT_EQ(0, calls.CreateSession(&session, false, Media::MEDIA_FLAG_AUDIO));
    ASSERT_EQ(0, calls.StartSession(&session, Media::MEDIA_FLAG_AUDIO));
    const std::string packet = farEnd.Receive(10000);
    ASSERT_GE(packet.size(), 12u);
    EXPECT_EQ(0x80, static_cast<uint8_t>(packet[0]) & 0xc0); // RTP version 2
    EXPECT_EQ(plan.payloadType, packet[1] & 0x7f);

    EXPECT_EQ(0, calls.EndSession(&session, false, 0, Media::MEDIA_FLAG_AUDIO));
    EXPECT_EQ(-1, session.mediaSessionId);
    EXPECT_EQ(0, adaptor->GetSessionCount());
    media.Terminate();
}

} // namespace
