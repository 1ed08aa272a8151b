/*
 * Turns the calls made on the adaptor into text lines that a test can compare, and answers them
 * from public fields the test fills in beforehand. The overrides that act append to calls through
 * Record; the plain getters answer without leaving a line. Session calls pass through Session,
 * device choices through Select and volume changes through Volume, so these three helpers decide
 * the wording and the result. Select also calls the observer, on the caller's thread and before
 * the setter returns. No lock guards the list or the fields, so the adaptor and the test must not
 * touch them from two threads at once.
 */
#pragma once
// Test helper: an audio adaptor that plays nothing. It writes each call it
// gets, with its arguments, into calls ("StartSession 7", "SetGains 0.35
// 1.00", ...), answers with the results the test set, keeps the devices,
// names and volumes the test gave it, and reports device and volume
// changes to its observer as a real adaptor does.
#include "core/base/TextConversion.h"
#include "media/BaseAudioObserver.h"
#include "media/BaseMediaAdaptor.h"
#include "media/MediaSession.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace TestMedia {

// Results default to success and the device lists start empty, so a test sets only what it cares
// about. The observer and the capabilities that the accessors below hand out are members of the
// base class.
class FakeAudioAdaptor : public Media::IBaseAudioAdaptor {
public:
    // --- what the test sets ---
    int sessionResult = 0;     // CreateSession, StartSession, UpdateSession, EndSession, SetLocalConference
    // Muting a session answers this and leaves adaptorMuted as it was, so IsMuted does not follow
    // MuteSession.
    int muteResult = 0;        // MuteSession, UnMuteSession
    // Set by hand: creating or ending sessions does not change it.
    int sessionCount = 0;      // GetSessionCount
    // One flag for the whole adaptor, which IsMuted also answers for whatever session it is given.
    bool adaptorMuted = false; // IsAdaptorMuted; Mute and Unmute change it
    bool unmuteResult = true;  // Unmute of all audio
    // When false, a device setter still leaves its line in calls, but the stored name stays and
    // the observer hears nothing.
    bool selectResult = true;  // the device setters
    // The same id comes back for each play, so two plays can be told apart by their lines in calls
    // but not by their ids.
    uint32_t playId = 11;      // the plays
    // Also the list that GetRingerDevices gives.
    Utils::CArray<Utils::CStringW> playbackDevices;
    Utils::CArray<Utils::CStringW> microphoneDevices;
    Utils::CStringW playbackName, microphoneName, ringerName;
    Utils::CStringW preferredPlaybackName, preferredMicrophoneName;
    // Answered as they stand until a setter replaces them; a new value is stored without a range
    // check.
    int playbackVolume = 200, ringerVolume = 150, microphoneVolume = 100;

    // --- what the adaptor was asked, in order ---
    std::vector<std::string> calls;
    // The calls that start with the prefix, in order.
    std::vector<std::string> CallsOf(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match only at the start, which makes rfind a
        // prefix test. The prefix need not end at a word: "Mute" also finds "MuteSession 7", and
        // "StartSession 7" also finds "StartSession 70". The copies stay valid when later calls
        // are recorded.
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return found;
    }
    bool Called(const std::string& prefix) const { return !CallsOf(prefix).empty(); }
    Media::IBaseAudioObserver* Observer() const { return m_audioObserver; }
    // A reference to the adaptor's own set, so a test changes what the adaptor offers by editing
    // it in place.
    Utils::CMediaCapabilities& Capabilities() { return m_mediaCapabilities; }

    // Record returns nothing, so the comma operator notes the call first and then gives the value
    // to return. The other one-line overrides use the same form.
    int Initialize() override { return Record("Initialize"), 0; }
    void AddSRTPCapabilities(const Utils::CMediaCapabilities& set) override
    {
        // The line holds only the number of configurations; the set itself is not kept.
        Record("AddSRTPCapabilities " + std::to_string(set.GetCapabilityCfgCount()));
    }
    int CreateSession(const Utils::CMediaSession& s) override { return Session("CreateSession", s); }
    int StartSession(const Utils::CMediaSession& s) override { return Session("StartSession", s); }
    // Answers sessionResult, like the other calls that go through Session.
    int ModifySession(const Utils::CMediaSession& s) override { return Session("ModifySession", s); }
    int UpdateSession(const Utils::CMediaSession& s) override { return Session("UpdateSession", s); }
    int EndSession(const Utils::CMediaSession& s, bool retainLocal, bool retainDevices) override
    {
        // Flags are written as 1 or 0: ending session 7 with retainLocal false and retainDevices
        // true gives "EndSession 7 0 1".
        Record("EndSession " + std::to_string(s.mediaSessionId) + " " + std::to_string(retainLocal) + " " +
               std::to_string(retainDevices));
        return sessionResult;
    }
    int MuteSession(const Utils::CMediaSession& s) override { return Record("MuteSession", s), muteResult; }
    int UnMuteSession(const Utils::CMediaSession& s) override { return Record("UnMuteSession", s), muteResult; }
    bool IsMuted(const Utils::CMediaSession&) override { return adaptorMuted; }
    int SetLocalConference(const Utils::CMediaSession& s) override
    {
        Record("SetLocalConference " + std::to_string(s.mediaSessionId) + " " + std::to_string(s.localConference));
        return sessionResult;
    }
    int GetSessionCount() override { return sessionCount; }
    // The forms with an id are noted and answer true, but leave adaptorMuted alone; only the forms
    // without arguments change it.
    bool Mute(int32_t id) override { return Record("Mute " + std::to_string(id)), true; }
    bool Unmute(int32_t id) override { return Record("Unmute " + std::to_string(id)), true; }
    // The assignment is also the return value, so this sets the flag and answers true.
    bool Mute() override { return Record("Mute"), adaptorMuted = true; }
    bool Unmute() override
    {
        // Noted before the result is looked at, so a refused unmute is in calls too, while the
        // adaptor stays muted.
        Record("Unmute");
        if (unmuteResult)
            adaptorMuted = false;
        return unmuteResult;
    }
    bool IsAdaptorMuted() override { return adaptorMuted; }

    uint32_t PlayTone(const Utils::CStringW& file, bool continuous) override
    {
        // Both PlayTone forms share one prefix; the first argument, a file name or a number, tells
        // them apart.
        return Record("PlayTone " + Text(file) + " " + std::to_string(continuous)), playId;
    }
    uint32_t PlayTone(int tone, bool continuous) override
    {
        return Record("PlayTone " + std::to_string(tone) + " " + std::to_string(continuous)), playId;
    }
    int StopPlay(uint32_t id, bool retain) override
    {
        // The id is noted but not compared with playId, so stopping an unknown play also answers
        // 0.
        return Record("StopPlay " + std::to_string(id) + " " + std::to_string(retain)), 0;
    }
    uint32_t PlayAlertAdvanced(int alert, bool continuous, int index, int device) override
    {
        Record("PlayAlertAdvanced " + std::to_string(alert) + " " + std::to_string(continuous) + " " +
               std::to_string(index) + " " + std::to_string(device));
        return playId;
    }
    int PlayFeedbackTone(int tone, int value, int repeat) override
    {
        Record("PlayFeedbackTone " + std::to_string(tone) + " " + std::to_string(value) + " " + std::to_string(repeat));
        // A status, not a play id: this tone and the message-waiting tone do not answer playId.
        return 0;
    }
    int PlayMessageWaitingTone(int tone, int value) override
    {
        return Record("PlayMessageWaitingTone " + std::to_string(tone) + " " + std::to_string(value)), 0;
    }
    uint32_t PlayDTMF(int tone, int ms) override
    {
        return Record("PlayDTMF " + std::to_string(tone) + " " + std::to_string(ms)), playId;
    }
    bool SendDTMF(int tone, const Utils::CMediaSession&) override
    {
        // The session is not part of the line, so a test cannot tell from calls which session the
        // digit was for.
        return Record("SendDTMF " + std::to_string(tone)), true;
    }
    uint32_t PlayAndSendDTMF(int tone, int ms) override
    {
        return Record("PlayAndSendDTMF " + std::to_string(tone) + " " + std::to_string(ms)), playId;
    }
    uint32_t PlayAudio(const Utils::CStringW& file, bool a, bool b, bool c, bool d, bool continuous, int last) override
    {
        // The five flags are written without spaces between them, continuous last. With a and
        // continuous true and last 3, the line for ring.wav is "PlayAudio ring.wav 10001 3".
        Record("PlayAudio " + Text(file) + " " + std::to_string(a) + std::to_string(b) + std::to_string(c) +
               std::to_string(d) + std::to_string(continuous) + " " + std::to_string(last));
        return playId;
    }
    void SetWaveVolume(const Utils::CStringW& device, int32_t volume, int32_t span) override
    {
        Record("SetWaveVolume " + Text(device) + " " + std::to_string(volume) + " " + std::to_string(span));
    }

    bool GetPlaybackDevices(Utils::CArray<Utils::CStringW>& devices) override
    {
        // The assignment replaces whatever the caller's array held; an empty list still answers
        // true.
        return devices = playbackDevices, true;
    }
    bool GetMicrophoneDevices(Utils::CArray<Utils::CStringW>& devices) override
    {
        return devices = microphoneDevices, true;
    }
    bool GetRingerDevices(Utils::CArray<Utils::CStringW>& devices) override { return devices = playbackDevices, true; }
    bool SetPlaybackDeviceName(const Utils::CStringW& name) override { return Select("playback", playbackName, name); }
    bool SetMicrophoneDeviceName(const Utils::CStringW& name) override
    {
        return Select("microphone", microphoneName, name);
    }
    bool SetRingerDeviceName(const Utils::CStringW& name, bool separate) override
    {
        // One call leaves two lines, this one and then "Select ringer" with the name. The separate
        // flag has its own line because Select does not know it.
        Record(std::string("SetRingerDeviceName separate=") + (separate ? "1" : "0"));
        return Select("ringer", ringerName, name);
    }
    Utils::CStringW GetPlaybackDeviceName() override { return playbackName; }
    Utils::CStringW GetMicrophoneDeviceName() override { return microphoneName; }
    Utils::CStringW GetRingerDeviceName() override { return ringerName; }
    Utils::CStringW GetPreferredPlaybackDeviceName() override { return preferredPlaybackName; }
    Utils::CStringW GetPreferredMicrophoneDeviceName() override { return preferredMicrophoneName; }
    int GetPlaybackVolume() override { return playbackVolume; }
    int GetRingerVolume() override { return ringerVolume; }
    int GetMicrophoneVolume() override { return microphoneVolume; }
    // Noted as "SetVolume playback 180", not under the method's name, so a search for
    // "SetPlaybackVolume" finds nothing.
    void SetPlaybackVolume(int volume) override { Volume("playback", playbackVolume, volume); }
    void SetRingerVolume(int volume) override { Volume("ringer", ringerVolume, volume); }
    void SetMicrophoneVolume(int volume) override { Volume("microphone", microphoneVolume, volume); }

    int SetDefaultAudioDevice(const Utils::CStringW& device) override
    {
        return Record("SetDefaultAudioDevice " + Text(device)), 0;
    }
    int SetAudioOperationalModes(int32_t handsfree, int32_t headset) override
    {
        return Record("SetAudioOperationalModes " + std::to_string(handsfree) + " " + std::to_string(headset)), 0;
    }
    void SetAgentTone(int32_t tone) override { Record("SetAgentTone " + std::to_string(tone)); }
    void SetDeviceAgc(const Utils::CStringW& device, bool on) override
    {
        Record("SetDeviceAgc " + Text(device) + " " + std::to_string(on));
    }
    void SetAudioEnvironment(int32_t environment, int32_t handset, int32_t headset) override
    {
        Record("SetAudioEnvironment " + std::to_string(environment) + " " + std::to_string(handset) + " " +
               std::to_string(headset));
    }
    void SetCountry(const Utils::CStringW& country) override { Record("SetCountry " + Text(country)); }
    void SetRedirectTone(int32_t tone) override { Record("SetRedirectTone " + std::to_string(tone)); }
    void SetGains(double transmit, double receive) override
    {
        char text[64];
        // Two decimals keep the text short and stable where std::to_string would write six: gains
        // of 0.5 and 2 give "SetGains 0.50 2.00". Gains that differ only beyond the second decimal
        // can give the same line.
        std::snprintf(text, sizeof text, "SetGains %.2f %.2f", transmit, receive);
        Record(text);
    }
    void SetJitterBuffer(int32_t type, int32_t delay, int32_t mark) override
    {
        Record("SetJitterBuffer " + std::to_string(type) + " " + std::to_string(delay) + " " + std::to_string(mark));
    }
    void SetComfortNoise(bool on) override { Record("SetComfortNoise " + std::to_string(on)); }
    void SetAecMode(int32_t mode) override { Record("SetAecMode " + std::to_string(mode)); }
    void SetAgcMode(int32_t mode) override { Record("SetAgcMode " + std::to_string(mode)); }
    void SetAgcParameters(int32_t level, int32_t recovery, int32_t attack) override
    {
        Record("SetAgcParameters " + std::to_string(level) + " " + std::to_string(recovery) + " " +
               std::to_string(attack));
    }
    void SetNetworkParameters(uint16_t own, uint16_t low, uint16_t count, bool symmetric, int32_t level) override
    {
        Record("SetNetworkParameters " + std::to_string(own) + " " + std::to_string(low) + " " + std::to_string(count) +
               " " + std::to_string(symmetric) + " " + std::to_string(level));
    }
    void SetTelephoneEventSupport(bool on) override
    {
        Record("SetTelephoneEventSupport " + std::to_string(on));
        // The one override that also runs the base class's version, so the state the base keeps
        // follows the call.
        IBaseAudioAdaptor::SetTelephoneEventSupport(on);
    }
    void SetSRTP(bool on) override { Record("SetSRTP " + std::to_string(on)); }
    void SetRtcpMonitorParameters(const Utils::CStringW& server, int32_t port) override
    {
        Record("SetRtcpMonitorParameters " + Text(server) + " " + std::to_string(port));
    }
    void SetSDESParamValues(const Utils::CStringW& cname, const Utils::CStringW& phone,
                            const Utils::CStringW& tool) override
    {
        // Values are neither quoted nor escaped: an empty cname leaves two spaces in a row, and a
        // space inside a value looks like a separator.
        Record("SetSDESParamValues " + Text(cname) + " " + Text(phone) + " " + Text(tool));
    }
    void SetQoS(int32_t vlan, int32_t priority, int32_t dscp) override
    {
        Record("SetQoS " + std::to_string(vlan) + " " + std::to_string(priority) + " " + std::to_string(dscp));
    }
    void SetMediaPortRange(uint16_t low, uint16_t high) override
    {
        Record("SetMediaPortRange " + std::to_string(low) + " " + std::to_string(high));
    }

private:
    // The lines are narrow strings, so wide text is converted to UTF-8 and copied out before the
    // temporary goes away.
    static std::string Text(const Utils::CStringW& text) { return Utils::WideToUtf8(text).GetString(); }
    void Record(const std::string& call) { calls.push_back(call); }
    void Record(const char* name, const Utils::CMediaSession& session)
    {
        Record(std::string(name) + " " + std::to_string(session.mediaSessionId));
    }
    int Session(const char* name, const Utils::CMediaSession& session)
    {
        Record(name, session);
        return sessionResult;
    }
    // Shared by the three device setters. The line reads "Select", the kind and the name, so tests
    // search for "Select playback" rather than for the setter's name.
    bool Select(const char* kind, Utils::CStringW& current, const Utils::CStringW& name)
    {
        Record(std::string("Select ") + kind + " " + Text(name));
        if (!selectResult)
            return false;
        // Compared before the name is overwritten. Choosing the current device again is noted and
        // answers true, but is not reported as a change.
        const bool changed = current != name;
        current = name;
        // The new name is already stored here, so an observer that asks the adaptor from inside
        // the callback gets it. A ringer change matches neither kind and causes no callback.
        if (changed && m_audioObserver) {
            if (std::string(kind) == "playback")
                m_audioObserver->OnPlaybackDeviceChanged(name);
            else if (std::string(kind) == "microphone")
                m_audioObserver->OnRecordingDeviceChanged(name);
        }
        return true;
    }
    void Volume(const char* kind, int& stored, int volume)
    {
        Record(std::string("SetVolume ") + kind + " " + std::to_string(volume));
        stored = volume;
    }
};

} // namespace TestMedia
