#pragma once
// WEQConfigurationModule: the application's settings by number, over the
// core's configuration manager. The module keeps no values of its own; it
// adds typed reads and writes, the process-wide restart-required flag,
// values kept out of the log, defaults, ranges and their restoring, and the
// log-level conveniences. The SIP server lists are SipServerSettings.h's.
//
// Reads and writes never throw: a failure is logged (ERR, with the
// manager's result code and its text) and leaves the caller's value or the
// stored value as it was. The value of a password setting never reaches a
// log line.
//
// Threads: the caller's (the GUI thread); the process-wide state has no
// lock of its own, the configuration manager has its own lock.
#include "agent/settings/byid/ApplicationSettings.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <vector>

namespace WEQConfigurationModule {

// `current` true reads the value in effect (the one kept while a change
// waits for a log-off or restart); false the newest stored value. 0 on
// success, else the manager's result code with the value left as it was.
// A number or flag read from a setting of text whose text is no number
// (empty until first set) succeeds and leaves the value as it was.
int GetSetting(int32_t id, int32_t& value, bool current = true);
int GetSetting(int32_t id, bool& value, bool current = true);
int GetSetting(int32_t id, Utils::CStringW& value, bool current = true);

// Writes as the application's own source. A change of a restart-relevant
// setting (1, 243, 245, 249, 250, 386, 396, 454) that the manager accepts
// sets the restart-required flag; writing 746 also sets the level of the
// default application log (decimal, or hexadecimal behind "0x"; -1 for
// other text). 0, or the manager's result code.
int SetSetting(int32_t id, const Utils::CStringW& value);
int SetSetting(int32_t id, int32_t value);
int SetSetting(int32_t id, bool value);

// True once a restart-relevant setting changed; never cleared.
bool IsRestartRequired();
// For changes whose effect waits for a restart that SetSetting cannot see.
void SetRestartRequired();

// Whether the manager is told to keep the value of id out of its log: the
// password settings (477, 732, 741, 761, 785, 815, 407) and every parameter
// the manager itself counts as secret.
bool IsHiddenValue(int32_t id);

// The default text of the setting (empty for an unknown id).
Utils::CStringW GetDefaultValue(int32_t id);
// The same; false, with the value left as it was, for an unknown id.
bool GetDefaultValue(int32_t id, Utils::CStringW& value);
// The bounds of an integer setting; -1 for a bound the manager cannot give
// (a setting of text has none, and that is not logged).
void GetRange(int32_t id, int32_t& minimum, int32_t& maximum);
void RestoreDefaultValue(int32_t id);
// After the agent leaves the contact-centre control manager: the defaults
// of the settings its configuration applied, the cached SIP domain removed
// and the SIP server lists cleared (",:;transport=") with an empty domain.
void RestoreDefaultValue();

// Whether the configuration's value sources keep the setting in their saved
// data (the default) or leave it out.
void IncludeInSaving(int32_t id);
void ExcludeFromSaving(int32_t id);

void SetBrexnParameterIds(const std::vector<int32_t>& ids);
std::vector<int32_t> GetBrexnParameterIds();

// LoginMode (169), 1 when it cannot be read; SignalingProtocolAllocation
// (1), 2 when it cannot be read.
int32_t GetLoginMode();
int32_t GetSignaling();

// Stores an application log level (0 to 8) as the core's LocalLogLevel:
// 0 to 5 as they are, 6 as 5, 7 and 8 as 7. Throws config_error above 8.
void SetCPLogLevel(unsigned level);

} // namespace WEQConfigurationModule
