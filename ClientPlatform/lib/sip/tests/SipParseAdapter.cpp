// Stand-in until the SIP message class is connected: nothing parses.
#include "sip/tests/SipParseAdapter.h"

namespace com { namespace qelto { namespace sip {

bool SipMessageClassBuilt() { return false; }

bool ParseSipMessage(const char*, size_t, bool) { return false; }

std::string BuildSipMessage(const char*, size_t, bool) { return std::string(); }

}}} // namespace com::qelto::sip
