/*
 * Runs a call's audio session in the media manager, from the offered capabilities to the start and
 * stop of the media, and marks the signalling sockets. initialize comes first, as it stores the
 * media manager and the settings the later steps use. openMediaInResources then creates the
 * session, learns the local RTP port and applies the QoS records, so SetQoSInfo has to fill those
 * before it. The steps share m_callInfo, whose media session is handed to the media manager, and
 * the flags m_mediaOpen and m_mediaStarted.
 */
#include "manager/h323/h245/H245AnnexLAudio.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/h245/AudioCapabilityTable.h"
#include "manager/network/QoSManager.h"
#include "media/MediaManager.h"
#include "media/MediaSession.h"

#include <arpa/inet.h>

namespace H245 {

namespace {

// IP protocol numbers: SetQoSInfo picks the record by them, and ApplyQoS turns them into the
// adaptor's transport.
constexpr uint32_t kAlUdp = 17;
constexpr uint32_t kAlTcp = 6;

Utils::CStringW AlAddressText(uint32_t hostOrder)
{
    const uint32_t network = htonl(hostOrder);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &network, text, sizeof text);
    return Utils::CStringW(std::wstring(text, text + strlen(text)).c_str());
}

} // namespace

bool CH245AnnexLAudio::initialize(Media::IMediaManager* mediaManager, const SAudioSettings& settings)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245AnnexLAudio: initialize().");
    // Both arguments are stored before the null check, so even a failed call replaces the manager
    // and the settings held until then.
    m_mediaManager = mediaManager;
    m_settings = settings;
    if (!m_mediaManager) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245AnnexLAudio: initialize media manager ptr null");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::InitializeAudioInterface entered");
    const Utils::CStringW address(settings.localAddress.c_str());
    m_mediaManager->SetLocalAddress(address);
    Utils::CBaseMediaConnection* audio = m_callInfo.mediaSession.GetAudioConnection();
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: initializeAudioInterface: audio connecdtion null");
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245AnnexLAudio: Initialize Audio interface failed.");
        return false;
    }
    // The connections all get the new host address, and each keeps the port it already had.
    for (unsigned i = 0; i < m_callInfo.mediaSession.GetConnectionCount(); ++i) {
        Utils::CBaseMediaConnection* connection = m_callInfo.mediaSession.GetConnectionAt(static_cast<int>(i));
        connection->localAddress = Utils::CHostAddress(address, connection->localAddress.GetPort());
    }
    audio->SetMediaDirection(3, true);
    audio->protocol = Utils::MEDIA_PROTOCOL_RTP;
    if (!DetermineAudioCaps()) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"ERROR: CH245AnnexLAudio: Initialize Audio interface failed.");
        return false;
    }
    // Address and port are placeholders of 0 until openMediaInResources sets the templates again
    // with the session's real port.
    SetMediaTemplates(0, 0);
    m_rasRecord = SSocketQoS();
    m_callSignalRecord = SSocketQoS();
    return true;
}

// Runs from initialize and again for each proposal, so it reads the settings and asks for the
// capabilities anew each time. Without a media manager that request is skipped and the method
// still succeeds.
bool CH245AnnexLAudio::DetermineAudioCaps()
{
    Utils::CBaseMediaConnection* audio = m_callInfo.mediaSession.GetAudioConnection();
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245: determineAudioCaps audio connection null");
        return false;
    }
    // The SRTP mode is set before the media manager is asked, because this connection is part of
    // the session passed to it.
    audio->EnableSRTP(m_settings.srtp);
    if (m_mediaManager)
        m_mediaManager->GetMediaCapabilities(&m_callInfo.mediaSession, 1, Media::MEDIA_FLAG_AUDIO);
    // The unencrypted entry is added after the media manager has supplied its own, so plain audio
    // is among the receive configurations even with SRTP on.
    Utils::CCapabilityCfg plain;
    plain.AddCryptoParam(Utils::CCryptoParam(Utils::SRTP_SUITE_NONE, 0, 0, 0));
    audio->rxCapabilities.AddCapabilityCfg(plain);
    m_callInfo.bandwidthLevel = m_settings.bandwidthLevel;
    m_callInfo.silenceSuppression = 0;
    AudioCapabilityTable().Determine(m_settings.enableG729);
    return true;
}

// Stores the flow and marks nothing yet; the marking waits for openMediaInResources. With a
// protocol other than 17 or 6 both records stay as they were.
bool CH245AnnexLAudio::SetQoSInfo(uint32_t localAddress, uint16_t localPort, uint32_t remoteAddress,
                                  uint16_t remotePort, uint32_t protocol, const H323::QoSInfo& info)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::SetQoSInfo: ");
    SSocketQoS* record = protocol == kAlUdp ? &m_rasRecord : protocol == kAlTcp ? &m_callSignalRecord : nullptr;
    if (!record) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoS: Invalid Protocol.");
        return false;
    }
    *record = {localAddress, localPort, remoteAddress, remotePort, protocol, info.priority, info.dscp};
    return true;
}

void CH245AnnexLAudio::ApplyQoS(const SSocketQoS& record)
{
    // A fresh record has -1 in both fields and so returns here, which lets openMediaInResources
    // apply both records without asking whether they were filled.
    if (record.dscp <= 0 && record.priority <= 0)
        return;
    Network::IBaseQoSAdaptor* adaptor =
        Network::CQoSManager::GetInstance().IsQoSEnabled(Network::QOS_KIND_SIGNALLING);
    if (!adaptor) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoSInfo: Unable to set QoS, as there "
                                                      L"is no QoSAdaptor available.");
        return;
    }
    const int transport = record.protocol == kAlUdp ? Network::QOS_TRANSPORT_UDP : Network::QOS_TRANSPORT_TCP;
    const Utils::CHostAddress local(AlAddressText(record.localAddress), record.localPort);
    const Utils::CHostAddress remote(AlAddressText(record.remoteAddress), record.remotePort);
    auto logAddresses = [&] {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoS: Local Addr %d:%d",
                              static_cast<int>(record.localAddress), record.localPort);
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoS: Remote Addr %d:%d",
                              static_cast<int>(record.remoteAddress), record.remotePort);
    };
    // The two markings are independent: a dscp of 46 with a priority of 0 makes the DSCP call
    // alone. A failure is logged and does not keep the other from being tried.
    if (record.dscp > 0) {
        logAddresses();
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoS: DSCP %d, Type %d", record.dscp,
                              static_cast<int>(record.protocol));
        if (!adaptor->SetQOSDSCP(local, remote, record.dscp, transport))
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::StartMedia: SetQOSDSCP returned FALSE.");
    }
    if (record.priority > 0) {
        logAddresses();
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoS: 802.1Tag %d, Type %d",
                              record.priority, static_cast<int>(record.protocol));
        if (!adaptor->SetQOS802pTag(local, remote, record.priority, transport))
            Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::ApplyQoS: SetQoS8021p returned FALSE.");
    }
}

// Addresses arrive in network order, unlike those in the QoS records, hence the ntohl before they
// become text. olcAddress goes to the templates and may differ from localAddress, which serves the
// comparison with the open session.
bool CH245AnnexLAudio::openMediaInResources(uint32_t localAddress, uint32_t olcAddress, uint32_t serverAddress)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"CH245AnnexLAudio: openMediaInResources(local address= 0x%x, virtual local address= "
                          L"0x%x, server address= 0x%x).",
                          localAddress, olcAddress, serverAddress);
    Utils::CBaseMediaConnection* audio = m_callInfo.mediaSession.GetAudioConnection();
    // A session opened on another local address is closed first; that clears m_mediaOpen, so the
    // code below creates a new one instead of returning early.
    if (m_mediaOpen && audio && audio->localAddress.GetAddress() != AlAddressText(ntohl(localAddress)))
        closeMediaInResources();
    if (m_mediaOpen) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                              L"H245: openMediaInResources - media session already exists. just return.");
        return true;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: openMediaInResources: IP address %s is used in OLC structures.",
                          AlAddressText(ntohl(olcAddress)).GetString());
    if (!m_mediaManager || m_mediaManager->CreateSession(&m_callInfo.mediaSession, false, Media::MEDIA_FLAG_AUDIO) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245: openMediaInResources: CreateSesion Failed");
        return false;
    }
    m_mediaOpen = true;
    // The connection is fetched again because its port is read after CreateSession, when the media
    // manager has set up the session.
    audio = m_callInfo.mediaSession.GetAudioConnection();
    const uint16_t port = audio ? audio->localAddress.GetPort() : 0;
    if (port == 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL,
                               L"ERROR: CH245AnnexLAudio: openMediaInResources: Failed to get local RTP port.");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245: openMediaInResources: RTP port: %u.", port);
    SetMediaTemplates(olcAddress, port);
    ApplyQoS(m_rasRecord);
    ApplyQoS(m_callSignalRecord);
    return true;
}

// Ends the whole session, whereas StopMedia ends the media and leaves m_mediaOpen set. Without a
// media manager it returns with the flags and records unchanged.
void CH245AnnexLAudio::closeMediaInResources()
{
    if (!m_mediaManager) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245: closeMediaInResources: media mgr null");
        return;
    }
    m_mediaManager->EndSession(&m_callInfo.mediaSession, false, 0, Media::MEDIA_FLAG_BOTH);
    // The emptied records make ApplyQoS do nothing until SetQoSInfo has stored new flows.
    m_rasRecord = SSocketQoS();
    m_callSignalRecord = SSocketQoS();
    m_mediaOpen = false;
    m_mediaStarted = false;
}

bool CH245AnnexLAudio::prepareFastStartProposal(CLogicalChannel& channel)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH245AnnexLAudio: prepareFastStartProposal().");
    // The return value can be ignored, since its one failure, a missing audio connection, is
    // tested again just below.
    DetermineAudioCaps();
    const Utils::CBaseMediaConnection* audio = m_callInfo.mediaSession.GetAudioConnection();
    if (!audio) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"H245: prepareFastStartProposal audio connection null");
        return false;
    }
    const Utils::CCapabilityCfg* first = audio->rxCapabilities.GetCapabilityCfgAt(0);
    // Reserves ten per crypto parameter of the first receive configuration: three parameters give
    // 30, and no configuration gives 0.
    channel.Reserve(10 * static_cast<int>(first ? first->cryptoParams.GetCount() : 0));
    channel.BuildOLC(m_callInfo);
    return true;
}

// The marking is handed over before the session starts, so it is known when the first packets go
// out. m_mediaStarted is set after StartSession has returned 0; on a failure it keeps its earlier
// value.
int CH245AnnexLAudio::StartMedia()
{
    if (!m_mediaManager) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245AnnexLAudio::StartMedia - no media manager");
        return -1;
    }
    // The call server's marking of the RTP packets (ignored while none).
    m_mediaManager->SetQoS(m_audioQoS.vlanId, m_audioQoS.priority, m_audioQoS.dscp, Media::MEDIA_FLAG_AUDIO);
    if (m_mediaManager->StartSession(&m_callInfo.mediaSession, Media::MEDIA_FLAG_AUDIO) != 0)
        return -1;
    m_mediaStarted = true;
    return 0;
}

// Leaves m_mediaOpen and the QoS records alone, so a later StartMedia can use the same session and
// openMediaInResources still finds it open. The flag passed to EndSession becomes 1 when the audio
// devices are to be kept and 0 otherwise.
int CH245AnnexLAudio::StopMedia(bool retainAudioDevices)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"H245AnnexLAudio::StopMedia entered, bRetainAudioDevices = %d",
                          retainAudioDevices ? 1 : 0);
    if (!m_mediaManager) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CH245AnnexLAudio::StopMedia - no media manager");
        return -1;
    }
    m_mediaManager->EndSession(&m_callInfo.mediaSession, true, retainAudioDevices ? 1 : 0, Media::MEDIA_FLAG_AUDIO);
    m_mediaStarted = false;
    return 0;
}

} // namespace H245
