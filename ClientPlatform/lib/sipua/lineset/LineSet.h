#pragma once
// CLineSet: one SIP identity of the user agent, a named set of lines that
// share a local address, a default proxy, credentials and one event type for
// their named events. The line manager creates one line set per identity and
// calls every user-side operation on it with a line ID.
//
// One declaration; the operations are defined by job in the LineSet*.cpp
// files. Every operation returns a result code of LineStates.h unless its
// comment says otherwise, and logs on the ZHSIP category. Operations run
// under the line manager's processing token; the line list is a locked list
// that every walk holds only for the walk.
#include "sipua/lineset/LineCallControl.h"
#include "sipua/lineset/LineStates.h"
#include "sipua/lineset/SIPServer.h"
#include "sipua/lineset/SignalBus.h"

#include "core/base/StringW.h"
#include "sipua/sdp/OwnedList.h"
#include "sipua/support/LinkedList.h"
#include "sipua/support/MutexList.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Str.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ZHSIP {

enum URLType : int32_t;
class CNameValueList;
class CSdp;
class CSipMessage;
class SessionCtxt;
struct AuthInfo;
struct SLineTimer;
struct sLMAttachment;
struct sLMMediaConnection;
struct SResponseAttributes;
struct SResponseContactInfo;
struct sLMContent;
struct sLMRegAttributes;
struct sLMSubscribeRequest;

// First line ID handed out again after the last one.
constexpr int32_t kFirstLineId = 1;
// The last line ID handed out before the IDs start again at kFirstLineId.
constexpr int32_t kLastLineId = 0x0EFFFFFE;

class CLineSet : public ILineCallControl {
public:
    // index: the line set's number in the line manager, its owner handle.
    explicit CLineSet(int32_t index);
    // Runs Cleanup.
    ~CLineSet() override;
    CLineSet(const CLineSet&) = delete;
    CLineSet& operator=(const CLineSet&) = delete;

    // ---- construction and configuration (LineSetConfig.cpp) ----

    // Stores the values; a transport other than 313 or 515 becomes 414.
    // Holds the transport, dropping the one held before. The first line ID
    // comes from the tick count and the object: 1 to 1106. Always succeeds.
    uint32_t Initialize(const char* localAddress, const char* lineSetName, int32_t transport, const char* userAgent,
                        int32_t eventType, std::shared_ptr<ISIPServer> sipServer, int32_t localPort,
                        int32_t fastResponseTimeout, int32_t waitForInviteResponseTime);
    // A blank address clears the proxy (port 0); otherwise host and an
    // optional ":port" (5060 when missing or below 1). Always succeeds.
    uint32_t SetDefaultProxy(const char* proxyDomain, const char* proxyAddress);
    // A null user stores "anonymous". Always succeeds.
    uint32_t SetLoginInfo(const char* user, const char* password, const char* ha1);
    void SetQeltoEnvironment(uint8_t flag) { mQeltoEnvironment = flag; }
    void SetFastResponseTimeout(int32_t seconds) { mFastResponseTime = seconds; }
    void SetPrackEnabled(uint8_t flag) { mPrackEnabled = flag; }
    // 1 when a copy of the name was added; 0 for a blank name or one already
    // present.
    int32_t AddAlternateLineSetName(const char* name);
    // Splits the first "name=value" off a text of pairs joined by "&": the
    // text after that "&", or empty when none. A text without "=" gives an
    // empty result and leaves the outputs alone.
    static CStr SplitParameter(const char* text, CStr& name, CStr& value);

    // ---- lines (LineSetLines.cpp) ----

    // Creates a line in LINESTATE_RESERVED at the head of the list with the
    // next line ID, its remote target the default proxy (resolved) and its
    // local URI from uri (the line set's name when null).
    uint32_t Reserve(int32_t* lineId, const char* uri, const char* displayName);
    uint32_t SetCorrelatedLineID(int32_t correlatedLineId, int32_t lineId);
    uint32_t SetObservingLineID(int32_t observedLineId, int32_t observingLineId);
    // True when the line's state is one of the allowed ones. Otherwise logs
    // the refusal at error level with the format, given the line ID and the
    // state's name, and returns false.
    bool IsStateAllowed(const SessionCtxt& line, const CAllowedStates& allowed, const char* refusalFormat);
    // The number of a new dialog: the request counter advanced by one, 1
    // after 2147483647. Its Call-ID number and first CSeq.
    int32_t NextRequestNumber();
    // Cancels the line's timer and frees its record when the event manager
    // could cancel it; a timer whose event fired already keeps its record
    // (StopTimer frees it either way): 0x41000000 when the line has no
    // timer, else the event manager's cancel result.
    uint32_t CancelSessionTimeout(SessionCtxt* line);
    // Ends the line set: clears name and address, drops the transport,
    // destroys every line, the alternate names and the stored challenge.
    virtual void Cleanup();

    // ---- media and attachments of a line (LineSetMedia.cpp) ----

    uint32_t SetSessionBandwidthAttrs(int32_t lineId, const COwnedList<Utils::CStringW>* attributes);
    uint32_t GetSessionBandwidthAttrs(int32_t lineId, int32_t mediaRetrieval, COwnedList<Utils::CStringW>* out);
    uint32_t GetMediaConnection(int32_t lineId, int32_t mediaIndex, sLMMediaConnection* out, int32_t mediaRetrieval);
    // Copies the attachment out; attachments received before it are freed.
    uint32_t GetAttachment(int32_t lineId, const char* attachmentId, sLMAttachment* out);

    // ---- line states, lookups and list handling ----

    // The name of a state; "LINESTATE_UNKNOWN" for 27 to 31 and any other value.
    static const char* GetLineStateName(int32_t state);
    // The line with that ID, or null; IDs below 1 find nothing.
    SessionCtxt* FindLine(int32_t lineId);
    // The state of the line with that ID, read while the line list is
    // locked (a line may be ended on another thread); -1 for no such line.
    int32_t LineState(int32_t lineId);
    // The line ID of the first line of the dialog, -1 for none, 0 for an
    // empty Call-ID. Lines without a Call-ID are passed over. Without a
    // local tag, a line matches when both remote tags are empty or both are
    // equal; with one, the line's local tag must equal it and the line's
    // remote tag must be empty or equal the given non-empty one.
    int32_t FindLineByDialog(const char* callId, const char* localTag, const char* remoteTag);
    // The first line whose publication entity tag is the text; null for a
    // null or empty text.
    SessionCtxt* FindLineByEntityTag(const char* entityTag);
    // True when the address is the line set's name or begins with one of
    // its alternate names; false for an empty address.
    bool IsOwnAddress(const char* address);
    // Appends the line to the list; null does nothing.
    void AddLine(SessionCtxt* line);
    // Takes the line out of the list without destroying it; null does nothing.
    void RemoveLine(SessionCtxt* line);
    // Moves the line out of its owner's list into this line set's, which
    // becomes its owner; null, or a line already here, does nothing.
    void TakeOverLine(SessionCtxt* line);
    // Resets the line; no such line: failure with reason 5.
    uint32_t DestroyLine(int32_t lineId);
    // Ends the line and the chain of lines linked to it: each line in the
    // list is taken out and destroyed, then the line under its linked line ID
    // follows, until none is found. A line that is not in the list is left
    // to its holder.
    void ResetLine(SessionCtxt* line);
    // The first line whose remote address is the registrar and whose remote
    // target is that host and port, or null; null for an empty registrar.
    SessionCtxt* GetActiveRegistration(const char* registrar, const char* contact, const char* host, int32_t port);
    // Adds the supported call attributes (Target-Dialog) to the request:
    // 0 without a request, else 1. Other names are logged and passed over.
    int32_t SetCallAttributes(CSipMessage* request, CNameValueList* attributes);
    // The link-down flag: set stops every line's timer, cleared opens every
    // line's connection to its remote target again (closing the one it held);
    // the same value again does nothing.
    void UpdateLinkState(uint8_t linkDown);

    // ---- line timers ----
    // A timer's record belongs to the line that references it (mTimer). The
    // timed event carries the record's id; the line manager finds the record
    // by it (FindLineTimer) and hands it to the expiry. An expiry that lets
    // go of the line's timer frees the record: the caller does not use it
    // after the call.

    // Arms the line's one timer under the event name (type 400, owner the
    // line set's index); failure with reason 30 when it already has one,
    // else the event manager's result.
    uint32_t SetTimeoutEvent(SessionCtxt* line, int32_t lineId, int32_t seconds, const char* eventName);
    // These two arm nothing and succeed for 0 seconds or less.
    uint32_t ArmInviteResponseReTxTimer(SessionCtxt* line, int32_t seconds);
    // The 2xx the line just sent waits for its ACK: the line's timer re-sends
    // it, first after 1 s, until the ACK comes or the wait for it (timer H
    // of the 2xx's transaction, 64 T1) is over, which ends the call.
    uint32_t AwaitAck(SessionCtxt* line);
    uint32_t ArmWaitForInviteResponseTimer(SessionCtxt* line, int32_t seconds);
    uint32_t ArmSubscribeTimer(SessionCtxt* line, int32_t lineId, int32_t seconds);
    // Cancels the line's timer and frees its record, also when its event
    // has been put already (that event then finds no record).
    void StopTimer(SessionCtxt* line);
    // The 2xx re-sending interval after one of `seconds`: doubled, and for a
    // response of a server transaction at most T2 (milliseconds) in whole
    // seconds, 1 when T2 is 1000 or less. t2 below 0: no server transaction.
    static int32_t NextReTxInterval(int32_t seconds, int32_t t2);
    // Expiries, as the line manager delivers them.
    void InviteResponseReTxTimeoutExpired(SLineTimer* timer);
    void WaitForInviteResponseTimeoutExpired(SLineTimer* timer);
    // A request transaction of the line timed out (an INVITE in state 2, a
    // PUBLISH in state 30); -1 does nothing.
    void FastResponseTimeoutExpired(int32_t lineId);

    // ---- named events (LineSetEvents.cpp, LineSetEventBodies.cpp) ----
    // Names and keys: LineSetEvents.h. Every value taken from a received
    // message is written counted ("key[n]value").

    // "lineSetName=" (after "&" when the payload is not empty) and the
    // name; then "&lineNumber=" and the ID unless it is -1.
    void AppendLineIdentity(CStr& payload, int32_t lineId);
    // Empties text; writes into it the attachment summary of the message's
    // bodies other than SDP, whose parts move to the end of the line's
    // attachment list. 1 when it wrote; 0 without message, line or such
    // bodies. Writers then add the text under "attachments" when not empty.
    int32_t AppendAttachments(CSipMessage* message, SessionCtxt* line, CStr& text);
    // "toDisplayText" with the To header's display name URL-escaped; always
    // written, empty without a display name.
    void AppendToDisplayText(CSipMessage* message, CStr& payload);
    // "conferenceUri" with the URI of the first Call-Info whose purpose is
    // "isfocus"; nothing without one.
    void AppendConferenceUri(CSipMessage* message, CStr& payload);
    // "media" with the SDP's media summary ("audio:3,video:2"); nothing
    // when it is empty.
    void AppendMedia(CSdp& sdp, CStr& payload);
    // "collectedDigits" with the user-data header's value when it carries
    // digits; "uuiInfo" (the data, ";encoding=hex" added for hex) and
    // "usertouser" (the data) from the first User-to-User header. The line,
    // when given, keeps the digits, the data and its encoding.
    void AppendUserData(CSipMessage* message, CStr& payload, SessionCtxt* line);
    // Puts the event on the line set's event type for its owner handle, the
    // payload with its terminating zero; the event manager keeps at most 63
    // characters of the name. The payload is logged unless it holds the
    // agent's password.
    void RaiseEvent(const char* name, const CStr& payload);

    // ---- identifiers (LineSetIdentifiers.cpp) ----
    // Lower-case hexadecimal numbers and random material from the
    // cryptographic generator, so that no one off the path can guess a
    // dialog's identifiers. False (logged, text left empty) when the
    // generator fails.

    // The line's Call-ID: its line ID, "_", then the texts of GenerateTag
    // with the suffix.
    bool GenerateCallID(SessionCtxt& line, const char* suffix = nullptr);
    // The same kind of text into the line's correlation ID, suffix "_C".
    bool GenerateCorrelationID(SessionCtxt& line);
    // Tick count, a time-based number, random material in base 36, the
    // suffix, the login name and the host address.
    bool GenerateTag(CStr& tag, const char* suffix);
    // "z9hG4bK", the number, "_", the tick count, random material, the
    // suffix and the login name.
    bool GenerateBranch(CStr& branch, int32_t number, const char* suffix);
    // The branch suffix of a method: "_A" ACK, "_P" PRACK, "_R" REGISTER,
    // "_I" INVITE, "_S" SUBSCRIBE, "_M" MESSAGE, "_Ref" REFER, "_N" NOTIFY,
    // "_Info" INFO, "_Ch" any other.
    static const char* BranchSuffix(const char* method);

    // ---- send path (LineSetSend.cpp) ----

    // The Supported option tags (com::qelto::sip::OptionTag bits) and the
    // Allow method mask by the reliable-provisional flag (mPrackEnabled).
    uint32_t SupportedTags() const;
    uint32_t AllowedMethods() const;
    // Sends the request to the line's remote target: 0, -1 when line,
    // request, transport or target is missing, else the transport's error
    // (a suspicious event is reported). A sent request other than ACK and
    // CANCEL becomes the line's last request; a CANCEL is freed whether it
    // was sent or not; an ACK stays with the caller.
    int32_t SendRequest(SessionCtxt* line, CSipMessage* request, int32_t transaction);
    // Sends the response to where the request came from, in the request's
    // server transaction when `transaction` is set: 0, or -1 (a suspicious
    // event is reported). The caller keeps the response.
    int32_t SendResponse(SessionCtxt* line, CSipMessage* response, CSipMessage* request, int32_t transaction);
    // Builds the response with the code and reason and sends it: the send
    // result, -1 when it cannot be built. Retry-After (seconds >= 0) only
    // for 404, 413, 480, 486, 500, 503, 600 and 603; 380 gets a Reason;
    // the Contact by the two optional records; `addCapabilities` adds
    // Allow, Supported, Accept-Encoding and Accept.
    int32_t GenerateResponse(const SResponseContactInfo* contact, SessionCtxt* line, CSipMessage* request, int32_t code,
                             const char* reason, const char* toTag, const SResponseAttributes* attributes,
                             int32_t retryAfter, bool addCapabilities);
    // Posts the suspicious-event signal with the owner handle; without a
    // signal bus it is logged only.
    void ReportSuspiciousEvent(uint8_t waitForNextConnect);

    // ---- ACK and PRACK (LineSetDialogRequests.cpp) ----

    // The ACK of a final response to the INVITE: a new "_A" branch when
    // asked (2xx), else the INVITE's (non-2xx). The send result.
    int32_t GenerateACK(SessionCtxt* line, CSipMessage* invite, bool newBranch, const char* toTag);
    // Kind 1: built and sent (failure: reason kNoSignalingConnection); kinds 2
    // and others: built only. The line keeps a copy as its last PRACK.
    uint32_t GeneratePrack(SessionCtxt* line, CSipMessage* invite, int32_t rseq, bool newBranch, int32_t kind);

    // ---- responses from the network (LineSetResponseTarget.cpp) ----

    // The line a response belongs to: its line ID, -1 when no line of this
    // line set takes it, 0 for an empty Call-ID or several lines that no
    // tie-break separates.
    int32_t IdentifyResponseTarget(const char* callId, const char* fromTag, const char* toTag, const char* method,
                                   int32_t code, const char* remoteUser);

    // ---- parts of the requests a line starts (LineSetRequestParts.cpp) ----

    // Opens the line's connection to its remote target (closing the one it
    // held): true when the line has one.
    bool OpenLineConnection(SessionCtxt& line);
    // A new request of the line from our address with the CSeq number and
    // request-URI parameters (or null); null when it cannot be built
    // (logged).
    CSipMessage* NewLineRequest(SessionCtxt& line, const char* method, const char* requestUri, const char* fromUri,
                                const char* toUri, int32_t cseq, const char* uriParams);
    // The next request of the line's dialog, copied from its dialogRequest
    // with the line's CSeq advanced by one and the request-URI parameters
    // (or null); null when it cannot be built (logged).
    CSipMessage* NewInDialogRequest(SessionCtxt& line, const char* method, const char* uriParams = nullptr);
    // Turns the received dialog-creating request the line holds as its
    // dialogRequest into the template of our requests in its dialog: route
    // set and target from it, its Record-Route and Contact removed, From and
    // To swapped, our own Contact.
    void MakeDialogTemplate(SessionCtxt& line);
    // A new Via branch of the line with the suffix.
    void SetNewBranch(SessionCtxt& line, CSipMessage& request, const char* suffix);
    // A new local tag of the line, "_F", as the request's From tag.
    void SetNewFromTag(SessionCtxt& line, CSipMessage& request);
    // Contact: the user and host of the line set's name with the local
    // port and the transport, "sips:" when asked, else "sip:".
    void SetOwnContact(CSipMessage& message, int32_t transport, bool secure = false);
    // Authorization for the held challenge, if any.
    void AddCredentials(CSipMessage& request, const char* method);
    // One body with its own Content-Type and the content id (or null); two
    // or more as one "multipart/mixed" body. Records without a length are
    // passed over. False when a body could not be added.
    bool AddBodies(CSipMessage& message, const sLMContent* bodies, int32_t count, const char* contentId);

    // ---- registration (LineSetRegistration.cpp) ----

    // Registers the user (localUri when null) with the registrar, through
    // the proxy address when given, else the registrar's host (port 5060
    // when none); refreshes the registration this line set holds there. The
    // Contact is the attributes' binding with "+sip.instance", "reg-id" (the
    // index + 1) and the contact parameters as feature tags; the language,
    // when given, becomes the Accept-Language.
    uint32_t Register(const char* registrar, const char* user, const char* password, const char* proxyAddress,
                      int32_t transport, const sLMRegAttributes* attributes, const char* const* contactParams,
                      int32_t contactParamCount, int32_t registrationValue, const char* ha1, const char* language);
    // Sends a REGISTER of the line in a new transaction, opening the line's
    // connection again unless both bits 0x11 of the connection flags are
    // set. On success the REGISTER is the line's dialogRequest and the line
    // waits for the answer; the mark flag 1 marks it refreshed on expiry.
    bool SendRegistration(CSipMessage* request, SessionCtxt* line, int32_t mark, uint32_t connectionFlags);
    // The registrar found the interval of a REGISTER the user agent runs on
    // its own too brief: the REGISTER goes again in the line's dialog, its
    // binding asking for the registrar's minimum. False, with nothing sent,
    // when that minimum is no longer than what was asked for (or none), or
    // the REGISTER cannot be sent.
    bool RetryOwnRegistration(SessionCtxt& line, int32_t minExpires);

    // ---- subscriptions (LineSetSubscription.cpp) ----

    // A new subscription on a reserved line, or the user's refresh of an
    // active one.
    uint32_t Subscribe(const sLMSubscribeRequest* request);
    // Sends the in-dialog SUBSCRIBE of an active subscription; the body,
    // when given, goes with it.
    uint32_t SubscribeRefresh(int32_t lineId, int32_t expires, int32_t maxUsers, uint32_t connectionFlags,
                              const sLMContent* body);
    // Answers the subscription the far end asked for: 202 for the code 202,
    // else 200. Expires above 0 keeps it for that long; 0 or less ends the
    // line.
    uint32_t SubscribeAccept(int32_t lineId, int32_t code, int32_t expires);
    // Sends a NOTIFY of an accepted subscription with the state ("pending",
    // "active" or "terminated"), the reason of a termination ("timeout" when
    // blank) and the bodies.
    uint32_t Notify(int32_t lineId, const char* state, const char* reason, const sLMContent* bodies, int32_t count);
    // Puts the event REMOTE_NOTIFICATION telling that the line's
    // subscription ended.
    void ReportSubscriptionTerminated(SessionCtxt* line);

    // ---- publication (LineSetPublication.cpp) ----

    // Publishes event state to the destination on a reserved line, or
    // refreshes an active publication (with its entity tag).
    uint32_t Publish(int32_t lineId, const char* destination, int32_t expires, const char* package,
                     const sLMContent* bodies, int32_t count, uint8_t kind);

    // ---- instant messages, INFO and OPTIONS (LineSetMessaging.cpp,
    // LineSetInfo.cpp, LineSetOptions.cpp) ----
    // `bodies` is an array of `count` records: one goes with its own
    // Content-Type, two or more as one "multipart/mixed" body. None gives
    // reason 17.

    // A page-mode MESSAGE (no Contact) to the destination from a reserved
    // line; its response ends the line.
    uint32_t SendPageMessage(int32_t lineId, const char* destination, const sLMContent* bodies, int32_t count);
    // A session-mode MESSAGE (with Contact): on a reserved line it opens the
    // session with the destination, on a connected one it goes inside the
    // dialog (the destination is not used).
    uint32_t SendSessionMessage(int32_t lineId, const char* destination, const sLMContent* bodies, int32_t count);
    // 200 "OK" to the MESSAGE the line received: a page-mode one ends the
    // line, one that opens or continues a session leaves it connected.
    uint32_t IMAccept(int32_t lineId);
    // An INFO inside the line's dialog; `cseq`, when given, receives its
    // CSeq number.
    uint32_t SendInfo(int32_t lineId, const sLMContent* bodies, int32_t count, int32_t* cseq);
    // An OPTIONS probe to our own address through the line's remote target,
    // with the registration's Contact (reg-id the index + 1); the first
    // probe of a line has CSeq 1, each later one on it the next number. The
    // user name, server address and protocol are only logged.
    uint32_t SendOptions(int32_t lineId, const char* userName, const char* serverAddress, int32_t protocol,
                         const sLMRegAttributes* attributes, const char* const* contactParams,
                         int32_t contactParamCount);

    // ---- calls (LineSetOutgoingCalls.cpp, LineSetDialogCalls.cpp,
    // LineSetAlerting.cpp, LineSetAnswering.cpp, LineSetRefusal.cpp,
    // LineSetHangup.cpp, LineSetCallParts.cpp) ----
    // Each logs its entry, finds the line (reason 11) and checks its state
    // (reason 12, with the state's name in the log). A reserved line whose
    // call cannot be sent is reset. `media` is an array of `mediaCount`
    // records (null or 0: no SDP); `callAttributes` may be null.

    // An INVITE on a reserved line. callId and fromTag, when given, are used
    // unchanged; lineIdParam -1 adds no line-ID parameter; the flags add the
    // Contact markers, Privacy and Answer-Mode.
    uint32_t NewOutgoingCall(int32_t lineId, const char* requestUri, const sLMMediaConnection* media,
                             int32_t mediaCount, CNameValueList* callAttributes, uint8_t isFocus, const char* callId,
                             const char* fromTag, const char* const* contactParams, int32_t contactParamCount,
                             int32_t expires, uint8_t privacy, uint8_t answerModeAuto, const char* language,
                             int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                             uint8_t adjunctOrigination, uint8_t keepMediaProcessor);
    // An INVITE with a Join or Replaces header naming the given dialog.
    uint32_t NewOutgoingCallWithJoin(int32_t lineId, const char* requestUri, const char* toUri, const char* joinCallId,
                                     const char* joinFromTag, const char* joinToTag, const char* const* contactParams,
                                     int32_t contactParamCount, const sLMMediaConnection* media, int32_t mediaCount,
                                     const char* language, const char* extraHeaders, const char* uriParams,
                                     uint8_t keepMediaProcessor);
    uint32_t NewOutgoingCallWithReplaces(int32_t lineId, const char* requestUri, const char* toUri,
                                         const char* replacesCallId, const char* replacesFromTag,
                                         const char* replacesToTag, const char* const* contactParams,
                                         int32_t contactParamCount, const sLMMediaConnection* media, int32_t mediaCount,
                                         const char* language);
    // The feature call of a phone on hook on any line: no SDP; the line
    // appearance as the line-ID parameter, the "user@domain" target (or
    // null) as Contact parameters. No line: reason 5.
    uint32_t SendInviteOnhookFNU(int32_t lineId, const char* requestUri, int32_t lineAppearance, const char* target);
    // The call a screening service lets through: NewOutgoingCall with the
    // URI, media and attributes only.
    uint32_t AcceptCallManagementScreening(int32_t lineId, const char* requestUri, const sLMMediaConnection* media,
                                           int32_t mediaCount, CNameValueList* callAttributes);
    // The call to where the ended call on lineId was redirected, made on the
    // reserved newLineId in that call's dialog identifiers, with the headers
    // the redirect's Contact carried.
    uint32_t AcceptRedirect(int32_t lineId, int32_t newLineId, const char* redirectUri, const sLMMediaConnection* media,
                            int32_t mediaCount, CNameValueList* callAttributes);
    // Points a reserved line at the host (port 0: 5060), resolved.
    uint32_t ConnectDirect(int32_t lineId, const char* host, int32_t port);
    // 180 "Ringing" to the line's INVITE; reliable (RSeq, Require 100rel)
    // when reliable provisional responses are enabled and the INVITE
    // requires them. The second form carries an SDP answer or offer.
    uint32_t Alerting(int32_t lineId, const char* toDisplayName, const char* language);
    uint32_t Alerting(int32_t lineId, const char* toDisplayName, const sLMMediaConnection* media, int32_t mediaCount,
                      const char* language);
    // 200 "OK" to the line's INVITE; the line then waits for the ACK with
    // the 200 re-sent by its timer.
    uint32_t Answer(int32_t lineId, const char* toDisplayName, const sLMMediaConnection* media, int32_t mediaCount,
                    CNameValueList* callAttributes, const char* language, int32_t lineIdParam,
                    uint8_t keepMediaProcessor, const char* responseId);
    // Refuses what the line waits to answer with the code and reason
    // ("Temporarily Unavailable" when blank); `contact`, when given, becomes
    // the response's Contact (the proxy of a 305).
    uint32_t Deny(int32_t lineId, int32_t code, const char* reason, const char* contact = nullptr);
    // 302 "Temporarily Moved" to the line's INVITE with the Contact; the
    // line is reset.
    uint32_t Redirect(int32_t lineId, const char* contactUri);
    // Ends the line: BYE, CANCEL or nothing by its state. With localOnly the
    // far end is not contacted and the line completes as after a 200.
    uint32_t Hangup(int32_t lineId, uint8_t localOnly);
    // ILineCallControl, for the line timers' expiries: the user's hang-up,
    // and a response sent in the request's server transaction.
    uint32_t Hangup(int32_t lineId) override;
    int32_t SendResponse(SessionCtxt* line, CSipMessage* response, CSipMessage* request) override;
    // A response to the request with a Contact of exactly the URI (no port,
    // no transport), sent in the request's server transaction: the send
    // result, -1 when it cannot be built.
    int32_t SendResponseWithContact(SessionCtxt* line, CSipMessage* request, int32_t code, const char* reason,
                                    const char* contactUri);

    // The parts of the operations above.
    // The 180 of both Alerting forms; media null: without SDP.
    uint32_t SendRinging(int32_t lineId, const char* toDisplayName, const sLMMediaConnection* media, int32_t mediaCount,
                         const char* language, const char* cannotCreateLog);
    // A hang-up's BYE or CANCEL handed to its response handler as if the
    // far end had answered 200, without sending it; frees the request.
    uint32_t CompleteLocally(int32_t lineId, CSipMessage* request);
    // Sends a hang-up's BYE (new transaction) or CANCEL (the INVITE's); a
    // failure resets the line.
    uint32_t SendEnding(SessionCtxt* line, CSipMessage* bye, CSipMessage* cancel);

    // Building blocks of the call and media operations.

    // A new local tag ("_T") as the To tag of the line's dialogRequest when
    // it has none.
    void EnsureLocalToTag(SessionCtxt& line);
    // A dialled URI completed in place: "sip:" with the proxy host as the
    // default domain and the port (0: none); with escapeHash the "#" of its
    // user part become "%23".
    void CompleteCallUri(CStr& uri, int32_t port, bool escapeHash);
    // Fills the description from the records: origin, version, the line's
    // bandwidths, the media in order.
    void FillSdp(SessionCtxt& line, CSdp& sdp, const sLMMediaConnection* media, int32_t mediaCount, int32_t version);
    // Adds the description to the message as an offer (kind 1) or an
    // answer (kind 2) with "application/sdp".
    static void AddSdpBody(CSipMessage& message, CSdp& sdp, int32_t kind);
    // FillSdp, then AddSdpBody.
    void WriteSdp(SessionCtxt& line, CSipMessage& message, CSdp& sdp, const sLMMediaConnection* media,
                  int32_t mediaCount, int32_t version, int32_t kind);
    // The Contact parameters in order (SetZQLineIdParam text form), each
    // logged with the operation's name and its 1-based position.
    void AddContactParams(CSipMessage& request, const char* operation, const char* const* params, int32_t count);
    // The purpose of the first other line marked for one (transfer,
    // conference, consultation, supervisor) goes on the new call's INVITE
    // with that line's correlation ID; that line is then marked announced.
    // User data and digits of the line's correlated line are copied to it.
    void AnnounceRelatedCallPurpose(SessionCtxt& line, CSipMessage& invite);
    // True when the answer's media types are those of the offer, in order.
    static bool IsAnswerCompatible(CSdp& answer, CSdp& offer);
    // The Reason parameters (text, cause) of a call purpose; false for a
    // purpose that has none. The protocol is set by the caller.
    static bool AddCallPurposeParams(CSipMessage& message, int32_t purpose);

    // ---- media of an established call (LineSetMediaOperations.cpp) and
    // the time-outs of a line's transactions (LineSetTimeouts.cpp) ----

    // "to" and "from" with the To and From URIs of the message (short form),
    // counted (LineSetDialogUris.cpp).
    void AppendDialogUris(CSipMessage& message, CStr& payload);
    // The URI of the message's first header of the type in the form (the
    // address formatter's detail level); empty when the message has none.
    static CStr HeaderUriText(CSipMessage& message, URLType header, int32_t detail);
    static constexpr int32_t kUriShortForm = 1; // scheme, user, host, port
    static constexpr int32_t kUriFullForm = 2;  // and the URI's parameters

    // The media operations log their entry, find the line (reason 11) and
    // check its state (reason 12). `media` is an array of `mediaCount`
    // records (null or 0: no SDP); `callAttributes` may be null. When the
    // line's
    // useLocalMediaAddress flag is set, every media connection address
    // written becomes the line set's local address.

    // Settles the media change the line waits on: 200 to the far end's
    // re-INVITE or UPDATE (with the answer, or an offer for a re-INVITE
    // without SDP), or the ACK that carries our answer to an offer received
    // in a 2xx. A refused or missing answer is refused towards the far end
    // with 500 (reason 25).
    uint32_t MediaAccept(int32_t lineId, const sLMMediaConnection* media, int32_t mediaCount,
                         CNameValueList* callAttributes, uint8_t keepMediaProcessor, const char* conferenceData,
                         uint8_t withConferenceData);
    // A re-INVITE without SDP, asking the far end for an offer.
    uint32_t MediaQuery(int32_t lineId);
    // A re-INVITE with a new offer that keeps the media lines of the last
    // answer (reason 25 otherwise, or without media). Holding (sendonly or
    // inactive first media) or resuming (sendrecv with kPurposeUnhold)
    // announces the call purpose in a Reason and moves the line to the head
    // of the list. Refused with reason 22 while the line waits for an ACK;
    // `force` allows any state. A failed send leaves the line as it was.
    uint32_t RenegotiateMedia(int32_t lineId, const sLMMediaConnection* media, int32_t mediaCount,
                              CNameValueList* callAttributes, uint8_t keepMediaProcessor, uint8_t force,
                              int32_t callPurpose, const char* extraHeaders, const char* uriParams);
    // A re-INVITE of a connected call carrying the conference data in its
    // Contact; an offer only when media are given.
    uint32_t RenegotiateMediaForConference(int32_t lineId, const sLMMediaConnection* media, int32_t mediaCount,
                                           CNameValueList* callAttributes, const char* conferenceData);

    // ---- network side: what the line manager's dispatch hands over ----
    // Requests and responses the line manager routed to this line set, and
    // the time-outs it delivers. `lineId` is the line the dialog match found,
    // -1 for none. Virtual so that a line set's handling can be observed.

    virtual void RequestRegister(int32_t lineId, const char* callId, CSipMessage* request);
    virtual void RequestSubscribe(int32_t lineId, CSipMessage* request);
    virtual void RequestNewSubscribe(const char* callId, CSipMessage* request);
    virtual void RequestReInvite(int32_t lineId, CSipMessage* request);
    virtual void RequestNewInvite(const char* callId, CSipMessage* request);
    virtual void RequestPublish(int32_t lineId, const char* callId, CSipMessage* request);
    virtual void RequestReferInDialog(int32_t lineId, CSipMessage* request);
    // An out-of-dialog REFER; reason kInvalidLineNumber when its target
    // line is in another line set (the manager then moves the line here and
    // calls again with `secondTry`).
    virtual uint32_t RequestNewRefer(const char* callId, CSipMessage* request, bool secondTry);
    virtual void RequestUpdate(int32_t lineId, CSipMessage* request);
    virtual void RequestAck(int32_t lineId, CSipMessage* request);
    virtual void RequestNotify(int32_t lineId, CSipMessage* request);
    virtual void RequestUnSolicitedNotify(CSipMessage* request);
    virtual void RequestBye(int32_t lineId, CSipMessage* request);
    virtual void RequestCancel(int32_t lineId, CSipMessage* request);
    virtual void RequestInfo(int32_t lineId, CSipMessage* request);
    virtual void RequestPrack(int32_t lineId, CSipMessage* request);

    // ---- incoming subscriptions, notifications, publications and
    // registrations (LineSetIncomingSubscriptions.cpp,
    // LineSetIncomingNotify.cpp, LineSetIncomingPublish.cpp,
    // LineSetIncomingRegister.cpp, LineSetIncomingParts.cpp) ----

    // A NOTIFY of the "refer" package on the line: the progress of the
    // transfer it asked for, with the sipfrag's status code.
    void RequestNotifyForRefer(int32_t lineId, CSipMessage* request);
    // The From and To URIs of the message in short form (scheme, user,
    // host, port); empty when missing.
    static void ShortFromAndTo(CSipMessage& message, CStr& from, CStr& to);
    // "from" and "to" with those URIs, counted.
    static void AppendFromAndTo(const CStr& from, const CStr& to, CStr& payload);
    // "attachments" with the message's bodies other than SDP, which the line
    // keeps; nothing without such bodies.
    void AppendRequestAttachments(CSipMessage* message, SessionCtxt* line, CStr& payload);
    // A copy of a received request that a line's message slot may own (the
    // line manager frees the request itself); null when none can be made.
    static CSipMessage* KeptCopy(CSipMessage& request);

    // A 401 or 407 to the line's last request (LineSetChallenges.cpp): true
    // when the request was sent again with credentials (or the challenge
    // belongs to an older request and is dropped), false when the response
    // goes on to the method's handler as a failure. A request is answered
    // once per kind of challenge unless the nonce is stale.
    virtual bool ProcessChallenge(CSipMessage* response, int32_t lineId, int32_t code);
    // True when the response answers the line's PRACK.
    virtual bool CheckPrackResponse(CSipMessage* response, int32_t lineId);
    // Tells the observing line of the observed line's progress: a
    // ReportToObservingLine with the status line as sipfrag.
    virtual void InformObservingLine(int32_t observingLineId, int32_t code, const char* statusLine,
                                     int32_t makeTemplate, int32_t observedLineId);
    // Responses by CSeq method.
    virtual void InviteResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void MessageResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void RegisterResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void ByeResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void CancelResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void InfoResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void ReferResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void OptionsResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void PrackResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void SubscribeResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void PublishResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);
    virtual void NotifyResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason);

    // The transaction of a request the line sent timed out.
    virtual void HandleRegisterTimeout(int32_t lineId, const char* method);
    // A response the line sent got no acknowledgement in time.
    virtual void ResponseTimeout(int32_t lineId, const char* method);
    // The line's subscription timer expired; `maxUsers` is the configured
    // conference size limit (-1 when it cannot be read).
    virtual void SubscribeExpired(SLineTimer* timer, int32_t maxUsers);

    // ---- responses to the line's INVITE, re-INVITE and PRACK ----
    // (LineSetInviteResponses.cpp, LineSetProvisionalResponses.cpp,
    // LineSetReInviteResponses.cpp, LineSetPrackResponses.cpp). They run
    // from InviteResponse and PrackResponse on a line that was found.

    // A 1xx: reliable ordering, early dialog, deferred CANCEL, PRACK and
    // "REMOTE_ALERT" for 180 to 199.
    void InviteResponseInformational(CSipMessage* response, SessionCtxt* line, int32_t code, const char* reason);
    // A 200: true when the call is connected (or the re-INVITE answered).
    bool InviteResponseOk(CSipMessage* response, SessionCtxt* line, bool raiseEvents);
    void InviteResponseNotOk(CSipMessage* response, SessionCtxt* line, int32_t code, const char* reason);
    // 301 and 302.
    void InviteResponseRedirect(CSipMessage* response, SessionCtxt* line, int32_t code);
    // 403 "screening failure".
    void InviteResponseScreening(CSipMessage* response, SessionCtxt* line, int32_t code);
    // Any response on a relaying line (state 15) but a 100.
    void InviteResponseRelay(CSipMessage* response, SessionCtxt* line, int32_t code);
    // Whether the line is an outgoing call whose INVITE was answered: it has
    // the far end's tag and its state is past the INVITE's negotiation
    // (LineSetInviteForks.cpp).
    static bool HoldsAnsweredInvite(const SessionCtxt& line);
    // Whether the response is a 2xx to the line's INVITE from another branch
    // of the fork than the dialog the line already holds.
    static bool IsOtherForkAnswer(const SessionCtxt& line, CSipMessage& response, int32_t code);
    // Acknowledges that branch's 2xx and ends its dialog at once with a
    // BYE; the line and its dialog stay as they are.
    void EndOtherForkDialog(CSipMessage* response, SessionCtxt& line);
    // A 200 to the pending re-INVITE.
    bool ReInviteResponseOK(CSipMessage* response, SessionCtxt* line, bool raiseEvents);
    // Any other final response to the pending re-INVITE of a line in state 19.
    void ReInviteResponseNotOk(CSipMessage* response, SessionCtxt* line, int32_t code);
    // Compares the media-type lists: true when both are empty or equal;
    // otherwise false when exact; otherwise true when b's is empty or a's
    // begins with b's.
    static bool MediaTypesMatch(CSdp& a, CSdp& b, bool exact);
    // "to" and "from" with the message's addresses in full form
    // (LineSetDialogUris.cpp).
    void AppendFullToAndFrom(CSipMessage* message, CStr& payload);
    // "privacy=id" when the message's Privacy includes "id".
    void AppendPrivacy(CSipMessage* message, CStr& payload);
    // With reliable provisional support: the local CSeq moves up to the
    // PRACK's when that is higher, and the stored PRACK goes.
    void TakePrackCSeq(SessionCtxt& line);
    // The INVITE a final response answers: the pending re-INVITE, else the
    // dialog request.
    static CSipMessage* InviteOfLine(SessionCtxt& line);
    // The dialog's route set and remote target from the response into the
    // request: its Route headers from the Record-Route, else its
    // request-URI from the Contact.
    static void SetDialogRouteFromResponse(CSipMessage* request, CSipMessage* response);

    // ---- requests inside a call dialog (LineSetDialogReInvite.cpp,
    // LineSetDialogEnd.cpp, LineSetDialogMisc.cpp, LineSetDialogRelay.cpp) ----

    // Forwards a request of a relay line's dialog to its linked line as a
    // new client request (own top Via, "_Pr" branch, first Route removed,
    // the linked line's remote contact as request-URI); with keepCopy the
    // linked line keeps it as its pending request, to answer later. No
    // linked line: the relay line is reset, failure kLineManagerError.
    uint32_t RequestRelay(CSipMessage* request, SessionCtxt* line, bool keepCopy);
    // Sends a response that came back on the linked leg, its top Via
    // removed, as the answer to the line's pending request (else its dialog
    // request). A failed send resets the line: failure kNoSignalingConnection.
    uint32_t ResponseRelay(CSipMessage* response, SessionCtxt* line);
    // Forwards the CANCEL of a relay line's INVITE on the linked line, in
    // the branch of the INVITE as it was forwarded.
    uint32_t RelayCancel(CSipMessage* cancel, SessionCtxt* line);

    // ---- responses to a line's in-dialog and message requests
    // (LineSetDialogResponses.cpp, LineSetMessageResponses.cpp) ----

    // A response to the MESSAGE a relay line (state 16) forwarded: passed
    // back to the linked line's leg; a final refusal, a 2xx whose route the
    // relay does not stay on, or a page-mode MESSAGE ends the relay.
    void MessageResponseRelay(CSipMessage* response, SessionCtxt* line, int32_t code);
    // The first To tag of a relayed dialog's response, taken while the
    // relayed request has none: the line's remote tag, the request's To tag,
    // the linked line's local tag and its request's From tag. The response's
    // To tag goes into toTag in any case.
    void TakeRelayToTag(CSipMessage* response, SessionCtxt* line, SessionCtxt* linked, CStr& toTag);

    // ---- incoming INVITE (LineSetIncomingInvite.cpp, LineSetIncomingCallEvent.cpp) ----

    // The most lines a line set holds: a new INVITE beyond it gets 486, so
    // that a flood of calls cannot grow the list without end.
    static constexpr int32_t kMaxLines = 1000;
    // Refuses the request's IPv6 offer with 488 (with the To tag when given,
    // for a request outside a dialog) and resets the line: failure with
    // reason kLineManagerError.
    uint32_t RejectIPv6Offer(SessionCtxt* line, CSipMessage* request, const char* toTag = nullptr);
    // The payload of INCOMING_CALL after the line identity: the INVITE's
    // bodies, media, addresses and call features. `sdpExtracted` says the
    // line's offer was read from it; `replacesLineId` -1 for no Replaces.
    // The line keeps the attachments, user data and request IDs.
    void AppendIncomingCall(CSipMessage& invite, SessionCtxt& line, bool sdpExtracted, int32_t replacesLineId,
                            CStr& payload);

    // ---- remote target and routes (LineSetRoute.cpp) ----

    // Learns the line's remote target from the message's Contact or
    // Record-Route: 0 none, 1 unchanged, 2 changed (the caller reconnects).
    int32_t ExtractRemoteTargetAndRoute(CSipMessage* message, SessionCtxt* line, bool isRequest);
    // For a 2xx a relaying line forwards: the extraction result, or failure
    // with reason kLineManagerError when the linked line is gone.
    uint32_t ComputeRelayRouteSet(CSipMessage* response, SessionCtxt* line);
    bool IsRecordRouteEnabled(CSipMessage* message, SessionCtxt* line);
    // Stores the message's first Contact as the line's remote contact; true
    // when that is not empty.
    bool RefreshRemoteContact(CSipMessage* message, SessionCtxt* line);

    // ---- dialog references (LineSetTargetDialog.cpp) ----

    // A Target-Dialog value as the escaped Replaces value of a Refer-To
    // URI; false when it cannot be split.
    static bool TargetDialogToReplaces(const char* targetDialog, CStr& replaces);
    // Split a value at ";": "local-tag=" / "from-tag=" pieces give the first
    // tag, "remote-tag=" / "to-tag=" the second, any other piece the
    // Call-ID (the last one wins). 0 for a null value, else 1.
    static int32_t ParseTargetDialog(const char* value, CStr& callId, CStr& localTag, CStr& remoteTag);
    static int32_t ParseReplaces(const char* value, CStr& callId, CStr& fromTag, CStr& toTag);

    // ---- transfers and REFER (LineSetTransfer.cpp, LineSetReferAccept.cpp,
    // LineSetReferReports.cpp) ----
    // Refer-To values of a transfer carry the dialog to replace or join as
    // one escaped URI header (EscapedDialogValue).

    // "callId%3Bto-tag%3DtoTag%3Bfrom-tag%3DfromTag", each value
    // percent-encoded first (LineSetTargetDialog.cpp).
    static void EscapedDialogValue(const char* callId, const char* toTag, const char* fromTag, CStr& output);
    // In-dialog REFER of a connected call naming the target call's dialog
    // with Replaces (or Join). The record form serves lines of two line
    // sets: a target still waiting for its ACK is refused with reason 22.
    uint32_t AttendedTransfer(int32_t lineId, int32_t targetLineId, uint8_t useJoin);
    uint32_t AttendedTransfer(SessionCtxt* line, SessionCtxt* target, uint8_t useJoin);
    // In-dialog REFER to the target URI; without one, the REFER the line's
    // observing line received gives the target and its embedded headers.
    uint32_t UnattendedTransfer(int32_t lineId, const char* targetUri);
    // Out-of-dialog REFER on a reserved line.
    uint32_t Refer(int32_t lineId, const char* requestUri, const char* referToUri, const char* targetDialog,
                   const char* referredBy, const char* replacesData);
    // Out-of-dialog REFER built from the Refer-To of the REFER the line's
    // observing line received.
    uint32_t ReferFromRefer(int32_t lineId);
    // 202 to the transfer request the line received (unless sent already),
    // then the transfer's call on newLineId.
    uint32_t AcceptAttendedTransfer(int32_t lineId, int32_t newLineId, const char* requestUri, const char* dialogData,
                                    const sLMMediaConnection* media, int32_t mediaCount, CNameValueList* callAttributes,
                                    uint8_t useJoin, uint8_t isFocus, int32_t lineIdParam, const char* extraHeaders,
                                    const char* uriParams, uint8_t acceptSent);
    uint32_t AcceptUnattendedTransfer(int32_t lineId, int32_t newLineId, const char* requestUri,
                                      const sLMMediaConnection* media, int32_t mediaCount,
                                      CNameValueList* callAttributes, int32_t lineIdParam, const char* extraHeaders,
                                      const char* uriParams);
    // The replacing call of an out-of-dialog transfer, reported to the
    // observing line.
    uint32_t AcceptOODAttendedTransfer(int32_t observingLineId, int32_t newLineId, const char* requestUri,
                                       const char* replacesData, const sLMMediaConnection* media, int32_t mediaCount,
                                       CNameValueList* callAttributes);
    // 202 to a control REFER and its first NOTIFY ("100 Trying", or "200 OK"
    // when final).
    uint32_t AcceptControlRequest(int32_t lineId, uint8_t final, int32_t code);
    // 202 with "Refer-Sub: false" to an action REFER; the line is reset.
    uint32_t AcceptQeltoActionOODRefer(int32_t lineId);
    // The NOTIFY telling the observing line's far end of the progress; the
    // subscription state follows the code (below 100 pending, below 200
    // active, else terminated). The reporting line, when given, stops
    // observing after a terminating report.
    uint32_t ReportToObservingLine(int32_t observingLineId, int32_t code, const char* sipfrag, bool makeTemplate,
                                   SessionCtxt* reporting);
    // The same for the reporting line's observing line.
    void InformObservingLine(SessionCtxt* reporting, int32_t code, const char* sipfrag, bool makeTemplate);
    // A "SIP/2.0 code phrase" report of the application.
    uint32_t NotifyController(int32_t observingLineId, int32_t code, const char* phrase);
    // The "refer" NOTIFY of the line; expires 0 or less: the time left of
    // the REFER's implicit subscription.
    void NotifyForRefer(int32_t lineId, const char* state, const char* reason, int32_t expires,
                        const sLMContent* bodies, int32_t count);
    // A response to the INVITE of a line that carries out a transfer,
    // reported to its transferor by a "refer" NOTIFY with the status line as
    // sipfrag: a provisional one keeps the subscription active, a final one
    // ends it and the line's transfer role, unless the call is about to be
    // offered again with plain RTP (still trying). `operation` names the
    // caller in the log lines. Nothing for a line without that role.
    void NotifyTransferor(SessionCtxt& line, CSipMessage& response, int32_t code, const char* operation);
    // True when the line's refused secure offer is about to be made again
    // with plain RTP.
    bool OfferRetriedWithPlainRtp(SessionCtxt& line);

    // ---- control by REFER (LineSetReferControl.cpp,
    // LineSetReferControlActions.cpp, LineSetReferInDialog.cpp) ----
    // Out-of-dialog REFERs get a line of kind DIALOGTYPE_REFER_INBOUND that
    // stands for the request until the application accepts it; every
    // refusal answers with the line's fresh tag and resets the line.

    // A REFER for remote call control (SIP URI or feature URN): one CONTROL_*
    // event; failure with reason kInvalidLineNumber on a first try whose
    // target dialog is not here.
    uint32_t ProcessControlRefer(const char* callId, CSipMessage* request, bool secondTry);
    // A REFER with an action URN: one PRESENCE_* event.
    uint32_t ProcessQeltoActionOODRefer(const char* callId, CSipMessage* request);
    // The start both share: a line for the To address holding a copy of the
    // REFER (100 "Trying" sent when asked), the payload begun with its
    // Refer-To record. Null when refused; `result` then holds the result.
    SessionCtxt* StartOutOfDialogRefer(const char* callId, CSipMessage* request, const char* handler, bool sendTrying,
                                       CStr& tag, CStr& payload, uint32_t& result);
    // Answers the REFER with the code and reason and our tag, resets the
    // line; failure with reason kLineManagerError.
    uint32_t RefuseOutOfDialogRefer(SessionCtxt* line, CSipMessage* request, int32_t code, const char* reason,
                                    const char* tag);
    // "from", "to", "contacts", "pais" and "acceptContactExtendedParameter"
    // of the REFER.
    void AppendReferParties(CSipMessage* request, CStr& payload);
    // True when the message came from the line set's proxy, resolved.
    bool IsFromOwnProxy(CSipMessage* message);
    // The name as the lookups compare it with SIP addresses (the form
    // ComparableSipUri makes); null when the name is not one. Made again
    // only when the name has changed since; called, like every lookup,
    // under the line manager's processing token.
    const std::string* ComparableName();
    // The name's user and host as SplitUri cuts them (the Contact's and the
    // SDP origin's), kept and made again like ComparableName.
    const std::string& NameUser();
    const std::string& NameHost();

    // ---- members ----

    CStr mLineSetName;                // address of record; user and host of every Contact
    std::string mComparableNameOf;    // the name the next three were made of
    std::string mComparableName;      // valid when mNameIsSipUri
    bool mNameIsSipUri = false;
    std::string mNameUser;
    std::string mNameHost;
    CLinkedList mAlternateNames;      // CStr elements: further names of the identity
    CStr mLocalAddress;               // Via sent-by host, SDP origin, suffix of Call-IDs and tags
    CStr mUserAgent;                  // User-Agent header value
    CStr mProxyHost;                  // default proxy host and default domain
    int32_t mProxyPort = 5060;        // 0 when no proxy is set
    int32_t mCSeqCounter = 0;         // Call-ID numbers, first CSeqs, SDP versions
    int32_t mEventType = -1;          // event type of the line set's named events
    CMutexList mLines;                // SessionCtxt elements, newest first
    AuthInfo* mCredentials = nullptr; // the last digest challenge received
    std::shared_ptr<ISIPServer> mSipServer;
    std::shared_ptr<ILineCallControl> mCallControl; // hang-up and response sending of the timers' expiries
    std::shared_ptr<ISignalBus> mSignalBus;         // signal events for the signaling managers
    // True when media encryption is on with plain RTP allowed as well: a
    // secure offer refused with 488 or 415 is then offered again without
    // encryption. Unset: never.
    std::function<bool()> mPlainRtpRetryAllowed;
    // The configuration's EnableG729 value, read for each SDP the line set
    // writes, so that a change applies to the next offer. Unset: 0.
    std::function<int32_t()> mG729Enabled;
    int32_t mLocalPort = 5060;
    int32_t mTransport = 0; // 313 TCP, 414 UDP, 515 TLS
    int32_t mNextLineId = -1;
    CStr mLoginName;    // digest user; "anonymous" when set without one
    CStr mPassword;     // scrambled
    CStr mPasswordHash; // digest HA1, used instead of the password when set
    uint8_t mQeltoEnvironment = 0;
    int32_t mFastResponseTime = 0;          // seconds for a first response to an INVITE
    int32_t mWaitForInviteResponseTime = 0; // seconds after a 100 for the final response
    int32_t mRegistrationValue = 0;         // the value given with the last Register
    uint8_t mLinkDown = 0;                  // the network link is reported lost
    uint8_t mPrackEnabled = 0;              // reliable provisional responses are offered
    const int32_t mIndex;                   // number in the line manager; owner handle of events and connections
};

} // namespace ZHSIP
