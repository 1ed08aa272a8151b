#pragma once
// WEQConfigurationModule: the application's reading of configuration
// parameters by number from the core's configuration manager.
//
// A failed read leaves the value as the caller initialised it, returns the
// configuration manager's result code and writes an error line to the
// default application log.
#include "core/base/StringW.h"

#include <cstdint>

namespace WEQConfigurationModule {

// The application's own log level (0 to 7).
constexpr int32_t kApplicationLogLevel = 746;

// 0 on success, else the configuration manager's result code.
int GetSetting(int32_t id, int32_t& value, bool preferSaved = false);
int GetSetting(int32_t id, bool& value, bool preferSaved = false);
int GetSetting(int32_t id, Utils::CStringW& value, bool preferSaved = false);

// Sets a boolean parameter; 0 on success, else the manager's result code
// (with an error line as for a failed read).
int SetSetting(int32_t id, bool value);

// Setting 1, the signalling mode: 1 H.323, 2 SIP (also when unreadable).
int32_t GetSignaling();
// Setting 169, the login mode; 1 when unreadable.
int32_t GetLoginMode();

} // namespace WEQConfigurationModule
