#pragma once
// "KORPLocalConfig.xml": the agent's local values kept across a session
// that ended without restoring them (the device-services client writes it
// after a sign-in's configuration download and reads it at start). The file
// is the owner's alone (0600); secrets in it are as recorded (empty or
// sealed under the user's key).
//
//   <ConfigData>
//    <version>1</version>
//    <parameter>
//     <name>SipDomain</name>
//     <value>sip.example.com</value>
//    </parameter>
//   </ConfigData>
//
// Threads: the GUI thread.
#include "agent/settings/korp/KorpServices.h"

#include <string>

namespace WEQConfigurationModule {

// Where the file lives ("cache/KORPLocalConfig.xml" in the data folder);
// the restore deletes it.
void SetKorpLocalConfigFile(const std::string& path);
const std::string& KorpLocalConfigFile();

// Writes the map (826 and 831 left out, ascending by id, names from the
// configuration manager) in one step; false (logged) on failure.
bool SaveKorpLocalConfigFile(const LocalSettingsMap& values);
// Restores the values of the file and deletes it; without a file only the
// cached lists. A damaged file is logged with its line and column and kept;
// nothing is applied from it.
void RestoreFromKorpLocalConfigFile();

// The address and switch of the automatic device-services sign-in (835,
// 836); a new address deletes the saved OAuth token first.
void SetKORPAutoSignInInfo(const Utils::CStringW& address, bool enabled);
// At start: the sign-in address (818) from the automatic one when empty;
// the start-up option "AutoconfigPath" (empty when not given) overrides it.
void UpdateConfigParameters(const Utils::CStringW& autoconfigPath);

} // namespace WEQConfigurationModule
