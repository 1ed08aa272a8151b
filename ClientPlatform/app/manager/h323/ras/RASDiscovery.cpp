// Gatekeeper discovery: the GRQ, the GCF with the authentication of the
// gatekeeper (password or key exchange), the GRJ.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/DHKeys.h"

#include <algorithm>
#include <cstring>

namespace H323 {

namespace {

constexpr int kDiscoveryCategory = Utils::LOG_CAT_SIGNAL;

Utils::CLogger* DiscoveryLog()
{
    return Utils::Log();
}

} // namespace

void CRASControl::startRegistration(const Utils::CStringW& extension, const Utils::CStringW& password,
                                    const CGKAddress& gatekeeper)
{
    DiscoveryLog()->LogDebug(kDiscoveryCategory, "startRegistration calling InitializeRASSocket\n");
    if (!initializeRASSocket()) {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR:startRegistration RAS : Failed to initialize RAS socket.\n");
        return;
    }
    const int mode = m_host->StartupRegistrationMode();
    if (mode >= 0)
        m_forcedRegistration = mode == 1;
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    prepared.mechanismCount = m_host->SignalChannelEncryptionEnabled() ? 2 : 1;
    prepared.userOnCall = m_host->IsUserOnCall();
    DiscoveryLog()->LogInfo(kDiscoveryCategory, L"RAS : startRegistration(extension= %s, server address= %s).\n",
                            extension.GetString(), gatekeeper.addressText.GetString());
    m_currentGatekeeper = gatekeeper;
    m_currentGatekeeper.localAddress = prepared.rasIp;
    m_extension = extension;
    m_password = password;
    m_lastReceivedSequenceNumber = 0;
    m_cancelledByUser = false;
    prepared.alias = ras::NarrowText(extension.GetString(), 128);
    prepareLoginValues();
    const uint16_t port = m_host->CallSignallingPort();
    if (port == 0) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : A new call signaling port cannot be created.)\n");
        discoveryFailed(60);
        return;
    }
    prepared.callSignalPort = port;
    // The server's connections belong to the registration that ends here.
    if (m_ttsListener)
        forgetSignalingConnections();
    m_host->ResetMediaSignalling();
    int priority = 0;
    int dscp = 0;
    m_host->SignallingQoS(priority, dscp);
    if (m_socket)
        m_socket->SetQoS(priority, dscp);
    if (sendGRQ())
        setState(eRASCS_DISCOVERING);
}

int CRASControl::initializeForRegistration()
{
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : initializeForRegistration().\n");
    if (getState() != eRASCS_IDLE) {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : initializeForRegistration: Cannot start a new registration while in %s "
                                 "state.\n",
                                 getStateName());
        return 1;
    }
    if (!initializeRASSocket()) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : Failed to initialize RAS socket.\n");
        return 1;
    }
    m_cancelledByUser = false;
    m_forcedRegistration = false;
    setState(eRASCS_DISCOVERING);
    return 0;
}

int CRASControl::forcedRegistration()
{
    DiscoveryLog()->LogInfo(kDiscoveryCategory, L"RAS : forcedRegistration(GK Address= %s, Extension= %s).\n",
                            m_currentGatekeeper.addressText.GetString(), m_extension.GetString());
    if (getState() != eRASCS_IDLE) {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : forcedRegistration: Not in eRASCS_IDLE state. Current state= %s.\n",
                                 getStateName());
        return 1;
    }
    m_host->ResetMediaSignalling();
    m_forcedRegistration = true;
    if (!sendGRQ()) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : forcedRegistration: Sending GRQ failed.\n");
        return 1;
    }
    setState(eRASCS_DISCOVERING);
    return 0;
}

bool CRASControl::sendGRQ()
{
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : sendGRQ(). RAS state= %s.\n", getStateName());
    if (!initializeRASSocket()) {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR:startRegistration RAS : Failed to initialize RAS socket.\n");
        return false;
    }
    forgetSignalingConnections();
    m_keepAliveRunning = false;
    m_shortKeepAliveActive = false;
    const bool keepEke = m_session && m_session->GetKind() == 1 && m_session->Identifier() == m_extension;
    if (!keepEke)
        newPasswordSession();
    const ras::SRASPreparedValues& prepared = ras::PreparedValues();
    auto grq = std::make_unique<ras::GRQMsg>(m_rasContext);
    const int built = grq->Build(m_requestSequenceNumber, *m_localKey, *m_session, m_password,
                                 prepared.mechanismCount == 2, prepared.stationMode != 2);
    if (built != 0) {
        if (built != 31 && built != 62)
            DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : Unknown error building GRQ.\n");
        cancelRASRequest();
        discoveryFailed(built);
        return false;
    }
    if (m_requestSequenceNumber == 2)
        m_lastReceivedSequenceNumber = 0;
    const int sent = sendWithRebuilds(*grq);
    keepRequest(std::move(grq));
    if (sent != 0 && sent != 2) {
        cancelRASRequest();
        discoveryFailed(31);
        return false;
    }
    startGCFAuthenticationTimer();
    setState(eRASCS_DISCOVERING);
    return true;
}

void CRASControl::processGCF(const ras::RASIncomingMsg& message)
{
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : processGCF(). State= %s.\n", getStateName());
    if (m_cancelledByUser) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : Registration cancelled by the user.\n");
        setState(eRASCS_IDLE);
        m_observer->RegistrationCancelled();
        return;
    }
    if (getState() != eRASCS_DISCOVERING) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : GCF received while in '%s' state. Ignoring the message.\n",
                                getStateName());
        return;
    }
    const asn1per::Value& gcf = message.Body();
    CGKID identifier;
    uint32_t observed = 0;
    if (!acceptGCFGatekeeperID(gcf, identifier) || !processGCFFeatures(gcf) ||
        !processGCFDiscoveryResponse(gcf, observed) || !authenticateGCF(message))
        return;
    stopGCFAuthenticationTimer();
    m_failedGCFValidations = 0;
    if (!takeGCFRasAddress(gcf, observed, identifier))
        return;
    if (gcf.Has("alternateGatekeeper")) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : Alternate gatekeeper list available in GCF.\n");
        m_observer->ReceivedGatekeeperList(gcf.At("alternateGatekeeper"));
    }
    m_observer->RASDiscoveryDone();
    ras::PreparedValues().gcfTokens = gcf.Has("tokens") ? gcf.At("tokens").items : std::vector<asn1per::Value>();
    m_host->SetSecuritySession(m_session.get());
    if (sendRRQ(false))
        setState(eRASCS_REGISTERING);
}

bool CRASControl::acceptGCFGatekeeperID(const asn1per::Value& gcf, CGKID& identifier)
{
    m_haveGcfGatekeeperId = gcf.Has("gatekeeperIdentifier");
    if (!m_haveGcfGatekeeperId) {
        DiscoveryLog()->LogDebug(kDiscoveryCategory, "RAS : Gatekeeper ID is not present in GCF.\n");
        return true;
    }
    DiscoveryLog()->LogDebug(kDiscoveryCategory, "RAS : Gatekeeper ID present in GCF.\n");
    m_gcfGatekeeperId = gcf.At("gatekeeperIdentifier");
    identifier = CGKID(std::vector<uint16_t>(m_gcfGatekeeperId.text.begin(), m_gcfGatekeeperId.text.end()));
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : Gatekeeper ID reported in GCF: %s\n",
                            identifier.Printable().c_str());
    if (m_observer->ReceivedGatekeeperID(identifier))
        return true;
    DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : RAS procedure is aborted by the observer.\n");
    return false;
}

bool CRASControl::processGCFDiscoveryResponse(const asn1per::Value& gcf, uint32_t& observed)
{
    if (!gcf.Has("nonStandardData")) {
        DiscoveryLog()->LogDebug(kDiscoveryCategory, "RAS : NonStandard data is not present in GCF.\n");
        return true;
    }
    DiscoveryLog()->LogDebug(kDiscoveryCategory, "RAS : NonStandard data present in GCF.\n");
    CNsdMessage nsd;
    if (nsd.Accept(gcf.At("nonStandardData")) != 0 || nsd.ProcIncomingMessage() != 0 || nsd.Kind() != 13) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : processGCF: Invalid GCF Nsd Message.\n");
        return true;
    }
    DiscoveryLog()->LogDebug(kDiscoveryCategory, "RAS : Discovery response message in GCF.\n");
    const asn1per::Value& answer = nsd.Message().Alternative();
    if (!answer.Has("address"))
        return true;
    const asn1per::Value& address = answer.At("address");
    if (address.Chosen() == "ipv6") {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : Discovery response message indicates an IP V6 address that is not "
                                 "supported.\n");
        discoveryFailed(56);
        return false;
    }
    if (address.Chosen() != "ipv4") {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : Unexpected transport address choice received in Discovery response "
                                 "message. Ignoring it...\n");
        return true;
    }
    const asn1per::Value& v4 = address.Alternative();
    const int port = int(v4.At("port").number);
    if (port != m_localRasPort) {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : Server-perceived RAS port (%d) is different from the local RAS port "
                                 "(%d).\n",
                                 port, int(m_localRasPort));
        discoveryFailed(55);
        return false;
    }
    if (m_config != nullptr && m_config->localIpOverrideSet) {
        const std::string text = ras::NarrowText(m_config->localIpOverride.GetString(), 64);
        DiscoveryLog()->LogInfo(kDiscoveryCategory,
                                "RAS : Manual IP address override in effect. Local address to use: %s.\n",
                                text.c_str());
        observed = ras::Ipv4Of(text);
    } else {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : IP address observed by the server: %s.\n",
                                ras::DottedOctets(v4.At("address").octets).c_str());
        observed = ras::Ipv4OfOctets(v4.At("address").octets);
    }
    if (observed != 0) {
        ras::SRASPreparedValues& prepared = ras::PreparedValues();
        prepared.callSignalIp = observed;
        prepared.rasIp = observed;
    }
    return true;
}

bool CRASControl::authenticateGCF(const ras::RASIncomingMsg& message)
{
    const asn1per::Value& gcf = message.Body();
    if (!gcf.Has("authenticationMode")) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : Authentication mode is not present in GCF.\n");
        discoveryFailed(29);
        return false;
    }
    const int mode = int(gcf.At("authenticationMode").number + 1);
    const bool offered =
        mode == ras::kAuthPwdSymEnc || (mode == ras::kAuthKeyExch && ras::PreparedValues().mechanismCount == 2);
    if (!offered) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : processGCF: different GCF authentication mode(%d)\n",
                                 mode);
        discoveryFailed(29);
        return false;
    }
    m_authenticationMode = mode;
    if (mode == ras::kAuthKeyExch) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "ProcessGCF - Using EKE CryptoSession session\n");
        if (ValidateGCF(message))
            return true;
        deleteRASSession();
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : Unable to authenticate GCF, Invalid GCF Received. Continue Waiting for "
                                 "Valid GCF\n");
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : Authentication Failure and Registration failed due to incorrect "
                                 "password\n");
        registrationFailed(4, false);
        return false;
    }
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "ProcessGCF - Using PwdSymEncSession session\n");
    if (m_session && m_session->GetKind() == 1) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "ProcessGCF - Creating new PwdSymEncSession session\n");
        newPasswordSession();
    }
    const size_t count = gcf.Has("tokens") ? gcf.At("tokens").items.size() : 0;
    if (count == 1)
        return true;
    DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : Unexpected number of challenge tokens (=%d) in GCF \n",
                             int(count));
    discoveryFailed(29);
    return false;
}

bool CRASControl::takeGCFRasAddress(const asn1per::Value& gcf, uint32_t observed, const CGKID& identifier)
{
    const asn1per::Value& rasAddress = gcf.At("rasAddress");
    if (rasAddress.Chosen() != "ipAddress") {
        DiscoveryLog()->LogError(kDiscoveryCategory,
                                 "ERROR: RAS : Address format received in GCF is not supported. Received address "
                                 "choice= %d.\n",
                                 int(rasAddress.number + 1));
        discoveryFailed(58);
        return false;
    }
    const asn1per::Value& v4 = rasAddress.Alternative();
    const std::string text = ras::DottedOctets(v4.At("ip").octets);
    m_currentGatekeeper.addressText = Utils::NarrowToWide(text.c_str());
    m_currentGatekeeper.ipAddress = ras::Ipv4OfOctets(v4.At("ip").octets);
    m_currentGatekeeper.port = uint16_t(v4.At("port").number);
    if (observed != 0)
        m_currentGatekeeper.virtualAddress = observed;
    m_observer->ReceivedLoadBalancedServerAddress(m_currentGatekeeper, identifier);
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : Load-balanced server address:  %s, port= %d.\n", text.c_str(),
                            int(m_currentGatekeeper.port));
    return true;
}

bool CRASControl::ValidateGCF(const ras::RASIncomingMsg& message)
{
    DiscoveryLog()->LogDebug(kDiscoveryCategory, "RAS:  ValidateGCF\n");
    const asn1per::Value& gcf = message.Body();
    if (!gcf.Has("tokens") || gcf.At("tokens").items.size() != 1) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : ValidateGCF. Incorrect number of cleartokens found\n");
        return false;
    }
    const asn1per::Value& token = gcf.At("tokens").items.front();
    const ras::Oid& oid = token.At("tokenOID").arcs;
    if (oid != ras::H235TokenIdentifier() && oid != ras::SessionTokenIdentifier()) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : ValidateGCF. Incorrect token OID\n");
        return false;
    }
    if (!token.Has("profileInfo")) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : ValidateGCF. ProfileInfo not present\n");
        return false;
    }
    if (token.At("profileInfo").items.size() != 3) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : ValidateGCF. Incorrect number of ProfileInfo elements\n");
        return false;
    }
    const asn1per::Value* challenge = ras::TokenElement(token, ras::kElementRandom);
    const asn1per::Value* sessionId = ras::TokenElement(token, ras::kElementSessionId);
    if (sessionId == nullptr || sessionId->octets.empty()) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : ValidateGCF. SessionID not found or length is zero\n");
        return false;
    }
    uint8_t rg[4] = {};
    if (challenge != nullptr)
        std::memcpy(rg, challenge->octets.data(), std::min<size_t>(4, challenge->octets.size()));
    uint8_t seed[8] = {};
    size_t four = 4;
    m_localKey->GetRandom(seed, four);
    std::memcpy(seed + 4, rg, 4);
    if (token.Has("dhkey")) {
        const asn1per::Value& half = token.At("dhkey").At("halfkey");
        const DHRemoteKey remote(half.octets.data(), size_t(half.number / 8), rg);
        const SharedSecret secret(*m_localKey, remote);
        if (!secret.Valid()) {
            DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : ValidateGCF. The gatekeeper's half key is refused\n");
            ++m_failedGCFValidations;
            return false;
        }
        deleteRASSession();
        m_host->ResetSequenceNumber();
        m_session = std::make_unique<EKECryptoSession>(m_extension, m_password, secret, seed, sessionId->octets.data(),
                                                       sessionId->octets.size());
    } else if (m_session) {
        m_session->Rekey(seed);
    } else {
        return false;
    }
    if (const_cast<ras::RASIncomingMsg&>(message).Validate(m_session.get()) != 0) {
        DiscoveryLog()->LogError(kDiscoveryCategory, "ERROR: RAS : ValidateGCF: Validation failed\n");
        ++m_failedGCFValidations;
        deleteRASSession();
        return false;
    }
    stopGCFAuthenticationTimer();
    m_failedGCFValidations = 0;
    return true;
}

void CRASControl::processGRJ(const ras::RASIncomingMsg& message)
{
    DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : processGRJ(). State= %s\n", getStateName());
    if (getState() != eRASCS_DISCOVERING) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory,
                                "RAS : processGRJ: GRJ received while in '%s' state. Ignoring the message.\n",
                                getStateName());
        return;
    }
    if (message.Result().sequenceNumber != m_requestSequenceNumber) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : GRJ sequence number (%d) is not the desired one (%d).\n",
                                message.Result().sequenceNumber, m_requestSequenceNumber);
        return;
    }
    deleteRASSession();
    const asn1per::Value& grj = message.Body();
    const int reason = int(grj.At("rejectReason").number + 1);
    int code = 63;
    switch (reason) {
    case 1:
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : GRJ: resourceUnavailable 0x%x\n", reason);
        code = 5;
        break;
    case 2:
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : GRJ: terminal excluded 0x%x\n", reason);
        code = 6;
        break;
    case 3:
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : GRJ: invalid revision %d\n", reason);
        code = 27;
        break;
    case 4:
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : GRJ: undefined reason 0x%x\n", reason);
        break;
    case 5:
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS : GRJ: security denial 0x%x\n", reason);
        code = 4;
        break;
    case 7:
        DiscoveryLog()->LogError(kDiscoveryCategory, "RAS: GRJ: Needed Feature Not Supported\n");
        break;
    default:
        break;
    }
    if (grj.Has("altGKInfo")) {
        DiscoveryLog()->LogInfo(kDiscoveryCategory, "RAS : Alternate GK list present in GRJ.\n");
        m_observer->ReceivedGatekeeperList(grj.At("altGKInfo").At("alternateGatekeeper"));
    }
    discoveryFailed(code);
}

} // namespace H323
