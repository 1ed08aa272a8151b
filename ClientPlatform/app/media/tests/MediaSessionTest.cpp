// The media session: construction by kind, what assignment copies and
// keeps, connection lookup, the selector operations, the bandwidth split
// and the intake of the far end's media.
#include "media/MediaSession.h"
#include "testing/LogCapture.h"
#include "media/AudioFormat.h"
#include "media/VideoFormat.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

TEST(MediaSessionModel, KindMakesTheConnections)
{
    const struct {
        int32_t kind;
        std::vector<int32_t> types;
    } cases[] = {
        {1, {Utils::MEDIA_CONNECTION_AUDIO}},
        {2, {Utils::MEDIA_CONNECTION_VIDEO}},
        {3, {Utils::MEDIA_CONNECTION_AUDIO, Utils::MEDIA_CONNECTION_VIDEO}},
        {4, {}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Utils::CMediaSession session(c.kind);
        ASSERT_EQ(session.GetConnectionCount(), c.types.size());
        for (unsigned i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(session.GetConnectionAt(static_cast<int>(i))->GetMediaType(), c.types[i]);
            EXPECT_EQ(session.GetConnectionAt(static_cast<int>(i))->protocol, Utils::MEDIA_PROTOCOL_RTP);
        }
        EXPECT_EQ(session.mediaSessionId, -1);
        EXPECT_EQ(session.remoteSessionId, -1);
        EXPECT_EQ(session.bandwidth, 64);
    }
}

TEST(MediaSessionModel, AssignmentCopiesSomeFlagsAndKeepsOthers)
{
    Utils::CMediaSession source(3);
    source.mediaSessionId = 4;
    source.callSessionId = 5;
    source.remoteSessionId = 6;
    source.bandwidth = 512;
    source.callValues[1] = 9;
    source.priority = true;
    source.preserved = true;
    source.callFlag = true;
    source.audioStarted = true;
    source.callValue = 3;
    source.mediaRestart = true;
    source.established = true;
    source.conference = true;
    source.requestUrl = L"sip:queue@example.com";
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    source.GetAudioConnection()->txCapabilities.AddFormat(&pcmu);

    Utils::CMediaSession target;
    target.AddConnection(Utils::CControlConnection());
    target.callValue = 8;
    target = source;
    EXPECT_EQ(target.mediaSessionId, 4);
    EXPECT_EQ(target.callSessionId, 5);
    EXPECT_EQ(target.remoteSessionId, 6);
    EXPECT_EQ(target.bandwidth, 512);
    EXPECT_EQ(target.callValues[1], 9);
    EXPECT_TRUE(target.priority);
    EXPECT_TRUE(target.preserved);
    EXPECT_TRUE(target.audioStarted);
    EXPECT_TRUE(target.established);
    EXPECT_EQ(target.requestUrl, L"sip:queue@example.com");
    // The target's own call-logic values stay.
    EXPECT_FALSE(target.callFlag);
    EXPECT_EQ(target.callValue, 8);
    EXPECT_FALSE(target.mediaRestart);
    EXPECT_FALSE(target.conference);
    // Its connections are replaced by copies of the source's.
    ASSERT_EQ(target.GetConnectionCount(), 2u);
    EXPECT_EQ(target.GetConnection(Utils::MEDIA_CONNECTION_CONTROL, 0), nullptr);
    EXPECT_NE(target.GetAudioConnection(), source.GetAudioConnection());
    EXPECT_EQ(target.GetAudioConnection()->txCapabilities, source.GetAudioConnection()->txCapabilities);

    const Utils::CMediaSession copy(source);
    EXPECT_EQ(copy.GetConnectionCount(), 2u);
    EXPECT_FALSE(copy.callFlag);
    EXPECT_EQ(copy.requestUrl, source.requestUrl);
    Utils::CMediaSession& self = target;
    target = self;
    EXPECT_EQ(target.GetConnectionCount(), 2u);
}

TEST(MediaSessionModel, ConnectionsAreFoundByKindAndProtocol)
{
    Utils::CMediaSession session;
    Utils::CApplicationConnection plain;
    plain.protocol = Utils::MEDIA_PROTOCOL_RTP;
    Utils::CApplicationConnection bfcp;
    bfcp.protocol = Utils::MEDIA_PROTOCOL_BFCP;
    session.AddConnection(Utils::CAudioConnection());
    session.AddConnection(plain);
    session.AddConnection(bfcp);
    session.AddConnection(Utils::CAudioConnection());

    EXPECT_EQ(session.FindConnectionIndex(Utils::MEDIA_CONNECTION_APPLICATION, Utils::MEDIA_PROTOCOL_BFCP), 2);
    EXPECT_EQ(session.FindConnectionIndex(Utils::MEDIA_CONNECTION_APPLICATION, 0), 1);
    EXPECT_EQ(session.FindConnectionIndex(Utils::MEDIA_CONNECTION_APPLICATION, Utils::MEDIA_PROTOCOL_BFCP_TLS), -1);
    EXPECT_EQ(session.FindConnectionIndex(Utils::MEDIA_CONNECTION_VIDEO, 0), -1);
    EXPECT_EQ(session.GetConnection(Utils::MEDIA_CONNECTION_APPLICATION, Utils::MEDIA_PROTOCOL_BFCP),
              session.GetConnectionAt(2));
    EXPECT_EQ(session.GetVideoConnection(), nullptr);
    EXPECT_EQ(session.GetConnectionAt(4), nullptr);

    // Only the first connection of the kind goes.
    EXPECT_TRUE(session.RemoveConnection(Utils::MEDIA_CONNECTION_AUDIO));
    ASSERT_EQ(session.GetConnectionCount(), 3u);
    EXPECT_EQ(session.GetConnectionAt(2)->GetMediaType(), Utils::MEDIA_CONNECTION_AUDIO);
    EXPECT_FALSE(session.RemoveConnection(Utils::MEDIA_CONNECTION_CONTROL));

    Utils::CVideoConnection video;
    video.bandwidth = 384;
    session.ReplaceVideoConnection(video);
    video.bandwidth = 768;
    session.ReplaceVideoConnection(video);
    ASSERT_EQ(session.GetConnectionCount(), 4u);
    EXPECT_EQ(session.GetVideoConnection()->bandwidth, 768);
    session.RemoveAllConnections();
    EXPECT_EQ(session.GetConnectionCount(), 0u);
}

TEST(MediaSessionModel, SelectorsAddressOneOrEveryConnection)
{
    Utils::CMediaSession session(1);
    session.mediaSessionId = 12;
    session.AddConnection(Utils::CApplicationConnection());
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    session.GetAudioConnection()->farEndCapabilities.AddFormat(&pcmu);

    LogCapture capture;
    session.EnableSRTP(true, Utils::MEDIA_SELECT_AUDIO);
    EXPECT_EQ(session.GetAudioConnection()->protocol, Utils::MEDIA_PROTOCOL_SRTP);
    session.EnableSRTP(true, Utils::MEDIA_SELECT_VIDEO);
    session.SetStartInSRTP(Utils::MEDIA_SELECT_VIDEO);
    session.SetStartInRTP(Utils::MEDIA_SELECT_VIDEO);
    session.ClearStartInMedia(Utils::MEDIA_SELECT_VIDEO);
    session.SetAddress(Utils::CHostAddress(L"192.0.2.9", 4000), true, Utils::MEDIA_SELECT_VIDEO);
    session.ClearCapabilities(Utils::MEDIA_SELECT_VIDEO);
    const char* lines[] = {
        "CALL[12]: CMediaSession::EnableSRTP: No Video Connection Exists. so could not set SRTP.",
        "CALL[12]: CMediaSession::SetStartInSRTP: No Video Connection Exists. so could not set specified media.",
        "CALL[12]: CMediaSession::SetStartInRTP: No Video Connection Exists. so could not set specified media.",
        "CALL[12]: CMediaSession::ClearStartInMedia: No Video Connection Exists. so could not clear specified media.",
        "CALL[12]: CMediaSession::SetAddress: No Video Connection Exists. so could not set Address.",
    };
    for (const char* line : lines)
        EXPECT_TRUE(capture.Contains(line)) << line;
    EXPECT_FALSE(capture.Contains("ClearCapabilities"));

    session.SetStartInSRTP(Utils::MEDIA_SELECT_ALL);
    session.SetAddress(Utils::CHostAddress(L"192.0.2.9", 4000), false, Utils::MEDIA_SELECT_ALL);
    session.SetAddress(Utils::CHostAddress(L"192.0.2.8", 4002), false, 5);
    const Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
    const Utils::CBaseMediaConnection* application = session.GetConnectionAt(1);
    EXPECT_TRUE(audio->startInSRTP);
    EXPECT_FALSE(application->startInSRTP); // does nothing for application lines
    EXPECT_EQ(audio->remoteAddress.ToString(), L"192.0.2.9:4000");
    EXPECT_EQ(application->remoteAddress.ToString(), L"192.0.2.9:4000");

    session.ClearCapabilities(Utils::MEDIA_SELECT_AUDIO);
    EXPECT_EQ(audio->farEndCapabilities.GetFormatCount(), 0u);
}

TEST(MediaSessionModel, BandwidthSplits)
{
    const struct {
        int kind;
        int32_t total, audioMax, videoMax;
        int32_t session, audio, video;
    } cases[] = {
        {3, -1, 80, 128, 64, 64, 0},      {3, 256, 64, 512, 256, 64, 192}, {3, 256, -5, -5, 256, 64, 0},
        {3, 48, 64, 512, 48, 48, 0},      {2, 256, 64, 128, 256, -1, 128}, {2, 100, 64, 512, 100, -1, 100},
        {1, 256, 512, 128, 256, 256, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << ": " << c.total << "/" << c.audioMax << "/" << c.videoMax);
        Utils::CMediaSession session(c.kind);
        session.SetBandwidth(c.total, c.audioMax, c.videoMax);
        EXPECT_EQ(session.bandwidth, c.session);
        if (c.audio >= 0) {
            EXPECT_EQ(session.GetAudioConnection()->bandwidth, c.audio);
        }
        if (c.video >= 0) {
            EXPECT_EQ(session.GetVideoConnection()->bandwidth, c.video);
        }
    }
}

TEST(MediaSessionModel, ReceivedMediaFillsTheMatchingConnections)
{
    Utils::CMediaSession session(1);
    Utils::CApplicationConnection ownBfcp;
    ownBfcp.protocol = Utils::MEDIA_PROTOCOL_BFCP;
    session.AddConnection(ownBfcp);

    Utils::CAudioConnection audio;
    audio.remoteAddress = Utils::CHostAddress(L"192.0.2.2", 7000);
    audio.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    Utils::CAudioFormat pcma(8, 2, 8000, 2, 160, 1);
    audio.txCapabilities.AddFormat(&pcma);
    Utils::CVideoConnection video;
    Utils::CApplicationConnection bfcp;
    bfcp.protocol = Utils::MEDIA_PROTOCOL_BFCP;
    bfcp.remoteAddress = Utils::CHostAddress(L"192.0.2.2", 7002);
    Utils::CControlConnection control;
    Utils::CArray<Utils::CBaseMediaConnection*> received;
    for (Utils::CBaseMediaConnection* connection :
         std::initializer_list<Utils::CBaseMediaConnection*>{&audio, &video, &bfcp, &control})
        received.Add(connection);

    LogCapture capture;
    EXPECT_EQ(session.SetReceivedMediaInformation(received),
              Utils::MEDIA_CONNECTION_AUDIO | Utils::MEDIA_CONNECTION_APPLICATION);
    EXPECT_TRUE(capture.Contains("Processing Remote Video Capabilities, when local VideoConnection has not been "
                                 "initialized"));
    const Utils::CBaseMediaConnection* own = session.GetAudioConnection();
    EXPECT_EQ(own->txCapabilities, audio.txCapabilities);
    EXPECT_EQ(own->farEndCapabilities, audio.txCapabilities);
    EXPECT_EQ(own->rxCapabilities.GetFormatCount(), 0u);
    EXPECT_EQ(own->remoteAddress, audio.remoteAddress);
    EXPECT_EQ(own->protocol, Utils::MEDIA_PROTOCOL_SRTP);
    EXPECT_EQ(session.GetConnectionAt(1)->remoteAddress, bfcp.remoteAddress);
    EXPECT_EQ(session.GetConnectionCount(), 2u);

    // Without an audio connection the far end's is taken in whole.
    Utils::CMediaSession empty;
    EXPECT_EQ(empty.SetReceivedMediaInformation(received), Utils::MEDIA_CONNECTION_AUDIO);
    ASSERT_NE(empty.GetAudioConnection(), nullptr);
    EXPECT_EQ(empty.GetAudioConnection()->remoteAddress, audio.remoteAddress);
}

} // namespace
