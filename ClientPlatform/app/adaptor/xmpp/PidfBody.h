#pragma once
// The PIDF body of a rich presence inside an XMPP presence: the document
// element with the pidf, rpid-status, rpid and availability namespaces, one
// tuple per tuple of the model (status, activities with disposition,
// retention and the offline marker, the phone's extended state, class, note,
// contact with its priority and a UTC timestamp).
namespace SipEvents {
class CRichPresenceEvent;
struct CPresenceTuple;
} // namespace SipEvents

namespace Strophe {

class CContext;
class CXMLElement;

constexpr const char* kExtendedStateNamespace = "urn:com:qelto:pidf:rpid:extended";

void AppendPidfBody(const CContext* context, CXMLElement& parent, const SipEvents::CRichPresenceEvent& presence);
void AppendPidfTuple(const CContext* context, CXMLElement& tupleElement, const SipEvents::CPresenceTuple& tuple);
void AppendActivities(const CContext* context, CXMLElement& tupleElement, const SipEvents::CPresenceTuple& tuple);

} // namespace Strophe
