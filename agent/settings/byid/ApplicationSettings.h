#pragma once
// The numbers of the application's own settings (720 and above), defined by
// config/config-spec.xml, which the configuration manager loads beside its
// own table.
#include <cstdint>

namespace WEQConfigurationModule {

constexpr int32_t kApplicationLogLevel = 746;
constexpr int32_t kPrimaryControlManagerServer = 754;
constexpr int32_t kSecondaryControlManagerServer = 755;
// With local QoS: whether the audio takes the local DSCP value (204) and
// the local 802.1p priority (202).
constexpr int32_t kEnableAudioDSCP = 766;
constexpr int32_t kEnableAudio802 = 767;
constexpr int32_t kUserInterfaceLanguage = 769;
constexpr int32_t kApplicationDSCPForSignaling = 781;
constexpr int32_t kApplicationLayer2PriorityForSignaling = 782;
constexpr int32_t kPasswordStorageMode = 786;
constexpr int32_t kControlDeviceName = 789;
constexpr int32_t kApplicationSipServerList = 799;
constexpr int32_t kControlDeviceMode = 800;
constexpr int32_t kSettingsVersion = 805;
constexpr int32_t kStayNotifiedIfMainWindowClosed = 808;
constexpr int32_t kSettingsRevision = 811;
constexpr int32_t kApplicationCloseWindow = 834;

// Password settings of the application.
constexpr int32_t kAgentPassword = 732;
constexpr int32_t kStationLoginPassword = 741;
constexpr int32_t kDirectoryLoginPassword = 761;
constexpr int32_t kControlManagerLoginPassword = 785;
constexpr int32_t kConfigurationServerPassword = 815;

} // namespace WEQConfigurationModule
