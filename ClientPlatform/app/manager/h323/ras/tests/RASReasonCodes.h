#pragma once
// What the station control is told for each reject reason of the
// gatekeeper: the expected CH323RASEvent codes, shared by the RAS client's
// tests and the core's.
#include "manager/h323/ras/RASState.h"

#include <string>

namespace RASTest {

struct SReasonCode {
    std::string reason; // the scenario's ${reason} (and ${deny})
    std::string deny;
    int code;
};

// GRJ: resourceUnavailable, terminalExcluded, invalidRevision,
// undefinedReason, securityDenial, genericDataReason,
// neededFeatureNotSupported.
inline const SReasonCode kGRJCodes[] = {{"1", "", 5}, {"2", "", 6},  {"3", "", 27}, {"4", "", 63},
                                        {"5", "", 4}, {"6", "", 63}, {"7", "", 63}};

// RRJ reasons 1-12, then an RRJ of undefined reason with each login denial
// (9 keeps the RRJ's code; 4 with the IP telephone's address gives 64).
inline const SReasonCode kRRJCodes[] = {
    {"1", "", 16},       {"2", "", 9},         {"3", "", 10},        {"4", "", 17},
    {"5", "", 18},       {"6", "", 20},        {"7", "", 7},         {"8", "", 27},
    {"9", "", 27},       {"10", "", 5},        {"11", "", 19},       {"12", "", 4},
    {"7", "deny=1", 8},  {"7", "deny=2", 1},   {"7", "deny=3", 2},   {"7", "deny=4", 3},
    {"7", "deny=5", 11}, {"7", "deny=6", 12},  {"7", "deny=7", 13},  {"7", "deny=8", 15},
    {"7", "deny=9", 7},  {"7", "deny=10", 21}, {"7", "deny=11", 22}, {"7", "deny=4 phone=10,1,2,3", 64},
};

// URJ reasons 1-5 and the state the station is left in.
struct SURJCode {
    std::string reason;
    int code;
    int state;
};
inline const SURJCode kURJCodes[] = {{"1", 0, H323::eRASCS_IDLE},
                                     {"2", 2, H323::eRASCS_REGISTERED},
                                     {"3", 63, H323::eRASCS_IDLE},
                                     {"4", 63, H323::eRASCS_IDLE},
                                     {"5", 4, H323::eRASCS_IDLE}};

// The gatekeeper's logout request codes and what the station control hears.
struct SLogoutCode {
    std::string logout;
    std::string event;
};
inline const SLogoutCode kLogoutCodes[] = {{"2009", "unregistered 26"},
                                           {"2016", "unregistered 26"},
                                           {"2018", "unregistered 25 re-register"},
                                           {"1000", "unregistered 63 re-register"}};

} // namespace RASTest
