// CAudioManager: the adaptor, remote adaptors, a call's audio session from
// creation to its end, mute with its events, tones and the messages the
// media manager hands on.
#include "manager/media/AudioManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/ResultCodes.h"
#include "manager/media/CodecTypeText.h"
#include "manager/media/RemoteAudioAdaptor.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/network/QoSManager.h"
#include "media/MediaSession.h"
#include "message/AudioMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

namespace Media {

namespace {

using Utils::Log;

// Messages of this category go to the adaptor as timer ticks and are told apart by their own small
// type numbers, so OnMessageReceived tests the category before it looks at the type.
constexpr int kTimerCategory = 18;
// The value of SignalingProtocolAllocation that makes PassSessionTexts take the SIP user id and
// the "sip:" prefix when a session starts.
constexpr int32_t kSipAllocation = 2;
// In this login mode calls reserve their audio resources but never run them.
constexpr int32_t kLoginModeReserveOnly = 3;
// The configuration categories OnConfigurationUpdated reacts to. The two audio ones lead to the
// same full push of the audio settings; an event of another category changes nothing here.
constexpr int32_t kConfigCategoryAudio = 10;
constexpr int32_t kConfigCategoryAudioDevices = 11;
constexpr int32_t kConfigCategoryNetwork = 17;
constexpr int32_t kConfigCategoryAdaptor = 27;

// Both null, or both set and equal.
bool SameCrypto(const Utils::CCryptoParam* a, const Utils::CCryptoParam* b)
{
    // The pointer comparison settles both-null and same-object first, so the values are compared
    // only when neither pointer is null. One null and one set counts as different.
    return a == b || (a && b && *a == *b);
}

} // namespace

CAudioManager::~CAudioManager()
{
    // Runs the whole teardown, so an owner that never called Terminate still gets the observer
    // removed and the remote adaptors deleted. A second run after an explicit Terminate finds no
    // adaptor and an empty list and does nothing.
    Terminate();
}

Config::CConfigurationManager& CAudioManager::Configuration()
{
    return *Config::CConfigurationManager::GetInstance();
}

// --- the adaptor -------------------------------------------------------------

int CAudioManager::Initialize(IBaseMediaAdaptor* adaptor)
{
    // Checks everything that can fail before m_pAdaptor is assigned, so a failed call leaves the
    // current adaptor in place. A null adaptor is accepted as nothing to do and returns 0, which
    // therefore does not prove that an adaptor is set; IsEnabled tells that.
    auto lock = Locked();
    if (!adaptor)
        return 0;
    // The media manager hands over the general adaptor interface. One that does not also implement
    // the audio interface cannot be driven here and is refused with 1.
    auto* audio = dynamic_cast<IBaseAudioAdaptor*>(adaptor);
    if (!audio)
        return 1;
    Config::CConfigurationManager& configuration = Configuration();
    uint16_t low = 0;
    uint16_t count = 0;
    if (!configuration.GetAudioRtpPortRange(low, count)) {
        Log()->LogError(Utils::LOG_CAT_MEDIA, L"CAudioManager::Initialize():  Audio Ports invalid!\n");
        return 1;
    }
    // Must come before the calls below, since UpdateDeviceStructures and
    // ProcessAudioConfigurationUpdates take no adaptor argument and work on this member.
    m_pAdaptor = audio;
    // The configuration gives a first port and a count, while the adaptor wants two bounds: low
    // 5004 and count 100 become the range 5004 to 5104. The smaller bound is passed first.
    const uint16_t end = static_cast<uint16_t>(low + count);
    m_pAdaptor->SetMediaPortRange(low < end ? low : end, low < end ? end : low);
    UpdateDeviceStructures();
    // Only the value 2 selects the headset; a missing setting, which reads as 1, and any other
    // value select the speaker.
    m_pAdaptor->SetDefaultAudioDevice(configuration.GetIntValue(Config::Param::DefaultAudioPath, 1) == 2 ? L"headset"
                                                                                                         : L"speaker");
    m_pAdaptor->SetAudioOperationalModes(configuration.GetIntValue(Config::Param::HandsfreeOperationalMode, 2),
                                         configuration.GetIntValue(Config::Param::HeadsetOperationalMode, 1));
    // Registered after the device lists are built, so a device or volume report from the adaptor
    // finds them already filled.
    m_pAdaptor->SetAudioObserver(this);
    ProcessAudioConfigurationUpdates();
    return 0;
}

int CAudioManager::Terminate()
{
    // Holds the lock for the whole teardown. RemoveRemoteAdaptorByIndex takes it again, which
    // works because the lock is re-entrant.
    auto lock = Locked();
    // Must precede the loop below: the current adaptor may be a remote one, which the loop
    // deletes, and the observer can only be removed from an adaptor that still exists.
    if (m_pAdaptor)
        m_pAdaptor->RemoveAudioObserver(this);
    // Index 0 is removed each time because the list closes up after a removal. The loop ends since
    // every call with a valid index shortens the list by one.
    while (m_remoteAdaptors.GetCount() > 0)
        RemoveRemoteAdaptorByIndex(0);
    // A local adaptor is only let go, not deleted, because it belongs to the application. If the
    // current adaptor was a remote one, the loop has already cleared this pointer.
    m_pAdaptor = nullptr;
    // Drops the SRTP offers with their master keys for calls that never reached EndSession.
    m_offeredSRTP.clear();
    return 0;
}

bool CAudioManager::IsEnabled() const
{
    auto lock = Locked();
    return m_pAdaptor != nullptr;
}

// Asks more than IsEnabled does: an adaptor must be set and must also report itself available.
bool CAudioManager::IsAvailable() const
{
    auto lock = Locked();
    return m_pAdaptor && m_pAdaptor->IsAvailable();
}

// This setter and the four after it hand the value straight to the current adaptor and keep no
// copy. Without an adaptor the value is dropped and the result is still true, so the caller has to
// set it again once an adaptor exists.
bool CAudioManager::SetLocalIPAddress(const Utils::CStringW& address)
{
    auto lock = Locked();
    if (m_pAdaptor)
        m_pAdaptor->SetLocalIPAddress(address);
    return true;
}

bool CAudioManager::SetMediaPortRange(uint16_t low, uint16_t high)
{
    auto lock = Locked();
    if (m_pAdaptor)
        m_pAdaptor->SetMediaPortRange(low, high);
    return true;
}

bool CAudioManager::SetRTCP(bool enabled)
{
    auto lock = Locked();
    if (m_pAdaptor)
        m_pAdaptor->SetRTCP(enabled);
    return true;
}

bool CAudioManager::SetOverridingRTPPort(int32_t port)
{
    auto lock = Locked();
    if (m_pAdaptor)
        m_pAdaptor->SetOverridingRTPPort(port);
    return true;
}

bool CAudioManager::SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp)
{
    auto lock = Locked();
    if (m_pAdaptor)
        m_pAdaptor->SetQoS(vlanId, layer2Priority, dscp);
    return true;
}

// --- remote adaptors ---------------------------------------------------------

bool CAudioManager::CreateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId,
                                        int32_t senderListenerId)
{
    // One adaptor for each client id. A client that is already registered changes its formats
    // through UpdateRemoteAdaptor instead.
    if (FindRemoteAdaptor(clientId) >= 0)
        return false;
    auto adaptor = std::make_unique<CRemoteAudioAdaptor>(clientId, senderListenerId);
    // Done before the adaptor enters the list: when the formats are refused, the unique_ptr
    // destroys it and neither the list nor the current adaptor has changed.
    if (!adaptor->SetMediaCapabilities(formats))
        return false;
    adaptor->Initialize();
    auto lock = Locked();
    CRemoteAdaptorEntry entry;
    entry.clientId = clientId;
    // Ownership passes from the unique_ptr to the raw pointer in the list entry. From here on
    // RemoveRemoteAdaptorByIndex is what deletes it.
    entry.adaptor = adaptor.release();
    m_remoteAdaptors.Add(entry);
    // A remote adaptor becomes current only when there is none, so it never displaces a local one.
    // A later Initialize does replace it as current, while the list goes on owning it.
    if (!m_pAdaptor)
        m_pAdaptor = entry.adaptor;
    return true;
}

// The index is a position, not a lasting handle: removing an entry shifts those behind it, so with
// clients 7, 8 and 9 registered, client 9 moves from index 2 to 1 when client 7 goes.
int CAudioManager::FindRemoteAdaptor(int32_t clientId)
{
    auto lock = Locked();
    for (unsigned i = 0; i < m_remoteAdaptors.GetCount(); ++i) {
        if (m_remoteAdaptors.GetAt(static_cast<int>(i))->clientId == clientId)
            return static_cast<int>(i);
    }
    return -1;
}

bool CAudioManager::RemoveRemoteAdaptor(int32_t clientId)
{
    const int index = FindRemoteAdaptor(clientId);
    if (index < 0)
        return false;
    RemoveRemoteAdaptorByIndex(index);
    return true;
}

void CAudioManager::RemoveRemoteAdaptorByIndex(int index)
{
    auto lock = Locked();
    if (index < 0 || index >= static_cast<int>(m_remoteAdaptors.GetCount()))
        return;
    IBaseAudioAdaptor* adaptor = m_remoteAdaptors.GetAt(index)->adaptor;
    // Cleared before the delete, or later calls would go through a dangling pointer. No other
    // remote adaptor is promoted in its place; the manager stays without one until Initialize or
    // the next CreateRemoteAdaptor sets it.
    if (adaptor == m_pAdaptor)
        m_pAdaptor = nullptr;
    if (adaptor) {
        // The adaptor is shut down first and then deleted, since the list entry is its owner.
        adaptor->Terminate();
        delete adaptor;
    }
    m_remoteAdaptors.RemoveAt(index);
}

bool CAudioManager::UpdateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId)
{
    // The lock covers both the lookup and the use, so the index still names this client's entry
    // when its adaptor is called.
    auto lock = Locked();
    const int index = FindRemoteAdaptor(clientId);
    return index >= 0 && m_remoteAdaptors.GetAt(index)->adaptor->SetMediaCapabilities(formats);
}

// --- a call's audio session --------------------------------------------------

int CAudioManager::CreateSession(Utils::CMediaSession* session, bool /*incoming*/)
{
    auto lock = Locked();
    // Returning 0 here means there was nothing to do, not that resources were reserved. In that
    // case mediaSessionId is left as it was, and that id is what UpdateMediaSession and
    // UpdateLocalConference go by.
    if (!m_pAdaptor || !session)
        return 0;
    // A session the adaptor could not reserve resources for is not
    // reported as created.
    return m_pAdaptor->CreateSession(*session);
}

int CAudioManager::StartSession(Utils::CMediaSession* session)
{
    auto lock = Locked();
    if (!m_pAdaptor || !session)
        return 0;
    Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"CAudioManager::StartSession()\n");
    return RunSession(*session, false);
}

int CAudioManager::ModifySession(Utils::CMediaSession* session)
{
    auto lock = Locked();
    if (!m_pAdaptor || !session)
        return 0;
    Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"CAudioManager::ModifySession()\n");
    return RunSession(*session, true);
}

// The common path of StartSession and ModifySession, which have already taken the lock and checked
// the adaptor. Texts and SRTP mode go to the adaptor first, then the audio is started or updated,
// and only a success is recorded in the configuration and the session.
int CAudioManager::RunSession(Utils::CMediaSession& session, bool modify)
{
    // Passed on every run, as the monitoring server, the user or the local address may have
    // changed since the last one.
    PassSessionTexts(session, modify);
    // The adaptor starts the call in SRTP when its keys were agreed; another
    // call's offer must not decide it.
    const Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
    const Utils::CCryptoParam* crypto = audio ? audio->rxCapabilities.FirstCryptoParam() : nullptr;
    // Written on every run, false included, so the mode left by an earlier call does not carry
    // over. No audio connection, no crypto parameter and the suite NONE all give false.
    m_pAdaptor->SetSRTP(crypto && crypto->suite != Utils::SRTP_SUITE_NONE);
    // A modify updates only audio that is really running. A session that was merely reserved, or
    // whose start failed, has audioStarted false, so a modify starts it instead.
    const int result =
        modify && session.audioStarted ? m_pAdaptor->UpdateSession(session) : m_pAdaptor->StartSession(session);
    if (result != 0)
        return result;
    // Reached only on success, because the values are read back from the adaptor. A failed run
    // leaves the parameters of the earlier call in the configuration.
    StoreCallParameters();
    session.audioStarted = true;
    // A call that joined a local conference before its audio ran joins the
    // mix now.
    if (session.localConference >= 0)
        m_pAdaptor->SetLocalConference(session);
    return 0;
}

void CAudioManager::PassSessionTexts(Utils::CMediaSession& session, bool modify)
{
    Config::CConfigurationManager& configuration = Configuration();
    // A server given through SetRtcpMonitorParameters wins along with its port. Address and port
    // always come from the same source and are never mixed.
    if (m_monitoringServer.IsEmpty())
        m_pAdaptor->SetRtcpMonitorParameters(configuration.GetStringValue(Config::Param::RtcpMonitoringIpAddress, L""),
                                             configuration.GetIntValue(Config::Param::RtcpMonitoringPortNumber, 5005));
    else
        m_pAdaptor->SetRtcpMonitorParameters(m_monitoringServer, m_monitoringPort);
    // At a start the configured signaling protocol decides, while a modify counts as SIP whatever
    // is configured. The flag picks both the user parameter and the prefix of the name below.
    const bool sip =
        modify || configuration.GetIntValue(Config::Param::SignalingProtocolAllocation, 0) == kSipAllocation;
    const Utils::CStringW user = sip ? configuration.GetStringValue(Config::Param::SipUserId, L"")
                                     : configuration.GetStringValue(Config::Param::SipUserAccount, L"");
    const Utils::CBaseMediaConnection* audio = session.GetAudioConnection();
    // For SIP user 4711 this gives "sip:4711@" followed by the local audio host. Without an audio
    // connection the text ends at the "@".
    const Utils::CStringW cname = Utils::CStringW(sip ? L"sip:" : L"exs") + user + L"@" +
                                  (audio ? audio->localAddress.GetHost() : Utils::CStringW());
    m_pAdaptor->SetSDESParamValues(cname, user, configuration.GetProductVersion());
}

void CAudioManager::StoreCallParameters()
{
    Config::CConfigurationManager& configuration = Configuration();
    configuration.SetParameter(Config::Param::FarEndAudioIpAddress, m_pAdaptor->GetFarEndAudioAddress(), false, false);
    configuration.SetIntParameter(Config::Param::FarEndAudioPort, m_pAdaptor->GetFarEndAudioPort());
    configuration.SetIntParameter(Config::Param::OwnAudioPort, m_pAdaptor->GetOwnAudioPort());
    configuration.SetParameter(Config::Param::CurrentAudioCodecReceive, m_pAdaptor->GetReceiveCodecText(), false,
                               false);
    configuration.SetParameter(Config::Param::CurrentAudioCodecTransmit, m_pAdaptor->GetTransmitCodecText(), false,
                               false);
}

// Does nothing and reports success; a session's audio is ended through EndSession.
int CAudioManager::StopSession(int32_t /*sessionId*/, int32_t /*value*/)
{
    return 0;
}

int CAudioManager::EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t retainDevices)
{
    auto lock = Locked();
    if (!session)
        return 0;
    if (m_pAdaptor) {
        const int result = m_pAdaptor->EndSession(*session, retainLocalResources, retainDevices != 0);
        // Done whatever the adaptor returned, so an ended session keeps no transmit formats from
        // the old negotiation.
        if (Utils::CBaseMediaConnection* audio = session->GetAudioConnection())
            audio->txCapabilities.RemoveAllFormats();
        // The far end is rewritten only after the last session has ended cleanly. While another
        // call still runs, the stored address and port are left alone.
        if (result == 0 && m_pAdaptor->GetSessionCount() == 0) {
            Configuration().SetParameter(Config::Param::FarEndAudioIpAddress, m_pAdaptor->GetFarEndAudioAddress(),
                                         false, false);
            Configuration().SetIntParameter(Config::Param::FarEndAudioPort, m_pAdaptor->GetFarEndAudioPort());
        }
    }
    // Reset even without an adaptor or after an error, so the next RunSession for this session
    // starts the audio instead of updating it.
    session->audioStarted = false;
    // The call's keys go with its resources.
    if (!retainLocalResources)
        m_offeredSRTP.erase(session->callSessionId);
    return 0;
}

int CAudioManager::MuteSession(Utils::CMediaSession* session)
{
    auto lock = Locked();
    if (!m_pAdaptor || !session)
        return 0;
    // The event goes out only after the adaptor has really muted the session. The adaptor's own
    // error code is not passed on: any failure becomes 1.
    if (m_pAdaptor->MuteSession(*session) != 0)
        return 1;
    GenerateMutedEvent(false, session->callSessionId, session->mediaSessionId);
    return 0;
}

int CAudioManager::UnMuteSession(Utils::CMediaSession* session)
{
    auto lock = Locked();
    if (!m_pAdaptor || !session)
        return 0;
    if (m_pAdaptor->UnMuteSession(*session) != 0)
        return 1;
    GenerateUnmutedEvent(false, session->callSessionId, session->mediaSessionId);
    return 0;
}

// The far end's mute state changes nothing in the local audio, so this and the unmute indication
// below only report success.
int CAudioManager::RemoteMuteIndication(Utils::CMediaSession* /*session*/)
{
    return 0;
}

int CAudioManager::RemoteUnMuteIndication(Utils::CMediaSession* /*session*/)
{
    return 0;
}

bool CAudioManager::IsMuted(Utils::CMediaSession* session)
{
    auto lock = Locked();
    return m_pAdaptor && session && m_pAdaptor->IsMuted(*session);
}

int CAudioManager::ResetMediaState(Utils::CMediaSession* session)
{
    // Works on the session alone, so it succeeds without an adaptor. Only a missing session or a
    // session without an audio connection gives 1.
    Utils::CBaseMediaConnection* audio = session ? session->GetAudioConnection() : nullptr;
    if (!audio)
        return 1;
    audio->SetTxState(Utils::MEDIA_STATE_ACTIVE, true);
    audio->SetRxState(Utils::MEDIA_STATE_ACTIVE, true);
    return 0;
}

int CAudioManager::UpdateLocalConference(Utils::CMediaSession* session)
{
    auto lock = Locked();
    if (!m_pAdaptor || !session || session->mediaSessionId < 0)
        return 0;
    Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"CALL[%d]: CAudioManager::UpdateLocalConference(conference= %d).\n",
                   session->callSessionId, session->localConference);
    return m_pAdaptor->SetLocalConference(*session);
}

// Compares the previous and the new state of a call and brings the audio in line. Nothing relevant
// changed: returns 0 with changed false. Otherwise the old QoS flows are cleared if an address
// moved, resources are reserved if there are none, and the audio is started or modified, unless
// the login mode only reserves.
int CAudioManager::UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, bool& changed)
{
    auto lock = Locked();
    changed = false;
    if (!previous || !session)
        return 0;
    const int32_t call = session->callSessionId;
    Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"CALL[%d]: CAudioManager::UpdateMediaSession().\n", call);
    Log()->LogDebug(Utils::LOG_CAT_MEDIA, L"CAudioManager::UpdateMediaSession()\n");
    Utils::CBaseMediaConnection* before = previous->GetAudioConnection();
    Utils::CBaseMediaConnection* after = session->GetAudioConnection();
    if (!before || !after)
        return 0;
    const Utils::CAudioFormat* oldFormat = before->GetFirstAudioFormat(true);
    const Utils::CAudioFormat* newFormat = after->GetFirstAudioFormat(true);
    // Without a transmit format in the new state there is nothing to run. The audio is left as it
    // is and changed stays false.
    if (!newFormat)
        return 0;
    // No old format means the call had no audio negotiated before, so there is nothing to compare
    // and the code goes straight on to reserving and starting.
    if (oldFormat) {
        // True when the protocol changes, or when both states use SRTP and the receive crypto
        // differs. With plain RTP on both sides a differing crypto parameter is ignored.
        const bool srtpRefresh =
            before->protocol != after->protocol ||
            (after->protocol == Utils::MEDIA_PROTOCOL_SRTP &&
             !SameCrypto(before->rxCapabilities.FirstCryptoParam(), after->rxCapabilities.FirstCryptoParam()));
        // Any single difference is enough. A re-offer that moves the same codec from payload type
        // 96 to 97 restarts the audio, since the packets are then marked differently. The session
        // can also force a restart through mediaRestart.
        const bool restart = oldFormat->codecId != newFormat->codecId ||
                             oldFormat->payloadType != newFormat->payloadType ||
                             oldFormat->maxBitRate != newFormat->maxBitRate || before->bandwidth != after->bandwidth ||
                             before->remoteAddress != after->remoteAddress || srtpRefresh || session->mediaRestart;
        if (!restart)
            return 0;
        Log()->LogInfo(
            Utils::LOG_CAT_MEDIA,
            L"CALL[%d]: CAudioManager::UpdateMediaSession(). VoIP needs to be re-started. New codec= %ls, Old "
            L"codec= %ls, new address= %ls, old address= %ls, bSRTPRefresh= %d.\n",
            call, CodecTypeToText(newFormat->codecId).GetString(), CodecTypeToText(oldFormat->codecId).GetString(),
            after->remoteAddress.ToString().GetString(), before->remoteAddress.ToString().GetString(),
            srtpRefresh ? 1 : 0);
        // A restart for a codec or key change alone keeps the same two ends, so its QoS flows stay
        // valid and are not reset.
        if (before->remoteAddress != after->remoteAddress || before->localAddress != after->localAddress)
            ResetOldFlows(*before, call);
    }
    // Set before the resources are touched, so the caller sees true even when reserving or
    // starting fails below. The return value tells whether it worked.
    changed = true;

    // A negative id means that no VoIP resources are reserved for the session yet.
    if (session->mediaSessionId < 0) {
        if (CreateSession(session, false) != 0) {
            Log()->LogError(Utils::LOG_CAT_MEDIA,
                            L"CALL[%d]: CAudioManager::UpdateMediaSession(): Unable to reserve VoIP resources.\n",
                            call);
            // The adaptor's own error is replaced by this fixed code, so the caller can tell a
            // failed reservation from a failed start.
            return Config::kResultVoipReserveFailed;
        }
        Log()->LogInfo(Utils::LOG_CAT_MEDIA,
                       L"CALL[%d]: CAudioManager::UpdateMediaSession(): VoIP resource id= %d has been reserved.\n",
                       call, session->mediaSessionId);
    } else {
        Log()->LogInfo(Utils::LOG_CAT_MEDIA,
                       L"CALL[%d]: CAudioManager::UpdateMediaSession(): VoIP resource id= %d has been previously been "
                       L"reserved\n",
                       call, session->mediaSessionId);
        // Resources already exist, so ModifySession finishes the job, and it starts the audio
        // itself if it never ran. In the reserve-only mode the code falls through to the log and
        // returns 0 below.
        if (Configuration().GetIntValue(Config::Param::LoginMode, 1) != kLoginModeReserveOnly)
            return ModifySession(session);
    }
    const Utils::CMediaFormat* txDtmf = after->GetDTMFFormat(true);
    const Utils::CMediaFormat* rxDtmf = after->GetDTMFFormat(false);
    // Used for the log line only. Payload types are shown when both directions have a DTMF format;
    // if either lacks one, both are logged as 0.
    const bool dtmf = txDtmf && rxDtmf;
    Log()->LogInfo(Utils::LOG_CAT_MEDIA,
                   L"CALL[%d]: CAudioManager::UpdateMediaSession(): VoIP resource id= %d, codec= %ls, frame rate= %d, "
                   L"DTMF payload (transmit= %d, receive= %d).\n",
                   call, session->mediaSessionId, CodecTypeToText(newFormat->codecId).GetString(), newFormat->frameRate,
                   dtmf ? txDtmf->payloadType : 0, dtmf ? rxDtmf->payloadType : 0);
    // In this mode the reservation is the end result and counts as success. The audio stays
    // unstarted, with audioStarted still false.
    if (Configuration().GetIntValue(Config::Param::LoginMode, 1) == kLoginModeReserveOnly)
        return 0;
    return StartSession(session);
}

void CAudioManager::ResetOldFlows(const Utils::CBaseMediaConnection& previous, int32_t call)
{
    const Utils::CHostAddress& remote = previous.remoteAddress;
    const Utils::CHostAddress& local = previous.localAddress;
    // Null when there is no QoS for audio. That is only logged, and the caller goes on with the
    // restart.
    Network::IBaseQoSAdaptor* qos = Network::CQoSManager::GetInstance().IsQoSEnabled(Network::QOS_KIND_AUDIO);
    if (!qos) {
        Log()->LogWarning(
            Utils::LOG_CAT_MEDIA,
            L"CALL[%d]: CAudioManager::UpdateMediaSession(). Unable to clear previous QoS session information "
            L"for address = %ls:%d.\n",
            call, remote.GetHost().GetString(), remote.GetPort());
        return;
    }
    // The RTP flow, then the RTCP flow on the next ports.
    for (uint16_t offset = 0; offset < 2; ++offset) {
        const Utils::CHostAddress from(remote.GetHost(), static_cast<uint16_t>(remote.GetPort() + offset));
        const Utils::CHostAddress to(local.GetHost(), static_cast<uint16_t>(local.GetPort() + offset));
        Log()->LogInfo(Utils::LOG_CAT_MEDIA,
                       L"CALL[%d]: CAudioManager::UpdateMediaSession(). ResetQOS(): %ls:%d --> %ls:%d\n", call,
                       from.GetHost().GetString(), from.GetPort(), to.GetHost().GetString(), to.GetPort());
        qos->ResetQOS(from, to, Network::QOS_TRANSPORT_UDP);
    }
}

// --- mute --------------------------------------------------------------------

bool CAudioManager::Mute(int32_t sessionId)
{
    auto lock = Locked();
    return m_pAdaptor && m_pAdaptor->Mute(sessionId);
}

// Posts no event, unlike Unmute(bool) below; the muted event is sent by a separate call to
// GenerateMutedEvent.
bool CAudioManager::Mute()
{
    auto lock = Locked();
    return m_pAdaptor && m_pAdaptor->Mute();
}

bool CAudioManager::Unmute(int32_t sessionId)
{
    auto lock = Locked();
    return m_pAdaptor && m_pAdaptor->Unmute(sessionId);
}

bool CAudioManager::Unmute(bool scRemote)
{
    auto lock = Locked();
    if (!m_pAdaptor || !m_pAdaptor->Unmute())
        return false;
    // The two -1 values say that the event concerns the adaptor as a whole and not one call,
    // whereas UnMuteSession passes the ids of its session.
    GenerateUnmutedEvent(scRemote, -1, -1);
    return true;
}

bool CAudioManager::IsAdaptorMuted()
{
    auto lock = Locked();
    return m_pAdaptor && m_pAdaptor->IsAdaptorMuted();
}

void CAudioManager::GenerateMutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId)
{
    auto lock = Locked();
    Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"CAudioManager::GenerateMutedEvent(): Generating MutedEvent for Mute.\n");
    PostMuteStateEvent(true, scRemote, connectionId, sessionId);
}

void CAudioManager::GenerateUnmutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId)
{
    auto lock = Locked();
    Log()->LogInfo(Utils::LOG_CAT_MEDIA, L"CAudioManager::GenerateUnmutedEvent(): Generating MutedEvent for Unmute.\n");
    PostMuteStateEvent(false, scRemote, connectionId, sessionId);
}

void CAudioManager::PostMuteStateEvent(bool muted, bool scRemote, int32_t connectionId, int32_t sessionId)
{
    Msg::CMuteStateEvent event;
    event.connectionId = connectionId;
    event.sessionId = sessionId;
    event.audioMuted.Set(muted);
    // Set only when true. Otherwise the field stays unset, which a receiver can tell apart from an
    // explicit false.
    if (scRemote)
        event.SCRemoteMessage.Set(true);
    GetMessageManager()->SendMessage(&event, 0);
}

// --- tones, alerts and DTMF ----------------------------------------------------

int32_t CAudioManager::PlayAlert(int32_t alert, bool continuous)
{
    return PlayAlertAdvanced(alert, continuous, 9, 4);
}

// As in the other play calls, the adaptor's playback id is returned as a signed number, and 0
// stands for no adaptor. The id is what StopPlay takes later.
int32_t CAudioManager::PlayAlertAdvanced(int32_t kind, bool continuous, int32_t value, int32_t device)
{
    auto lock = Locked();
    return m_pAdaptor ? static_cast<int32_t>(m_pAdaptor->PlayAlertAdvanced(kind, continuous, value, device)) : 0;
}

int32_t CAudioManager::PlayTone(const Utils::CStringW& fileName, bool continuous)
{
    auto lock = Locked();
    return m_pAdaptor ? static_cast<int32_t>(m_pAdaptor->PlayTone(fileName, continuous)) : 0;
}

// Here the second argument is only a flag: any value other than 0 reaches the adaptor as true.
int32_t CAudioManager::PlayTone(int32_t toneKind, int32_t value)
{
    auto lock = Locked();
    return m_pAdaptor ? static_cast<int32_t>(m_pAdaptor->PlayTone(toneKind, value != 0)) : 0;
}

int CAudioManager::StopPlay(int32_t playbackId, int32_t value)
{
    auto lock = Locked();
    return m_pAdaptor ? m_pAdaptor->StopPlay(static_cast<uint32_t>(playbackId), value != 0) : 0;
}

int CAudioManager::SetAlertTableIndex(int32_t index)
{
    auto lock = Locked();
    if (m_pAdaptor)
        m_pAdaptor->SetAlertTableIndex(index);
    return 0;
}

int32_t CAudioManager::PlayAudio(const Utils::CStringW& fileName, bool first, bool second, bool third, bool fourth,
                                 bool continuous, int32_t last)
{
    auto lock = Locked();
    return m_pAdaptor
               ? static_cast<int32_t>(m_pAdaptor->PlayAudio(fileName, first, second, third, fourth, continuous, last))
               : 0;
}

int32_t CAudioManager::PlayFeedbackTone(int32_t tone, int32_t repeat)
{
    auto lock = Locked();
    return m_pAdaptor ? m_pAdaptor->PlayFeedbackTone(tone, 0, repeat) : 0;
}

int32_t CAudioManager::PlayMessageWaitingTone(int32_t tone, int32_t value)
{
    auto lock = Locked();
    return m_pAdaptor ? m_pAdaptor->PlayMessageWaitingTone(tone, value) : 0;
}

int32_t CAudioManager::PlayDTMF(int32_t tone, int32_t value)
{
    auto lock = Locked();
    return m_pAdaptor ? static_cast<int32_t>(m_pAdaptor->PlayDTMF(tone, value)) : 0;
}

bool CAudioManager::SendDTMF(int32_t tone, Utils::CMediaSession* session)
{
    auto lock = Locked();
    if (!m_pAdaptor)
        return false;
    // The adaptor takes the session by reference, so a null pointer needs a real object to stand
    // in for it. The empty session is static and const, so it is built once and shared by later
    // calls.
    static const Utils::CMediaSession kNoSession;
    return m_pAdaptor->SendDTMF(tone, session ? *session : kNoSession);
}

int32_t CAudioManager::PlayAndSendDTMF(int32_t tone, int32_t value)
{
    auto lock = Locked();
    return m_pAdaptor ? static_cast<int32_t>(m_pAdaptor->PlayAndSendDTMF(tone, value)) : 0;
}

// --- what the adaptor is given or asked ------------------------------------

void CAudioManager::SetListenerId(int32_t listenerId, int32_t value)
{
    if (m_pAdaptor)
        m_pAdaptor->SetListenerId(listenerId, value);
}

void CAudioManager::SetRtcpMonitorParameters(const Utils::CStringW& server, int32_t port, int32_t /*period*/)
{
    // Only stored here. A running session gets the new server at its next RunSession, through
    // PassSessionTexts.
    m_monitoringServer = server;
    m_monitoringPort = port;
}

bool CAudioManager::QueryAdaptorFlag(bool& flag, int32_t value)
{
    auto lock = Locked();
    // Cleared first, so the caller reads false and not a stale value when there is no adaptor.
    flag = false;
    return m_pAdaptor && m_pAdaptor->QueryFlag(flag, value);
}

int32_t CAudioManager::QueryAdaptorValue(int32_t value)
{
    auto lock = Locked();
    return m_pAdaptor ? m_pAdaptor->QueryValue(value, 0) : 0;
}

bool CAudioManager::GetCurrentSessionAudioMetrics(Utils::CStringA& metrics)
{
    auto lock = Locked();
    if (!m_pAdaptor) {
        Log()->LogError(
            Utils::LOG_CAT_MEDIA,
            L"CAudioManager::GetCurrentSessionAudioMetrics(): Failed to retrieve audio metrics from Adaptor. No "
            L"Adaptor present\n");
        return false;
    }
    Log()->LogDebug(Utils::LOG_CAT_MEDIA,
                    L"CAudioManager::GetCurrentSessionAudioMetrics(): Retrieving audio metrics from Adaptor.\n");
    return m_pAdaptor->GetSessionAudioMetrics(metrics);
}

// --- messages ----------------------------------------------------------------

void CAudioManager::OnMessageReceived(const Msg::CBaseMessage& message)
{
    // The lock is held while the handlers run, so they see one unchanging adaptor. Handlers such
    // as SetAlertTableIndex take it again, which the re-entrant lock allows.
    auto lock = Locked();
    if (message.category == kTimerCategory) {
        // Only the timer types 1 and 3 are passed on. The return below keeps every timer message
        // out of the switch, where its number would be compared with ids of another kind.
        if (m_pAdaptor && (message.typeId == 1 || message.typeId == 3))
            m_pAdaptor->OnTimer(message.typeId);
        return;
    }
    switch (message.typeId) {
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        OnConfigurationUpdated(message);
        break;
    case Msg::eMSG_GET_VOLUME_REQUEST:
        OnGetVolumeRequest(message);
        break;
    case Msg::eMSG_SET_VOLUME_REQUEST:
        OnSetVolumeRequest(message);
        break;
    case Msg::eMSG_GET_AUDIO_DEVICES_REQUEST:
        OnGetAudioDevicesRequest(message);
        break;
    case Msg::eMSG_SET_AUDIO_DEVICES_REQUEST:
        OnSetAudioDevicesRequest(message);
        break;
    case Msg::eMSG_SET_DEFAULT_AUDIO_DEVICE_REQUEST:
        OnSetDefaultAudioDeviceRequest(message);
        break;
    case Msg::eMSG_SET_AUDIO_OPERATIONAL_MODES_REQUEST:
        OnSetAudioOperationalModesRequest(message);
        break;
    case Msg::eMSG_SET_ALERT_TABLE_INDEX_REQUEST:
        if (const auto* request = dynamic_cast<const Msg::CSetAlertTableIndexRequest*>(&message))
            SetAlertTableIndex(request->alertTableIndex);
        break;
    case Msg::eMSG_PLAY_WAVE_FILE_REQUEST:
        OnPlayWaveFileRequest(message);
        break;
    default:
        break;
    }
}

void CAudioManager::OnConfigurationUpdated(const Msg::CBaseMessage& message)
{
    // The type id chose this handler, but the cast decides: a message of another class is dropped
    // without an answer.
    const auto* event = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(&message);
    if (!event)
        return;
    switch (event->configCategory) {
    case kConfigCategoryAudio:
    case kConfigCategoryAudioDevices:
        ProcessAudioConfigurationUpdates();
        break;
    case kConfigCategoryNetwork:
        ProcessNetworkConfigurationUpdates();
        break;
    case kConfigCategoryAdaptor:
        if (m_pAdaptor)
            m_pAdaptor->RefreshConfiguration();
        break;
    default:
        break;
    }
}

void CAudioManager::OnPlayWaveFileRequest(const Msg::CBaseMessage& message)
{
    const auto* request = dynamic_cast<const Msg::CPlayWaveFileRequest*>(&message);
    if (!request)
        return;
    // The volume is changed only when both the level and the time span were sent. With just one of
    // them the file plays and the wave volume is left untouched.
    if (m_pAdaptor && request->volume.IsSet() && request->timeSpan.IsSet())
        m_pAdaptor->SetWaveVolume(L"speaker", request->volume.Get(), request->timeSpan.Get());
    PlayAudio(request->fileName, true, true, false, false, false, -1);
}

void CAudioManager::GenerateResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, uint32_t status)
{
    // Must come before the send, as SendToSender is given only the response and so depends on the
    // request details copied into it here.
    response.SetRequestInfo(&request);
    response.statusCode = status;
    GetMessageManager()->SendToSender(&response);
}

} // namespace Media
