#pragma once
// The settings the UI managers read and write besides the windows' own
// (agent/ui/managers/mainwindow/SettingReads.h, whose reads they use).
#include <cstdint>

namespace UIManagerSettings {

constexpr int32_t kSupervisorFeaturesEnabled = 698;
constexpr int32_t kSignInType = 743;
constexpr int32_t kAlwaysOnTop = 780;
constexpr int32_t kCurrentWorkspace = 801;

} // namespace UIManagerSettings
