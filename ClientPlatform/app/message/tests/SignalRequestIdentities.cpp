// The identities of the request events.
#include "message/SignalRequestEvents.h"
#include "message/tests/SignalEventsTesting.h"

namespace SignalEventsTesting {

// Pairs each request event class with the identity it should report: a factory that makes one, its
// numeric type, the tag SIG or SC, and the name text. The numbers ascend but have gaps, for
// example from 856 to 874, so a row cannot be derived from its neighbour. Mostly the name is the
// class name without its leading C, yet the rows 924 to 927 keep the C while 928 drops it again.
// Tag and name are therefore written out per row.
const std::vector<SIdentity> kRequestEventIdentities = {
    {Make<Msg::CSignalSessionMessageEvent>, 851, SIG, L"SignalSessionMessageEvent"},
    {Make<Msg::CSignalPageMessageEvent>, 852, SIG, L"SignalPageMessageEvent"},
    {Make<Msg::CSignalIMResponseEvent>, 853, SIG, L"SignalIMResponseEvent"},
    {Make<Msg::CSignalRemoteInfoEvent>, 854, SIG, L"SignalRemoteInfoEvent"},
    {Make<Msg::CSignalInfoResponseEvent>, 855, SIG, L"SignalInfoResponseEvent"},
    {Make<Msg::CSignalInfoSeqNumberChangeEvent>, 856, SIG, L"SignalInfoSeqNumberChangeEvent"},
    {Make<Msg::CSignalIncomingIMSessionEvent>, 874, SIG, L"SignalIncomingIMSessionEvent"},
    {Make<Msg::CSignalReferResponseEvent>, 883, SIG, L"SignalReferResponseEvent"},
    {Make<Msg::CSignalSCRemoteInfoEvent>, 912, SC, L"SignalSCRemoteInfoEvent"},
    {Make<Msg::CSignalSCInfoResponseEvent>, 913, SC, L"SignalSCInfoResponseEvent"},
    {Make<Msg::CSignalCCMPResponseEvent>, 914, SIG, L"SignalCCMPResponseEvent"},
    {Make<Msg::CSignalPresenceInitiatePublishEvent>, 924, SIG, L"CSignalPresenceInitiatePublishEvent"},
    {Make<Msg::CSignalPresenceInitiateSubscribeEvent>, 925, SIG,
     L"CSignalPresenceInitiateSubscribeEvent"},
    {Make<Msg::CSignalPresenceInitiatePublishThenSubscribeEvent>, 926, SIG,
     L"CSignalPresenceInitiatePublishThenSubscribeEvent"},
    {Make<Msg::CSignalPresenceRedirectEvent>, 927, SIG, L"CSignalPresenceRedirectEvent"},
    {Make<Msg::CSignalOptionsResponseEvent>, 928, SIG, L"SignalOptionsResponseEvent"},
};

} // namespace SignalEventsTesting
