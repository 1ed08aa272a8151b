#pragma once
// Steps that the UA event handler's call and media operations share: the
// shared-control test, the caller's address and the session's media.
#include "core/base/StringW.h"

#include <cstdint>

class CLMEvent;
class CUAEventHandler;

namespace Msg {
class CSignalSessionEvent;
}

namespace ZHSIP {
class CStr;
}

// A call that belongs to a desk phone under shared control carries the
// marker "qelto-shared-control" in its "to" (for some events also its
// "from") value; it is looked for in the widened text, case-sensitively,
// anywhere.
bool HasSharedControlMarker(const ZHSIP::CStr& address);

// The "from" value read as an address (no transport, port dropped) into the
// url and display text; both stay as they are when it does not read.
void ReadFromAddress(const ZHSIP::CStr& value, Utils::CStringW& from, Utils::CStringW& fromDisplayText);

// The media work of a session event: the far end's session bit rate and one
// media connection per media record of the line. With `logEstablished` each
// added connection writes the operator's "Call established" line. Failures
// leave the bit rate at -1 or the connections short; the event is still
// posted by the caller.
void AddSessionMedia(CUAEventHandler& handler, const char* operation, const CLMEvent& record, const ZHSIP::CStr& media,
                     int32_t mediaRetrieval, bool logEstablished, Msg::CSignalSessionEvent& event);
