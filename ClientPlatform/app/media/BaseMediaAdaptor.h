#pragma once
// Media::IBaseMediaAdaptor and Media::IBaseAudioAdaptor: the media-engine
// adaptor interfaces that the audio and video managers drive. They hold the
// values every adaptor keeps (capabilities, port range, local address, QoS
// values, telephone-event support, the audio observer); an operation with a
// body here is the default an adaptor inherits unless it overrides it.
//
// Sessions: int results are 0 or an error code. Plays return the play id
// of the sound, 0 when nothing plays.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "media/MediaCapabilities.h"

#include <cstdint>

namespace Utils {
class CMediaSession;
}

namespace Media {

class IBaseAudioObserver;

class IBaseMediaAdaptor {
public:
    virtual ~IBaseMediaAdaptor() = default;

    // 0 on success.
    virtual int Initialize() = 0;
    virtual int Terminate() { return 0; }
    virtual void SetLocalIPAddress(const Utils::CStringW& address) { m_localAddress = address; }
    // Stores the range, low first (swapped when given the other way round).
    virtual void SetMediaPortRange(uint16_t low, uint16_t high)
    {
        m_portLow = low <= high ? low : high;
        m_portHigh = low <= high ? high : low;
    }
    virtual void SetRTCP(bool enabled) { m_rtcpEnabled = enabled; }
    virtual void SetOverridingRTPPort(int32_t port) { m_overridingRTPPort = port; }
    virtual void SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp)
    {
        m_vlanId = vlanId;
        m_layer2PriorityAudio = layer2Priority;
        m_dscpAudio = dscp;
    }
    virtual Utils::CMediaCapabilities& GetSupportedMediaCapabilities() { return m_mediaCapabilities; }
    // Keeps the SRTP flags and configurations of an offer.
    virtual void AddSRTPCapabilities(const Utils::CMediaCapabilities& /*capabilities*/) {}

    // --- a call's media session ---
    virtual int CreateSession(const Utils::CMediaSession& session) = 0;
    virtual int StartSession(const Utils::CMediaSession& session) = 0;
    virtual int ModifySession(const Utils::CMediaSession& session) = 0;
    virtual int UpdateSession(const Utils::CMediaSession& session) = 0;
    virtual int EndSession(const Utils::CMediaSession& session, bool retainLocalResources, bool retainAudioDevices) = 0;
    virtual int MuteSession(const Utils::CMediaSession& session) = 0;
    virtual int UnMuteSession(const Utils::CMediaSession& session) = 0;
    virtual bool IsMuted(const Utils::CMediaSession& session) = 0;
    // The number of calls the adaptor runs.
    virtual int GetSessionCount() = 0;
    // One session, or every session now and later (mute-all).
    virtual bool Mute(int32_t sessionId) = 0;
    virtual bool Unmute(int32_t sessionId) = 0;
    virtual bool Mute() = 0;
    virtual bool Unmute() = 0;
    virtual bool IsAdaptorMuted() = 0;

    // --- tones ---
    virtual int PlayAlert(int32_t /*type*/, bool /*continuous*/) { return 0; }
    virtual uint32_t PlayTone(const Utils::CStringW& fileName, bool continuous) = 0;
    virtual uint32_t PlayTone(int toneType, bool continuous) = 0;
    // 0 when the sound was found and stopped.
    virtual int StopPlay(uint32_t toneId, bool retainAudioDevice) = 0;

    uint16_t GetPortLow() const { return m_portLow; }
    uint16_t GetPortHigh() const { return m_portHigh; }
    const Utils::CStringW& GetLocalIPAddress() const { return m_localAddress; }

protected:
    Utils::CMediaCapabilities m_mediaCapabilities;
    uint16_t m_portLow = 1024;
    uint16_t m_portHigh = 65535;
    Utils::CStringW m_localAddress;
    int32_t m_vlanId = -1;
    int32_t m_layer2PriorityAudio = -1;
    int32_t m_dscpAudio = -1;
    int32_t m_overridingRTPPort = -1;
    bool m_rtcpEnabled = true;
};

// Device names in lists and selections are the engine's; volumes are 0..255.
// The desk-phone controls (handset, headset and speaker settings, side tone,
// gains, jitter buffer, network parameters, the running call's far end and
// codecs) have defaults only: a sound card has none of them.
class IBaseAudioAdaptor : public IBaseMediaAdaptor {
public:
    virtual void SetTelephoneEventSupport(bool supported) { m_telephoneEventSupport = supported; }
    virtual bool IsTelephoneEventSupported() { return m_telephoneEventSupport; }
    // Puts a created session's audio into the mix of its local conference
    // (its localConference; -1 takes it out): the parties of one conference
    // hear each other as well as the station. An adaptor that cannot mix
    // answers 1.
    virtual int SetLocalConference(const Utils::CMediaSession& /*session*/) { return 1; }
    virtual void SetAudioObserver(IBaseAudioObserver* observer) { m_audioObserver = observer; }
    // Clears the stored observer only when it is this one; returns the one
    // stored before.
    virtual IBaseAudioObserver* RemoveAudioObserver(IBaseAudioObserver* observer)
    {
        IBaseAudioObserver* stored = m_audioObserver;
        if (stored == observer)
            m_audioObserver = nullptr;
        return stored;
    }

    // --- tones, alerts, DTMF and sound files ---
    virtual uint32_t PlayAlertAdvanced(int /*alert*/, bool /*continuous*/, int /*alertIndex*/, int /*device*/)
    {
        return 0;
    }
    virtual void SetAlertTableIndex(int /*index*/) {}
    virtual int PlayFeedbackTone(int tone, int value, int repeat) = 0;
    virtual int PlayMessageWaitingTone(int tone, int value) = 0;
    virtual uint32_t PlayDTMF(int toneCode, int durationMs) = 0;
    // Sends the digit in the calls; true when sent.
    virtual bool SendDTMF(int toneCode, const Utils::CMediaSession& session) = 0;
    virtual uint32_t PlayAndSendDTMF(int toneCode, int durationMs) = 0;
    virtual uint32_t PlayAudio(const Utils::CStringW& /*path*/, bool /*first*/, bool /*second*/, bool /*third*/,
                               bool /*fourth*/, bool /*continuous*/, int /*last*/)
    {
        return 5;
    }
    // The volume and duration of the next wave file played.
    virtual void SetWaveVolume(const Utils::CStringW& /*device*/, int32_t /*volume*/, int32_t /*timeSpan*/) {}

    // --- devices and volumes ---
    virtual bool GetPlaybackDevices(Utils::CArray<Utils::CStringW>& /*devices*/) { return false; }
    virtual bool GetMicrophoneDevices(Utils::CArray<Utils::CStringW>& /*devices*/) { return false; }
    virtual bool GetRingerDevices(Utils::CArray<Utils::CStringW>& /*devices*/) { return false; }
    virtual bool SetPlaybackDeviceName(const Utils::CStringW& /*name*/) { return false; }
    virtual bool SetMicrophoneDeviceName(const Utils::CStringW& /*name*/) { return false; }
    // separate: ring sounds use a device of their own.
    virtual bool SetRingerDeviceName(const Utils::CStringW& /*name*/, bool /*separate*/) { return false; }
    virtual Utils::CStringW GetPlaybackDeviceName() { return Utils::CStringW(); }
    virtual Utils::CStringW GetMicrophoneDeviceName() { return Utils::CStringW(); }
    virtual Utils::CStringW GetRingerDeviceName() { return Utils::CStringW(); }
    virtual Utils::CStringW GetPreferredPlaybackDeviceName() { return Utils::CStringW(); }
    virtual Utils::CStringW GetPreferredMicrophoneDeviceName() { return Utils::CStringW(); }
    virtual void ResetPlaybackDevice() {}
    virtual void ResetMicrophoneDevice() {}
    virtual void ResetRingerDevice() {}
    virtual int GetPlaybackVolume() { return 0; }
    virtual int GetRingerVolume() { return 0; }
    virtual int GetMicrophoneVolume() { return 0; }
    virtual void SetPlaybackVolume(int /*volume*/) {}
    virtual void SetRingerVolume(int /*volume*/) {}
    virtual void SetMicrophoneVolume(int /*volume*/) {}

    // --- desk-phone controls ---
    virtual int SetDefaultAudioDevice(const Utils::CStringW& /*device*/) { return 0; }
    virtual int SetAudioOperationalModes(int32_t /*handsfreeMode*/, int32_t /*headsetMode*/) { return 0; }
    virtual bool SetSideTone(bool /*enabled*/) { return false; }
    virtual bool IsPlaybackAudioMuted() { return false; }
    virtual bool IsRecordingAudioMuted() { return false; }
    virtual bool IsRingerAudioMuted() { return false; }
    virtual bool IsSideToneAvailable() { return false; }
    virtual bool IsSideToneEnabled() { return false; }
    virtual void SetAgentTone(int32_t /*tone*/) {}
    virtual void SetDeviceAgc(const Utils::CStringW& /*device*/, bool /*enabled*/) {}
    virtual void SetAudioEnvironment(int32_t /*environment*/, int32_t /*handsetSidetone*/, int32_t /*headsetSidetone*/)
    {
    }
    virtual void SetCountry(const Utils::CStringW& /*country*/) {}
    virtual void SetRedirectTone(int32_t /*tone*/) {}
    virtual void SetGains(double /*transmit*/, double /*receive*/) {}
    virtual void SetJitterBuffer(int32_t /*type*/, int32_t /*delay*/, int32_t /*lowWaterMark*/) {}
    virtual void SetComfortNoise(bool /*enabled*/) {}
    virtual void SetAecMode(int32_t /*mode*/) {}
    virtual void SetAgcMode(int32_t /*mode*/) {}
    virtual void SetAgcParameters(int32_t /*level*/, int32_t /*recovery*/, int32_t /*attack*/) {}
    virtual void SetNetworkParameters(uint16_t /*ownPort*/, uint16_t /*lowPort*/, uint16_t /*portCount*/,
                                      bool /*symmetricRtp*/, int32_t /*dtmfLevel*/)
    {
    }
    virtual Utils::CStringW GetFarEndAudioAddress() { return L"0.0.0.0"; }
    virtual int32_t GetFarEndAudioPort() { return 0; }
    virtual int32_t GetOwnAudioPort() { return 0; }
    virtual Utils::CStringW GetReceiveCodecText() { return Utils::CStringW(); }
    virtual Utils::CStringW GetTransmitCodecText() { return Utils::CStringW(); }

    // --- what every call is given ---
    // SRTP for the calls started next.
    virtual void SetSRTP(bool /*enabled*/) {}
    virtual void SetRtcpMonitorParameters(const Utils::CStringW& /*server*/, int32_t /*port*/) {}
    virtual void SetSDESParamValues(const Utils::CStringW& /*cname*/, const Utils::CStringW& /*phone*/,
                                    const Utils::CStringW& /*tool*/)
    {
    }

    // False while the sound devices cannot be used.
    virtual bool IsAvailable() { return true; }

    // --- hooks no adaptor of this program acts on ---
    virtual void SetListenerId(int32_t /*listenerId*/, int32_t /*value*/) {}
    virtual void OnTimer(int32_t /*timerId*/) {}
    virtual void RefreshConfiguration() {}
    virtual bool QueryFlag(bool& flag, int32_t /*value*/)
    {
        flag = false;
        return true;
    }
    virtual int32_t QueryValue(int32_t /*value*/, int32_t /*second*/) { return -1; }
    // The running call's audio metrics as text; false when there are none.
    virtual bool GetSessionAudioMetrics(Utils::CStringA& /*metrics*/) { return false; }

protected:
    bool m_telephoneEventSupport = false;
    IBaseAudioObserver* m_audioObserver = nullptr; // the audio manager's; not owned
};

} // namespace Media
