#pragma once
// The operator's event-log entries the line manager writes about SIP
// traffic: category SIPEVENTS, tagged ".TEL" with their code. `peer` is the
// address the message came from or went to.
#include <cstdint>

namespace ZHSIP {

// "SIP-702": a NOTIFY was received.
void LogNotifyReceived(const char* peer);
// "SIP-704": an INVITE (or a PUBLISH) was received.
void LogInviteReceived(const char* peer);
// "SIP-706": a BYE was received.
void LogByeReceived(const char* peer);
// "SIP-707": a response was sent.
void LogResponseSent(int32_t status, const char* peer);
// "SIP-708": a response was received.
void LogResponseReceived(int32_t status, const char* peer);

} // namespace ZHSIP
