// Stand-ins for the security and capability negotiation steps while their
// source (SdpSecurity.cpp) is not in this tree: the builders write nothing,
// which is what they write for a plain stream without security records, and
// a parse step that is reached fails the test.
#include "sipua/sdp/Sdp.h"

#include <gtest/gtest.h>

namespace ZHSIP {

int CSdp::BuildTCapAttrs(CSdpMedia*, com::qelto::sip::MediaDescription*)
{
    return 1;
}
int CSdp::BuildCryptoAttr(CSdpMedia*, com::qelto::sip::MediaDescription*)
{
    return 1;
}
int CSdp::BuildCfgAttrs(CSdpMedia*, com::qelto::sip::MediaDescription*)
{
    return 1;
}

int CSdp::ParseCryptoAttrs(const char*, CSdpMedia*, int32_t)
{
    ADD_FAILURE() << "crypto attribute parse reached";
    return 1;
}

int CSdp::ParseTCapAttrs(const char*, CSdpMedia*)
{
    ADD_FAILURE() << "tcap parse reached";
    return 0;
}

int CSdp::ParseACapAttrs(const char*, CSdpMedia*)
{
    ADD_FAILURE() << "acap parse reached";
    return 0;
}

int CSdp::ParsePCfgAttrs(const char*, CSdpMedia*)
{
    ADD_FAILURE() << "pcfg parse reached";
    return 0;
}

int CSdp::ParseACfgAttrs(const char*, CSdpMedia*)
{
    ADD_FAILURE() << "acfg parse reached";
    return 0;
}

} // namespace ZHSIP
