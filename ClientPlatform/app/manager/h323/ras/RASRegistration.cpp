// Registration: the RRQ with the login request, the initial RCF with the
// login acceptance, the RRJ with its reasons and login-deny data.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/StationDigits.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/ras/RASCoding.h"
#include "manager/h323/ras/RASMessages.h"
#include "manager/h323/ras/RASPreparedValues.h"
#include "manager/h323/station/StationInfo.h"

#include <iterator>

namespace H323 {

using com::qelto::sip::ZHSyncLockGuard;

namespace {

constexpr int kRegistrationCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kEventCategory = Utils::LOG_CAT_H323EVENTS;

Utils::CLogger* RegistrationLog()
{
    return Utils::Log();
}

struct SReasonRow {
    int reason;
    const char* log;
    int code;
};

// RRJ reject reasons (choice numbers) and their codes.
constexpr SReasonRow kRRJReasons[] = {
    {1, "ERROR: RAS : processRRJ: Discovery required.\n", 16},
    {2, "ERROR: RAS : processRRJ: Invalid revision.\n", 9},
    {3, "ERROR: RAS : processRRJ: Invalid call signal address.\n", 10},
    {4, "ERROR: RAS : processRRJ: Invalid RAS address.\n", 17},
    {5, "ERROR: RAS : processRRJ: Duplicate alias.\n", 18},
    {6, "ERROR: RAS : processRRJ: Invalid terminal type.\n", 20},
    {7, "ERROR: RAS : processRRJ: undefined reason '%x'.\n", 7},
    {8, "ERROR: RAS : processRRJ: Transport not supported.\n", 27},
    {9, "ERROR: RAS : processRRJ: Transport QOS not supported.\n", 27},
    {10, "ERROR: RAS : processRRJ: Resource unavailable.\n", 5},
    {11, "ERROR: RAS : processRRJ: Invalid alias.\n", 19},
    {12, "ERROR: RAS : processRRJ: Security denial.\n", 4},
};

// Login-deny reasons of an RRJ's non-standard data (9 keeps the code).
constexpr SReasonRow kLoginDenyReasons[] = {
    {1, "ERROR: RAS : processRRJ: H225einternalFailure.\n", 8},
    {2, "ERROR: RAS : processRRJ: H225euserLoggedIn.\n", 1},
    {3, "ERROR: RAS : processRRJ: H225euserOnCall.\n", 2},
    {4, "ERROR: RAS : processRRJ: H225einvalidSetType.\n", 3},
    {5, "ERROR: RAS : processRRJ: H225eipProductSpecificLimitReached.\n", 11},
    {6, "ERROR: RAS : processRRJ: H225eipEndpointLimitReached.\n", 12},
    {7, "ERROR: RAS : processRRJ: H225enotValidProductId.\n", 13},
    {8, "ERROR: RAS : processRRJ: H225eincompatibleEmergencyOption.\n", 15},
    {10, "ERROR: RAS : processRRJ: H225einvalidSetState_chosen.\n", 21},
    {11, "ERROR: RAS : processRRJ: H225ecallNotPresent_chosen.\n", 22},
    {12, "ERROR: RAS : processRRJ: H225eoutofserviceSetState_chosen.\n", 23},
};

const SReasonRow* FindReason(const SReasonRow* rows, size_t count, int reason)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].reason == reason)
            return &rows[i];
    return nullptr;
}

// The number of emergency location kind 3: as the station dials it, cut
// to 15 characters, then through the dialing rules.
std::string EmergencyLocationNumber(IRASHost& host, const CH323Config& config)
{
    const Utils::CStringW digits = DialStringToStationDigits(config.emergencyNumber).Left(15);
    return ras::NarrowText(host.ApplyDialingRules(digits).GetString(), 16);
}

} // namespace

void CRASControl::prepareLoginValues()
{
    if (m_config == nullptr)
        return;
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    prepared.stationMode = m_config->loginMode;
    prepared.telephoneNumber =
        m_config->loginMode == 3 ? ras::NarrowText(m_config->telecommuterNumber.GetString(), 24) : std::string();
    prepared.bandwidthLevel = m_config->bandwidthLevel;
    prepared.networkRegion = m_config->networkRegion;
    prepared.unicodeScript = m_config->fontScript;
    prepared.dynamicIpProductId = m_config->dynamicIpProductId;
    prepared.loginValue = m_config->loginValue;
    if (m_config->blockEmergencyCall) {
        prepared.emergencyLocationKind = 2;
        prepared.emergencyLocation.clear();
    } else if (m_config->useOwnExtensionForEmergency) {
        // The station's own extension is its location.
        prepared.emergencyLocationKind = 1;
        prepared.emergencyLocation = ras::NarrowText(m_extension.GetString(), 16);
    } else {
        prepared.emergencyLocationKind = 3;
        prepared.emergencyLocation = EmergencyLocationNumber(*m_host, *m_config);
    }
}

bool CRASControl::sendRRQ(bool keepAlive)
{
    RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : sendRRQ(bKeepAlive= %s).\n", keepAlive ? "true" : "false");
    auto rrq = std::make_unique<ras::RRQMsg>(m_rasContext);
    FeatureSetElement features;
    FeatureNegotiatorController* negotiator = m_observer != nullptr ? m_observer->FeatureNegotiator() : nullptr;
    if (!keepAlive && negotiator != nullptr)
        negotiator->CreateFeatureSet(negotiator->GetFeatureMask()).EncodeFeatureSet(features, false);
    const int built = rrq->Build(m_requestSequenceNumber, keepAlive, m_forcedRegistration, m_session.get(),
                                 m_ttsInUse || !m_linkRecovery, m_haveGcfGatekeeperId ? &m_gcfGatekeeperId : nullptr,
                                 &features, m_ttsInUse);
    if (built != 0) {
        if (built != 31 && built != 62)
            RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS : Unknown error building RRQ.\n");
        cancelRASRequest();
        discoveryFailed(built);
        return false;
    }
    if (m_requestSequenceNumber == 2)
        m_lastReceivedSequenceNumber = 0;
    int sent = 0;
    {
        ZHSyncLockGuard lock(m_processingLock);
        sent = sendWithRebuilds(*rrq);
    }
    keepRequest(std::move(rrq));
    if (sent != 0 && sent != 2) {
        cancelRASRequest();
        registrationFailed(31, false);
        return false;
    }
    if (keepAlive)
        RegistrationLog()->LogInfo(kEventCategory, L"H.323 KA-RRQ message sent to %s\n",
                                   m_currentGatekeeper.addressText.GetString());
    return true;
}

bool CRASControl::RCFFeaturesSupported(const asn1per::Value& rcf)
{
    FeatureNegotiatorController* negotiator = m_observer != nullptr ? m_observer->FeatureNegotiator() : nullptr;
    if (!rcf.Has("featureSet") || negotiator == nullptr)
        return true;
    FeatureSetElement set;
    return FeatureSetFromValue(rcf.At("featureSet"), set) && negotiator->IsSupportedReplacement(set, true);
}

void CRASControl::processRCF(const ras::RASIncomingMsg& message, const CGKAddress& source)
{
    if (message.Result().sequenceNumber != m_requestSequenceNumber) {
        RegistrationLog()->LogInfo(kRegistrationCategory,
                                   "RAS : RCF sequence number (%d) is not the desired number (%d).\n",
                                   message.Result().sequenceNumber, m_requestSequenceNumber);
        return;
    }
    if (isRegistered()) {
        processKeepAliveRCF(message.Body(), source);
        return;
    }
    if (getState() != eRASCS_REGISTERING) {
        RegistrationLog()->LogInfo(kRegistrationCategory,
                                   "RAS :processRCF: Unexpected RCF received while in '%s' state. : eRASCS_TCP_WAIT\n",
                                   getStateName());
        return;
    }
    const asn1per::Value& rcf = message.Body();
    ras::SRASPreparedValues& prepared = ras::PreparedValues();
    RegistrationLog()->LogInfo(kEventCategory, L"Registered with %s\n", m_currentGatekeeper.addressText.GetString());
    RegistrationLog()->LogDebug(kRegistrationCategory, "RCF recieved\n");
    m_forcedRegistration = false;
    RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : Initial RCF received.\n");
    const std::u32string& endpoint = rcf.At("endpointIdentifier").text;
    prepared.endpointIdentifier.assign(endpoint.begin(), endpoint.end());
    if (m_cancelledByUser) {
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : processRCF: Registration cancelled by the user.\n");
        m_observer->RegistrationCancelled();
        return;
    }
    if (rcf.Has("gatekeeperIdentifier")) {
        const std::u32string& units = rcf.At("gatekeeperIdentifier").text;
        m_gatekeeperId = CGKID(std::vector<uint16_t>(units.begin(), units.end()));
        m_moduleId = units.size() == 1   ? uint32_t(units[0]) << 16
                     : units.size() == 2 ? uint32_t(units[0]) << 16 | uint32_t(units[1] & 0xFFFF)
                                         : 0;
        CGKAgent* agent = m_host->GatekeeperAgent();
        if (agent != nullptr && agent->CurrentServerIndex() >= 0)
            agent->GetCurrentServer().identifier = m_gatekeeperId;
    }
    if (rcf.Has("timeToLive")) {
        prepared.timeToLive = uint32_t(rcf.At("timeToLive").number);
        RegistrationLog()->LogInfo(kRegistrationCategory,
                                   "RAS : Keepalives requested by the server. Time-to-live =%d seconds.\n",
                                   int(prepared.timeToLive));
        m_keepAliveTTL = prepared.timeToLive;
        m_keepAliveAttempts = 0;
        startKeepAliveTimer();
        m_keepAliveRunning = true;
        if (m_ttsInUse) {
            startShortKeepAliveTimer();
            m_shortKeepAliveActive = true;
            m_observer->RestartPrimaryServerSearch();
        }
    } else {
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : Keepalives are not requested by the server\n");
    }
    const asn1per::Value& addresses = rcf.At("callSignalAddress");
    if (addresses.items.size() == 1) {
        const asn1per::Value& address = addresses.items.front();
        if (address.Chosen() != "ipAddress") {
            RegistrationLog()->LogError(kRegistrationCategory,
                                        "ERROR: RAS : processRCF: rcf.callSignalAddress is not IP address.\n");
            registrationFailed(58, true);
            return;
        }
        const asn1per::Value& v4 = address.Alternative();
        m_host->SetServerAddress(ras::DottedOctets(v4.At("ip").octets).c_str(), uint16_t(v4.At("port").number));
    }
    if (rcf.Has("alternateGatekeeper")) {
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : processRCF: Alternate gatekeeper list is present.\n");
        m_observer->ReceivedGatekeeperList(rcf.At("alternateGatekeeper"));
    } else {
        RegistrationLog()->LogDebug(kRegistrationCategory,
                                    "RAS : processRCF: Alternate gatekeeper list is not present.\n");
    }
    CGKAgent* agent = m_host->GatekeeperAgent();
    if (agent == nullptr) {
        RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS:processRCF CH323Controller is NULL.\n");
        return;
    }
    agent->ClearMarksAndFlags();
    if (!RCFFeaturesSupported(rcf)) {
        RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS : Feature Set NOT supported in RCF.\n");
        registrationFailed(61, false);
        return;
    }
    if (!rcf.Has("nonStandardData")) {
        RegistrationLog()->LogError(kRegistrationCategory,
                                    "ERROR: RAS : processRCF: RCF without non-standard message.\n");
        registrationFailed(34, false);
        return;
    }
    H323Control::CStationInfo* store = m_host->StationData();
    if (store == nullptr) {
        registrationFailed(62, true);
        return;
    }
    if (!m_linkRecovery)
        store->Reset();
    const int login = processLoginAccepted(rcf);
    if (login < 0)
        registrationFailed(33, false);
    else if (login > 0)
        startStationDataDownload();
}

int CRASControl::processLoginAccepted(const asn1per::Value& rcf)
{
    RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : processLoginAccepted(nsd data).\n");
    CNsdMessage nsd;
    if (nsd.Accept(rcf.At("nonStandardData")) != 0) {
        RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS : Unrecognized Nsd Message carried in RCF.\n");
        return -1;
    }
    if (const int processed = nsd.ProcIncomingMessage(); processed != 0) {
        RegistrationLog()->LogError(
            kRegistrationCategory, "ERROR: RAS : loginAccepted message processing failed. Error code=%d.\n", processed);
        return -1;
    }
    if (nsd.Kind() != 3) {
        RegistrationLog()->LogError(kRegistrationCategory,
                                    "ERROR: RAS : Received message is not LoginAccepted. Message Type=%d.\n",
                                    int(nsd.Kind()));
        return -1;
    }
    const asn1per::Value& login = nsd.Message().Alternative();
    if (login.Has("firstName"))
        RegistrationLog()->LogInfo(
            kRegistrationCategory, "RAS : User's first name='%s'\n",
            std::string(login.At("firstName").octets.begin(), login.At("firstName").octets.end()).c_str());
    if (login.Has("lastName"))
        RegistrationLog()->LogInfo(
            kRegistrationCategory, "RAS : User's last name='%s'\n",
            std::string(login.At("lastName").octets.begin(), login.At("lastName").octets.end()).c_str());
    if (login.Has("ttiIndicator") && login.At("ttiIndicator").number == 1) {
        RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS : TTI service is not supported.\n");
        return -1;
    }
    if (ras::PreparedValues().stationMode == 2) {
        if (!login.Has("sharedControlSupported")) {
            RegistrationLog()->LogError(
                kRegistrationCategory, "ERROR: RAS : Shared station control feature is not supported by the server.\n");
            registrationFailed(59, true);
            return 0;
        }
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : Shared station control feature is on.\n");
    }
    if (m_observer && login.Has("qosParameters"))
        for (const SQoSParameter& parameter : DecodeQoSParameters(login.At("qosParameters")))
            m_observer->ReceivedQoSInfo(1, &parameter);
    if (!reportLoginRecoveryData(login))
        return 0;
    if (login.Has("jitterBufferSize"))
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : Start jitter buffer size= %d (msec).\n",
                                   int(login.At("jitterBufferSize").number));
    if (login.Has("buttons")) {
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS: loginAccepted: ButtonInfo present\n");
        if (!processButtonInfo(login.At("buttons"))) {
            // The failure is reported; no download follows it.
            RegistrationLog()->LogError(kRegistrationCategory,
                                        "ERROR: RAS : LoginAccepted. failed to process button info.\n");
            return 0;
        }
    }
    return 1;
}

void CRASControl::processRRJ(const ras::RASIncomingMsg& message)
{
    RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : processRRJ(). State= %s\n", getStateName());
    if (message.Result().sequenceNumber != m_requestSequenceNumber) {
        RegistrationLog()->LogInfo(kRegistrationCategory,
                                   "RAS : RRJ sequence number (%d) is not the expected number (%d).\n",
                                   message.Result().sequenceNumber, m_requestSequenceNumber);
        return;
    }
    const int state = getState();
    if (state != eRASCS_REGISTERING && !isRegistered())
        return;
    const asn1per::Value& rrj = message.Body();
    const bool keepAlive = isRegistered();
    if (keepAlive) {
        RegistrationLog()->LogInfo(kEventCategory, L"H.323 KA-RRJ message received from server %s",
                                   m_currentGatekeeper.addressText.GetString());
        if (m_ttsInUse) {
            stopShortKeepAliveTimer();
            m_kaRrqSent = false;
        } else {
            stopKeepAliveTimer();
        }
    } else {
        RegistrationLog()->LogInfo(kRegistrationCategory,
                                   "RAS : Initial RRJ message received (initial RRQ failed for some reason).\n");
        RegistrationLog()->LogInfo(kEventCategory, L"Registration rejected by call server %s",
                                   m_currentGatekeeper.addressText.GetString());
        m_forcedRegistration = false;
    }
    if (rrj.Has("altGKInfo")) {
        RegistrationLog()->LogInfo(kRegistrationCategory,
                                   "RAS : Alternate Gatekeeper list is present in the RRJ message.\n");
        m_observer->ReceivedGatekeeperList(rrj.At("altGKInfo").At("alternateGatekeeper"));
    }
    const int reason = int(rrj.At("rejectReason").number + 1);
    RegistrationLog()->LogInfo(kRegistrationCategory,
                               "RAS : processRRJ: RRJ Registration Rejected - reject reason code: %d.\n", reason);
    deleteRASSession();
    int code = 63;
    if (const SReasonRow* row = FindReason(kRRJReasons, std::size(kRRJReasons), reason)) {
        RegistrationLog()->LogError(kRegistrationCategory, row->log, reason);
        code = row->code;
    } else {
        RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS : processRRJ: Unknown reject reason.\n");
    }
    if (rrj.Has("nonStandardData")) {
        RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : processRRJ: NonStandard data present.\n");
        CNsdMessage nsd;
        if (nsd.Accept(rrj.At("nonStandardData")) != 0 || nsd.ProcIncomingMessage() != 0) {
            RegistrationLog()->LogError(kRegistrationCategory, "ERROR: RAS : processRRJ: Invalid RRJ Nsd Message.\n");
            registrationFailed(code, false);
            return;
        }
        if (nsd.Kind() == 4) {
            const asn1per::Value& deny = nsd.Message().Alternative();
            const int denyReason = int(deny.At("reason").number);
            if (const SReasonRow* row = FindReason(kLoginDenyReasons, std::size(kLoginDenyReasons), denyReason)) {
                RegistrationLog()->LogError(kRegistrationCategory, "%s", row->log);
                code = row->code;
            } else if (denyReason != 9) {
                RegistrationLog()->LogError(kRegistrationCategory,
                                            "ERROR: RAS : processRRJ: Unknown login deny reason.\n");
                code = 63;
            }
            if (denyReason == 4 && deny.Has("telephoneAddress") && deny.At("telephoneAddress").Chosen() == "ipv4") {
                code = 64;
                const std::string address =
                    ras::DottedOctets(deny.At("telephoneAddress").Alternative().At("address").octets);
                RegistrationLog()->LogInfo(kRegistrationCategory,
                                           "RAS :  processRRJ: IP Telephone address is present. Address= %s.\n",
                                           address.c_str());
                m_ipTelephoneAddress = Utils::NarrowToWide(address.c_str());
            }
            if (deny.At("value").number != 0)
                RegistrationLog()->LogInfo(kRegistrationCategory, "RAS : Diagnostic Error code= %d.\n",
                                           int(deny.At("value").number));
            if (!deny.At("text").octets.empty())
                RegistrationLog()->LogInfo(
                    kRegistrationCategory, "RAS : Diagnostic Error string= %s.\n",
                    std::string(deny.At("text").octets.begin(), deny.At("text").octets.end()).c_str());
        }
    }
    if (keepAlive && m_ttsInUse) {
        processKeepAliveRRJ(code, namesRegisteredServer(rrj));
        return;
    }
    registrationFailed(code, false);
    RegistrationLog()->LogDebug(kRegistrationCategory, "RAS : Exiting processRRJ().\n");
}

} // namespace H323
