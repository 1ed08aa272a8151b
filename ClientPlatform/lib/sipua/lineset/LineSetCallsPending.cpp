// CLineSet: the call operations, declared ahead of their bodies.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/SessionCtxt.h"

namespace ZHSIP {

// The parameters are unnamed because none is read: the call is refused with the same code for any
// line, URI or media, and no request is built.
uint32_t CLineSet::NewOutgoingCall(int32_t, const char*, const sLMMediaConnection*, int32_t, CNameValueList*, uint8_t,
                                   const char*, const char*, const char* const*, int32_t, int32_t, uint8_t, uint8_t,
                                   const char*, int32_t, const char*, const char*, uint8_t, uint8_t)
{
    return LineSetFailure(kReasonWrongState);
}
uint32_t CLineSet::NewOutgoingCallWithJoin(int32_t, const char*, const char*, const char*, const char*, const char*,
                                           const char* const*, int32_t, const sLMMediaConnection*, int32_t,
                                           const char*, const char*, const char*, uint8_t)
{
    return LineSetFailure(kReasonWrongState);
}
uint32_t CLineSet::NewOutgoingCallWithReplaces(int32_t, const char*, const char*, const char*, const char*,
                                               const char*, const char* const*, int32_t, const sLMMediaConnection*,
                                               int32_t, const char*)
{
    return LineSetFailure(kReasonWrongState);
}
uint32_t CLineSet::ConnectDirect(int32_t, const char*, int32_t) { return LineSetFailure(kReasonWrongState); }
uint32_t CLineSet::Alerting(int32_t, const char*, const char*) { return LineSetFailure(kReasonWrongState); }
// The refusal is the same with and without early media; the media array is not looked at.
uint32_t CLineSet::Alerting(int32_t, const char*, const sLMMediaConnection*, int32_t, const char*)
{
    return LineSetFailure(kReasonWrongState);
}
uint32_t CLineSet::Answer(int32_t, const char*, const sLMMediaConnection*, int32_t, CNameValueList*, const char*,
                          int32_t, uint8_t, const char*)
{
    return LineSetFailure(kReasonWrongState);
}
// LineSetFailure is given only the reason, not the line, so nothing here changes the line's state.
// SendRinging and Answer ignore this result and return their own error code.
uint32_t CLineSet::Deny(int32_t, int32_t, const char*, const char*) { return LineSetFailure(kReasonWrongState); }
uint32_t CLineSet::Redirect(int32_t, const char*) { return LineSetFailure(kReasonWrongState); }
// The overload that takes just a line id forwards here with 0, so it returns this code as well.
uint32_t CLineSet::Hangup(int32_t, uint8_t) { return LineSetFailure(kReasonWrongState); }
// There is no result to report, and the line's tag and stored request stay as they are.
void CLineSet::EnsureLocalToTag(SessionCtxt&) {}
bool CLineSet::WriteSdp(SessionCtxt&, CSipMessage&, CSdp&, const sLMMediaConnection*, int32_t, int32_t, int32_t)
{
    // Neither the description nor the message body has been written when this returns.
    return false;
}
// Reports a mismatch without reading either description.
bool CLineSet::IsAnswerCompatible(CSdp&, CSdp&) { return false; }
// The same result as for a purpose that has no Reason parameters; the message is left alone.
bool CLineSet::AddCallPurposeParams(CSipMessage&, int32_t) { return false; }

} // namespace ZHSIP
