#pragma once
// The names and payload keys of the line set's named events.
//
// An event name is the kEventName of its event class in the events library
// (sipua/events/LMEvents.h, e.g. CIncomingCallEvent::kEventName), so the
// writer here and the reader there cannot drift apart; the names below are
// the ones raised by the line set that no event class reads.
//
// A payload is a text of items joined by "&": plain pairs "key=value" for
// numbers, flags and fixed words, counted pairs "key[n]value" for any value
// taken from a received message (its "&" and "=" then stay inside the value)
// and counted lists "key[n]{n}item{n}item". Every payload starts with the
// line identity (lineSetName, then lineNumber unless the line is -1).
namespace ZHSIP {
namespace LineSetEvent {

// Event names without an event class of their own.
constexpr char kRemotePublish[] = "REMOTE_PUBLISH";
constexpr char kTransferResponse[] = "TRANSFER_RESPONSE";

// The payload of a request or response whose wait for an answer ran out.
constexpr char kRequestTimeoutPayload[] = "&responseCode=408&reason=Request Timeout";

// Keys written by the line set's shared payload writers.
constexpr char kLineSetName[] = "lineSetName";
constexpr char kLineNumber[] = "lineNumber";
constexpr char kAttachments[] = "attachments";
constexpr char kConferenceUri[] = "conferenceUri";
constexpr char kMedia[] = "media";
constexpr char kToDisplayText[] = "toDisplayText";
constexpr char kCollectedDigits[] = "collectedDigits";
constexpr char kUuiInfo[] = "uuiInfo";
constexpr char kUserToUser[] = "usertouser";

// The line number that names no line: the identity then has no lineNumber.
constexpr int kNoLineNumber = -1;

} // namespace LineSetEvent
} // namespace ZHSIP
