#pragma once
// The log levels, message type, settings and setting reader the bridge's
// files share.
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QString>

#include <cstdint>

namespace AdaptorConstants {

inline constexpr int kCritical = 2;
inline constexpr int kError = 3;
inline constexpr int kWarning = 4;
inline constexpr int kInfo = 6;
// The message type of the hub's error dialogs shown by the bridge.
inline constexpr int kErrorDialog = 4;
// The close state: 0 running, 1 once the quit's teardown began, 2 once the
// application was asked to close.
inline constexpr int kQuitRequested = 1;
inline constexpr int kClosing = 2;
// The settings-synchronisation login type: 0 to 2 control-manager sign-ins,
// 3 local configuration only, 4 device services.
inline constexpr int32_t kLoginType = 743;
// The control headset's name and the headset integration mode (0 off, 1
// basic over HID, 2 the vendor's library, 3 the external interface).
inline constexpr int32_t kHeadsetName = 789;
inline constexpr int32_t kHeadsetIntegrationMode = 800;
// Whether the directory's and device services' passwords are saved.
inline constexpr int32_t kSaveDirectoryPassword = 794;
inline constexpr int32_t kSaveKorpPassword = 817;
// Passwords kept in the settings besides the agent's and station's.
inline constexpr int32_t kControlManagerPasswordSetting = 785;
inline constexpr int32_t kConfigServerPassword = 815;

// A text setting's value (empty when it cannot be read).
inline QString TextSetting(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

} // namespace AdaptorConstants
