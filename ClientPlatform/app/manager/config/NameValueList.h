#pragma once
// List parameters whose items are a key, "=" and a value, such as Favorites
// and PersonalLabels, read and written as Config::CResourceInfo pairs (name
// the key, location the value).
//
// A stored text that does not parse (an item with no "=" or with more than
// one) is damaged: it is never read in part. It is kept for the user as the
// file "<parameter name>.damaged-<UTC time>" in the application data folder
// (0600), an error line says where, and the parameter is emptied, so its
// readers start with an empty list. When the copy cannot be written the
// parameter stays as it is and the error line says so.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "manager/config/IConfigurationManager.h"

#include <cstdint>

namespace Config {

// The pairs of the parameter, in stored order; an item with an empty key or
// value is left out. False (and no pair) when the stored text is damaged.
bool ReadNameValueList(IConfigurationManager& config, int32_t number, Utils::CArray<CResourceInfo>& pairs,
                       int logCategory);

// True when the text can be a key or a value of such an item: it holds no
// "," and no "=", which would make the stored list read back differently.
bool IsNameValueListText(const Utils::CStringW& text);

} // namespace Config
