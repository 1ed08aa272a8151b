// The audio channel's call information: its validity, its codec, and the
// far end's RTP endpoint with the local address that reaches it.
#include "manager/h323/AudioCallInfo.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The address toward 10.1.2.3 is 10.1.2.99; other targets have no answer.
bool Route(Utils::CStringW& target, int, Utils::CStringW& address)
{
    if (target != L"10.1.2.3")
        return false;
    address = L"10.1.2.99";
    return true;
}

TEST(AudioCallInfo, SetTakesTheRemoteEndpointAndTheLocalAddressTowardIt)
{
    LogCapture log;
    CAudioCallInfo info;
    info.localAddressOf = Route;
    Utils::CBaseMediaConnection* audio = info.mediaSession.GetAudioConnection();
    ASSERT_NE(audio, nullptr);
    audio->localAddress = Utils::CHostAddress(L"192.168.0.5", 5004);
    EXPECT_FALSE(info.IsValid());

    info.Set(0x0A010203, 6000, 0x0A010203, 6001);
    EXPECT_EQ(audio->remoteAddress, Utils::CHostAddress(L"10.1.2.3", 6000));
    EXPECT_EQ(audio->localAddress, Utils::CHostAddress(L"10.1.2.99", 5004));
    EXPECT_TRUE(info.IsValid());
    EXPECT_TRUE(log.Contains("CAudioCallInfo::Set: RemoteIP is 10.1.2.3"));
    EXPECT_TRUE(log.Contains("CAudioCallInfo::Set: LocalIP is 10.1.2.99"));

    // No answer: the local address stays.
    info.Set(0xC0A80009, 7000, 0, 0);
    EXPECT_EQ(audio->remoteAddress, Utils::CHostAddress(L"192.168.0.9", 7000));
    EXPECT_EQ(audio->localAddress, Utils::CHostAddress(L"10.1.2.99", 5004));

    info.Set(0, 7000, 0, 0);
    EXPECT_FALSE(info.IsValid()); // a remote "0.0.0.0"
}

TEST(AudioCallInfo, TheCodecIsTheFirstAudioFormatSentAndResetClearsIt)
{
    CAudioCallInfo info;
    EXPECT_EQ(info.mediaKind, ICallInfo::kAudio);
    EXPECT_EQ(info.GetCodec(), 0);
    Utils::CBaseMediaConnection* audio = info.mediaSession.GetAudioConnection();
    const Utils::CAudioFormat g729(18, 11, 8000, 2, 20, 1);
    const Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    audio->txCapabilities.AddFormat(&g729);
    audio->txCapabilities.AddFormat(&pcmu);
    info.SetRxChannel(3);
    info.SetTxChannel(4);
    info.SetRxSessionId(1);
    info.SetTxSessionId(1);
    EXPECT_EQ(info.GetCodec(), 11);
    info.Reset();
    EXPECT_EQ(info.GetCodec(), 0);
    EXPECT_EQ(info.GetRxChannel() + info.GetTxChannel(), 0);
    EXPECT_EQ(info.GetRxSessionId() + info.GetTxSessionId(), 0u);
}

} // namespace
