#pragma once
// The engine behind every sub-interface: one object that holds the channels,
// the device module with the capture and playout paths, the receive thread,
// the microphone's file, recording and gain, and the local tones. Each
// interface's calls live in a file of their own (EngineBase.cpp,
// EngineCodec.cpp, ...).
#include "voiceengine/Channel.h"
#include "voiceengine/VoiceEngine.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/audio/PacedThread.h"
#include "voiceengine/audio/VoiceProcessing.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qvoe {

class VoiceEngineImpl final : public VoiceEngine,
                              public VoEBase,
                              public VoECodec,
                              public VoEDtmf,
                              public VoEFile,
                              public VoEHardware,
                              public VoENetwork,
                              public VoEVolumeControl,
                              public VoEAudioProcessing,
                              public VoEEncryption,
                              public VoERTP_RTCP,
                              public VoECallReport,
                              private AudioTransport {
public:
    VoiceEngineImpl();
    ~VoiceEngineImpl() override;

    // Interface references handed out and not yet released.
    void AddRef() { m_references.fetch_add(1); }
    int References() const { return m_references.load(); }
    int Release() override;

    // The channel with this id, or null (LastError set to
    // VE_CHANNEL_NOT_VALID).
    std::shared_ptr<Channel> Find(int channel);

    // VoEBase
    int RegisterVoiceEngineObserver(VoiceEngineObserver& observer) override;
    int DeRegisterVoiceEngineObserver() override;
    int Init(AudioDeviceModule* external_adm, AudioProcessing* audioproc) override;
    int Terminate() override;
    int LastError() override { return m_lastError.load(); }
    int CreateChannel() override;
    int DeleteChannel(int channel) override;
    int SetLocalReceiver(int channel, int port, int RTCPport, const char ipAddr[64],
                         const char multiCastAddr[64]) override;
    int GetLocalReceiver(int channel, int& port, int& RTCPport, char ipAddr[64]) override;
    int SetSendDestination(int channel, int port, const char ipAddr[64], int sourcePort, int RTCPport) override;
    int StartReceive(int channel) override;
    int StopReceive(int channel) override;
    int StartPlayout(int channel) override;
    int StopPlayout(int channel, bool retainDevices) override;
    int StartSend(int channel) override;
    int StopSend(int channel, bool retainDevices) override;
    int SetZelkSendDestination(int channel, int port, const char ipAddr[64]) override;
    int SetLocalConference(int channel, int conference) override;
    int GetVersion(char version[1024]) override;
    int SetNetEQPlayoutMode(int channel, NetEqModes mode) override;
    int SetUseDirectSound(int useDirectSound) override;

    // VoECodec
    int NumOfCodecs() override;
    int GetCodec(int index, CodecInst& codec) override;
    int SetSendCodec(int channel, const CodecInst& codec) override;
    int GetSendCodec(int channel, CodecInst& codec) override;
    int GetRecCodec(int channel, CodecInst& codec) override;
    int SetVADStatus(int channel, bool enable, VadModes mode, bool disableDTX) override;

    // VoEDtmf
    int SendTelephoneEvent(int channel, int eventCode, bool outOfBand, int lengthMs, int attenuationDb) override;
    int SetSendTelephoneEventPayloadType(int channel, unsigned char type) override;
    int GetSendTelephoneEventPayloadType(int channel, unsigned char& type) override;
    int SetRecTelephoneEventPayloadType(int channel, unsigned char type) override;
    int SetDtmfFeedbackStatus(bool enable, bool directFeedback) override;
    int GetDtmfFeedbackStatus(bool& enabled, bool& directFeedback) override;
    int SetDtmfPlayoutStatus(int channel, bool enable) override;
    int PlayDtmfTone(int eventCode, int lengthMs, int attenuationDb) override;

    // VoEFile
    int StartPlayingFileLocally(int channel, const char fileNameUTF8[1024], bool loop, FileFormats format,
                                float volumeScaling, int startPointMs, int stopPointMs) override;
    int StopPlayingFileLocally(int channel) override;
    int IsPlayingFileLocally(int channel) override;
    int ScaleLocalFilePlayout(int channel, float scale) override;
    int StartPlayingFileAsMicrophone(int channel, const char fileNameUTF8[1024], bool loop, bool mixWithMicrophone,
                                     FileFormats format, float volumeScaling) override;
    int StopPlayingFileAsMicrophone(int channel) override;
    int IsPlayingFileAsMicrophone(int channel) override;
    int StartRecordingMicrophone(const char fileNameUTF8[1024], CodecInst* compression, int maxSizeBytes) override;
    int StartRecordingMicrophone(OutStream* stream, CodecInst* compression) override;
    int StopRecordingMicrophone() override;
    int GetFileDuration(const char fileNameUTF8[1024], int& durationMs, FileFormats format) override;

    // VoEHardware
    int GetNumOfRecordingDevices(int& devices) override;
    int GetNumOfPlayoutDevices(int& devices) override;
    int GetRecordingDeviceName(int index, char strNameUTF8[128], char strGuidUTF8[128]) override;
    int GetPlayoutDeviceName(int index, char strNameUTF8[128], char strGuidUTF8[128]) override;
    int SetRecordingDevice(int index, StereoChannel recordingChannel) override;
    int SetPlayoutDevice(int index) override;
    int GetAudioDeviceLayer(AudioLayers& audioLayer) override;

    // VoENetwork
    int SetSourceFilter(int channel, int rtpPort, int rtcpPort, const char ipAddr[64]) override;
    int SetPeriodicDeadOrAliveStatus(int channel, bool enable, int sampleTimeSeconds) override;
    int StoreToS(int channel, int DSCP) override;

    // VoEVolumeControl
    int SetMicVolume(unsigned int volume) override;
    int GetMicVolume(unsigned int& volume) override;
    int SetInputMute(int channel, bool enable) override;
    int GetInputMute(int channel, bool& enabled) override;
    int GetSpeechInputLevel(unsigned int& level) override;
    int GetSpeechOutputLevel(int channel, unsigned int& level) override;
    int SetChannelOutputVolumeScaling(int channel, float scaling) override;
    int GetChannelOutputVolumeScaling(int channel, float& scaling) override;

    // VoEAudioProcessing
    int SetAgcStatus(bool enable, AgcModes mode) override;
    int SetEcStatus(bool enable, EcModes mode) override;
    int SetNsStatus(bool enable, NsModes mode) override;

    // VoEEncryption
    int RegisterExternalEncryption(int channel, Encryption& encryption) override;
    int DeRegisterExternalEncryption(int channel) override;

    // VoERTP_RTCP
    int SetRTCPStatus(int channel, bool enable) override;
    int SetRTCP_CNAME(int channel, const char cName[256]) override;
    int SetPhoneToolItems(int channel, const char* toolItem, const char* phoneItem) override;
    int SetZelkState(int channel, bool enable) override;
    int SetMediaEncryptionType(int channel, int type) override;
    int GetRTCPStatistics(int channel, CallStatistics& stats) override;
    int GetRTPStatistics(int channel, unsigned int& averageJitterMs, unsigned int& maxJitterMs,
                         unsigned int& discardedPackets) override;

    // VoECallReport
    int ResetAllCallReportStatistics(int channel) override;
    int GetRoundTripTimeSummary(int channel, StatVal& delaysMs) override;
    int GetDeadOrAliveSummary(int channel, int& numOfDeadDetections, int& numOfAliveDetections) override;

private:
    // Sets LastError, traces the failure and returns -1.
    int Fail(int code);
    // 0, or Fail(code) for a non-zero code.
    int Result(int code) { return code == 0 ? 0 : Fail(code); }
    bool Started() const { return m_devices != nullptr; }
    // The channels now, in id order: a list rebuilt when one comes or goes,
    // so that the device threads take it without allocating. Hold the
    // pointer in a variable while iterating: the list may go with it.
    using ChannelList = std::vector<std::shared_ptr<Channel>>;
    std::shared_ptr<const ChannelList> Channels();
    // Under m_lock, after m_channels changed.
    void RebuildChannelList();
    // Under m_lock: whether a local receiver of `channel` on every interface
    // (no address, no multicast group) would find its RTP or RTCP port held
    // on every interface by another channel.
    bool EveryInterfacePortHeld(int channel, int port, int RTCPport, const char* ipAddr,
                                const char* multiCastAddr) const;
    // Keep the devices running while a channel or the microphone's
    // recording needs them and stop what nobody needs unless retained; then
    // start or stop the process thread that looks after them (not on that
    // thread itself).
    int UpdateRecording(bool retain);
    int UpdatePlayout(bool retain);
    int UpdateRecordingDevice(bool retain);
    int UpdatePlayoutDevice(bool retain);
    // The device module, or null before Init and after Terminate.
    AudioDeviceModule* Devices();
    int DeviceName(bool playout, int index, char name[128], char guid[128]);
    void StartLocalTone(int event, int lengthMs, int attenuationDb);
    // The module process thread's run: every channel's RTCP.
    void ProcessChannels();
    // One step of that thread: the RTCP, the release of idle devices, and
    // its own end once it has nothing to look after.
    void ProcessTick();
    // Runs the module process thread while a channel of the started engine
    // sends or receives or a device runs, and stops it (with one last RTCP
    // pass) when none does. Never called on that thread.
    void UpdateModuleProcess();
    bool ProcessNeeded();
    // On the process thread: a running device that nothing uses stops after
    // kDeviceReleaseMs: the playout while no channel receives or plays a
    // file and no local tone sounds (a sound whose file ended has its
    // playout stopped then), the recording while no channel sends and no
    // microphone recording runs. So a device kept by a retaining stop, or
    // left running by a sound, does not run on without a call.
    void ReleaseIdleDevices(int64_t now);
    bool PlayoutHasContent();
    bool RecordingNeeded();
    static constexpr int64_t kDeviceReleaseMs = 2000;

    // AudioTransport: the device threads.
    void RecordedData(const int16_t* samples, size_t count) override;
    // The capture thread: the block to every sending channel, with what
    // the other channels of its local conference received mixed in.
    void SendCaptured(const int16_t* block, size_t count);
    void NeedPlayoutData(int16_t* samples, size_t count) override;

    std::atomic<int> m_references{0};
    std::atomic<int> m_lastError{0};

    std::mutex m_lock;       // channels, the device module pointer, observer
    std::mutex m_deviceLock; // starting, stopping and selecting devices
    std::map<int, std::shared_ptr<Channel>> m_channels;
    std::shared_ptr<const ChannelList> m_channelList = std::make_shared<const ChannelList>();
    int m_nextChannel = 0;
    std::unique_ptr<AudioDeviceModule> m_ownDevices;
    AudioDeviceModule* m_devices = nullptr;
    std::unique_ptr<PacketReceiver> m_receiver;
    // The module process thread: RTCP reports and dead-or-alive sampling,
    // every 10 ms while a channel sends or receives; it takes m_lock for the channel
    // list only. m_processLock serialises its start and stop (never taken
    // on that thread).
    std::mutex m_processLock;
    PacedThread m_moduleProcess;
    bool m_processRunning = false; // under m_processLock
    // Since when a running device has had nothing to do (0: busy); the
    // process thread's own.
    int64_t m_playoutIdleSinceMs = 0;
    int64_t m_recordingIdleSinceMs = 0;
    VoiceEngineObserver* m_observer = nullptr;

    // The microphone's path, under m_micLock (capture thread and callers).
    std::mutex m_micLock;
    std::atomic<unsigned> m_micVolume{255};
    std::atomic<bool> m_micMuted{false};
    std::atomic<unsigned> m_inputLevel{0};
    std::optional<FilePlayer> m_fileAsMic; // for every channel
    bool m_fileAsMicMix = false;
    std::optional<FileRecorder> m_micRecorder;
    // Echo cancellation, gain control and noise suppression of the
    // microphone, fed with what the playout plays; thread-safe itself.
    VoiceProcessing m_processing;

    // Tones played on the device itself (DTMF feedback), under m_toneLock.
    std::mutex m_toneLock;
    bool m_dtmfFeedback = true;
    bool m_directFeedback = false;
    std::optional<ToneGenerator> m_localTone;
    size_t m_localToneSamplesLeft = 0;
};

} // namespace qvoe
