// The engine's life (create, init, terminate, delete), its interfaces'
// references, channels, sockets and the start and stop of each side.
#include "voiceengine/VoiceEngineImpl.h"

#include "voiceengine/EngineSupport.h"
#include "voiceengine/EngineTrace.h"
#include "voiceengine/rtp/SpareSockets.h"

#include <cstdio>
#include <cstring>

namespace qvoe {

// The caller owns the engine and gives it back through Delete. Channels can be created only after
// Init.
VoiceEngine* VoiceEngine::Create()
{
    return new VoiceEngineImpl();
}

bool VoiceEngine::Delete(VoiceEngine*& engine)
{
    auto* impl = static_cast<VoiceEngineImpl*>(engine);
    if (!impl)
        return false;
    // Every interface pointer still held keeps the engine alive: the call returns false and leaves
    // the caller's pointer as it was. Only a completed delete sets it to null.
    if (impl->References() > 0)
        return false;
    impl->Terminate();
    delete impl;
    engine = nullptr;
    return true;
}

namespace {

// Each interface pointer handed out counts as one reference, to be given back with Release before
// Delete will succeed. A null engine yields null and counts nothing.
template <class Interface>
Interface* Acquire(VoiceEngine* engine)
{
    auto* impl = static_cast<VoiceEngineImpl*>(engine);
    if (!impl)
        return nullptr;
    impl->AddRef();
    return impl;
}

} // namespace

VoEBase* VoEBase::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEBase>(engine);
}
VoECodec* VoECodec::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoECodec>(engine);
}
VoEDtmf* VoEDtmf::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEDtmf>(engine);
}
VoEFile* VoEFile::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEFile>(engine);
}
VoEHardware* VoEHardware::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEHardware>(engine);
}
VoENetwork* VoENetwork::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoENetwork>(engine);
}
VoEVolumeControl* VoEVolumeControl::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEVolumeControl>(engine);
}
VoEEncryption* VoEEncryption::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEEncryption>(engine);
}
VoERTP_RTCP* VoERTP_RTCP::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoERTP_RTCP>(engine);
}
VoECallReport* VoECallReport::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoECallReport>(engine);
}
VoEAudioProcessing* VoEAudioProcessing::GetInterface(VoiceEngine* engine)
{
    return Acquire<VoEAudioProcessing>(engine);
}

VoiceEngineImpl::VoiceEngineImpl() = default;

VoiceEngineImpl::~VoiceEngineImpl()
{
    Terminate();
}

// Always returns -1, so that a caller can record the error and leave in one statement. It takes
// none of the engine's locks itself, which is why it can be called with m_lock held, as
// CreateChannel does.
int VoiceEngineImpl::Fail(int code)
{
    m_lastError.store(code);
    Trace(kTraceError, -1, "call failed with error %d", code);
    return -1;
}

int VoiceEngineImpl::Release()
{
    int left = m_references.load();
    // A Release without a matching GetInterface must not drive the count
    // negative and let Delete free an engine still in use.
    while (left > 0 && !m_references.compare_exchange_weak(left, left - 1)) {
    }
    // A successful exchange leaves the old count in `left`: with 3 references the count becomes 2
    // and 2 is returned. At 0 the loop never runs and 0 is returned.
    return left > 0 ? left - 1 : 0;
}

// Hands out shared ownership, so a channel found here outlives a DeleteChannel on another thread
// until the caller lets go. A miss sets the last error here, so callers just return -1. It takes
// m_lock, which is not recursive: never call it with that lock held.
std::shared_ptr<Channel> VoiceEngineImpl::Find(int channel)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_channels.find(channel);
    if (found == m_channels.end()) {
        m_lastError.store(Started() ? VE_CHANNEL_NOT_VALID : VE_NOT_INITED);
        return nullptr;
    }
    return found->second;
}

AudioDeviceModule* VoiceEngineImpl::Devices()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_devices;
}

// A snapshot to walk without m_lock. A published list is never changed, only replaced, so a
// channel deleted meanwhile stays valid for whoever still walks the older list.
std::shared_ptr<const VoiceEngineImpl::ChannelList> VoiceEngineImpl::Channels()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_channelList;
}

// Called with m_lock held after each change to m_channels. It builds a new list instead of editing
// the current one, which other threads may be walking.
void VoiceEngineImpl::RebuildChannelList()
{
    auto channels = std::make_shared<ChannelList>();
    channels->reserve(m_channels.size());
    for (auto& entry : m_channels)
        channels->push_back(entry.second);
    m_channelList = std::move(channels);
}

int VoiceEngineImpl::RegisterVoiceEngineObserver(VoiceEngineObserver& observer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // One observer at a time: a second is refused until the first is deregistered. Only its
    // address is kept, so it must outlive its registration.
    if (m_observer)
        return Fail(VE_INVALID_OPERATION);
    m_observer = &observer;
    return 0;
}

int VoiceEngineImpl::DeRegisterVoiceEngineObserver()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_observer = nullptr;
    return 0;
}

int VoiceEngineImpl::Init(AudioDeviceModule* external_adm, AudioProcessing*)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The engine's users may each initialise it; a started engine stays as
    // it is.
    if (Started())
        return 0;
    auto receiver = std::make_unique<PacketReceiver>();
    // m_devices is the module in use either way; m_ownDevices is set only for the one created
    // here, so Terminate destroys that one and leaves an external module to its owner.
    if (external_adm) {
        m_devices = external_adm;
    } else {
        m_ownDevices = CreateAudioDeviceModule();
        m_devices = m_ownDevices.get();
    }
    m_receiver = std::move(receiver);
    // The first call's sockets, made before anyone calls.
    sparesockets::Refill();
    return 0;
}

void VoiceEngineImpl::ProcessChannels()
{
    const int64_t now = NowMs();
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (const std::shared_ptr<Channel>& channel : *channels)
        channel->ProcessRtcp(now);
}

void VoiceEngineImpl::ProcessTick()
{
    ProcessChannels();
    ReleaseIdleDevices(NowMs());
    // Nothing left to look after: the thread ends itself, unless another
    // thread is deciding about it right now (it sees the same).
    std::unique_lock<std::mutex> process(m_processLock, std::try_to_lock);
    // Only tried, never waited for: UpdateModuleProcess and Terminate hold m_processLock while
    // they stop this thread, and waiting here could leave both sides stuck. As the check follows
    // ReleaseIdleDevices, the tick that closes the last device can also be the last tick.
    if (process.owns_lock() && !ProcessNeeded()) {
        m_moduleProcess.Stop();
        m_processRunning = false;
    }
}

// Whether the loudspeaker has something to play. A channel that is playing but neither receives
// nor plays a file does not count, which lets its device be released although its playout was
// never stopped.
bool VoiceEngineImpl::PlayoutHasContent()
{
    {
        std::lock_guard<std::mutex> tone(m_toneLock);
        if (m_localToneSamplesLeft > 0)
            return true;
    }
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (const std::shared_ptr<Channel>& channel : *channels)
        if (channel->Playout().Playing() && (channel->Receiver().Receiving() || channel->Playout().PlayingFile()))
            return true;
    return false;
}

// The microphone recorder needs the device even when no channel sends. m_micLock is released
// before Channels takes m_lock, so the two are not held together here.
bool VoiceEngineImpl::RecordingNeeded()
{
    {
        std::lock_guard<std::mutex> mic(m_micLock);
        if (m_micRecorder.has_value())
            return true;
    }
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (const std::shared_ptr<Channel>& channel : *channels)
        if (channel->Sending())
            return true;
    return false;
}

void VoiceEngineImpl::ReleaseIdleDevices(int64_t now)
{
    AudioDeviceModule* devices = Devices();
    if (!devices)
        return;
    // Measures one unbroken idle spell; 0 in `since` means not idle. Idle first seen at 5000
    // stores 5000 and gives true from 5000 + kDeviceReleaseMs on; a single busy pass in between
    // sets it back to 0 and the wait starts anew.
    const auto idleFor = [now](bool idle, int64_t& since) {
        if (!idle) {
            since = 0;
            return false;
        }
        if (since == 0)
            since = now;
        return now - since >= kDeviceReleaseMs;
    };
    if (idleFor(devices->Playing() && !PlayoutHasContent(), m_playoutIdleSinceMs)) {
        // A sound whose file has ended plays nothing more: its playout ends.
        const std::shared_ptr<const ChannelList> channels = Channels();
        // UpdatePlayoutDevice goes by Playing() alone, so without stopping these channels it would
        // still find the device needed and keep it open. Each channel is tested again because one
        // may have begun to receive or play a file since the check above.
        for (const std::shared_ptr<Channel>& channel : *channels)
            if (channel->Playout().Playing() && !channel->Receiver().Receiving() && !channel->Playout().PlayingFile())
                channel->Playout().Stop();
        UpdatePlayout(false);
        m_playoutIdleSinceMs = 0;
    }
    // This closes a microphone that StopSend left running through retainDevices, once it has gone
    // unused long enough.
    if (idleFor(devices->Recording() && !RecordingNeeded(), m_recordingIdleSinceMs)) {
        UpdateRecording(false);
        m_recordingIdleSinceMs = 0;
    }
}

// A running device needs the thread to notice when it falls idle, and a sending or receiving
// channel needs it for its RTCP. A channel that merely plays does not count by itself; its running
// device does.
bool VoiceEngineImpl::ProcessNeeded()
{
    AudioDeviceModule* devices = Devices();
    if (!devices)
        return false;
    if (devices->Playing() || devices->Recording())
        return true;
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (const std::shared_ptr<Channel>& channel : *channels)
        if (channel->Sending() || channel->Receiver().Receiving())
            return true;
    return false;
}

// Brings the process thread in line with ProcessNeeded, and is called after changes to what the
// channels or devices do. It takes m_processLock and, through Devices and Channels, m_lock inside
// it, so callers must not hold either.
void VoiceEngineImpl::UpdateModuleProcess()
{
    std::lock_guard<std::mutex> process(m_processLock);
    const bool needed = ProcessNeeded();
    if (needed) {
        m_moduleProcess.Start("VoE process", [this] { ProcessTick(); });
        m_processRunning = true;
    } else if (m_processRunning) {
        // m_processRunning makes this branch run once per run of the thread: later calls with
        // nothing to do neither stop it again nor repeat the last pass.
        m_moduleProcess.Stop();
        m_processRunning = false;
        // The last pass, for the channels that just stopped.
        ProcessChannels();
    }
}

// May run more than once: Delete calls it and so does the destructor, and the later run finds no
// channels, receiver or devices left. `channels` and `receiver` are declared ahead of the locks
// taken at the end, so they are destroyed after those are released.
int VoiceEngineImpl::Terminate()
{
    // First the reports stop, then each channel ends its sending with a BYE.
    {
        std::lock_guard<std::mutex> process(m_processLock);
        m_moduleProcess.Stop();
        m_processRunning = false;
    }
    std::map<int, std::shared_ptr<Channel>> channels;
    std::unique_ptr<PacketReceiver> receiver;
    AudioDeviceModule* devices = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // With the map emptied, Find fails for every other caller from here on, and the channels
        // can be closed below without holding m_lock.
        channels.swap(m_channels);
        RebuildChannelList();
        receiver = std::move(m_receiver);
        devices = m_devices;
    }
    // The receiver lets go of the channels before they close, so that no datagram is delivered to
    // a channel that is closing.
    if (receiver)
        for (auto& entry : channels)
            receiver->Remove(entry.first);
    for (auto& entry : channels)
        entry.second->Close();
    if (devices) {
        // Not under m_lock: a device callback takes that lock in Channels, and stopping the device
        // waits for its thread, so holding it here could block both for good.
        std::lock_guard<std::mutex> hold(m_deviceLock);
        devices->StopRecording();
        devices->StopPlayout();
    }
    {
        // RecordedData uses the recorder and the file under this same lock.
        std::lock_guard<std::mutex> hold(m_micLock);
        if (m_micRecorder)
            m_micRecorder->Close();
        m_micRecorder.reset();
        m_fileAsMic.reset();
    }
    // The device lock comes before m_lock, the order UpdateRecordingDevice and UpdatePlayoutDevice
    // also follow; taking them the other way round could deadlock. Holding m_deviceLock also means
    // neither of those is using the module while it is destroyed.
    std::lock_guard<std::mutex> devicesHold(m_deviceLock);
    std::lock_guard<std::mutex> hold(m_lock);
    m_devices = nullptr;
    m_ownDevices.reset();
    return 0;
}

int VoiceEngineImpl::CreateChannel()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!Started())
        return Fail(VE_NOT_INITED);
    // Ids only count up and a deleted one is not handed out again here, so a stale id fails in
    // Find instead of reaching another channel.
    const int id = m_nextChannel++;
    auto channel = std::make_shared<Channel>(id);
    m_channels.emplace(id, std::move(channel));
    RebuildChannelList();
    return id;
}

// The channel leaves the map and the list under m_lock; the rest works on the reference held in
// `found`, because UpdateModuleProcess and the device updates take m_lock themselves.
int VoiceEngineImpl::DeleteChannel(int channel)
{
    std::shared_ptr<Channel> found;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto entry = m_channels.find(channel);
        if (entry == m_channels.end())
            return Fail(Started() ? VE_CHANNEL_NOT_VALID : VE_NOT_INITED);
        found = entry->second;
        m_channels.erase(entry);
        RebuildChannelList();
        // Once Remove returns the receive thread holds no reference to it.
        m_receiver->Remove(channel);
    }
    UpdateModuleProcess();
    found->Close();
    // The playout thread may still be walking an older list with this channel in it; stopped, it
    // is skipped there. The updates that follow see the new list and close a device that no other
    // channel needs.
    found->Playout().Stop();
    UpdateRecording(false);
    UpdatePlayout(false);
    return 0;
}

int VoiceEngineImpl::SetLocalReceiver(int channel, int port, int RTCPport, const char ipAddr[64],
                                      const char multiCastAddr[64])
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (found->Receiver().Receiving())
        return Fail(VE_ALREADY_LISTENING);
    std::lock_guard<std::mutex> hold(m_lock);
    // The receive thread must stop watching the old sockets before Bind replaces them. The next
    // StartReceive then finds the channel absent and registers the new descriptors.
    m_receiver->Remove(channel);
    // A port that another channel holds on every interface is in use for a
    // bind on every interface: answered without trying the system.
    if (EveryInterfacePortHeld(channel, port, RTCPport, ipAddr, multiCastAddr)) {
        found->Sockets().Close();
        return Fail(VE_BINDING_SOCKET_TO_LOCAL_ADDRESS_FAILED);
    }
    const int result = found->Sockets().Bind(port, RTCPport, ipAddr, multiCastAddr);
    return result == 0 ? 0 : Fail(result);
}

bool VoiceEngineImpl::EveryInterfacePortHeld(int channel, int port, int RTCPport, const char* ipAddr,
                                             const char* multiCastAddr) const
{
    // A null address and an empty one both mean every interface. A bind to a particular address,
    // or without a positive port, is left for the system to judge.
    const bool everyInterface = (!ipAddr || !*ipAddr) && (!multiCastAddr || !*multiCastAddr);
    if (!everyInterface || port <= 0)
        return false;
    // With port 5000 and the default RTCP port, 5000 and 5001 are both looked up, each against all
    // the other channels. The channel's own sockets are passed over, so it can bind its present
    // ports again.
    const int rtcp = RTCPport == kVoEDefault ? port + 1 : RTCPport;
    for (const auto& [id, other] : m_channels)
        if (id != channel && (other->Sockets().HoldsPortOnEveryInterface(port) ||
                              other->Sockets().HoldsPortOnEveryInterface(rtcp)))
            return true;
    return false;
}

int VoiceEngineImpl::GetLocalReceiver(int channel, int& port, int& RTCPport, char ipAddr[64])
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    port = found->Sockets().LocalRtpPort();
    RTCPport = found->Sockets().LocalRtcpPort();
    if (ipAddr)
        ipAddr[0] = '\0';
    return 0;
}

int VoiceEngineImpl::SetSendDestination(int channel, int port, const char ipAddr[64], int sourcePort, int RTCPport)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    const int result = found->Sockets().SetDestination(port, ipAddr, sourcePort, RTCPport);
    if (result != 0)
        return Fail(result);
    // Recorded only once the sockets have accepted it, so a refused destination does not reach the
    // monitoring reports.
    found->Rtcp().Monitoring().RecordDestination(port, ipAddr, sourcePort, RTCPport);
    return 0;
}

int VoiceEngineImpl::StartReceive(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (!found->Sockets().Bound())
        return Fail(VE_SOCKETS_NOT_INITED);
    {
        // The receive thread reads a bound pair from its first start on, so
        // that setting a call up spends nothing on it; what came before is
        // dropped, as while not receiving.
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_receiver->Has(channel)) {
            found->Sockets().DropQueued();
            // A weak reference, so that the receiver's callback does not keep a deleted channel
            // alive. Locking it holds the channel for the length of one datagram; if it is gone,
            // the datagram is dropped.
            std::weak_ptr<Channel> weak = found;
            const bool added =
                m_receiver->Add(channel, found->Sockets().RtpFd(), found->Sockets().RtcpFd(),
                                [weak](bool rtcp, const uint8_t* data, size_t size, const sockaddr_storage& from) {
                                    if (std::shared_ptr<Channel> target = weak.lock())
                                        target->OnDatagram(rtcp, data, size, from);
                                });
            if (!added)
                return Fail(VE_SOCKET_ERROR);
        }
    }
    found->Receiver().Start();
    UpdateModuleProcess();
    return 0;
}

int VoiceEngineImpl::StopReceive(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The sockets stay registered with the receive thread, so a later StartReceive neither adds
    // them again nor drops what is queued.
    found->Receiver().Stop();
    UpdateModuleProcess();
    return 0;
}

int VoiceEngineImpl::StartPlayout(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The channel is marked as playing first, because UpdatePlayout decides from that whether the
    // device must run.
    found->Playout().Start();
    return UpdatePlayout(false);
}

// With retainDevices the device keeps running although nothing needs it, ready for a quick
// restart; ReleaseIdleDevices closes it if it stays idle.
int VoiceEngineImpl::StopPlayout(int channel, bool retainDevices)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Playout().Stop();
    return UpdatePlayout(retainDevices);
}

int VoiceEngineImpl::StartSend(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (found->Sending())
        return Fail(VE_ALREADY_SENDING);
    // The channel starts first: both updates below look at Sending() to decide whether the process
    // thread and the microphone are needed.
    const int result = found->StartSend();
    if (result != 0)
        return Fail(result);
    UpdateModuleProcess();
    return UpdateRecording(false);
}

int VoiceEngineImpl::StopSend(int channel, bool retainDevices)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->StopSend();
    UpdateModuleProcess();
    return UpdateRecording(retainDevices);
}

// Matches the microphone to its users and can be called at any time: a device already in the right
// state is left alone, and `retain` only prevents a stop. The need is worked out before
// m_deviceLock is taken.
int VoiceEngineImpl::UpdateRecordingDevice(bool retain)
{
    bool needed;
    {
        std::lock_guard<std::mutex> mic(m_micLock);
        needed = m_micRecorder.has_value();
    }
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (const std::shared_ptr<Channel>& channel : *channels)
        needed = needed || channel->Sending();
    // The device threads take m_lock: starting and stopping a device (which
    // joins its thread) happens under the device lock alone.
    std::lock_guard<std::mutex> hold(m_deviceLock);
    // Read under m_deviceLock, which Terminate holds while it clears and destroys the module, so
    // the pointer stays good until this returns.
    AudioDeviceModule* devices = Devices();
    if (!devices)
        return Fail(VE_NOT_INITED);
    if (needed && !devices->Recording() && devices->StartRecording(*this) != 0)
        return Fail(VE_CANNOT_START_RECORDING);
    if (!needed && !retain && devices->Recording())
        devices->StopRecording();
    return 0;
}

int VoiceEngineImpl::UpdateRecording(bool retain)
{
    // On the process thread itself the follow-up is skipped: ProcessTick makes that decision at
    // its end, and UpdateModuleProcess would have the thread wait on its own stop.
    const int result = UpdateRecordingDevice(retain);
    // A running device is looked after by the process thread.
    if (!m_moduleProcess.OnOwnThread())
        UpdateModuleProcess();
    return result;
}

// The counterpart of UpdateRecordingDevice for the loudspeaker. Only playing channels count as a
// need: a local tone keeps a running device from being released as idle but does not open one
// here.
int VoiceEngineImpl::UpdatePlayoutDevice(bool retain)
{
    bool needed = false;
    const std::shared_ptr<const ChannelList> channels = Channels();
    for (const std::shared_ptr<Channel>& channel : *channels)
        needed = needed || channel->Playout().Playing();
    // The device threads take m_lock: starting and stopping a device (which
    // joins its thread) happens under the device lock alone.
    std::lock_guard<std::mutex> hold(m_deviceLock);
    AudioDeviceModule* devices = Devices();
    if (!devices)
        return Fail(VE_NOT_INITED);
    if (needed && !devices->Playing() && devices->StartPlayout(*this) != 0)
        return Fail(VE_CANNOT_START_PLAYOUT);
    if (!needed && !retain && devices->Playing())
        devices->StopPlayout();
    return 0;
}

int VoiceEngineImpl::UpdatePlayout(bool retain)
{
    const int result = UpdatePlayoutDevice(retain);
    // Skipped when ReleaseIdleDevices calls from the process thread, for the same reason as in
    // UpdateRecording.
    if (!m_moduleProcess.OnOwnThread())
        UpdateModuleProcess();
    return result;
}

int VoiceEngineImpl::GetVersion(char version[1024])
{
    if (!version)
        return Fail(VE_INVALID_ARGUMENT);
    // The caller's buffer must really hold 1024 bytes; the size in the parameter is not enforced
    // by the language.
    std::snprintf(version, 1024, "Voice engine 1.0 (Linux: PortAudio devices, G.711, G.722, G.729, RFC 4733)");
    return 0;
}

// The channel is checked before the mode, so an unknown channel is reported first. The mode is
// only validated and not stored.
int VoiceEngineImpl::SetNetEQPlayoutMode(int channel, NetEqModes mode)
{
    if (!Find(channel))
        return -1;
    // The jitter buffer adapts by itself; every mode plays speech.
    return mode == kNetEqDefault || mode == kNetEqStreaming || mode == kNetEqFax ? 0 : Fail(VE_INVALID_ARGUMENT);
}

// Accepted and ignored, so that callers which set it still get success.
int VoiceEngineImpl::SetUseDirectSound(int)
{
    return 0;
}

} // namespace qvoe
