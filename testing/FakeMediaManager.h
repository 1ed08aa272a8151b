/*
 * Lets session and signalling code run without a media engine, by answering from fields the test
 * sets and keeping what was asked in lists. Operations add their name to calls, port ranges and
 * QoS go to settings instead, and plain queries leave no trace. Video formats take a path of their
 * own: GetMediaCapabilities copies them into the session's receive side, and SelectVideoFormats
 * then trims the transmit side against it, so the receive side must be filled first. Nothing is
 * locked, so use from several threads needs outside ordering.
 */
#pragma once
// A media manager for the session and H.245 tests: every operation notes its
// name in `calls` and answers `result` (tone operations answer the next tone
// id); `onCreateSession` plays the engine's part in a created session (its
// local ports). The video side receives the formats in `videoFormats`:
// GetMediaCapabilities gives them to a session's video connection, and
// SelectVideoFormats keeps the transmit formats of their codecs.
// The audio manager is present unless the test resets `audio`; its
// availability is `audio->available`.
#include "media/BaseMediaConnection.h"
#include "media/MediaCapabilities.h"
#include "media/MediaManager.h"
#include "media/MediaSession.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Each tone operation adds one entry to calls and one to tones, so equal positions in the two
// lists describe the same call.
class CFakeAudioManager : public Media::IAudioManager {
public:
    // Only reported by IsAvailable; the tone operations note and answer the same when it is false.
    bool available = true;
    // SendDTMF turns this into a bool, so 0 makes it answer false.
    int32_t result = 1;
    std::vector<std::string> calls;
    std::vector<int32_t> tones; // tone kinds or key tones, in order

    bool IsAvailable() const override { return available; }
    int32_t PlayTone(int32_t toneKind, int32_t) override { return Note("PlayTone", toneKind); }
    int32_t PlayAndSendDTMF(int32_t tone, int32_t) override { return Note("PlayAndSendDTMF", tone); }
    int32_t PlayDTMF(int32_t tone, int32_t) override { return Note("PlayDTMF", tone); }
    bool SendDTMF(int32_t tone, Utils::CMediaSession*) override { return Note("SendDTMF", tone) != 0; }

private:
    int32_t Note(const char* name, int32_t tone)
    {
        calls.emplace_back(name);
        tones.push_back(tone);
        return result;
    }
};

// Video starts disabled, but the flag is only reported: a key frame request is noted and answered
// either way.
class CFakeVideoManager : public Media::IVideoManager {
public:
    bool enabled = false;
    int32_t result = 0;
    std::vector<std::string> calls;

    bool IsVideoEnabled() const override { return enabled; }
    int32_t SendVideoKeyFrame(Utils::CMediaSession*) override
    {
        calls.emplace_back("SendVideoKeyFrame");
        return result;
    }
};

class CFakeMediaManager : public Media::IMediaManager {
public:
    // Callers get the bare pointer, so resetting this leaves any pointer fetched earlier dangling,
    // and later calls get null.
    std::unique_ptr<CFakeAudioManager> audio = std::make_unique<CFakeAudioManager>();
    CFakeVideoManager video;
    // While this is empty, GetMediaCapabilities leaves the session's receive formats as they are.
    Utils::CMediaCapabilities videoFormats;
    int32_t result = 0;
    // The answer for sessions and for the adaptor alike. Mute, MuteSession and their opposites do
    // not change it; the test does.
    bool muted = false;
    bool farEndHoldMute = false;
    Utils::CStringW localAddress;
    std::vector<std::string> calls;
    struct CTone {
        int32_t kind;
        int32_t flags;
    };
    // With nextToneId starting at 1 and neither field touched by the test, tone id n is entry n -
    // 1: the second tone played has id 2 and is tones[1].
    std::vector<CTone> tones;          // PlayTone and PlayAlert (kind = ring mode)
    std::vector<int32_t> stoppedTones; // StopPlay
    int32_t nextToneId = 1;
    std::function<void(Utils::CMediaSession*)> onCreateSession;
    // Port ranges and QoS values handed in, as "SetMediaPortRange low high
    // flags" and "SetQoS vlan priority dscp flags", in order.
    std::vector<std::string> settings;

    Media::IAudioManager* GetAudioManager() override { return audio.get(); }
    Media::IVideoManager* GetVideoManager() override { return &video; }
    void SetLocalAddress(const Utils::CStringW& address) override
    {
        calls.emplace_back("SetLocalAddress");
        localAddress = address;
    }
    bool SetMediaPortRange(uint16_t low, uint16_t high, int32_t flags) override
    {
        // Kept apart from calls, and accepted whatever `result` says.
        settings.push_back("SetMediaPortRange " + std::to_string(low) + " " + std::to_string(high) + " " +
                           std::to_string(flags));
        return true;
    }
    bool SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp, int32_t flags) override
    {
        settings.push_back("SetQoS " + std::to_string(vlanId) + " " + std::to_string(layer2Priority) + " " +
                           std::to_string(dscp) + " " + std::to_string(flags));
        return true;
    }
    int32_t CreateSession(Utils::CMediaSession* session, bool, int32_t) override
    {
        // Runs before the call is noted and answered, so the session is already filled in when the
        // caller gets control back. It also runs when `result` is set to a failure.
        if (onCreateSession)
            onCreateSession(session);
        return Note("CreateSession");
    }
    int32_t StartSession(Utils::CMediaSession*, int32_t) override { return Note("StartSession"); }
    int32_t EndSession(Utils::CMediaSession*, bool, int32_t, int32_t) override { return Note("EndSession"); }
    int32_t UpdateMediaSession(Utils::CMediaSession*, Utils::CMediaSession*, int32_t) override
    {
        return Note("UpdateMediaSession");
    }
    int32_t GetMediaCapabilities(Utils::CMediaSession* session, int32_t, int32_t flags) override
    {
        // The receive formats are replaced, not merged, and only for a video request on a session
        // that has a video connection. Otherwise the call is just noted and answered.
        if ((flags & Media::MEDIA_FLAG_VIDEO) != 0 && videoFormats.GetFormatCount() > 0 && session &&
            session->GetVideoConnection())
            session->GetVideoConnection()->rxCapabilities = videoFormats;
        return Note("GetMediaCapabilities");
    }
    int32_t SelectVideoFormats(Utils::CMediaSession* session) override
    {
        calls.emplace_back("SelectVideoFormats");
        Utils::CBaseMediaConnection* video = session ? session->GetVideoConnection() : nullptr;
        // No session or no video connection counts as no common format. The answer of this method
        // comes from the formats, not from `result`.
        if (!video)
            return 1;
        Utils::CMediaCapabilities& transmit = video->txCapabilities;
        // Walking from the end keeps the indexes still to visit valid after a removal. With
        // transmit codecs A, B, C and only B received, index 2 goes, 1 stays and 0 goes, which
        // leaves B and answers 0. An empty list skips the loop and answers 1.
        for (unsigned i = transmit.GetFormatCount(); i-- > 0;)
            if (video->rxCapabilities.FindFormat(transmit.GetFormatAt(static_cast<int>(i))->codecId, -1) < 0)
                transmit.RemoveFormatAt(static_cast<int>(i));
        return transmit.GetFormatCount() > 0 ? 0 : 1;
    }
    int32_t NegotiateCapabilities(Utils::CMediaSession*, bool, int32_t) override
    {
        return Note("NegotiateCapabilities");
    }
    int32_t ResetMediaState(Utils::CMediaSession*, int32_t) override { return Note("ResetMediaState"); }
    int32_t UpdateLocalConference(Utils::CMediaSession* session) override
    {
        // The value is part of the noted name, so tests must match it too; a null session is noted
        // as -2. The temporary string lives until Note has copied it.
        return Note(("UpdateLocalConference " + std::to_string(session ? session->localConference : -2)).c_str());
    }
    int32_t MuteSession(Utils::CMediaSession*, int32_t) override { return Note("MuteSession"); }
    int32_t UnMuteSession(Utils::CMediaSession*, int32_t) override { return Note("UnMuteSession"); }
    bool IsMuted(Utils::CMediaSession*, int32_t) override { return muted; }
    int32_t Mute(int32_t, int32_t) override { return Note("Mute"); }
    int32_t Unmute(int32_t, int32_t) override { return Note("Unmute"); }
    int32_t RemoteMuteIndication(Utils::CMediaSession*, int32_t) override { return Note("RemoteMuteIndication"); }
    int32_t RemoteUnMuteIndication(Utils::CMediaSession*, int32_t) override { return Note("RemoteUnMuteIndication"); }
    bool IsAdaptorMuted(int32_t) override { return muted; }
    bool GetFarEndHoldMute() const override { return farEndHoldMute; }
    void SetFarEndHoldMute(bool mutedNow) override { farEndHoldMute = mutedNow; }
    int32_t PlayTone(int32_t toneKind, int32_t, int32_t flags) override
    {
        // Does not use Note, because the answer is a fresh tone id rather than `result`.
        calls.emplace_back("PlayTone");
        tones.push_back({toneKind, flags});
        return nextToneId++;
    }
    int32_t PlayAlert(int32_t ringMode, bool, int32_t flags) override
    {
        calls.emplace_back("PlayAlert");
        tones.push_back({ringMode, flags});
        return nextToneId++;
    }
    int32_t StopPlay(int32_t toneId, int32_t, int32_t) override
    {
        // The id is kept even if no tone with it was played, and nothing is removed from tones.
        stoppedTones.push_back(toneId);
        return Note("StopPlay");
    }
    int32_t SetAlertTableIndex(int32_t, int32_t) override { return Note("SetAlertTableIndex"); }

private:
    // The name is copied into the list, so the pointer need only be valid during the call.
    int32_t Note(const char* name)
    {
        calls.emplace_back(name);
        return result;
    }
};
