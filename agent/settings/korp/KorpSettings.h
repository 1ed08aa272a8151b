#pragma once
// WEQConfigurationModule's device-services passes: the server's parameter
// list applied to the settings (SetKORPSettings), each value converted from
// the server's wording, validated, written and pushed to its user; the
// value it replaced recorded as the agent's local value, and the local
// values written back when the server's configuration no longer applies.
//
// No value of a secret setting reaches a log line: a rejected value is
// named by its parameter only.
//
// Threads: the GUI thread.
#include "agent/settings/korp/KorpParameters.h"
#include "agent/settings/korp/KorpServices.h"
#include "core/base/Array.h"
#include "core/data/SettingsRecords.h"

#include <string>

namespace WEQConfigurationModule {

void SetKORPSettings(const Utils::CArray<CParameter>& parameters);
// With SIPSECURE "1" (or "0") and a SIP_CONTROLLER_LIST in the list, keeps
// only the list's entries that do (do not) name "transport=tls", each
// followed by ","; otherwise changes nothing. Unknown names are logged
// without their values.
void checkForAdditionalSipControllerListSettings(Utils::CArray<CParameter>& parameters);

// Converts the server's wording in place (some settings are also applied
// at once); false rejects the value.
bool PreprocessParameterValue(int32_t id, Utils::CStringW& value);
// The range of the setting and its pattern.
bool ValidateParameterValue(int32_t id, const Utils::CStringW& value);
void ApplyParameterSideEffects(int32_t id, const Utils::CStringW& newValue, const Utils::CStringW& oldValue);
// The core's, the application log's and the media engine's log level.
void ApplyLogLevel(int level);

// The translations folder ("messages" beside the installation folder),
// whose "Agent_<tag>.qm" files give the languages 769 accepts. The
// program's start-up sets the installation's (KorpProgramServices); a test
// gives a folder of its own.
void SetTranslationsFolder(const std::string& folder);

// Set by a LoginMode written from the server; reset as each pass starts.
bool IsLoginModeChanged();
// Set by the first LoginMode written from the server and kept for the rest
// of the run (the sign-in dialog's lock of the sign-in mode).
bool IsLoginModeSetByConfiguration();

// Local values (in the lent map; nothing without one).
void SaveKORPLocalSettings(int32_t id, const Utils::CStringW& value);
void SaveCurrentValueAsLocal(int32_t id);
void RestoreKORPLocalSettings(const LocalSettingsMap& values);

// The parameters without a plain setting, by number.
void HandleUnmappedKORPParameters(const Utils::CArray<CParameter>& parameters);
// Quality of service, reason codes and greetings, in ascending number.
void ApplyGroupedKORPParameters(const std::map<int32_t, CParameter>& grouped);
// 728 playback, 729 microphone, 730 ringer; the volume in percent.
void SetAudioDeviceVolume(int32_t id, const Utils::CStringW& percent);
void SetApplicationAutoStart(bool enable);
// An empty URL removes the server's lock rules file.
void SetLockManagerUrl(const Utils::CStringW& url);
void onKORPLockManagerFileChanged(const std::string& path);
// A later "yyyy-MM" date than the one stored replaces it.
void SetEulaAcceptDate(const Utils::CStringW& date);
bool IsApplicationAutoStartEnabled();

} // namespace WEQConfigurationModule
