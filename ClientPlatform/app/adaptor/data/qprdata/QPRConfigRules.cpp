/*
 * Turns service answers and local settings into configuration values through free functions that
 * hold no state between calls, so they need no call order and depend on their arguments alone.
 * Text helpers in the unnamed namespace split, join and parse values for the public functions
 * below. Most rules are one pass over an answer array in which entry order matters: it decides
 * ties, which identity fills a field, and the order of the resulting parameters. Missing input
 * mostly leaves a default or omits a parameter; only the cache folder rule reports failure,
 * through its return value and the log.
 */
#include "adaptor/data/qprdata/QPRConfigRules.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/URI.h"

namespace QPR {

namespace {

using Utils::CArray;
using Utils::CStringW;

// The numbers double as ranks, a higher one being the better transport, and match what
// TransportTypeFromName returns.
constexpr int32_t kTls = 2;
constexpr int32_t kAuto = 3;

CStringParameter Parameter(const CStringW& name, const CStringW& value)
{
    CStringParameter parameter;
    parameter.name = name;
    parameter.value = value;
    return parameter;
}

CStringW Decimal(int32_t value)
{
    return CStringW(value);
}

// Empty text gives no items, but empty items inside non-empty text are kept: "a," gives "a" and
// "", so JoinList restores the same text.
std::vector<CStringW> SplitList(const CStringW& text)
{
    std::vector<CStringW> items;
    int start = 0;
    // The bound includes the length itself, so that a trailing comma still yields its empty last
    // item.
    while (start <= text.GetLength() && !text.IsEmpty()) {
        int comma = text.Find(L',', start);
        if (comma < 0)
            comma = text.GetLength();
        items.push_back(text.Mid(start, comma - start));
        start = comma + 1;
    }
    return items;
}

CStringW JoinList(const std::vector<CStringW>& items)
{
    CStringW text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += L",";
        text += items[i];
    }
    return text;
}

// The fallback stands in for text that does not parse, so callers need no error path of their own.
int32_t ToIntOr(const CStringW& text, int32_t fallback)
{
    bool ok = false;
    const int32_t value = text.ToInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// Settings "911" with more "112,999" and the answer 110, 112, 999 give number "110" and more
// "911,999,112".
CEmergencyNumbers MergeEmergencyNumbers(const CStringW& settingsNumber, const CStringW& settingsMore,
                                        const CArray<CQPREmergencyNumber>& answer)
{
    CEmergencyNumbers result;
    result.number = settingsNumber;
    std::vector<CStringW> list = SplitList(settingsMore);
    const int count = static_cast<int>(answer.GetCount());
    // The answer's first number takes over as the main one, and the settings number it displaces
    // stays reachable in the list. An empty answer leaves both settings values as they were.
    if (count > 0 && answer.GetAt(0)->number != settingsNumber) {
        list.push_back(settingsNumber);
        result.number = answer.GetAt(0)->number;
    }
    // The answer's further numbers move to the end of the list, last first.
    for (int i = count - 1; i >= 1; --i) {
        const CStringW& number = answer.GetAt(i)->number;
        // Removing the earlier occurrence before appending makes this a move, not a second copy.
        // The loop must stop after the erase, which invalidates the iterator.
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == number) {
                list.erase(it);
                break;
            }
        }
        list.push_back(number);
    }
    result.more = JoinList(list);
    return result;
}

int32_t TransportTypeFromName(const CStringW& name)
{
    CStringW lower = name;
    lower.MakeLower();
    if (lower == L"tls")
        return 2;
    if (lower == L"tcp")
        return 1;
    if (lower == L"udp")
        return 0;
    return kAuto;
}

CProxyTransportChoice ChooseProxyTransport(const CArray<CQPRTransportData>& transports, int32_t configuredPort,
                                           int32_t configuredTransport)
{
    CProxyTransportChoice choice;
    bool configuredPortSeen = false;
    for (unsigned i = 0; i < transports.GetCount(); ++i) {
        const CQPRTransportData& entry = *transports.GetAt(static_cast<int>(i));
        const int32_t type = TransportTypeFromName(entry.transportName);
        // Auto is 3 and would outrank TLS if compared as it is; mapped to 2 it ties with TLS, and
        // the chosen transport is never 3.
        const int32_t rank = type == kAuto ? kTls : type;
        // The start value of -1 lets the first entry win whatever its type, even UDP with rank 0.
        if (rank > choice.transport) {
            choice.transport = rank;
            choice.port = entry.transportPort;
        } else if (rank == choice.transport) {
            // At a tie the first port stays unless a later entry has the usual one: TLS on 5071
            // and then 5061 ends at 5061, and so does the reverse order.
            const int32_t preferred = rank == kTls ? 5061 : 5060;
            if (entry.transportPort == preferred)
                choice.port = entry.transportPort;
        }
        if (configuredPort > 0 && entry.transportPort == configuredPort)
            configuredPortSeen = true;
        // Tested again after each entry, because a better transport found later overwrites the
        // port. With 5070 and TLS configured, TCP 5070 followed by TLS 5061 gives TLS on 5070: the
        // port may have been seen on an entry of another transport.
        if (configuredPortSeen && choice.transport == configuredTransport)
            choice.port = configuredPort;
    }
    return choice;
}

CUserIdentities SplitIdentities(const CArray<CQPRIdentity>& identities)
{
    CUserIdentities result;
    bool shortFormSeen = false;
    int numericUserNames = 0;
    for (unsigned i = 0; i < identities.GetCount(); ++i) {
        const CQPRIdentity& identity = *identities.GetAt(static_cast<int>(i));
        // The flag, not the field, records the find, so a short form with an empty address still
        // counts and can be filled from a user name below.
        if (identity.type == L"shortform" && !shortFormSeen) {
            shortFormSeen = true;
            result.shortForm = identity.address;
        } else if (identity.type == L"e164" && result.e164.IsEmpty()) {
            result.e164 = identity.address;
        } else if (identity.type == L"jabber" && result.instantMessaging.IsEmpty()) {
            result.instantMessaging = identity.address;
        } else {
            // Repeats of a type whose field is already taken land here too, so they are not lost.
            result.others.emplace_back(identity.type, identity.address);
            if (identity.type == L"username" && identity.address.IsNumeric())
                ++numericUserNames;
        }
    }
    auto& others = result.others;
    // User names now fill the short form, if still empty, and then the long form, in answer order.
    // Numeric names "1001" and "1002" without a short form become short "1001" and long "1002";
    // further ones stay in others.
    if (shortFormSeen || numericUserNames > 1) {
        for (auto it = others.begin(); it != others.end();) {
            if (it->first != L"username") {
                ++it;
                continue;
            }
            if (result.shortForm.IsEmpty()) {
                result.shortForm = it->second;
                it = others.erase(it);
                continue;
            }
            result.longForm = it->second;
            others.erase(it);
            break;
        }
    } else {
        for (auto it = others.begin(); it != others.end(); ++it) {
            if (it->first == L"username") {
                // Without a short form or several numeric names, the first user name serves as
                // both forms.
                result.shortForm = result.longForm = it->second;
                others.erase(it);
                break;
            }
        }
    }
    return result;
}

CArray<CStringParameter> MapEndpointParameters(const CQPRAllConfigInfo& answer,
                                               const CEndpointParameterContext& context)
{
    CArray<CStringParameter> parameters;
    parameters.Add(Parameter(L"ProxyServiceVersion", context.serverVersion));
    parameters.Add(
        Parameter(L"MessageWaitingExtension", answer.mwExt + L"@" + Utils::CURI(context.userName).GetHost()));
    // The sense is inverted: "y" becomes "0", and anything else, including an empty preference,
    // becomes "1".
    parameters.Add(Parameter(L"SelectRingingCallAppearanceOnOffHook",
                             answer.linePreference.callAppPreference == L"y" ? L"0" : L"1"));
    parameters.Add(Parameter(L"SelectRingingBridgedAppearanceOnOffHook",
                             answer.linePreference.bridgeAppPreference == L"y" ? L"0" : L"1"));
    const int32_t cadence = answer.volumeSettings.ringerCadence;
    // A cadence of -1 means no value; 0 is a valid pattern and is passed on.
    if (cadence != -1 && context.ringPatternAllowed)
        parameters.Add(Parameter(L"PersonalRingTonePattern", Decimal(cadence)));
    if (!answer.vmNumber.IsEmpty())
        parameters.Add(Parameter(L"MessagingAppPhoneNumber", answer.vmNumber));
    // Timers with other names are skipped, and a repeated name adds a parameter each time.
    for (unsigned i = 0; i < answer.timers.timers.GetCount(); ++i) {
        const CQPRTimer& timer = *answer.timers.timers.GetAt(static_cast<int>(i));
        if (timer.name == L"registration")
            parameters.Add(Parameter(L"RegistrationTimer", timer.value));
        else if (timer.name == L"line-reservation")
            parameters.Add(Parameter(L"LineReservationTimer", timer.value));
        else if (timer.name == L"inactivity")
            parameters.Add(Parameter(L"VisitingUserTimer", timer.value));
    }
    if (!answer.zelk.rtcpServer.IsEmpty())
        parameters.Add(Parameter(L"RtcpMonitoringIpAddress", answer.zelk.rtcpServer));
    if (answer.zelk.port != 0)
        parameters.Add(Parameter(L"RtcpMonitoringPortNumber", Decimal(answer.zelk.port)));
    if (answer.zelk.reportPeriod != 0)
        parameters.Add(Parameter(L"RtcpMonitoringPeriod", Decimal(answer.zelk.reportPeriod)));
    parameters.Add(Parameter(L"UserEnableVideo", L"1"));
    return parameters;
}

CArray<CStringParameter> MapMaintenanceParameters(const CArray<CQPRMaintenanceData>& records, bool applyFailbackRule,
                                                  const CEndpointParameterContext& context)
{
    CArray<CStringParameter> parameters;
    for (unsigned i = 0; i < records.GetCount(); ++i) {
        const CQPRMaintenanceData& record = *records.GetAt(static_cast<int>(i));
        CStringW value = record.value;
        if (applyFailbackRule && record.name == L"FAILBACK_POLICY") {
            value.MakeLower();
            // Both flags must hold; otherwise the lower-cased policy stands, "Auto" becoming
            // "auto".
            if (context.proxyServiceTypeKnown && context.branchProxy)
                value = L"admin";
        }
        parameters.Add(Parameter(record.name, value));
    }
    return parameters;
}

bool IsConfigDataCacheNewer(const CStringW& currentVersion, const CStringW& fileVersion)
{
    // Tested first, so that a missing file version is never newer, even when there is no current
    // version either.
    if (fileVersion.IsEmpty())
        return false;
    if (currentVersion.IsEmpty())
        return true;
    // Unreadable text counts as -1 and so loses to any version from 0 up. Equal versions are not
    // newer.
    return ToIntOr(currentVersion, -1) < ToIntOr(fileVersion, -1);
}

bool UserCacheDirectory(const CStringW& cachePath, const CStringW& userName, CStringW& directory)
{
    // Checked before the output is touched: on false, directory keeps the caller's value.
    if (!Utils::IsSafePathComponent(userName)) {
        Utils::Log()->LogError(Utils::LOG_CAT_QPRDATA,
                               L"The user name [%ls] cannot name a cache folder; the profile-manager cache is not "
                               L"used.\n",
                               userName.GetString());
        return false;
    }
    directory = cachePath;
    // Adds a separator only where one is missing, so "/cache" and "/cache/" both give
    // "/cache/anna" for the user "anna".
    if (!directory.IsEmpty() && directory.GetAt(directory.GetLength() - 1) != L'/')
        directory += L"/";
    directory += userName;
    return true;
}

} // namespace QPR
