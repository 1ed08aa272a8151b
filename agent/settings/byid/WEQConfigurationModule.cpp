/*
 * Reads and writes settings by number through the configuration manager and turns its failure
 * codes into log lines. The number and flag forms of SetSetting convert to text and end in the
 * text form, which decides on hiding and on the restart flag. Reads pass through TryRead, which
 * keeps a failed call away from the caller's variable; ReadNumber adds the tolerance for numbers
 * kept as text. RestoreDefaultValue() walks the ids last given to SetBrexnParameterIds, so without
 * that call it only resets the SIP settings.
 */
#include "agent/settings/byid/WEQConfigurationModule.h"

#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/ConfigManagerAccess.h"
#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "core/base/Errors.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>

namespace WEQConfigurationModule {

namespace {

namespace P = Config::Param;

// Written by whichever thread changes a setting (the core adaptor's among
// them), read by the GUI thread.
std::atomic<bool> g_restartRequired{false};
std::vector<int32_t> g_brexnParameterIds;

// SetSetting compares old and new value just for the ids listed here, so adding one costs an extra
// read at each write of it.
constexpr int32_t kRestartRelevant[] = {P::SignalingProtocolAllocation,
                                        P::FileServerHttpDownloadList,
                                        P::FileServerTlsDownloadList,
                                        P::PortForHttpDownload,
                                        P::PortForTlsDownload,
                                        P::MediaEncryptionParameters,
                                        P::TrustCerts,
                                        P::UseRandomSigPort};
// IsHiddenValue looks here before it asks the manager, so these stay hidden whatever the manager
// says of their names.
constexpr int32_t kHidden[] = {P::SipUserPassword,
                               kAgentPassword,
                               kStationLoginPassword,
                               kDirectoryLoginPassword,
                               kControlManagerLoginPassword,
                               kConfigurationServerPassword,
                               P::SCEPPassword};

// Takes the array by reference so that its length is deduced; a list can grow without a count to
// keep in step.
template <typename T, size_t N>
bool Contains(const T (&set)[N], int32_t id)
{
    return std::find(std::begin(set), std::end(set), id) != std::end(set);
}

std::string Failure(int code)
{
    return " Error code: " + std::to_string(code) + " Error message: " + ResultText(code);
}

// Hands the code back so that a caller can log and return in one statement.
int ReadFailed(int32_t id, int code)
{
    WriteSettingsLog("WEQConfigurationModule::GetSetting", kLogError,
                     "Error retrieving param from Client Platform, id: " + std::to_string(id) + Failure(code));
    return code;
}

// The value read, or the caller's value untouched when the read fails.
template <typename T>
int TryRead(int32_t id, T& value, bool current)
{
    // The manager fills a copy, so whatever a failed call leaves in it never reaches the caller.
    T read = value;
    const int code = ConfigManager().GetParameter(id, read, current);
    if (code == Config::CONFIG_SUCCESS)
        value = read;
    return code;
}

template <typename T>
int Read(int32_t id, T& value, bool current)
{
    const int code = TryRead(id, value, current);
    return code == Config::CONFIG_SUCCESS ? code : ReadFailed(id, code);
}

// A number or a flag kept in a setting of text (e.g. the history window's
// period or the agent's automatic sign-in, empty until first chosen) is read
// as one when its text is a number; a text that is none leaves the caller's
// value and is no failure.
template <typename T>
int ReadNumber(int32_t id, T& value, bool current)
{
    // TryRead and not Read: Read would log a type mismatch before the text read below can show
    // that it is no failure.
    const int code = TryRead(id, value, current);
    if (code == Config::CONFIG_SUCCESS)
        return code;
    // The text itself is dropped; only whether it can be read counts. With "x4" stored and -1 in
    // the caller's variable, the result is success and the variable stays -1.
    Utils::CStringW text;
    if (code == Config::CONFIG_TYPE_MISMATCH && ConfigManager().GetParameter(id, text, current) == Config::CONFIG_SUCCESS)
        return Config::CONFIG_SUCCESS;
    return ReadFailed(id, code);
}

// Decimal, or hexadecimal behind "0x"; -1 for any other text.
int LogLevelOf(const Utils::CStringW& text)
{
    const std::string narrow = Utils::WideToUtf8(text).GetString();
    // A bare "0x" is too short to count as hexadecimal; it is parsed as decimal, stops at the "x"
    // and gives -1.
    const bool hex = narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X');
    const char* digits = narrow.c_str() + (hex ? 2 : 0);
    // Without this an empty text would pass the last test, since nothing is left over after it,
    // and count as level 0.
    if (*digits == '\0')
        return -1;
    char* end = nullptr;
    const long level = std::strtol(digits, &end, hex ? 16 : 10);
    // strtol accepts a leading space or sign, so these are refused by the first character; the
    // check of end refuses trailing text such as "4 ".
    return *end == '\0' && *digits != '-' && *digits != '+' && *digits != ' ' ? static_cast<int>(level) : -1;
}

// The initial value survives both a read that returns a failure code and one that throws, so
// callers can ignore the code. Before a manager is started, GetLoginMode thus gives 1 and
// GetSignaling 2.
template <typename F>
int32_t ReadGuarded(const char* function, int32_t initial, F read)
{
    int32_t value = initial;
    try {
        read(value);
    } catch (const std::exception& error) {
        WriteSettingsLog(function, kLogError, error.what());
    } catch (...) {
        WriteSettingsLog(function, kLogCritical, "Unexpected exception");
    }
    return value;
}

} // namespace

int GetSetting(int32_t id, int32_t& value, bool current)
{
    return ReadNumber(id, value, current);
}

int GetSetting(int32_t id, bool& value, bool current)
{
    return ReadNumber(id, value, current);
}

// Text needs no second attempt, so every failure code is logged here, a type mismatch included.
int GetSetting(int32_t id, Utils::CStringW& value, bool current)
{
    return Read(id, value, current);
}

bool IsHiddenValue(int32_t id)
{
    if (Contains(kHidden, id))
        return true;
    Config::IConfigurationManager& manager = ConfigManager();
    const Utils::CStringW name = manager.GetParameterName(id);
    // An id without a name, such as 5000, is not hidden.
    return !name.IsEmpty() && manager.IsSecretParameter(name);
}

int SetSetting(int32_t id, const Utils::CStringW& value)
{
    const bool hidden = IsHiddenValue(id);
    bool changed = false;
    if (Contains(kRestartRelevant, id)) {
        // Read before the write, as afterwards the old value could not be compared. If the read
        // fails, present stays empty and any text that is not empty counts as a change.
        Utils::CStringW present;
        GetSetting(id, present, true);
        changed = present != value;
    }
    if (id == kApplicationLogLevel)
        trc::CWEQLogger::Instance()->SetLogLevel(LogLevelOf(value));
    const int code = ConfigManager().SetParameter(id, value, hidden, false);
    if (code != Config::CONFIG_SUCCESS) {
        WriteSettingsLog("WEQConfigurationModule::SetSetting", kLogError,
                         "Error setting Client Platform param, id: = " + std::to_string(id) + Failure(code));
        return code;
    }
    // Reached only after the manager accepted the value: a refused port of 999999 leaves the flag
    // alone. Writing the old value back does not lower it.
    if (changed)
        g_restartRequired = true;
    return code;
}

int SetSetting(int32_t id, int32_t value)
{
    return SetSetting(id, Utils::CStringW(value));
}

// Wrap a wide literal in CStringW when calling SetSetting: a bare pointer converts to bool more
// readily than to a class and would select this form.
int SetSetting(int32_t id, bool value)
{
    return SetSetting(id, Utils::CStringW(value ? L"1" : L"0"));
}

bool IsRestartRequired()
{
    return g_restartRequired;
}

void SetRestartRequired()
{
    g_restartRequired = true;
}

// An empty result can be an empty default or a failed lookup; the form returning bool tells them
// apart.
Utils::CStringW GetDefaultValue(int32_t id)
{
    Utils::CStringW value;
    GetDefaultValue(id, value);
    return value;
}

bool GetDefaultValue(int32_t id, Utils::CStringW& value)
{
    Utils::CStringW read;
    if (!ConfigManager().GetDefaultValue(id, read)) {
        WriteSettingsLog("WEQConfigurationModule::GetDefaultValue", kLogError,
                         "Error getting default value from config data, id: " + std::to_string(id));
        return false;
    }
    value = read;
    return true;
}

void GetRange(int32_t id, int32_t& minimum, int32_t& maximum)
{
    // The bounds go to the manager directly, without a copy as in TryRead, so the caller's numbers
    // do not survive: a text setting such as SipDomain yields -1 and -1.
    const int code = ConfigManager().GetParameterRange(id, minimum, maximum);
    // A setting of text has no bounds: that is no failure.
    if (code != Config::CONFIG_SUCCESS && code != Config::CONFIG_TYPE_MISMATCH)
        WriteSettingsLog("WEQConfigurationModule::GetRange", kLogError,
                         "Failed to retrieve parameter range (id: " + std::to_string(id) + ") from Client Platform." +
                             Failure(code));
}

void IncludeInSaving(int32_t id)
{
    ConfigManager().IncludeParameterInSave(id);
}

void ExcludeFromSaving(int32_t id)
{
    ConfigManager().ExcludeParameterFromSave(id);
}

// Goes to the manager without passing through SetSetting, so restoring a restart-relevant setting
// does not raise the flag here.
void RestoreDefaultValue(int32_t id)
{
    const int code = ConfigManager().RestoreDefaultParameterValue(id);
    if (code != Config::CONFIG_SUCCESS)
        WriteSettingsLog("WEQConfigurationModule::RestoreDefaultValue", kLogError,
                         "Error restoring default value of parameter from Client Platform, id: " + std::to_string(id) +
                             Failure(code));
}

void RestoreDefaultValue()
{
    // A failed id is logged and the walk goes on. The SIP lists are written after it, so their
    // cleared text stands even if a list's own id was among those restored.
    for (int32_t id : g_brexnParameterIds)
        RestoreDefaultValue(id);
    RemoveParameterFromCache(P::SipDomain);
    SetSipServerSettings(L",:;transport=", L"");
}

void SetBrexnParameterIds(const std::vector<int32_t>& ids)
{
    g_brexnParameterIds = ids;
}

std::vector<int32_t> GetBrexnParameterIds()
{
    return g_brexnParameterIds;
}

int32_t GetLoginMode()
{
    return ReadGuarded("WEQConfigurationModule::GetLoginMode", 1,
                       [](int32_t& value) { GetSetting(P::LoginMode, value); });
}

int32_t GetSignaling()
{
    return ReadGuarded("WEQConfigurationModule::GetSignaling", 2,
                       [](int32_t& value) { GetSetting(P::SignalingProtocolAllocation, value); });
}

void SetCPLogLevel(unsigned level)
{
    // The level is unsigned, so a negative argument wraps to a huge number and is refused here
    // too.
    if (level > 8) {
        WriteSettingsLog("WEQConfigurationModule::SetCPLogLevel", kLogError,
                         "Invalid log level: " + std::to_string(level));
        throw config_error("Invalid log level: " + std::to_string(level) +
                           ". Please correct log level or contact system administrator.");
    }
    const int32_t stored = level == 6 ? 5 : level >= 7 ? 7 : static_cast<int32_t>(level);
    SetSetting(P::LocalLogLevel, stored);
}

} // namespace WEQConfigurationModule
