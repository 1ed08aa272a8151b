#pragma once
// Credentials in the library's trace of the XMPP traffic: the character
// content of every "password" element and of the SASL "auth" and
// "response" elements is replaced by a mask before the text goes anywhere.
#include "core/base/StringA.h"

namespace Strophe {

constexpr const char* kCredentialMask = "********";

Utils::CStringA MaskCredentials(const Utils::CStringA& text);

} // namespace Strophe
