// The header slots of a message: creating, finding, removing and copying
// headers.
#include "sip/Message.h"

#include "sip/AuthHeaders.h"
#include "sip/CallerPrefsHeaders.h"
#include "sip/ContentHeaders.h"
#include "sip/CoreHeaders.h"
#include "sip/DialogHeaders.h"
#include "sip/EventHeaders.h"
#include "sip/IdentityHeaders.h"
#include "sip/InfoHeaders.h"
#include "sip/ListHeaders.h"
#include "sip/NetworkHeaders.h"
#include "sip/NumericHeaders.h"
#include "sip/Parser.h"
#include "sip/PlatformHeaders.h"
#include "sip/ReasonHeaders.h"
#include "sip/SipLog.h"
#include "sip/TextHeaders.h"
#include "sip/WarningHeader.h"

#include <new>
#include <strings.h>

namespace com { namespace qelto { namespace sip {

// Builds a header of type T in memory taken from the message and lists it in the slot of the given
// type. The message owns that memory, so callers must not delete the result. Null means that
// either the memory or the slot entry could not be had. T has to derive from Header and take the
// message as its constructor argument.
template <class T>
T* _Message::create(Header::Type type) {
    void* place = AllocateAligned(static_cast<int32_t>(sizeof(T)), true);
    if (place == nullptr)
        return nullptr;
    T* header = ::new (place) T(this);
    // The casts go through Header on purpose. getHeader walks the same path back from VBase to
    // Header, and the typed getters go on from there to T; with several bases, a shortcut on one
    // side could yield a different address.
    if (AllocateItem(type, static_cast<VBase*>(static_cast<Header*>(header))) == nullptr)
        return nullptr;
    return header;
}

// For headers a message may hold only once. If the slot already has an entry, that one comes back
// with its present contents, so the caller cannot count on an empty header.
template <class T>
T* _Message::firstOrCreate(Header::Type type) {
    Header* existing = getHeader(type, 0);
    return existing != nullptr ? static_cast<T*>(existing) : create<T>(type);
}

// Chooses the creator from a type known only at run time, which is how parsing and copying make
// headers. It goes through the named creators and not straight to create, so a type with a rule of
// its own, such as Call-ID, keeps that rule here too. A new header type needs a case here besides
// its creator; otherwise it falls to the default and yields null, as NONE and EXTENSION do.
Header* _Message::createHeader(Header::Type type) {
    switch (type) {
    case Header::FROM: return createFromHeader();
    case Header::TO: return createToHeader();
    case Header::CALL_ID: return createCallIdHeader();
    case Header::CSEQ: return createCSeqHeader();
    case Header::MAX_FORWARDS: return createMaxForwardsHeader();
    case Header::VIA: return createViaHeader();
    case Header::CONTACT: return createContactHeader();
    case Header::CONTENT_TYPE: return createContentTypeHeader();
    case Header::CONTENT_LENGTH: return createContentLengthHeader();
    case Header::ROUTE: return createRouteHeader();
    case Header::RECORD_ROUTE: return createRecordRouteHeader();
    case Header::SUPPORTED: return createSupportedHeader();
    case Header::ALLOW: return createAllowHeader();
    case Header::ALLOW_EVENTS: return createAllowEventsHeader();
    case Header::USER_AGENT: return createUserAgentHeader();
    case Header::CONTENT_DISPOSITION: return createContentDispositionHeader();
    case Header::CONTENT_ENCODING: return createContentEncodingHeader();
    case Header::CONTENT_LANGUAGE: return createContentLanguageHeader();
    case Header::CALL_INFO: return createCallInfoHeader();
    case Header::ACCEPT: return createAcceptHeader();
    case Header::ACCEPT_ENCODING: return createAcceptEncodingHeader();
    case Header::ACCEPT_LANGUAGE: return createAcceptLanguageHeader();
    case Header::ACCEPT_CONTACT: return createAcceptContactHeader();
    case Header::ALERT_INFO: return createAlertInfoHeader();
    case Header::AUTHENTICATION_INFO: return createAuthenticationInfoHeader();
    case Header::AUTHORIZATION: return createAuthorizationHeader();
    case Header::DATE: return createDateHeader();
    case Header::ERROR_INFO: return createErrorInfoHeader();
    case Header::EVENT: return createEventHeader();
    case Header::EXPIRES: return createExpiresHeader();
    case Header::HISTORY_INFO: return createHistoryInfoHeader();
    case Header::IN_REPLY_TO: return createInReplyToHeader();
    case Header::MIME_VERSION: return createMIMEVersionHeader();
    case Header::MIN_EXPIRES: return createMinExpiresHeader();
    case Header::MIN_SE: return createMinSEHeader();
    case Header::ORGANIZATION: return createOrganizationHeader();
    case Header::P_ASSERTED_IDENTITY: return createPAssertedIdentityHeader();
    case Header::P_PREFERRED_IDENTITY: return createPPreferredIdentityHeader();
    case Header::PRIORITY: return createPriorityHeader();
    case Header::PROXY_AUTHENTICATE: return createProxyAuthenticateHeader();
    case Header::PROXY_AUTHORIZATION: return createProxyAuthorizationHeader();
    case Header::PROXY_REQUIRE: return createProxyRequireHeader();
    case Header::RACK: return createRAckHeader();
    case Header::REJECT_CONTACT: return createRejectContactHeader();
    case Header::REFER_TO: return createReferToHeader();
    case Header::REPLY_TO: return createReplyToHeader();
    case Header::REQUEST_DISPOSITION: return createRequestDispositionHeader();
    case Header::REQUIRE: return createRequireHeader();
    case Header::RETRY_AFTER: return createRetryAfterHeader();
    case Header::RSEQ: return createRSeqHeader();
    case Header::SERVER: return createServerHeader();
    case Header::SESSION_EXPIRES: return createSessionExpiresHeader();
    case Header::SUBJECT: return createSubjectHeader();
    case Header::SUBSCRIPTION_STATE: return createSubscriptionStateHeader();
    case Header::TIMESTAMP: return createTimestampHeader();
    case Header::UNSUPPORTED: return createUnsupportedHeader();
    case Header::WARNING: return createWarningHeader();
    case Header::WWW_AUTHENTICATE: return createWWWAuthenticateHeader();
    case Header::REASON: return createReasonHeader();
    case Header::JOIN: return createJoinHeader();
    case Header::REPLACES: return createReplacesHeader();
    case Header::PRIVACY: return createPrivacyHeader();
    case Header::REFERRED_BY: return createReferredByHeader();
    case Header::USER_TO_USER: return createUserToUserHeader();
    case Header::QELTO_TRAMEL_FEATURE: return createQeltoTramelFeatureHeader();
    case Header::QELTO_TRAMEL_REQUEST_ID: return createQeltoTramelRequestIdHeader();
    case Header::QELTO_TRAMEL_RESPONSE_ID: return createQeltoTramelResponseIdHeader();
    case Header::P_CHARGING_VECTOR: return createPChargingVectorHeader();
    case Header::P_CALLED_PARTY_ID: return createPCalledPartyIDHeader();
    case Header::P_ASSOCIATED_URI: return createPAssociatedURIHeader();
    case Header::P_CHARGING_FUNCTION_ADDRESSES: return createPChargingFunctionAddressesHeader();
    case Header::P_ACCESS_NETWORK_INFO: return createPAccessNetworkInfoHeader();
    case Header::P_VISITED_NETWORK_ID: return createPVisitedNetworkIDHeader();
    case Header::DIVERSION: return createDiversionHeader();
    case Header::RESOURCE_PRIORITY: return createResourcePriorityHeader();
    case Header::AP_LOC: return createAPLocHeader();
    case Header::P_LOCATION: return createPLocationHeader();
    default:
        // Extension headers are made by name (createExtensionHeader).
        return nullptr;
    }
}

// This creator and most of those below add a further header on every call. That suits Via, which
// gathers one entry per hop; callers that want the present one ask getViaHeader.
ViaHeader* _Message::createViaHeader() { return create<ViaHeader>(Header::VIA); }
// From and To are added anew on each call as well, so calling this twice leaves two entries in the
// slot.
FromHeader* _Message::createFromHeader() { return create<FromHeader>(Header::FROM); }
ToHeader* _Message::createToHeader() { return create<ToHeader>(Header::TO); }
// One of the two creators that reuse: a second call returns the same object and the count stays at
// 1. Setting its value therefore changes the Call-ID the message already had.
CallIdHeader* _Message::createCallIdHeader() { return firstOrCreate<CallIdHeader>(Header::CALL_ID); }
// Reuses the present header like Call-ID, so a message keeps a single sequence number and method.
CSeqHeader* _Message::createCSeqHeader() { return firstOrCreate<CSeqHeader>(Header::CSEQ); }
// Does not reuse, although a message carries just one of these: a caller that may run twice has to
// check getMaxForwardsHeader first, or the slot will hold two.
MaxForwardsHeader* _Message::createMaxForwardsHeader() { return create<MaxForwardsHeader>(Header::MAX_FORWARDS); }
ContactHeader* _Message::createContactHeader() { return create<ContactHeader>(Header::CONTACT); }
// Route and Record-Route entries may repeat and their order is the path of the request, so each
// one gets its own header; reverseHeaderOrder can turn a whole slot round.
RouteHeader* _Message::createRouteHeader() { return create<RouteHeader>(Header::ROUTE); }
RecordRouteHeader* _Message::createRecordRouteHeader() { return create<RecordRouteHeader>(Header::RECORD_ROUTE); }
ContentTypeHeader* _Message::createContentTypeHeader() { return create<ContentTypeHeader>(Header::CONTENT_TYPE); }
// Creates the header only. Nothing here measures the body, so the length has to be set by the
// caller.
ContentLengthHeader* _Message::createContentLengthHeader() {
    return create<ContentLengthHeader>(Header::CONTENT_LENGTH);
}
SupportedHeader* _Message::createSupportedHeader() { return create<SupportedHeader>(Header::SUPPORTED); }
AllowHeader* _Message::createAllowHeader() { return create<AllowHeader>(Header::ALLOW); }
AllowEventsHeader* _Message::createAllowEventsHeader() { return create<AllowEventsHeader>(Header::ALLOW_EVENTS); }
UserAgentHeader* _Message::createUserAgentHeader() { return create<UserAgentHeader>(Header::USER_AGENT); }
ContentDispositionHeader* _Message::createContentDispositionHeader() {
    return create<ContentDispositionHeader>(Header::CONTENT_DISPOSITION);
}
ContentEncodingHeader* _Message::createContentEncodingHeader() {
    return create<ContentEncodingHeader>(Header::CONTENT_ENCODING);
}
ContentLanguageHeader* _Message::createContentLanguageHeader() {
    return create<ContentLanguageHeader>(Header::CONTENT_LANGUAGE);
}
CallInfoHeader* _Message::createCallInfoHeader() { return create<CallInfoHeader>(Header::CALL_INFO); }
AcceptHeader* _Message::createAcceptHeader() { return create<AcceptHeader>(Header::ACCEPT); }
AcceptEncodingHeader* _Message::createAcceptEncodingHeader() {
    return create<AcceptEncodingHeader>(Header::ACCEPT_ENCODING);
}
AcceptLanguageHeader* _Message::createAcceptLanguageHeader() {
    return create<AcceptLanguageHeader>(Header::ACCEPT_LANGUAGE);
}
AcceptContactHeader* _Message::createAcceptContactHeader() {
    return create<AcceptContactHeader>(Header::ACCEPT_CONTACT);
}
AlertInfoHeader* _Message::createAlertInfoHeader() { return create<AlertInfoHeader>(Header::ALERT_INFO); }
AuthenticationInfoHeader* _Message::createAuthenticationInfoHeader() {
    return create<AuthenticationInfoHeader>(Header::AUTHENTICATION_INFO);
}
// Credentials for several realms each need a header of their own, which is why a further call adds
// one and does not return the first.
AuthorizationHeader* _Message::createAuthorizationHeader() {
    return create<AuthorizationHeader>(Header::AUTHORIZATION);
}
DateHeader* _Message::createDateHeader() { return create<DateHeader>(Header::DATE); }
ErrorInfoHeader* _Message::createErrorInfoHeader() { return create<ErrorInfoHeader>(Header::ERROR_INFO); }
EventHeader* _Message::createEventHeader() { return create<EventHeader>(Header::EVENT); }
ExpiresHeader* _Message::createExpiresHeader() { return create<ExpiresHeader>(Header::EXPIRES); }
HistoryInfoHeader* _Message::createHistoryInfoHeader() { return create<HistoryInfoHeader>(Header::HISTORY_INFO); }
InReplyToHeader* _Message::createInReplyToHeader() { return create<InReplyToHeader>(Header::IN_REPLY_TO); }
MIMEVersionHeader* _Message::createMIMEVersionHeader() { return create<MIMEVersionHeader>(Header::MIME_VERSION); }
MinExpiresHeader* _Message::createMinExpiresHeader() { return create<MinExpiresHeader>(Header::MIN_EXPIRES); }
MinSEHeader* _Message::createMinSEHeader() { return create<MinSEHeader>(Header::MIN_SE); }
OrganizationHeader* _Message::createOrganizationHeader() { return create<OrganizationHeader>(Header::ORGANIZATION); }
PAssertedIdentityHeader* _Message::createPAssertedIdentityHeader() {
    return create<PAssertedIdentityHeader>(Header::P_ASSERTED_IDENTITY);
}
PPreferredIdentityHeader* _Message::createPPreferredIdentityHeader() {
    return create<PPreferredIdentityHeader>(Header::P_PREFERRED_IDENTITY);
}
PriorityHeader* _Message::createPriorityHeader() { return create<PriorityHeader>(Header::PRIORITY); }
// Challenges may come from more than one proxy, and each keeps its own entry.
ProxyAuthenticateHeader* _Message::createProxyAuthenticateHeader() {
    return create<ProxyAuthenticateHeader>(Header::PROXY_AUTHENTICATE);
}
ProxyAuthorizationHeader* _Message::createProxyAuthorizationHeader() {
    return create<ProxyAuthorizationHeader>(Header::PROXY_AUTHORIZATION);
}
ProxyRequireHeader* _Message::createProxyRequireHeader() { return create<ProxyRequireHeader>(Header::PROXY_REQUIRE); }
RAckHeader* _Message::createRAckHeader() { return create<RAckHeader>(Header::RACK); }
RejectContactHeader* _Message::createRejectContactHeader() {
    return create<RejectContactHeader>(Header::REJECT_CONTACT);
}
ReferToHeader* _Message::createReferToHeader() { return create<ReferToHeader>(Header::REFER_TO); }
ReplyToHeader* _Message::createReplyToHeader() { return create<ReplyToHeader>(Header::REPLY_TO); }
RequestDispositionHeader* _Message::createRequestDispositionHeader() {
    return create<RequestDispositionHeader>(Header::REQUEST_DISPOSITION);
}
RequireHeader* _Message::createRequireHeader() { return create<RequireHeader>(Header::REQUIRE); }
RetryAfterHeader* _Message::createRetryAfterHeader() { return create<RetryAfterHeader>(Header::RETRY_AFTER); }
// Added on each call with no check for an earlier one, and so are RAck and the other numeric
// headers.
RSeqHeader* _Message::createRSeqHeader() { return create<RSeqHeader>(Header::RSEQ); }
ServerHeader* _Message::createServerHeader() { return create<ServerHeader>(Header::SERVER); }
SessionExpiresHeader* _Message::createSessionExpiresHeader() {
    return create<SessionExpiresHeader>(Header::SESSION_EXPIRES);
}
SubjectHeader* _Message::createSubjectHeader() { return create<SubjectHeader>(Header::SUBJECT); }
SubscriptionStateHeader* _Message::createSubscriptionStateHeader() {
    return create<SubscriptionStateHeader>(Header::SUBSCRIPTION_STATE);
}
TimestampHeader* _Message::createTimestampHeader() { return create<TimestampHeader>(Header::TIMESTAMP); }
UnsupportedHeader* _Message::createUnsupportedHeader() { return create<UnsupportedHeader>(Header::UNSUPPORTED); }
WarningHeader* _Message::createWarningHeader() { return create<WarningHeader>(Header::WARNING); }
// Like the proxy's challenge, one entry per challenge.
WWWAuthenticateHeader* _Message::createWWWAuthenticateHeader() {
    return create<WWWAuthenticateHeader>(Header::WWW_AUTHENTICATE);
}
ReasonHeader* _Message::createReasonHeader() { return create<ReasonHeader>(Header::REASON); }
JoinHeader* _Message::createJoinHeader() { return create<JoinHeader>(Header::JOIN); }
ReplacesHeader* _Message::createReplacesHeader() { return create<ReplacesHeader>(Header::REPLACES); }
PrivacyHeader* _Message::createPrivacyHeader() { return create<PrivacyHeader>(Header::PRIVACY); }
ReferredByHeader* _Message::createReferredByHeader() { return create<ReferredByHeader>(Header::REFERRED_BY); }
UserToUserHeader* _Message::createUserToUserHeader() { return create<UserToUserHeader>(Header::USER_TO_USER); }
// The platform's own headers are created in the same way as the standard ones and have slots of
// their own, apart from the extension headers.
QeltoTramelFeatureHeader* _Message::createQeltoTramelFeatureHeader() {
    return create<QeltoTramelFeatureHeader>(Header::QELTO_TRAMEL_FEATURE);
}
QeltoTramelRequestIdHeader* _Message::createQeltoTramelRequestIdHeader() {
    return create<QeltoTramelRequestIdHeader>(Header::QELTO_TRAMEL_REQUEST_ID);
}
QeltoTramelResponseIdHeader* _Message::createQeltoTramelResponseIdHeader() {
    return create<QeltoTramelResponseIdHeader>(Header::QELTO_TRAMEL_RESPONSE_ID);
}
PChargingVectorHeader* _Message::createPChargingVectorHeader() {
    return create<PChargingVectorHeader>(Header::P_CHARGING_VECTOR);
}
PCalledPartyIDHeader* _Message::createPCalledPartyIDHeader() {
    return create<PCalledPartyIDHeader>(Header::P_CALLED_PARTY_ID);
}
PAssociatedURIHeader* _Message::createPAssociatedURIHeader() {
    return create<PAssociatedURIHeader>(Header::P_ASSOCIATED_URI);
}
PChargingFunctionAddressesHeader* _Message::createPChargingFunctionAddressesHeader() {
    return create<PChargingFunctionAddressesHeader>(Header::P_CHARGING_FUNCTION_ADDRESSES);
}
PAccessNetworkInfoHeader* _Message::createPAccessNetworkInfoHeader() {
    return create<PAccessNetworkInfoHeader>(Header::P_ACCESS_NETWORK_INFO);
}
PVisitedNetworkIDHeader* _Message::createPVisitedNetworkIDHeader() {
    return create<PVisitedNetworkIDHeader>(Header::P_VISITED_NETWORK_ID);
}
DiversionHeader* _Message::createDiversionHeader() { return create<DiversionHeader>(Header::DIVERSION); }
ResourcePriorityHeader* _Message::createResourcePriorityHeader() {
    return create<ResourcePriorityHeader>(Header::RESOURCE_PRIORITY);
}
APLocHeader* _Message::createAPLocHeader() { return create<APLocHeader>(Header::AP_LOC); }
PLocationHeader* _Message::createPLocationHeader() { return create<PLocationHeader>(Header::P_LOCATION); }

// Headers without a type of their own share the one EXTENSION slot and are told apart by name
// alone. With a null name the header is still created and listed but gets no name here, and the
// lookups by name below pass over entries whose name is null.
ExtensionHeader* _Message::createExtensionHeader(const char* name) {
    ExtensionHeader* header = create<ExtensionHeader>(Header::EXTENSION);
    if (header != nullptr && name != nullptr)
        header->setName(name);
    return header;
}

// The single way from a slot to a header; the typed getters all rest on it. A negative index
// counts as 0, so it gives the first header, and a place with no item gives null.
Header* _Message::getHeader(Header::Type type, int32_t index) const {
    VBase* item = Item(type, index < 0 ? 0 : index);
    return item == nullptr ? nullptr : static_cast<Header*>(item);
}

// The cast is not checked. It holds because the creators list only a ViaHeader under VIA, and the
// same pairing of class and type underlies the other typed getters: an object of another class
// placed in the slot would be misread. Null passes through the cast as null.
ViaHeader* _Message::getViaHeader(int32_t i) const { return static_cast<ViaHeader*>(getHeader(Header::VIA, i)); }
FromHeader* _Message::getFromHeader(int32_t i) const { return static_cast<FromHeader*>(getHeader(Header::FROM, i)); }
ToHeader* _Message::getToHeader(int32_t i) const { return static_cast<ToHeader*>(getHeader(Header::TO, i)); }
CallIdHeader* _Message::getCallIdHeader(int32_t i) const {
    return static_cast<CallIdHeader*>(getHeader(Header::CALL_ID, i));
}
CSeqHeader* _Message::getCSeqHeader(int32_t i) const { return static_cast<CSeqHeader*>(getHeader(Header::CSEQ, i)); }
MaxForwardsHeader* _Message::getMaxForwardsHeader(int32_t i) const {
    return static_cast<MaxForwardsHeader*>(getHeader(Header::MAX_FORWARDS, i));
}
ContactHeader* _Message::getContactHeader(int32_t i) const {
    return static_cast<ContactHeader*>(getHeader(Header::CONTACT, i));
}
RouteHeader* _Message::getRouteHeader(int32_t i) const { return static_cast<RouteHeader*>(getHeader(Header::ROUTE, i)); }
RecordRouteHeader* _Message::getRecordRouteHeader(int32_t i) const {
    return static_cast<RecordRouteHeader*>(getHeader(Header::RECORD_ROUTE, i));
}
ContentTypeHeader* _Message::getContentTypeHeader(int32_t i) const {
    return static_cast<ContentTypeHeader*>(getHeader(Header::CONTENT_TYPE, i));
}
ContentLengthHeader* _Message::getContentLengthHeader(int32_t i) const {
    return static_cast<ContentLengthHeader*>(getHeader(Header::CONTENT_LENGTH, i));
}

// A type without a slot counts as zero headers, so loops over the count need no check of their
// own.
int32_t _Message::getHeaderCount(Header::Type type) const {
    const RStoreItem* slot = Vector(type);
    return slot == nullptr ? 0 : slot->getCount();
}

int _Message::removeHeader(Header::Type type, int32_t index) { return RemoveItem(type, index); }

// With three headers it removes index 2. An empty slot returns 0 before an index of -1 could be
// formed.
int _Message::removeLastHeader(Header::Type type) {
    const int32_t count = getHeaderCount(type);
    return count == 0 ? 0 : RemoveItem(type, count - 1);
}

// Turns round the order within one type only; 0 also stands for a type that has no slot.
int _Message::reverseHeaderOrder(Header::Type type) {
    RStoreItem* slot = Vector(type);
    return slot == nullptr ? 0 : slot->reverseOrder();
}

// Makes the header for the line being parsed, without reading its value. The parser must already
// have read the name, because the type is looked up from there; the name argument serves the log
// and the extension header, which keeps the spelling as received. For Call-ID and CSeq a repeated
// line gets the header that already exists.
Header* _Message::parseCreateHeader(Parser& parser, const char* name) {
    const Header::Type type = Header::toType(parser.getName());
    // A known type ends here even when its creation fails: the null goes to the caller and no
    // extension header is tried in its place.
    if (type != Header::NONE)
        return createHeader(type);
    logMessage(LOG_LEVEL_DEBUG, "Header (original case) not implemented", name == nullptr ? "" : name);
    Header* header = createExtensionHeader(name);
    if (header == nullptr)
        logMessage(LOG_LEVEL_DEBUG, "_Message::parseCreateHeader", "Unknown header type");
    return header;
}

// Copies headers of one type from another message into this one. An index of 0 or more copies that
// single header, and null tells that there was none or that it could not be made. A negative index
// copies all of them and returns the last copy made, or null if there was none. The copies live in
// this message's memory, not in the source's.
Header* _Message::copyHeader(const _Message& other, Header::Type type, int32_t index) {
    const auto copyOne = [this, type](const Header* source) -> Header* {
        // An extension header has to be made with its name, since createHeader gives null for that
        // type. For Call-ID and CSeq createHeader may return the header already present, which
        // Copy then works on in place of a second one.
        Header* copy = type == Header::EXTENSION
                           ? createExtensionHeader(static_cast<const ExtensionHeader*>(source)->getName())
                           : createHeader(type);
        if (copy == nullptr) {
            logFormat(LOG_LEVEL_ERROR, "_Message::copyHeader", "Cannot clone header type %d", static_cast<int>(type));
            return nullptr;
        }
        copy->Copy(*source);
        return copy;
    };
    if (index >= 0) {
        const Header* source = other.getHeader(type, index);
        return source == nullptr ? nullptr : copyOne(source);
    }
    // A header that cannot be made is logged and skipped, and the rest are still copied. With
    // three sources of which the last fails, the second copy is returned, so a result that is not
    // null does not prove that all were copied.
    Header* last = nullptr;
    for (int32_t i = 0; i < other.getHeaderCount(type); ++i) {
        Header* copy = copyOne(other.getHeader(type, i));
        if (copy != nullptr)
            last = copy;
    }
    return last;
}

// Finds an extension header by name without regard to case. The index counts only the headers of
// that name, not places in the slot; 0 and negative values both mean the first match.
ExtensionHeader* _Message::getExtensionHeader(const char* name, int32_t index) const {
    if (name == nullptr)
        return nullptr;
    for (int32_t i = 0; i < getHeaderCount(Header::EXTENSION); ++i) {
        ExtensionHeader* header = static_cast<ExtensionHeader*>(getHeader(Header::EXTENSION, i));
        const string8 own = header->getName();
        // The order of the tests matters: the index is counted down only after the name has
        // matched. With X-A, X-B, x-a in the slot, name "X-A" and index 1, the first entry matches
        // and lowers the index to 0, X-B leaves it alone, and x-a is returned.
        if (!own.isNull() && strcasecmp(own.getText(), name) == 0 && index-- <= 0)
            return header;
    }
    return nullptr;
}

// Removes every extension header of that name, in any case, and tells whether there was at least
// one. A null name removes nothing.
bool _Message::removeExtensionHeader(const char* name) {
    if (name == nullptr)
        return false;
    bool removed = false;
    // Goes from the end to the front so that a removal cannot shift an entry still to be checked.
    // With matches at 1 and 2, removing 2 leaves 1 in its place; going upwards, the second match
    // would slide into index 1 and be passed over.
    for (int32_t i = getHeaderCount(Header::EXTENSION) - 1; i >= 0; --i) {
        const ExtensionHeader* header = static_cast<const ExtensionHeader*>(getHeader(Header::EXTENSION, i));
        // Held in a local so that the text stays valid while it is compared.
        const string8 own = header->getName();
        if (!own.isNull() && strcasecmp(own.getText(), name) == 0) {
            removeHeader(Header::EXTENSION, i);
            removed = true;
        }
    }
    return removed;
}

}}} // namespace com::qelto::sip
