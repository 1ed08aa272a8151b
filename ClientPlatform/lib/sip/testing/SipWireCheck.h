#pragma once
// Runs SIP messages through fixtures/wire-check.sh: tshark, an independent
// dissector, reads each message as one UDP datagram and reports those it
// finds malformed.
#include "sip/testing/SipFixtures.h"

#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {

struct SipWireCheckResult {
    enum Status { kClean = 0, kFlagged = 1, kUnavailable = 2 };
    Status status;
    // One line per flagged message ("<name>.sip: what tshark says"), or why
    // the check could not run.
    std::string report;
};

SipWireCheckResult CheckSipWire(const std::vector<SipFixtureFile>& messages);

}}} // namespace com::qelto::sip
