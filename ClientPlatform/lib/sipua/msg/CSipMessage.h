#pragma once
// CSipMessage: the user agent's handle on one SIP message. It holds a
// counted reference to a stack message together with where the message
// travels (peer address, port, transport code and network connection) and
// the stack transaction it belongs to. Every message the user agent builds,
// receives, queues between threads or sends is held in one; nothing above
// this class touches the stack's header tables.
//
// The operations are defined by job in the SipMessage*.cpp files.
//
// Conventions of every accessor: without a message it logs its "no
// message" text (where it has one) and returns its failure value; a getter
// reads the first header of the type (or the one at the index) and fails
// when there is none; a setter reuses the first header of the type or
// creates one. Texts are copied into the message's store. Failures are
// logged at error level, traces at informational level, in the ZHSIP
// category. Not thread-safe: one thread uses a wrapper at a time.
#include "sip/msg/Message.h"
#include "sipua/support/Str.h"

#include <cstdint>
#include <memory>

namespace com {
namespace qelto {
namespace sip {
class TransactionContext;
} // namespace sip
} // namespace qelto
} // namespace com

namespace ZHSIP {

class CBuffer;
class CLinkedList;
class CSdp;
class CSipAddress;

// The header that an address operation works on. SetURLInHeader writes
// From, To, Contact, Route, Record-Route, Refer-To and Referred-By;
// GetURLFromHeader reads all nine address kinds; GetHeaderCount also counts
// Warning, Call-Info and the vendor feature header.
enum URLType : int32_t {
    URL_REQUEST_URI = 1,
    URL_FROM = 2,
    URL_TO = 3,
    URL_CONTACT = 4,
    URL_ROUTE = 5,
    URL_RECORD_ROUTE = 6,
    URL_REFER_TO = 7,
    URL_REFERRED_BY = 8,
    URL_P_ASSERTED_IDENTITY = 9,
    URL_WARNING = 11,
    URL_CALL_INFO = 12,
    URL_TRAMEL_FEATURE = 13,
};

// Room of the peer address text, terminator included.
constexpr int32_t kRemoteAddressSize = 32;

// What the network side knows of a message's path; SetTransportInfo copies
// these four fields.
struct sSipTransportInfo {
    char mRemoteAddress[kRemoteAddressSize];
    int32_t mRemotePort;
    int32_t mTransport;
    void* mConnection;
};

// The authentication record read from a 401 or 407 challenge and reused for
// the credentials of later requests; owned by the line set.
struct AuthInfo {
    CStr user;
    CStr response; // 32 lower-case hexadecimal digits
    CStr realm;
    CStr uri;
    CStr algorithm; // always "MD5"
    CStr qop;
    CStr nonce;
    CStr cnonce;
    CStr opaque;
    CStr nc;    // the nonce count as 8 lower-case hexadecimal digits
    CStr stale; // "true" or empty
    int32_t nonceCount = 0;
    // Not 0 for WWW-Authenticate (answered with Authorization), 0 for
    // Proxy-Authenticate (answered with Proxy-Authorization).
    int32_t isWwwChallenge = 0;
};

// An entry of the accept list that AddAcceptHeader reads. Entries of kind
// kAcceptEntryContentType carry the number of an entry of the content-type
// table (ContentTypeTexts.h); entries of other kinds are passed over.
struct sAcceptEntry {
    int32_t kind;
    int32_t value;
};
constexpr int32_t kAcceptEntryContentType = 2;

// Body items: ExtractBody returns a CLinkedList of CLMBodyPart (type text,
// bytes and length), which the caller frees with FreeBodyParts;
// AddSingleBody takes the outgoing body as a CBuffer.
class CSipMessage {
public:
    // ---- registry and life cycle ----

    // A new empty wrapper, registered as live. Every wrapper that crosses
    // threads is made this way.
    static CSipMessage* NewSipMessage();
    // Deletes a registered wrapper and clears the pointer; a pointer that is
    // not registered (already deleted, or never made by NewSipMessage) is
    // left alone.
    static void DeleteSipMessage(CSipMessage*& ref);

    CSipMessage();
    ~CSipMessage();
    CSipMessage(const CSipMessage&) = delete;
    CSipMessage& operator=(const CSipMessage&) = delete;

    // A new stack message in a new owned holder: 1, or 0 (logged). A message
    // held before is not released (the creation operations release it).
    int32_t AllocateSipMessage();
    // Releases an owned message, then holds a new reference to the given one.
    void SetSipMessage(const com::qelto::sip::Message& message);
    // Holds a deep copy of the other's message, with its transport
    // information, transaction and credential flags. Nothing when the other
    // holds no message. Meant for fresh wrappers.
    void CloneCSipMessage(const CSipMessage& other);
    // Copies the four transport fields; null clears them.
    void SetTransportInfo(const sSipTransportInfo* from);
    void SetTransaction(const std::shared_ptr<com::qelto::sip::TransactionContext>& transaction);
    // The held stack message, or null.
    com::qelto::sip::_Message* GetSipMessage() const;

    const char* GetRemoteAddress() const { return mRemoteAddress; }
    int32_t GetRemotePort() const { return mRemotePort; }
    int32_t GetTransport() const { return mTransport; }
    void* GetConnection() const { return mConnection; }
    const std::shared_ptr<com::qelto::sip::TransactionContext>& GetTransaction() const { return mTransaction; }
    bool GetAuthAdded() const { return mAuthAdded; }
    bool GetProxyAuthAdded() const { return mProxyAuthAdded; }

    // ---- addresses ----

    // Writes the address into the header: 1, or 0. The address's URI header
    // strings are taken out of it. A port of 5060 or below 1 is written as
    // none.
    int32_t SetURLInHeader(URLType type, int32_t index, CSipAddress& address);
    // Rewrites the Record-Route entry at the index with the address (no
    // display name): 1, or 0 when there is no entry there.
    int32_t ReplaceRecordRoute(int32_t index, CSipAddress& address);
    // Reads the header into the address (cleared first): 1, or 0.
    int32_t GetURLFromHeader(URLType type, int32_t index, CSipAddress& address);
    // The request-URI as the message writes it: 1, or 0 (empty) without a
    // message.
    int32_t GetRequestUriText(CStr& text);
    // Number of headers of a Contact, Route, Record-Route,
    // P-Asserted-Identity, Warning, Call-Info or vendor feature type.
    int32_t GetHeaderCount(URLType type);

    // ---- start line ----

    const char* GetMethodName();
    const char* GetCSeqMethodName();
    bool IsRequest();
    bool IsResponse();
    // 1 with the status code, 0 without a message.
    int32_t GetStatusCode(int32_t& code);
    // true with the reason phrase, false without a message.
    bool GetReasonPhrase(CStr& reason);
    // "SIP/2.0 <code> <reason>"; false without a message.
    bool GetResponseStatusLine(CStr& line);
    bool CheckSipVersion();

    // ---- checks of a received request: 1 passes, 0 fails ----

    int32_t CheckContentLengthHeader();
    // Whether the message carries a Content-Length header, valid or not.
    bool HasContentLengthHeader();
    int32_t CheckMaxForwardValue();
    int32_t CheckSentByHeaderField();
    int32_t CheckUriSchemaInHeader(URLType type);
    int32_t ViaHeaderProtocolCheck();

    // ---- header removal (nothing without a message or outside the list) ----

    void RemoveContactHeaders();
    void RemoveRecordRouteHeader(int32_t index);
    void RemoveRecordRouteHeaders();
    void RemoveRouteHeader(int32_t index);
    void RemoveRouteHeaders();
    void RemoveViaHeader(int32_t index);
    // Removes every Authorization and Proxy-Authorization header.
    void RemoveAuthorizationInfo();

    // ---- digest credentials ----

    // Reads the first WWW-Authenticate (isWww not 0) or Proxy-Authenticate
    // challenge into the record, with a new client nonce: 1, or 0. Of a qop
    // list the record keeps "auth" when offered, else "auth-int".
    int32_t GetAuthInfoFromChallenge(AuthInfo* info, int32_t isWww);
    // Computes the digest response (MD5, the process-wide nonce count) and
    // puts the Authorization or Proxy-Authorization header into the
    // message, reusing the first one. `password` is the line set's scrambled
    // form; `ha1` an optional precomputed HA1 that replaces it. Neither is
    // logged.
    void SetAuthenticateInfo(AuthInfo* info, const char* uri, const char* user, const char* password,
                             const char* method, const char* ha1);

    // ---- request and response creation: 1 built, 0 failed ----

    // An out-of-dialog request. `uriParams` (or null) holds ";"-separated
    // URI parameters for the request-URI.
    int32_t CreateRequest(const char* method, const char* requestUri, const char* callId, const char* fromUri,
                          const char* toUri, const char* viaHost, int32_t viaPort, int32_t transport, int32_t cseq,
                          const char* uriParams);
    // A request of the dialog of a stored message: its request-URI, From,
    // To and Call-ID, and its Route set. `uriParams` go on the new
    // request's URI only.
    int32_t CreateRequest(CSipMessage* other, const char* method, const char* viaHost, int32_t viaPort,
                          int32_t transport, int32_t cseq, const char* uriParams);
    // A request of the dialog of a message that may have travelled either
    // way: with `reverse` From and To (and their tags) are swapped.
    int32_t CreateRequest(CSipMessage* other, const char* requestUri, const char* method, const char* viaHost,
                          int32_t viaPort, int32_t transport, int32_t cseq, bool reverse);
    int32_t CreateResponse(int32_t code, const char* reason, CSipMessage* request);
    // The stack's method code of an exact method name, 0 when unknown.
    static int32_t GetQZSMethod(const char* name);

    // ---- CSeq, Max-Forwards, Via ----

    int32_t SetCSeqHdr(int32_t number, int32_t method);
    // 1 set, 0 cannot create, -1 no holder.
    int32_t SetCSeqNum(int32_t number);
    // The first CSeq's number; 0 without message or CSeq, -1 without holder.
    int32_t GetCSeqNum();
    int32_t SetMaxForwardsHdr(int32_t value);
    // A new first Via with the sent-by host, port and transport code.
    void SetViaHdr(int32_t index, const char* host, int32_t port, int32_t transport);
    // Sets "received", "branch", "reaction" or a generic parameter of the
    // first Via: 1, or 0.
    int32_t SetViaParam(int32_t index, const char* name, const char* value);
    void GetViaParam(int32_t index, const char* name, CStr& value);
    void GetViaSentBy(int32_t index, CStr& host, int32_t& port, int32_t& transport);

    // ---- tags and From/To ----

    void SetFromTag(const char* tag);
    void SetToTag(const char* tag);
    int32_t GetFromTag(CStr& tag);
    int32_t GetToTag(CStr& tag);
    void ClearToTag();
    void ExchangeFromAndTo();
    void UpdateToHeaderFromMessage(CSipMessage* other);

    // ---- routes and request-URI ----

    // The route set and request-URI of a request of the dialog of `other`:
    // `inOrder` for a request received by this agent, clear for a response
    // to one it sent.
    void SetRoutingFromMessage(CSipMessage* other, bool inOrder);
    int32_t CopyRecordRouteToRoute(CSipMessage* other, int32_t index);
    int32_t SetRouteHdrsFromOtherMsg(CSipMessage* other);
    int32_t InsertHeaderFromRequest(CSipMessage* other, int32_t typeId);
    int32_t SetRequestUriFromContact(CSipMessage* other);
    void SetRequestUri(const char* uri);
    void SetRouteInfo(const char* uri, int32_t port, int32_t transport, bool phase, bool looseRoute, int32_t index);
    void SetRecordRouteInfo(int32_t index, const char* uri, int32_t port, int32_t transport, bool looseRoute,
                            const char* maddr);

    // ---- headers from text (results are the support library's codes) ----

    // "name=value" pieces joined by "&", percent-encoded.
    uint32_t BuildHeadersFromString(const char* text);
    // The URI header strings of the address, read without taking them out.
    uint32_t BuildHeadersFromAddress(CSipAddress* address);
    // Appends an extension header; the index is not used.
    int32_t InsertUnknownHdrAtIndex(const char* name, const char* value, int32_t index);
    // Bit n allows method n + 1 of the stack's method table.
    void SetAllowedHeaders(uint32_t methods);
    // Adds Supported with the option tags of com::qelto::sip::OptionTag's
    // bits, unless the message has one already.
    void SetSupportedHeader(uint32_t optionTags);
    void SetRequireHeader(const char* options);
    void SetUserAgentHeader(const char* text);

    // ---- Contact ----

    void SetContactInfo(int32_t index, const char* uri, int32_t port, int32_t transport, const char* const* tags,
                        int32_t count);
    void SetContactInfo(int32_t index, const char* uri, int32_t port, int32_t transport, int32_t expires, const char* q,
                        int32_t regId, const char* const* tags, int32_t count);
    int32_t SetFeatrureTagParam(int32_t index, const char* text);
    int32_t SetContactRawParam(int32_t index, const char* text);
    int32_t SetContactIsFocus(int32_t index);
    int32_t SetZQLineIdParam(int32_t index, int32_t line);
    int32_t SetZQLineIdParam(int32_t index, const char* text);
    int32_t SetContactConferenceData(const char* text);
    int32_t GetContactExpirationAndQ(int32_t index, int32_t& expires, CStr& q, bool& isFocus);
    // This agent's own binding in a REGISTER response.
    bool GetContactExpirationAndQ(const char* address, int32_t defaultPort, int32_t& expires, CStr& q);
    bool GetKeepMproFromContactHeader();
    int32_t GetNumContacts();
    // The Contacts of `other` (a REGISTER of this agent) copied into this
    // message, the first binding asking for `expires` seconds: 1 when done.
    int32_t CopyRegistrationContacts(CSipMessage* other, int32_t expires);

    // ---- Accept-Contact and Accept ----

    void GetAcceptContactData(CStr& text);
    int32_t GetAcceptData(CStr& text);
    // `list` holds sAcceptEntry pointers; one extension header "Accept" lists
    // their content types.
    int32_t AddAcceptHeader(CLinkedList* list);

    // ---- dialog-related headers ----

    int32_t SetReplacesInfo(const char* callId, const char* toTag, const char* fromTag);
    int32_t GetReplacesInfo(CStr& callId, CStr& toTag, CStr& fromTag);
    // The dialog the first Join header names: 1, or 0 without one.
    int32_t GetJoinInfo(CStr& callId, CStr& toTag, CStr& fromTag);
    int32_t SetJoinInfo(const char* callId, const char* toTag, const char* fromTag);
    int32_t SetReferToInfo(const char* uri);
    int32_t SetReferToJoinInfo(const char* uri, const char* join);
    int32_t SetReferToReplacesInfo(const char* uri, const char* replaces);
    int32_t SetReferredByInfo(const char* uri);
    int32_t SetReferredByParam(const char* name, const char* value);
    int32_t SetReferSubHeader(bool flag);
    int32_t GetReferToActionInfo(URLType selector, CStr& category, CStr& request, CStr& actionId, CStr& psAddress);
    int32_t GetReferToFeatureInfo(URLType selector, CStr& spare, CStr& feature, CStr& target, CStr& value,
                                  CStr& correlation);
    int32_t GetReferToUrnType(URLType selector, CStr& spare, int32_t& type);
    bool SetTargetDialogHeader(const char* text);
    int32_t GetTargetDialog(CStr& text, int32_t index);

    // ---- event and subscription headers ----

    void SetEventInfo(const char* package);
    // The package with the integer parameter ";name=value".
    void SetEventInfo(const char* package, const char* name, int32_t value);
    // The first Event's package, without its parameters.
    void GetEventPackage(CStr& package);
    void SetExpiresInfo(int32_t seconds);
    int32_t GetExpires(int32_t& seconds);
    int32_t GetMinExpires(int32_t& seconds);
    int32_t SetSubscriptionStateHdr(const char* state, int32_t expires, const char* reason);
    int32_t GetSubscriptionState();
    int32_t GetSubscriptionStateParamValue(const char* name, CStr& value);
    int32_t GetSubscriptionStateExpires(int32_t& seconds);
    int32_t GetSubscriptionRetryAfter(int32_t& seconds);
    bool GetAllowEventsData(CStr& text);

    // ---- informational headers ----

    void AddDisplayNameToFromHeader(const char* name);
    void AddDisplayNameToToHeader(const char* name);
    void GetDisplayNameFromFromHeader(CStr& name);
    void GetDisplayNameFromToHeader(CStr& name);
    int32_t AddLanguageHeader(const char* language);
    void GetCallId(CStr& callId);
    int32_t SetAlertInfoHeader(const char* address, int32_t alertType);
    int32_t GetAlertInfoParameterData(CStr& text);
    void SetReasonHeader(const char* protocol);
    int32_t SetReasonParam(int32_t index, const char* name, int32_t value);
    int32_t SetReasonParam(int32_t index, const char* name, const char* value);
    // The text parameter of the first Reason header; false without one.
    bool GetReasonText(CStr& text);
    int32_t SetUserToUserHeader(const char* data, const char* encoding);
    bool GetUUIInfo(CStr& withEncoding, CStr& data, CStr& encoding);
    void SetPrivacyID();
    bool GetPrivacyID();
    int32_t GetInfoFromDateHeader(uint8_t& day, uint8_t& month, int16_t& year, uint8_t& hour, uint8_t& minute,
                                  uint8_t& second);
    void GetInfoFromServerHeader(CStr& text);
    int32_t GetWarningInfo(int32_t index, int32_t& code, CStr& host, CStr& text);
    int32_t GetUriFromErrorInfoHdr(CStr& uri);
    bool GetConferenceURI(CStr& uri);
    bool GetHistoryInfo(CStr& text);
    int32_t SetRetryAfterHeader(int32_t seconds);
    int32_t GetRetryAfterFromHeader(int32_t& seconds);
    int32_t SetRAckHdr(int32_t cseq, int32_t rseq, const char* method);
    int32_t SetRSeqHdr(int32_t number);
    int32_t GetRAckResponseNum();
    int32_t GetRAckCSeqNum();
    int32_t GetRSeq();
    int32_t IsRequireValue(const char* option);

    // ---- extension headers by name ----

    int32_t GetUnknownHeader(const char* name, CStr& value);
    int32_t SetAnswerModeAuto();
    bool HasAnswerModeHeader(CStr& value);
    bool HasPrivAnswerModeHeader(CStr& value);
    bool SetSipETagHeader(const char* text);
    bool SetSipIfMatchHeader(const char* text);
    int32_t GetSipETag(CStr& value);
    int32_t GetSipIfMatch(CStr& value);
    bool SetCorrelationIdHeader(const char* text);
    int32_t SetCollectedDigitsHeader(const char* text);
    bool HasUserData(CStr& value);

    // ---- vendor application-platform headers ----

    bool SetQeltoTramelResponseIdInfo(const char* snapins, const char* stationId, const char* agentId);
    bool GetQeltoTramelRequestId(CStr& text);
    bool GetQeltoTramelFeatureData(CStr& text);

    // ---- event payload texts ----

    bool GetURLData(URLType type, CStr& text);
    static void AppendAddressData(CSipAddress& address, CStr& text);

    // ---- bodies ----

    // The CSdp, in the mode, fills a new session description of the message.
    void AddSdpMessage(CSdp* sdp, int32_t mode);
    // The message's session description (also inside a multipart body) read
    // into the cleared CSdp: its parse result, or 0 without one.
    int32_t ExtractSDP(CSdp* sdp, int32_t mode);
    int32_t IncludesSDP();
    // "type/sub-type" or a sub-type alone (each at most 63 characters; a
    // sub-type outside the stack's table keeps its name), and a boundary.
    int32_t SetBodyContentType(const char* type, const char* boundary);
    bool GetBodyContentType(CStr& type);
    static bool HasBodyItem(const CBuffer* item);
    // The bytes as a body of the Content-Type's type (none without one: 1),
    // with the content id in angle brackets when given.
    int32_t AddSingleBody(const CBuffer* item, const char* contentId);
    // Starts a multipart/mixed body with the boundary: the bodies added
    // after it become its parts, each with its own type. 1, or 0.
    int32_t StartMultipartBody(const char* boundary);
    // A new list of CLMBodyPart that the caller frees, or null: the parts of
    // a multipart/mixed body (null when a part needs its own operation, as
    // SDP does), or the single body.
    CLinkedList* ExtractBody();
    bool ExtractSingleBody(CLinkedList* list);
    // The pieces of a multipart/related body between its delimiters.
    void ParseMessageBodyByBoundary(CLinkedList* list);
    // The status code of a sipfrag body, 0 without one.
    int32_t ExtractSipFragResponseCode(int32_t& code);

    // ---- message logging ----

    // Logs a sent or received message (masked) in the SIPMESSAGE category,
    // in parts when long; returns the newline that ends the caller's trace.
    static char LogSipMessage(const char* text, int32_t length, bool transmit);
    // Logs each NUL-separated piece of a buffer (masked) in the ZHSIP
    // category.
    static void LogSipBuffer(const char* text, int32_t length, int32_t size);

private:
    // Releases an owned message and its holder.
    void ReleaseSipMessage();
    // The first Route becomes the other's first Contact URI (strict routing).
    void SetFirstRouteFromContact(CSipMessage* other);
    // The request-URI becomes the first Route's URI, and that Route goes.
    void SetRequestUriFromTopmostRoute();
    // Copies every Record-Route of the request in order (responses).
    int32_t SetRecordRouteHdrsFromOtherMsg(CSipMessage* other);
    // Puts each of the terminal's feature tags on the first Contact.
    void SetFeatureTags(const char* const* tags, int32_t count);

    char mRemoteAddress[kRemoteAddressSize] = {};
    int32_t mRemotePort = 0;
    int32_t mTransport = 0;
    // The network side's connection; never freed here.
    void* mConnection = nullptr;
    // The holder: a handle with one counted reference, or null.
    com::qelto::sip::Message* mSipMessage = nullptr;
    // Set when this wrapper made the holder; only then is it released here.
    bool mOwnsMessage = false;
    std::shared_ptr<com::qelto::sip::TransactionContext> mTransaction;
    bool mProxyAuthAdded = false;
    bool mAuthAdded = false;
};

} // namespace ZHSIP
