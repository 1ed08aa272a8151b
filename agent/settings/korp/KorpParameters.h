#pragma once
// The device-services server's parameter names (parameters.txt, generated
// into KorpParameterTable.h): the number of a name, the setting a number
// writes, and the settings whose values are secret.
#include "core/base/StringW.h"

#include <cstdint>
#include <vector>

namespace WEQConfigurationModule {

// The number of the name (exact, case-sensitive); -1 for an unknown name.
int32_t GetParameterId(const Utils::CStringW& name);

// The setting the parameter number writes; -1 when it has none (special,
// unlisted or read by the caller).
int32_t GetMappedSettingId(int32_t number);

// The value at the position of the first name equal to `text`; -1 when
// none is, or when the lists differ in length.
int32_t MapTextToValue(const Utils::CStringW& text, const std::vector<Utils::CStringW>& names,
                       const std::vector<int32_t>& values, bool caseSensitive);

// The settings whose values never reach a log line or a file in clear: the
// passwords, 707 `IdentityCertPassword` and 712 `SIPPasswordHA1`.
bool IsSecretParameter(int32_t id);

// A secret that may reach a log line under no circumstances: the secret
// settings, 407 `SCEPPassword` and what the manager keeps out of its log.
bool IsLogHidden(int32_t id);

} // namespace WEQConfigurationModule

namespace WEQConfigurationModule {

// A whole decimal integer (an optional "-" and digits); false otherwise.
bool ParseDecimal(const Utils::CStringW& text, int32_t& value);

} // namespace WEQConfigurationModule
