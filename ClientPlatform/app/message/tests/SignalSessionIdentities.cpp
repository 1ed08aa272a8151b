// The identities of the bases, the session, line and registration events.
#include "message/SignalBaseEvent.h"
#include "message/SignalLineEvents.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalSessionEvent.h"
#include "message/SignalSessionEvents.h"
#include "message/tests/SignalEventsTesting.h"

namespace SignalEventsTesting {

// Lists the expected identity of the base, line, registration and session events, one row per
// class: a factory, the numeric type, the tag SIG or SC, and the name text. The number is no
// unique key, because CSignalBaseEvent and CSignalLineEvent both stand with 835. The tag SC goes
// with 905 to 911, while 915 and the later rows are SIG again. A name cannot be derived from its
// class either: CSignalSCIncomingSessionEvent is paired with "SignalIncomingSCSessionEvent", where
// the letters SC have moved. Keep such spellings as they are, since a row states what the event
// reports, not what would look regular.
const std::vector<SIdentity> kSessionEventIdentities = {
    {Make<Msg::CSignalBaseEvent>, 835, SIG, L""},
    {Make<Msg::CSignalLineEvent>, 835, SIG, L""},
    {Make<Msg::CSignalRegisterResponseEvent>, 836, SIG, L"SignalRegisterResponseEvent"},
    {Make<Msg::CSignalUnregisterResponseEvent>, 837, SIG, L"SignalUnregisterResponseEvent"},
    {Make<Msg::CSignalSessionEvent>, 839, SIG, L"SignalSessionEvent"},
    {Make<Msg::CSignalIncomingCallEvent>, 840, SIG, L"SignalIncomingCallEvent"},
    {Make<Msg::CSignalRemoteMediaChangeEvent>, 841, SIG, L"SignalRemoteMediaChangeEvent"},
    {Make<Msg::CSignalRemoteMediaOfferEvent>, 842, SIG, L"SignalRemoteMediaOfferEvent"},
    {Make<Msg::CSignalRemoteMediaQueryEvent>, 843, SIG, L"SignalRemoteMediaQueryEvent"},
    {Make<Msg::CSignalRemoteAlertEvent>, 844, SIG, L"SignalRemoteAlertEvent"},
    {Make<Msg::CSignalRemoteConnectEvent>, 845, SIG, L"SignalRemoteConnectEvent"},
    {Make<Msg::CSignalRemoteDisconnectEvent>, 846, SIG, L"SignalRemoteDisconnectEvent"},
    {Make<Msg::CSignalLocalDisconnectEvent>, 847, SIG, L"SignalLocalDisconnectEvent"},
    {Make<Msg::CSignalRemoteRedirectEvent>, 848, SIG, L"SignalRemoteRedirectEvent"},
    {Make<Msg::CSignalRemoteErrorEvent>, 849, SIG, L"SignalRemoteErrorEvent"},
    {Make<Msg::CSignalRemoteConnectAckEvent>, 884, SIG, L"SignalRemoteConnectAckEvent"},
    {Make<Msg::CSignalRemoteUpdateContactInfoEvent>, 885, SIG, L"SignalRemoteUpdateContactInfoEvent"},
    {Make<Msg::CSignalLineReservationEvent>, 887, SIG, L"SignalLineReservationEvent"},
    {Make<Msg::CSignalSCIncomingSessionEvent>, 905, SC, L"SignalIncomingSCSessionEvent"},
    {Make<Msg::CSignalSCRemoteDisconnectEvent>, 906, SC, L"SignalSCRemoteDisconnectEvent"},
    {Make<Msg::CSignalSCLocalDisconnectEvent>, 907, SC, L"SignalSCLocalDisconnectEvent"},
    {Make<Msg::CSignalSCRemoteAlertEvent>, 908, SC, L"SignalSCRemoteAlertEvent"},
    {Make<Msg::CSignalSCRemoteConnectEvent>, 909, SC, L"SignalSCRemoteConnectEvent"},
    {Make<Msg::CSignalSCRemoteConnectAckEvent>, 910, SC, L"SignalSCRemoteConnectAckEvent"},
    {Make<Msg::CSignalSCRemoteErrorEvent>, 911, SC, L"SignalSCRemoteErrorEvent"},
    {Make<Msg::CSignalCallManagementScreeningEvent>, 915, SIG, L"SignalCallManagementScreeningEvent"},
    {Make<Msg::CSignalRegisterRedirectEvent>, 919, SIG, L"SignalRegisterRedirectEvent"},
    {Make<Msg::CSignalIncomingConferenceEvent>, 921, SIG, L"SignalIncomingConferenceEvent"},
};

} // namespace SignalEventsTesting
