// The server's signalling connections to the TTS listening socket: the
// first one becomes the station's call-signalling connection; one from an
// address of no server list is closed; a second one waits (ARE_UTHERE)
// until a keep-alive RRQ tells which server serves the station. Also the
// link failure and the keep-alive RRQ after which the server reconnects.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASPreparedValues.h"

#include <chrono>
#include <thread>

namespace H323 {

using com::qelto::sip::ZHSyncLockGuard;

namespace {

constexpr int kConnectionCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kConnectionEvents = Utils::LOG_CAT_H323EVENTS;
// The state is checked 50 times, 200 ms apart; an outstanding keep-alive
// RRQ or ARQ 10 times, 25 ms apart.
constexpr int kStateChecks = 50;
constexpr auto kStateCheckPause = std::chrono::milliseconds(200);
constexpr int kKeepAliveChecks = 10;
constexpr auto kKeepAliveCheckPause = std::chrono::milliseconds(25);

Utils::CLogger* ConnectionLog()
{
    return Utils::Log();
}

bool ConnectionStateAccepts(int state)
{
    return state == eRASCS_REGISTERED || state == eRASCS_TCP_WAIT || state == eRASCS_ARQ_SENT ||
           state == eRASCS_ACF_DONE || state == STATE_ARE_UTHERE;
}

} // namespace

void CRASControl::OnConnectionReceived(const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    auto connection = std::dynamic_pointer_cast<Utils::CTCPSocket>(socket);
    if (!connection || !connection->IsValid() || m_host == nullptr)
        return;
    if (!waitForConnectionState()) {
        connection->Close();
        ConnectionLog()->LogError(kConnectionCategory,
                                  "OnConnectionReceived: Giving up on Establishing signaling connection, since "
                                  "Registration isn't going thru\n");
        return;
    }
    CGKAddress remote;
    remote.addressText = connection->GetRemoteAddress();
    remote.ipAddress = ras::Ipv4Of(ras::NarrowText(remote.addressText.GetString(), 64));
    bool waitForKeepAlive = false;
    {
        ZHSyncLockGuard lock(m_host->SignalLock());
        int priority = 0;
        int dscp = 0;
        m_host->SignallingQoS(priority, dscp);
        connection->SetQoS(priority, dscp);
        remote.port = m_currentGatekeeper.port;
        CGKAgent* agent = m_host->GatekeeperAgent();
        if (agent == nullptr) {
            ConnectionLog()->LogError(kConnectionCategory,
                                      "ERROR: RAS : processingPendingRead: CGKAgent pointer is not valid.\n");
            connection->Close();
            return;
        }
        if (agent->FindAddress(remote, false, false) == nullptr) {
            ConnectionLog()->LogError(kConnectionCategory,
                                      "RAS: OnConnectionReceived: %ls is in no server list; connection closed.\n",
                                      remote.addressText.GetString());
            connection->Close();
            return;
        }
        waitForKeepAlive = !m_signalingConnection && m_kaRrqSent && !m_linkRecovery;
    }
    // The answer to an outstanding keep-alive RRQ or ARQ may be on its way.
    for (int check = 0; waitForKeepAlive && check < kKeepAliveChecks && m_kaRrqSent; ++check)
        std::this_thread::sleep_for(kKeepAliveCheckPause);

    ZHSyncLockGuard lock(m_host->SignalLock());
    ZHSyncLockGuard processing(m_processingLock);
    if (!m_signalingConnection) {
        if (!takeFirstConnection(connection, remote))
            return;
    } else if (m_newConnection) {
        ConnectionLog()->LogError(kConnectionCategory,
                                  "RAS: OnConnectionReceived: a second connection is pending; %ls closed.\n",
                                  remote.addressText.GetString());
        connection->Close();
        return;
    } else {
        holdSecondConnection(connection);
    }
    ConnectionLog()->LogInfo(kConnectionEvents, L"Signaling connection established from %s",
                             remote.addressText.GetString());
    ConnectionLog()->LogError(kConnectionCategory, L"Signaling connection established from  %s\n",
                              remote.addressText.GetString());
}

bool CRASControl::waitForConnectionState()
{
    for (int check = 0; check < kStateChecks && !m_ttsClosing; ++check) {
        if (ConnectionStateAccepts(getState()))
            return true;
        std::this_thread::sleep_for(kStateCheckPause);
    }
    return !m_ttsClosing && ConnectionStateAccepts(getState());
}

bool CRASControl::takeFirstConnection(const std::shared_ptr<Utils::CTCPSocket>& connection, const CGKAddress& remote)
{
    CGKAgent* agent = m_host->GatekeeperAgent();
    m_signalingConnection = connection;
    m_newConnection.reset();
    if (m_kaRrqSent) {
        ConnectionLog()->LogInfo(kConnectionCategory, "RAS: OnConnectionReceived: m_bKaRrqSent = true\n");
        m_host->SetSignalingSocket(connection);
        cancelRASRequest();
        stopShortKeepAliveTimer();
        m_shortKeepAliveActive = false;
        m_kaRrqSent = false;
        const bool sameServer = remote.ipAddress == m_currentGatekeeper.ipAddress;
        if (!m_observer->RegistrationDone(!sameServer)) {
            ConnectionLog()->LogError(
                kConnectionCategory, sameServer ? "RAS: OnConnectionReceived: Couldn't re-establish signaling channel\n"
                                                : "RAS: OnConnectionReceived: Failed to establish signaling channel\n");
            // Forgotten, so that the server's next connection is taken as
            // the first again.
            m_signalingConnection.reset();
            startShortKeepAliveTimer();
            m_shortKeepAliveActive = true;
            return false;
        }
        setState(eRASCS_REGISTERED);
        if (sameServer)
            m_arqCondition = false;
        if (agent != nullptr)
            agent->AddAddressToCurrentServer(remote, true);
        m_currentGatekeeper.addressText = remote.addressText;
        m_currentGatekeeper.ipAddress = remote.ipAddress;
    } else {
        cancelRASRequest();
        stopShortKeepAliveTimer();
        m_shortKeepAliveActive = false;
        m_host->SetSignalingSocket(connection);
        setState(eRASCS_REGISTERED);
        if (!m_observer->RegistrationDone(true)) {
            ConnectionLog()->LogError(kConnectionCategory,
                                      "RAS: OnConnectionReceived: Failure to establish new signaling channel\n");
            m_signalingConnection.reset();
            startkeepaliveForConnect();
            m_shortKeepAliveActive = true;
            return false;
        }
        if (agent != nullptr)
            agent->AddAddressToCurrentServer(remote, false);
    }
    restartKeepAliveOfTTL();
    postFACDownloaded();
    return true;
}

void CRASControl::holdSecondConnection(const std::shared_ptr<Utils::CTCPSocket>& connection)
{
    m_newConnection = connection;
    stopKeepAliveTimer();
    stopShortKeepAliveTimer();
    m_keepAliveRunning = true;
    m_shortKeepAliveActive = false;
    setState(STATE_ARE_UTHERE);
    m_arqCondition = false;
    // A keep-alive RRQ asks the gatekeeper which server serves the station.
    ras::PreparedValues().timeToLive = m_keepAliveTTL;
    if (!sendRRQ(true))
        ConnectionLog()->LogError(kConnectionCategory, "ERROR: RAS :expiredKeepAliveTimer: Long KA-RRQ send failed.\n");
}

void CRASControl::restartKeepAliveOfTTL()
{
    if (m_keepAliveTTL == 0)
        return;
    m_keepAliveRunning = true;
    m_keepAliveAttempts = 0;
    startKeepAliveTimer();
}

void CRASControl::processAreYouThereRCF(const asn1per::Value& rcf)
{
    if (!m_newConnection) {
        ConnectionLog()->LogError(kConnectionCategory,
                                  "Oops - should never have happened, m_pNewSocket is NULL in state ARE_UTHERE\n");
    } else if (m_newConnection->GetRemoteAddress() != m_currentGatekeeper.addressText) {
        closeNewConnection();
    } else {
        accept2ndConnectWithoutSetup();
        ConnectionLog()->LogInfo(kConnectionCategory,
                                 "RAS :Phone got registered to duplicated main server in STATE_ARE_UTHERE\n");
    }
    setState(eRASCS_REGISTERED);
    renewTimeToLive(rcf);
    ConnectionLog()->LogInfo(kConnectionCategory, "RAS :END of KA-RCF processing\n");
}

void CRASControl::areYouThereExhausted()
{
    ConnectionLog()->LogError(kConnectionCategory,
                              "ERROR: RAS : KA-RRQ's exhausted ARE_UTHERE ? And State is eRASCS_TCP_WAIT\n");
    setState(eRASCS_TCP_WAIT);
    const bool fromCurrent =
        m_newConnection && ras::Ipv4Of(ras::NarrowText(m_newConnection->GetRemoteAddress().GetString(), 64)) ==
                               m_currentGatekeeper.ipAddress;
    if (fromCurrent) {
        accept2ndConnectWithoutSetup();
    } else {
        m_host->CloseSignalingChannel(0, 0);
        accept2ndConnect();
    }
    setState(eRASCS_REGISTERED);
}

bool CRASControl::accept2ndConnect()
{
    if (!m_newConnection) {
        ConnectionLog()->LogError(kConnectionCategory, "OOPS!!!, accept2ndconnect: m_pNewSocket is NULL\n");
        return false;
    }
    dropSignalingConnection();
    m_signalingConnection = m_newConnection;
    m_host->SetSignalingSocket(m_signalingConnection);
    if (!m_observer->RegistrationDone(true)) {
        ConnectionLog()->LogError(kConnectionCategory, "RAS: accept2ndConnect: Failure to establish signaling channel");
        m_newConnection.reset();
        return false;
    }
    m_newConnection.reset();
    setState(eRASCS_REGISTERED);
    m_shortKeepAliveActive = false;
    stopShortKeepAliveTimer();
    cancelRASRequest();
    m_kaRrqSent = false;
    m_arqCondition = false;
    CGKAgent* agent = m_host->GatekeeperAgent();
    CGKAddress remote;
    remote.addressText = m_signalingConnection->GetRemoteAddress();
    remote.ipAddress = ras::Ipv4Of(ras::NarrowText(remote.addressText.GetString(), 64));
    remote.port = agent != nullptr ? agent->GetCurrentAddress().port : m_currentGatekeeper.port;
    remote.localAddress = ras::Ipv4Of(ras::NarrowText(m_signalingConnection->GetLocalAddress().GetString(), 64));
    m_currentGatekeeper = remote;
    if (agent != nullptr && agent->FindAddressInCurrentServer(remote, false, false) == nullptr) {
        ConnectionLog()->LogInfo(kConnectionCategory,
                                 L"RAS:accept2ndConnect: could not find %s on Current GK's List of IP addresses\n",
                                 remote.addressText.GetString());
        agent->AddAddressToCurrentServer(remote, true);
    }
    restartKeepAliveOfTTL();
    postFACDownloaded();
    return true;
}

bool CRASControl::accept2ndConnectWithoutSetup()
{
    if (!m_newConnection) {
        ConnectionLog()->LogError(kConnectionCategory, "OOPS!!!, accept2ndConnectWithoutSetup: m_pNewSocket is NULL\n");
        return false;
    }
    dropSignalingConnection();
    m_shortKeepAliveActive = false;
    stopShortKeepAliveTimer();
    cancelRASRequest();
    m_host->SetSignalingSocket(m_newConnection);
    if (!m_observer->RegistrationDone(false)) {
        m_shortKeepAliveActive = true;
        startkeepaliveForConnect();
        ConnectionLog()->LogError(kConnectionCategory,
                                  "RAS: accept2ndConnectWithoutSetup: Error in re-establishing signaling channel\n");
        m_newConnection.reset();
        return false;
    }
    setState(eRASCS_REGISTERED);
    m_kaRrqSent = false;
    m_arqCondition = false;
    m_signalingConnection = std::move(m_newConnection);
    restartKeepAliveOfTTL();
    postFACDownloaded();
    return true;
}

void CRASControl::dropSignalingConnection()
{
    m_host->CloseSignalingSocket();
    m_signalingConnection.reset();
}

void CRASControl::closeNewConnection()
{
    if (m_newConnection)
        m_newConnection->Close();
    m_newConnection.reset();
}

void CRASControl::forgetSignalingConnections()
{
    m_signalingConnection.reset();
    m_newConnection.reset();
}

void CRASControl::callSignalingLinkFailed()
{
    ConnectionLog()->LogInfo(kConnectionCategory, "RAS : callSignalingLinkFailed().\n");
    stopKeepAliveTimer();
    stopNsdRetryTimer();
    cancelRASRequest();
    m_linkRecovery = true;
    m_signalingConnection.reset();
    if (m_ttsInUse) {
        m_shortKeepAliveActive = true;
        setState(eRASCS_TCP_WAIT);
    } else {
        setState(eRASCS_IDLE);
    }
}

bool CRASControl::startkeepaliveForConnect()
{
    if (m_shortKeepAlivePeriod == 0)
        return true;
    m_shortKeepAliveActive = false;
    stopShortKeepAliveTimer();
    ras::PreparedValues().timeToLive = m_shortKeepAlivePeriod;
    m_shortKeepAliveActive = true;
    if (m_arqCondition && getState() != STATE_ARE_UTHERE)
        return true;
    if (!sendRRQ(true)) {
        ConnectionLog()->LogError(kConnectionCategory, "startkeepaliveForConnect(): sending RRQ failed");
        return false;
    }
    return true;
}

} // namespace H323
