/*
 * Holds the texts of the SDP keyword vocabularies, each array in the order of its enum, so that a
 * value's number finds its text.
 */
#include "sip/sdp/SdpTokens.h"

namespace com { namespace qelto { namespace sip {

const char* const BandwidthNames::mNames[COUNT] = {"OTHER", "TIAS", "AS", "CT", "MSR"};
const char* const DirectionNames::mNames[COUNT] = {"", "sendrecv", "recvonly", "sendonly", "inactive"};
// The two G.723.1 rates are spelled in kbit/s, the rates from 16000 up in bit/s.
const char* const BitRateNames::mNames[COUNT] = {"NONE",  "5.3",   "6.3",   "G723BOTH", "16000", "24000",
                                                 "32000", "40000", "48000", "56000",    "64000", "96000"};
const char* const SilenceSuppressionNames::mNames[COUNT] = {"NONE", "G729B", "G7231A"};
const char* const SilenceNames::mNames[COUNT] = {"none", "annexa=yes", "annexa=no", "annexb=yes", "annexb=no"};
const char* const KeyMethodNames::mNames[COUNT] = {"none", "clear", "base64", "uri", "prompt"};

}}} // namespace com::qelto::sip
