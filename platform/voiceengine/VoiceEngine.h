#pragma once
// The voice engine: calls as channels that send and receive RTP over UDP,
// codecs, telephone events, sound files, sound devices and volume, and an
// external encryption hook per channel. Each sub-interface is got with
// X::GetInterface(engine) and given back with Release(). Every call returns 0
// on success and -1 on failure, with LastError() telling the reason (the
// VoEErrors codes below), unless it says otherwise. The engine's trace is
// process-wide: VoiceEngine's static trace calls serve every engine.
#include "voiceengine/audio/AudioFile.h"
#include "voiceengine/audio/OutStream.h"
#include "voiceengine/audio/ProcessingModes.h"
#include "voiceengine/codecs/CodecInst.h"

namespace qvoe {

class AudioDeviceModule;
class AudioProcessing;

// The error codes the engine sets (a subset of the codes callers know).
enum VoEErrors {
    VE_CHANNEL_NOT_VALID = 8002,
    VE_FUNC_NOT_SUPPORTED = 8003,
    VE_INVALID_LISTNR = 8004,
    VE_INVALID_ARGUMENT = 8005,
    VE_INVALID_PORT_NMBR = 8006,
    VE_INVALID_PLNAME = 8007,
    VE_INVALID_PLFREQ = 8008,
    VE_INVALID_PLTYPE = 8009,
    VE_INVALID_PACSIZE = 8010,
    VE_ALREADY_LISTENING = 8012,
    VE_ALREADY_SENDING = 8018,
    VE_INVALID_IP_ADDRESS = 8019,
    VE_ALREADY_PLAYING = 8020,
    VE_DTMF_OUTOF_RANGE = 8022,
    VE_NOT_INITED = 8026,
    VE_NOT_SENDING = 8027,
    VE_EXTERNAL_TRANSPORT_ENABLED = 8029,
    VE_STILL_PLAYING_PREV_DTMF = 8036,
    VE_CANNOT_SET_SEND_CODEC = 8084,
    VE_RTCP_ERROR = 8087,
    VE_INVALID_OPERATION = 8088,
    VE_APM_ERROR = 8097,
    VE_NOT_PLAYING = 8100,
    VE_SOCKETS_NOT_INITED = 8101,
    VE_INVALID_MULTICAST_ADDRESS = 8103,
    VE_DESTINATION_NOT_INITED = 8104,
    VE_CANNOT_GET_SEND_CODEC = 8110,
    VE_CANNOT_GET_REC_CODEC = 8111,
    VE_SEND_SOCKET_TOS_ERROR = 9010,
    VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED = 9030,
    VE_SOCKET_ERROR = 10003,
    VE_CANNOT_START_RECORDING = 10012,
    VE_BAD_FILE = 10016,
    VE_BAD_ARGUMENT = 10021,
    VE_NO_MEMORY = 10024,
    VE_RTP_RTCP_MODULE_ERROR = 10026,
    VE_CANNOT_START_PLAYOUT = 10029,
};

// "Use the default" for an optional port argument.
constexpr int kVoEDefault = -1;

// The classes of the engine's trace lines, as bits of the trace filter.
enum TraceLevel : unsigned {
    kTraceNone = 0x0000,
    kTraceStateInfo = 0x0001,
    kTraceWarning = 0x0002,
    kTraceError = 0x0004,
    kTraceCritical = 0x0008,
    kTraceApiCall = 0x0010,
    // The classes traced when no filter was set.
    kTraceDefault = 0x00ff,
    kTraceDebug = 0x0800,
    kTraceInfo = 0x1000,
    kTraceAll = 0xffff,
};

// Receives the engine's trace lines, each on the engine thread that wrote it.
// `message` holds `length` bytes of text and a terminating zero.
class TraceCallback {
public:
    virtual void Print(TraceLevel level, const char* message, int length) = 0;

protected:
    virtual ~TraceCallback() = default;
};

class VoiceEngine {
public:
    static VoiceEngine* Create();
    // Terminates and frees the engine and sets `engine` to null; false when
    // an interface of it has not been released yet (the engine then stays).
    static bool Delete(VoiceEngine*& engine);

    // The trace classes (TraceLevel bits) delivered from now on.
    static int SetTraceFilter(unsigned int filter);
    // Delivers the trace lines to `callback` (null: to none). Returns once no
    // line is being handed to the callback set before, so that it may be
    // freed; none reaches it afterwards. Setting a callback after
    // StopTraces starts the delivery again.
    static int SetTraceCallback(TraceCallback* callback);
    // Waits until the lines being written have been handed over, unless the
    // trace is stopped: StopTraces releases a waiting flush.
    static int FlushTraces();
    // Stops the delivery of trace lines and releases a waiting FlushTraces.
    static int StopTraces();

protected:
    VoiceEngine() = default;
    virtual ~VoiceEngine() = default;
};

class VoiceEngineObserver {
public:
    // A run-time error on a channel, called on an engine thread.
    virtual void CallbackOnError(int channel, int errCode) = 0;

protected:
    virtual ~VoiceEngineObserver() = default;
};

// The external encryption of a channel's packets. Each hook writes the
// transformed packet to out_data (room for bytes_in + 64 bytes) and its length
// to *bytes_out; a length of 0 drops the packet. A hook of a channel never
// runs on two threads at once: encrypt on the capture thread, decrypt and
// decrypt_rtcp on the receive thread, encrypt_rtcp on the module process
// thread (the periodic reports) or, for the BYE, on the thread that stops
// the channel's sending.
class Encryption {
public:
    virtual void encrypt(int channel_no, unsigned char* in_data, unsigned char* out_data, int bytes_in,
                         int* bytes_out) = 0;
    virtual void decrypt(int channel_no, unsigned char* in_data, unsigned char* out_data, int bytes_in,
                         int* bytes_out) = 0;
    virtual void encrypt_rtcp(int channel_no, unsigned char* in_data, unsigned char* out_data, int bytes_in,
                              int* bytes_out) = 0;
    virtual void decrypt_rtcp(int channel_no, unsigned char* in_data, unsigned char* out_data, int bytes_in,
                              int* bytes_out) = 0;

protected:
    virtual ~Encryption() = default;
};

enum NetEqModes { kNetEqDefault = 0, kNetEqStreaming = 1, kNetEqFax = 2 };
enum VadModes { kVadConventional = 0, kVadAggressiveLow, kVadAggressiveMid, kVadAggressiveHigh };
enum StereoChannel { kStereoLeft = 0, kStereoRight, kStereoBoth };
enum AudioLayers {
    kAudioPlatformDefault = 0,
    kAudioWindowsWave = 1,
    kAudioWindowsCore = 2,
    kAudioLinuxAlsa = 3,
    kAudioLinuxPulse = 4,
};

class VoEBase {
public:
    static VoEBase* GetInterface(VoiceEngine* engine);
    // Gives the interface back; returns the references the engine still has.
    virtual int Release() = 0;

    virtual int RegisterVoiceEngineObserver(VoiceEngineObserver& observer) = 0;
    virtual int DeRegisterVoiceEngineObserver() = 0;

    // Starts the engine: devices (an external module, or the engine's own)
    // and its threads. Calling it again on a started engine succeeds and
    // changes nothing. No device failure fails it.
    virtual int Init(AudioDeviceModule* external_adm = nullptr, AudioProcessing* audioproc = nullptr) = 0;
    // Stops every channel and frees them; the engine can be Init-ed again.
    virtual int Terminate() = 0;
    // The code of the last failure on this engine (0: none yet).
    virtual int LastError() = 0;

    // A new channel's id (>= 0), or -1.
    virtual int CreateChannel() = 0;
    virtual int DeleteChannel(int channel) = 0;

    // Binds the channel's RTP (and RTCP: -1 = port + 1) sockets to a local
    // address (null: every interface). Fails with VE_INVALID_IP_ADDRESS for an
    // unusable address and VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED for a
    // port in use, VE_ALREADY_LISTENING while receiving.
    virtual int SetLocalReceiver(int channel, int port, int RTCPport = kVoEDefault, const char ipAddr[64] = nullptr,
                                 const char multiCastAddr[64] = nullptr) = 0;
    virtual int GetLocalReceiver(int channel, int& port, int& RTCPport, char ipAddr[64]) = 0;
    // Where the channel's RTP and RTCP (-1 = port + 1) go; sourcePort other
    // than -1 sends RTP from that local port.
    virtual int SetSendDestination(int channel, int port, const char ipAddr[64], int sourcePort = kVoEDefault,
                                   int RTCPport = kVoEDefault) = 0;

    // Datagrams that came in before the first start after a bind are
    // dropped, as are those that come in while stopped. Fails with
    // VE_SOCKETS_NOT_INITED without a bound receiver and VE_SOCKET_ERROR
    // when its sockets cannot be watched.
    virtual int StartReceive(int channel) = 0;
    virtual int StopReceive(int channel) = 0;
    virtual int StartPlayout(int channel) = 0;
    // retainDevices keeps the playout device running for other users even
    // when this was the last playing channel.
    virtual int StopPlayout(int channel, bool retainDevices = false) = 0;
    virtual int StartSend(int channel) = 0;
    // retainDevices as for StopPlayout, for the recording device.
    virtual int StopSend(int channel, bool retainDevices = false) = 0;

    // Where the copies of the channel's RTCP for the monitoring server go
    // (the port as their RTCP port). VE_INVALID_PORT_NMBR for a port out of
    // 1..65535; otherwise the errors of SetSendDestination.
    virtual int SetZelkSendDestination(int channel, int port, const char ipAddr[64]) = 0;

    // Puts the channel into the local conference of that number (0 or
    // more; -1 takes it out): a sending channel of a conference sends the
    // microphone with what the conference's other channels receive mixed
    // in, so that its party hears the others as well as this side.
    // VE_INVALID_ARGUMENT below -1.
    virtual int SetLocalConference(int channel, int conference) = 0;

    virtual int GetVersion(char version[1024]) = 0;
    virtual int SetNetEQPlayoutMode(int channel, NetEqModes mode) = 0;
    // Applies to Windows' audio layers only; accepted and ignored here.
    virtual int SetUseDirectSound(int useDirectSound) = 0;

protected:
    virtual ~VoEBase() = default;
};

class VoECodec {
public:
    static VoECodec* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    virtual int NumOfCodecs() = 0;
    virtual int GetCodec(int index, CodecInst& codec) = 0;
    // The call's negotiated codec: its payload type is also the one audio
    // type the channel takes in; packets of any other type but the received
    // telephone events' are dropped and counted as discarded.
    virtual int SetSendCodec(int channel, const CodecInst& codec) = 0;
    virtual int GetSendCodec(int channel, CodecInst& codec) = 0;
    // The codec of the last packet received on the channel.
    virtual int GetRecCodec(int channel, CodecInst& codec) = 0;
    // Voice activity detection and discontinuous transmission: the setting
    // is kept; every codec sends each frame (no comfort noise).
    virtual int SetVADStatus(int channel, bool enable, VadModes mode = kVadConventional, bool disableDTX = false) = 0;

protected:
    virtual ~VoECodec() = default;
};

class VoEDtmf {
public:
    static VoEDtmf* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // Sends event 0-15 on a sending channel: out of band as RFC 4733 packets,
    // else as tones in the encoded audio, for lengthMs at attenuationDb below
    // full scale. VE_STILL_PLAYING_PREV_DTMF while the previous one is sent.
    virtual int SendTelephoneEvent(int channel, int eventCode, bool outOfBand = true, int lengthMs = 160,
                                   int attenuationDb = 10) = 0;
    virtual int SetSendTelephoneEventPayloadType(int channel, unsigned char type) = 0;
    virtual int GetSendTelephoneEventPayloadType(int channel, unsigned char& type) = 0;
    virtual int SetRecTelephoneEventPayloadType(int channel, unsigned char type) = 0;
    // Plays sent digits locally too (directFeedback: at once, not with the
    // send clock).
    virtual int SetDtmfFeedbackStatus(bool enable, bool directFeedback = false) = 0;
    virtual int GetDtmfFeedbackStatus(bool& enabled, bool& directFeedback) = 0;
    // Plays received out-of-band events as tones on the channel's playout.
    virtual int SetDtmfPlayoutStatus(int channel, bool enable) = 0;
    // Plays a DTMF tone on the playout device, on no channel.
    virtual int PlayDtmfTone(int eventCode, int lengthMs = 200, int attenuationDb = 10) = 0;

protected:
    virtual ~VoEDtmf() = default;
};

class VoEFile {
public:
    static VoEFile* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // Plays a file into the channel's playout, from startPointMs to
    // stopPointMs (0: the end), looping or once, scaled by volumeScaling.
    virtual int StartPlayingFileLocally(int channel, const char fileNameUTF8[1024], bool loop = false,
                                        FileFormats format = kFileFormatWavFile, float volumeScaling = 1.0,
                                        int startPointMs = 0, int stopPointMs = 0) = 0;
    virtual int StopPlayingFileLocally(int channel) = 0;
    // 1 while playing, 0 when not (also after a file's end), -1 for an
    // unknown channel.
    virtual int IsPlayingFileLocally(int channel) = 0;
    virtual int ScaleLocalFilePlayout(int channel, float scale) = 0;

    // Sends a file instead of the microphone (channel -1: on every channel),
    // or mixed with it.
    virtual int StartPlayingFileAsMicrophone(int channel, const char fileNameUTF8[1024], bool loop = false,
                                             bool mixWithMicrophone = false, FileFormats format = kFileFormatWavFile,
                                             float volumeScaling = 1.0) = 0;
    virtual int StopPlayingFileAsMicrophone(int channel) = 0;
    virtual int IsPlayingFileAsMicrophone(int channel) = 0;

    // Records the microphone to a file of the engine's own format (the
    // compression names a label only) or into a stream.
    virtual int StartRecordingMicrophone(const char fileNameUTF8[1024], CodecInst* compression = nullptr,
                                         int maxSizeBytes = -1) = 0;
    virtual int StartRecordingMicrophone(OutStream* stream, CodecInst* compression = nullptr) = 0;
    virtual int StopRecordingMicrophone() = 0;

    virtual int GetFileDuration(const char fileNameUTF8[1024], int& durationMs,
                                FileFormats format = kFileFormatCompressedFile) = 0;

protected:
    virtual ~VoEFile() = default;
};

class VoEHardware {
public:
    static VoEHardware* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    virtual int GetNumOfRecordingDevices(int& devices) = 0;
    virtual int GetNumOfPlayoutDevices(int& devices) = 0;
    virtual int GetRecordingDeviceName(int index, char strNameUTF8[128], char strGuidUTF8[128]) = 0;
    virtual int GetPlayoutDeviceName(int index, char strNameUTF8[128], char strGuidUTF8[128]) = 0;
    // -1: the default communication device, -2: the default device.
    virtual int SetRecordingDevice(int index, StereoChannel recordingChannel = kStereoBoth) = 0;
    virtual int SetPlayoutDevice(int index) = 0;
    virtual int GetAudioDeviceLayer(AudioLayers& audioLayer) = 0;

protected:
    virtual ~VoEHardware() = default;
};

class VoENetwork {
public:
    static VoENetwork* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // Accepts RTP only from rtpPort (0: any) and RTCP only from rtcpPort (0:
    // any), from ipAddr (null: any address).
    virtual int SetSourceFilter(int channel, int rtpPort, int rtcpPort = 0, const char ipAddr[64] = nullptr) = 0;
    // Samples every sampleTimeSeconds (1..250, else VE_INVALID_ARGUMENT)
    // whether RTP arrived since the sample before: each sample counts as an
    // alive or a dead detection (VoECallReport::GetDeadOrAliveSummary).
    virtual int SetPeriodicDeadOrAliveStatus(int channel, bool enable, int sampleTimeSeconds = 2) = 0;
    // Marks the channel's packets with the DiffServ code point (0..63, else
    // VE_INVALID_ARGUMENT) and reports it in the monitoring copies.
    virtual int StoreToS(int channel, int DSCP) = 0;

protected:
    virtual ~VoENetwork() = default;
};

// A channel's RTCP statistics: the stream received (loss, highest sequence
// number, jitter in RTP timestamp units), the round-trip time and the
// counters of both directions (payload octets).
struct CallStatistics {
    unsigned short fractionLost = 0; // since the last report, in 1/256
    unsigned int cumulativeLost = 0;
    unsigned int extendedMax = 0; // extended highest sequence number
    unsigned int jitterSamples = 0;
    int rttMs = 0; // the last measurement (0 while none)
    int bytesSent = 0;
    int packetsSent = 0;
    int bytesReceived = 0;
    int packetsReceived = 0;
};

// Minimum, maximum and average of a measure (-1 each while none).
struct StatVal {
    int min = -1;
    int max = -1;
    int average = -1;
};

class VoERTP_RTCP {
public:
    static VoERTP_RTCP* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // RTCP reports on or off (on for a new channel): while on, a channel
    // that sends or receives reports every 2.5 to 7.5 s and ends its sending
    // with a BYE.
    virtual int SetRTCPStatus(int channel, bool enable) = 0;
    // The CNAME of the reports' SDES (texts past 255 octets are cut).
    virtual int SetRTCP_CNAME(int channel, const char cName[256]) = 0;
    // The PHONE and TOOL items of the SDES; VE_RTCP_ERROR when either is
    // null.
    virtual int SetPhoneToolItems(int channel, const char* toolItem, const char* phoneItem) = 0;
    // Copies of the reports to the monitoring destination on or off;
    // VE_RTP_RTCP_MODULE_ERROR when already so.
    virtual int SetZelkState(int channel, bool enable) = 0;
    // The media encryption type the monitoring copies report (0..2, else
    // VE_RTP_RTCP_MODULE_ERROR).
    virtual int SetMediaEncryptionType(int channel, int type) = 0;
    virtual int GetRTCPStatistics(int channel, CallStatistics& stats) = 0;
    // The jitter of the received stream in ms (average over its packets and
    // maximum) and the packets received but not played (late, duplicate).
    virtual int GetRTPStatistics(int channel, unsigned int& averageJitterMs, unsigned int& maxJitterMs,
                                 unsigned int& discardedPackets) = 0;

protected:
    virtual ~VoERTP_RTCP() = default;
};

class VoECallReport {
public:
    static VoECallReport* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // Forgets the round-trip times and the dead-or-alive detections of the
    // channel (-1: of every channel).
    virtual int ResetAllCallReportStatistics(int channel) = 0;
    virtual int GetRoundTripTimeSummary(int channel, StatVal& delaysMs) = 0;
    virtual int GetDeadOrAliveSummary(int channel, int& numOfDeadDetections, int& numOfAliveDetections) = 0;

protected:
    virtual ~VoECallReport() = default;
};

class VoEVolumeControl {
public:
    static VoEVolumeControl* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // The microphone's gain 0-255 (applied in software; 255 unchanged).
    virtual int SetMicVolume(unsigned int volume) = 0;
    virtual int GetMicVolume(unsigned int& volume) = 0;
    // Mutes what a channel sends (channel -1: every channel).
    virtual int SetInputMute(int channel, bool enable) = 0;
    virtual int GetInputMute(int channel, bool& enabled) = 0;
    // Peak levels on the 0-9 scale: the microphone's, a channel's playout.
    virtual int GetSpeechInputLevel(unsigned int& level) = 0;
    virtual int GetSpeechOutputLevel(int channel, unsigned int& level) = 0;
    // Scales a channel's playout (0.0-10.0).
    virtual int SetChannelOutputVolumeScaling(int channel, float scaling) = 0;
    virtual int GetChannelOutputVolumeScaling(int channel, float& scaling) = 0;

protected:
    virtual ~VoEVolumeControl() = default;
};

// Voice processing of the microphone's signal before it is sent.
class VoEAudioProcessing {
public:
    static VoEAudioProcessing* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    // Each turns its feature on or off with a mode (kXxUnchanged: the one
    // set before); a mode out of range, or kEcAecm (not offered), fails with
    // VE_INVALID_ARGUMENT.
    virtual int SetAgcStatus(bool enable, AgcModes mode = kAgcUnchanged) = 0;
    virtual int SetEcStatus(bool enable, EcModes mode = kEcUnchanged) = 0;
    virtual int SetNsStatus(bool enable, NsModes mode = kNsUnchanged) = 0;

protected:
    virtual ~VoEAudioProcessing() = default;
};

class VoEEncryption {
public:
    static VoEEncryption* GetInterface(VoiceEngine* engine);
    virtual int Release() = 0;

    virtual int RegisterExternalEncryption(int channel, Encryption& encryption) = 0;
    // Returns once no hook of the channel is running; none is called after.
    virtual int DeRegisterExternalEncryption(int channel) = 0;

protected:
    virtual ~VoEEncryption() = default;
};

} // namespace qvoe
