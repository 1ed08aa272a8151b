#include "manager/h323/H323Config.h"

#include "core/base/Array.h"
#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"

#include <algorithm>

namespace H323 {

namespace P = Config::Param;

namespace {
constexpr int kConfigCategory = Utils::LOG_CAT_CONFIG;
constexpr int kSignalCategory = Utils::LOG_CAT_SIGNAL;
} // namespace

bool CH323Config::Load()
{
    keepAliveEnabled = m_config.GetBoolValue(P::TcpKeepAliveStatus, false);
    keepAliveTime = m_config.GetIntValue(P::TcpKeepAliveTime, -1);
    keepAliveInterval = m_config.GetIntValue(P::TcpKeepAliveInterval, -1);
    logDirectory = m_config.GetLogDirectory();
    logDirectoryCopy = logDirectory;

    // The dial-complete time-out is half a second per unit, the others a
    // second per unit.
    dialCompleteTimeoutMs = m_config.GetIntValue(P::H323DialCompleteTimeout, -1) * 1000 / 2;
    callEndWaitTimeoutMs = m_config.GetIntValue(P::H323CallEndWaitTimeout, -1) * 1000;
    newCallWaitTimeoutMs = m_config.GetIntValue(P::H323NewCallWaitTimeout, -1) * 1000;
    holdCallWaitTimeoutMs = m_config.GetIntValue(P::H323HoldCallWaitTimeout, -1) * 1000;
    activateCallWaitTimeoutMs = m_config.GetIntValue(P::H323ActivateCallWaitTimeout, -1) * 1000;
    confMergeWaitTimeoutMs = m_config.GetIntValue(P::H323ConfMergeWaitTimeout, -1) * 1000;
    completeTransferTimeoutMs = m_config.GetIntValue(P::H323CompleteTransferTimeout, -1) * 1000;

    // The protocol log records the registration's H.235 material, so it runs
    // only when the setting asks for it.
    protocolLogEnabled = m_config.GetIntValue(P::EnableH323ProtocolLog, 0) != 0;
    logFileMaxSizeInMb = m_config.GetIntValue(P::LogFileMaxSizeInMb, 100);
    ignoreServerAlternates = 0;
    firstFlag = true;
    secondFlag = false;

    Utils::Log()->LogInfo(kConfigCategory,
                          L"dialCOmplete: %d, CallEnd: %d, NewCall: %d, HoldCall: %d, Activatecall: %d ConfMerge: "
                          L"%d, completeTransfer: %d\n",
                          dialCompleteTimeoutMs, callEndWaitTimeoutMs, newCallWaitTimeoutMs, holdCallWaitTimeoutMs,
                          activateCallWaitTimeoutMs, confMergeWaitTimeoutMs, completeTransferTimeoutMs);

    m_config.SetIntParameter(P::H323DialCompleteTimeout, dialCompleteTimeoutMs / 500);
    m_config.SetIntParameter(P::H323CallEndWaitTimeout, callEndWaitTimeoutMs / 1000);
    m_config.SetIntParameter(P::H323NewCallWaitTimeout, newCallWaitTimeoutMs / 1000);
    m_config.SetIntParameter(P::H323HoldCallWaitTimeout, holdCallWaitTimeoutMs / 1000);
    m_config.SetIntParameter(P::H323ActivateCallWaitTimeout, activateCallWaitTimeoutMs / 1000);
    m_config.SetIntParameter(P::H323ConfMergeWaitTimeout, confMergeWaitTimeoutMs / 1000);
    m_config.SetIntParameter(P::H323CompleteTransferTimeout, completeTransferTimeoutMs / 1000);

    for (const Utils::CStringW& address : ControllerAddresses()) {
        if (address != L"0.0.0.0") {
            serverInUse = address;
            break;
        }
    }
    rawTelecommuteNumber = m_config.GetStringValue(P::TelecommuteNumber, Utils::CStringW());
    return true;
}

void CH323Config::PrepareLogin(const DialingRule& dialingRule)
{
    if (dialingRule) {
        telecommuterNumber = dialingRule(rawTelecommuteNumber);
        Utils::Log()->LogInfo(kSignalCategory, L"initialize::Telecommuter# (after dialing rule): %ls\n",
                              telecommuterNumber.GetString());
    }
    alternateGatekeepers.clear();
    gatekeepers.clear();
    const std::vector<Utils::CStringW> servers = ControllerAddresses();
    for (size_t i = 0; i < servers.size(); ++i) {
        Utils::Log()->LogInfo(kSignalCategory, L"initialize: server[%d]='%ls'\n", static_cast<int>(i),
                              servers[i].GetString());
        AddGatekeeper(servers[i], true);
    }

    localIpOverride = m_config.GetStringValue(P::OverrideLocalIPAddress, Utils::CStringW());
    if (!localIpOverride.IsEmpty() && localIpOverride != L"0.0.0.0")
        localIpOverrideSet = true;

    networkRegion = m_config.GetIntValue(P::NetworkRegion, -1);
    blockEmergencyCall = m_config.GetBoolValue(P::BlockEmergencyCall, false);
    useOwnExtensionForEmergency = m_config.GetBoolValue(P::UseOwnExtForEmergencyCall, false);
    if (!useOwnExtensionForEmergency)
        emergencyNumber = m_config.GetStringValue(P::EmergencyPhoneNumber, Utils::CStringW());

    videoEnabled = m_config.GetBoolValue(P::EnableVideo, false) && m_config.GetBoolValue(P::UserEnableVideo, false);

    dynamicIpProductId = m_config.GetIntValue(P::DynamicIpSoftPhnProdId, 0) == 1;
    fontScript = m_config.GetIntValue(P::FontScriptValue, -1);
    Utils::Log()->LogInfo(kSignalCategory, L"10303: iUnicodeScript from config file = 0x%08x\n", fontScript);
    if (fontScript == 0)
        fontScript = -1;
}

bool CH323Config::AddGatekeeper(const Utils::CStringW& address, bool atFront)
{
    if (address.IsEmpty())
        return false;
    if (std::find(gatekeepers.begin(), gatekeepers.end(), address) != gatekeepers.end())
        return true;
    if (static_cast<int>(gatekeepers.size()) >= kMaxGatekeepers)
        return false;
    gatekeepers.insert(atFront ? gatekeepers.begin() : gatekeepers.end(), address);
    return true;
}

void CH323Config::AppendAll(const std::vector<Utils::CStringW>& addresses)
{
    for (const Utils::CStringW& address : addresses)
        AddGatekeeper(address, false);
}

void CH323Config::BuildGatekeeperSearchList(std::vector<Utils::CStringW>& out) const
{
    out.clear();
    out.push_back(serverInUse);
    out.insert(out.end(), gatekeepers.begin(), gatekeepers.end());
    for (const Utils::CStringW& alternate : alternateGatekeepers)
        if (std::find(out.begin(), out.end(), alternate) == out.end())
            out.push_back(alternate);
}

void CH323Config::SaveAlternateGatekeepers()
{
    if (alternateGatekeepers.empty())
        return;
    Utils::CStringW joined;
    for (size_t i = 0; i < alternateGatekeepers.size(); ++i) {
        if (i > 0)
            joined += L",";
        joined += alternateGatekeepers[i];
    }
    m_config.SetParameter(P::AlternateGKAddressList, joined, false, true);
}

void CH323Config::SetAlternateGatekeepers(const std::vector<Utils::CStringW>& addresses)
{
    alternateGatekeepers = addresses;
}

void CH323Config::SetServerInUse(const Utils::CStringW& address)
{
    serverInUse = address;
    m_config.SetParameter(P::SipProxyServerInUse, address, false, true);
}

void CH323Config::StoreQoSValues(int value, int priority, int dscp, int mediaType)
{
    if (mediaType == 1) {
        m_config.SetIntParameter(P::VlanId, value);
        m_config.SetIntParameter(P::QPRLayer2PriorityForAudio, priority);
        m_config.SetIntParameter(P::QPRDscpForAudio, dscp);
    } else if (mediaType == 2) {
        m_config.SetIntParameter(P::Layer2PriorityForVideo, priority);
        m_config.SetIntParameter(P::DscpForVideo, dscp);
    }
}

bool CH323Config::SetRtpPortRange(int first, int last)
{
    int count = last - first;
    int32_t minimum = 0;
    int32_t maximum = 0;
    if (m_config.GetParameterRange(P::RtpPortRange, minimum, maximum) == 0 && minimum >= 0 && minimum <= 0xFFFF &&
        count < minimum)
        count = minimum;
    m_config.SetIntParameter(P::RtpPortRange, count);
    m_config.SetIntParameter(P::RtpPortLow, first);
    return false;
}

std::vector<Utils::CStringW> CH323Config::ControllerAddresses()
{
    Utils::CArray<Utils::CHostAddress> list;
    m_config.GetHostAddressList(P::SipControllerList, list);
    std::vector<Utils::CStringW> addresses;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        addresses.push_back(list.GetAt(static_cast<int>(i))->GetAddress());
    return addresses;
}

} // namespace H323
