#pragma once
// How the SIP adaptor completes the addresses its call operations are
// given before it hands them to the line manager. Stateless.
#include "core/base/StringW.h"

#include <cstdint>

namespace CallAddress {

// Whether the text begins with the prefix, both compared in lower case.
bool BeginsWith(const Utils::CStringW& text, const wchar_t* prefix);
bool BeginsWith(const Utils::CStringW& text, const Utils::CStringW& prefix);

// The prefix ("sip:" or "sips:") in front unless the address begins with
// any scheme of ours: "sip:", "sips:" or "tel:" (in any case). An address
// that names its scheme keeps it: "sip:" in front of "sips:" or "tel:"
// (or "sips:" in front of "sip:") would make a URI no peer can read.
Utils::CStringW WithAnyScheme(const Utils::CStringW& address, const Utils::CStringW& prefix);
// "@" and the host appended when the address has no host part, that is
// no "@".
Utils::CStringW WithHost(const Utils::CStringW& address, const Utils::CStringW& host);

// The far end's host and port of an address ("sip:user@host:port;params",
// or "sip:host:port" without a user); port 0 when it gives none. False when
// no host can be found.
bool FarEnd(const Utils::CStringW& address, Utils::CStringW& host, int32_t& port);

// The address as it may be logged: everything from the agent password
// parameter on is cut off.
Utils::CStringW Loggable(const Utils::CStringW& address);

} // namespace CallAddress
