#pragma once
// The video tests: a remote engine on the bus, video sessions, the engine's
// format lists and its usual answers, over the audio manager's fixture
// (parameters a test sets are restored afterwards).
#include "testing/RemoteMediaEngine.h"
#include "manager/media/tests/AudioManagerFixture.h"
#include "media/VideoFormat.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"

#include <gtest/gtest.h>

namespace videotest {

// Long enough for any answer on a loaded machine; time-out tests use
// kVideoShortWaitMs.
constexpr uint32_t kVideoAnswerWaitMs = 30000;
constexpr uint32_t kVideoShortWaitMs = 100;
// The engine's session id in its create answers.
constexpr int32_t kEngineSessionId = 17;

class VideoTest : public audiomanagertest::AudioManagerTest {
protected:
    // An established send-and-receive video connection from
    // 10.0.0.1:5100 to the remote address, sending H.261.
    static Utils::CMediaSession VideoSession(int32_t mediaSessionId, int32_t callSessionId,
                                             const wchar_t* remote = L"10.0.0.2")
    {
        Utils::CMediaSession session(Utils::MEDIA_SELECT_VIDEO);
        session.mediaSessionId = mediaSessionId;
        session.callSessionId = callSessionId;
        Utils::CBaseMediaConnection& video = *session.GetVideoConnection();
        video.localAddress = Utils::CHostAddress(L"10.0.0.1", 5100);
        video.remoteAddress = Utils::CHostAddress(remote, 6100);
        video.state.SetSendReceive(true);
        video.bandwidth = 384;
        Utils::CH261Format h261;
        h261.payloadType = 31;
        video.txCapabilities.AddFormat(&h261);
        return session;
    }
    // H.261 and, when asked, H.263.
    static Utils::CArray<Msg::CMediaFormat> VideoFormats(bool withH263)
    {
        Utils::CArray<Msg::CMediaFormat> formats;
        Msg::CMediaFormat h261;
        h261.payloadType = 31;
        h261.codec = 26;
        h261.videoFormat.SetPresent();
        formats.Add(h261);
        if (withH263) {
            Msg::CMediaFormat h263;
            h263.payloadType = 34;
            h263.codec = 27;
            h263.videoFormat.SetPresent();
            formats.Add(h263);
        }
        return formats;
    }
    // Creates answered with kEngineSessionId and a video entry at
    // 10.2.2.2:8000 in the state; starts and updates answered with success.
    void AnswerSessions(etMEDIA_STATE state = 1)
    {
        engine.Answer<Msg::CCreateMediaSessionResponse>(Msg::eMSG_CREATE_MEDIA_SESSION_REQUEST,
                                                        [state](auto& response, const Msg::CBaseRequest&) {
                                                            response.sessionId = kEngineSessionId;
                                                            CMediaInformation entry;
                                                            entry.mediaType = 1;
                                                            entry.localIPAddress = L"10.2.2.2";
                                                            entry.localRtpPort = 8000;
                                                            entry.mediaMaxBitRate = 512;
                                                            entry.mediaState = state;
                                                            response.mediaInfoIn.Add(entry);
                                                        });
        engine.Answer<Msg::CStartMediaSessionResponse>(Msg::eMSG_START_MEDIA_SESSION_REQUEST);
        engine.Answer<Msg::CUpdateMediaSessionResponse>(Msg::eMSG_UPDATE_MEDIA_SESSION_REQUEST);
    }

    TestMedia::RemoteMediaEngine engine;
};

} // namespace videotest
