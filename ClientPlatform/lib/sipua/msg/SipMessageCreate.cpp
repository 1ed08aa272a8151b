// Request and response creation: the three request forms, responses, the
// method names, and the CSeq, Max-Forwards and Via headers they write.
// Contact, User-Agent, Allow, Supported, bodies and the Via branch are the
// caller's to add.
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"

#include "core/base/LogCategories.h"
#include "sip/msg/CoreHeaders.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/StrList.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::Method;
using com::qelto::sip::MethodNames;
using com::qelto::sip::NetAddress;
using com::qelto::sip::Reaction;
using com::qelto::sip::Transport;
using com::qelto::sip::URI;

namespace {

// The text of a URI for a log line, without its parameters: a request-URI
// may carry the agent's password as a parameter.
std::string WithoutParameters(const char* uri)
{
    const std::string text = uri == nullptr ? "" : uri;
    return text.substr(0, text.find(';'));
}

// Sets each ";"-separated piece of the text ("name=value" or a bare name)
// as a parameter of the URI.
void SetUriParameters(URI& uri, const char* text)
{
    if (text == nullptr)
        return;
    CStrList pieces(text, ";");
    for (auto* piece = static_cast<const char*>(pieces.GetFirst()); piece != nullptr;
         piece = static_cast<const char*>(pieces.GetNext())) {
        const char* equals = std::strchr(piece, '=');
        if (equals == nullptr) {
            uri.setParameter(piece, nullptr);
            continue;
        }
        const std::string name(piece, static_cast<size_t>(equals - piece));
        uri.setParameter(name.c_str(), equals + 1);
    }
}

// Parses the text into the URI: false (logged) when it cannot be read.
bool ParseUri(const char* text, URI& uri)
{
    if (uri.setURI(text) == 1)
        return true;
    MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CreateRequest(): Invalid URI %s.\n", WithoutParameters(text).c_str());
    return false;
}

// The held message made a request of the method; null, with the log line of
// every creation form, when the method has no code.
_Message* SetRequestMethod(CSipMessage& wrapper, const char* method)
{
    const int32_t code = CSipMessage::GetQZSMethod(method);
    if (code == 0) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CreateRequest(): cannot create a %s request.\n", method);
        return nullptr;
    }
    _Message* message = wrapper.GetSipMessage();
    message->setMethod(static_cast<MethodNames::Type>(code));
    return message;
}

void SetTag(com::qelto::sip::TaggedAddressHeader* header, const char* tag)
{
    if (header != nullptr && !IsBlank(tag))
        header->setTag(tag);
}

void GetTag(const com::qelto::sip::TaggedAddressHeader* header, CStr& tag)
{
    tag.Assign(nullptr);
    if (header != nullptr && header->hasTag())
        tag.Assign(header->getTag().getText());
}

} // namespace

// ---- method names ----

int32_t CSipMessage::GetQZSMethod(const char* name)
{
    static const struct {
        const char* name;
        MethodNames::Type method;
    } kMethods[] = {{"INVITE", Method::INVITE},       {"INFO", Method::INFO},       {"ACK", Method::ACK},
                    {"REGISTER", Method::REGISTER},   {"REFER", Method::REFER},     {"BYE", Method::BYE},
                    {"CANCEL", Method::CANCEL},       {"OPTIONS", Method::OPTIONS}, {"PRACK", Method::PRACK},
                    {"SUBSCRIBE", Method::SUBSCRIBE}, {"NOTIFY", Method::NOTIFY},   {"UPDATE", Method::UPDATE},
                    {"PUBLISH", Method::PUBLISH},     {"MESSAGE", Method::MESSAGE}};
    if (name != nullptr) {
        for (const auto& entry : kMethods) {
            if (std::strcmp(name, entry.name) == 0)
                return entry.method;
        }
    }
    MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "GetQZSMethod(): unknown method %s.\n", name == nullptr ? "" : name);
    return 0;
}

// ---- creation ----

int32_t CSipMessage::CreateRequest(const char* method, const char* requestUri, const char* callId, const char* fromUri,
                                   const char* toUri, const char* viaHost, int32_t viaPort, int32_t transport,
                                   int32_t cseq, const char* uriParams)
{
    ReleaseSipMessage();
    if (IsBlank(method) || IsBlank(requestUri) || IsBlank(callId) || IsBlank(fromUri) || IsBlank(toUri))
        return 0;
    if (AllocateSipMessage() == 0) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CreateRequest(): sip message initialization failed\n");
        return 0;
    }
    _Message* message = SetRequestMethod(*this, method);
    if (message == nullptr)
        return 0;

    URI uri(message->getStore());
    if (!ParseUri(requestUri, uri))
        return 0;
    SetUriParameters(uri, uriParams);
    message->setRequestURI(&uri);

    CSipAddress from;
    from.SetAddress(fromUri);
    CSipAddress to;
    to.SetAddress(toUri);
    if (SetURLInHeader(URL_FROM, 0, from) == 0 || SetURLInHeader(URL_TO, 0, to) == 0)
        return 0;
    com::qelto::sip::CallIdHeader* callIdHeader = message->createCallIdHeader();
    if (callIdHeader == nullptr)
        return 0;
    callIdHeader->setCallId(callId);
    if (SetCSeqHdr(cseq, message->getMethod().getType()) == 0)
        return 0;
    SetViaHdr(0, viaHost, viaPort, transport);
    return SetMaxForwardsHdr(70);
}

int32_t CSipMessage::CreateRequest(CSipMessage* other, const char* method, const char* viaHost, int32_t viaPort,
                                   int32_t transport, int32_t cseq, const char* uriParams)
{
    ReleaseSipMessage();
    const _Message* stored = other == nullptr ? nullptr : other->GetSipMessage();
    if (stored == nullptr || IsBlank(method) || AllocateSipMessage() == 0)
        return 0;
    _Message* message = SetRequestMethod(*this, method);
    if (message == nullptr)
        return 0;
    // The extra parameters go on this request's copy of the URI only: the
    // stored message is the template of every later request of the dialog.
    message->setRequestURI(&stored->getRequestURI());
    SetUriParameters(message->getRequestURI(), uriParams);
    message->copyHeader(*stored, Header::FROM, 0);
    message->copyHeader(*stored, Header::TO, 0);
    message->copyHeader(*stored, Header::CALL_ID, 0);
    if (SetCSeqHdr(cseq, message->getMethod().getType()) == 0)
        return 0;
    SetViaHdr(0, viaHost, viaPort, transport);
    SetRouteHdrsFromOtherMsg(other);
    return SetMaxForwardsHdr(70);
}

int32_t CSipMessage::CreateRequest(CSipMessage* other, const char* requestUri, const char* method, const char* viaHost,
                                   int32_t viaPort, int32_t transport, int32_t cseq, bool reverse)
{
    ReleaseSipMessage();
    const _Message* dialog = other == nullptr ? nullptr : other->GetSipMessage();
    if (dialog == nullptr || IsBlank(method) || IsBlank(requestUri) || AllocateSipMessage() == 0)
        return 0;
    _Message* message = SetRequestMethod(*this, method);
    if (message == nullptr)
        return 0;
    URI uri(message->getStore());
    if (!ParseUri(requestUri, uri))
        return 0;
    message->setRequestURI(&uri);

    CSipAddress otherFrom;
    CSipAddress otherTo;
    CStr otherFromTag;
    CStr otherToTag;
    other->GetURLFromHeader(URL_FROM, 0, otherFrom);
    other->GetURLFromHeader(URL_TO, 0, otherTo);
    other->GetFromTag(otherFromTag);
    other->GetToTag(otherToTag);
    SetURLInHeader(URL_FROM, 0, reverse ? otherTo : otherFrom);
    SetURLInHeader(URL_TO, 0, reverse ? otherFrom : otherTo);
    SetFromTag((reverse ? otherToTag : otherFromTag).GetText());
    SetToTag((reverse ? otherFromTag : otherToTag).GetText());
    message->copyHeader(*dialog, Header::CALL_ID, 0);
    if (SetCSeqHdr(cseq, message->getMethod().getType()) == 0)
        return 0;
    SetViaHdr(0, viaHost, viaPort, transport);
    SetRouteHdrsFromOtherMsg(other);
    return SetMaxForwardsHdr(70);
}

int32_t CSipMessage::CreateResponse(int32_t code, const char* reason, CSipMessage* request)
{
    ReleaseSipMessage();
    const _Message* source = request == nullptr ? nullptr : request->GetSipMessage();
    if (source == nullptr || AllocateSipMessage() == 0)
        return 0;
    if (reason == nullptr)
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetStatLine: response text  is 0!\n");
    _Message* message = GetSipMessage();
    message->setStatusCode(code, reason == nullptr ? "" : reason);
    for (const Header::Type type : {Header::FROM, Header::TO, Header::CALL_ID, Header::CSEQ})
        message->copyHeader(*source, type, 0);
    if (!source->hasHeader(Header::VIA))
        return 0;
    message->copyHeader(*source, Header::VIA, -1);
    SetRecordRouteHdrsFromOtherMsg(request);
    mTransaction = request->mTransaction;
    return 1;
}

// ---- CSeq and Max-Forwards ----

int32_t CSipMessage::SetCSeqHdr(int32_t number, int32_t method)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    auto* cseq = static_cast<com::qelto::sip::CSeqHeader*>(message->createHeader(Header::CSEQ));
    if (cseq == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetCSeqHdr: cannot create CSeq header\n");
        return 0;
    }
    cseq->setSequenceNumber(static_cast<uint32_t>(number));
    cseq->setMethod(static_cast<MethodNames::Type>(method));
    return 1;
}

int32_t CSipMessage::SetCSeqNum(int32_t number)
{
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetCSeqNum\n");
    if (mSipMessage == nullptr)
        return -1;
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    auto* cseq = static_cast<com::qelto::sip::CSeqHeader*>(message->createHeader(Header::CSEQ));
    if (cseq == nullptr)
        return 0;
    cseq->setSequenceNumber(static_cast<uint32_t>(number));
    return 1;
}

int32_t CSipMessage::GetCSeqNum()
{
    if (mSipMessage == nullptr)
        return -1;
    const _Message* message = GetSipMessage();
    const com::qelto::sip::CSeqHeader* cseq = message == nullptr ? nullptr : message->getCSeqHeader();
    return cseq == nullptr ? 0 : static_cast<int32_t>(cseq->getSequenceNumber());
}

int32_t CSipMessage::SetMaxForwardsHdr(int32_t value)
{
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    auto* header = static_cast<com::qelto::sip::MaxForwardsHeader*>(message->getHeader(Header::MAX_FORWARDS));
    if (header == nullptr)
        header = message->createMaxForwardsHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "SetMaxForwardsHdr: cannot create MaxForwards header\n");
        return 0;
    }
    header->setMaxForwards(static_cast<uint32_t>(value));
    return 1;
}

// ---- Via ----

void CSipMessage::SetViaHdr(int32_t index, const char* host, int32_t port, int32_t transport)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || index < 0 || IsBlank(host))
        return;
    com::qelto::sip::ViaHeader* via = message->createViaHeader();
    if (via == nullptr)
        return;
    via->setSentBy(NetAddress(host, static_cast<uint16_t>(port), StackTransport(transport), message->getStore()));
    via->makeFirst();
}

int32_t CSipMessage::SetViaParam(int32_t index, const char* name, const char* value)
{
    if (mSipMessage == nullptr || index < 0 || IsBlank(name))
        return 0;
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:SetViaParam: _Message is NULL.\n");
        return 0;
    }
    com::qelto::sip::ViaHeader* via = message->getViaHeader();
    if (via == nullptr)
        return 0;
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "SetViaParam(): Setting Via Param %s.\n", name);
    const int32_t length = value == nullptr ? 0 : static_cast<int32_t>(std::strlen(value));
    if (!message->getStore()->CheckSpace(length + 1)) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetViaParam: Failed to grow buffer.\n");
        return 0;
    }
    if (std::strcmp(name, "received") == 0)
        via->setReceived(value);
    else if (std::strcmp(name, "branch") == 0)
        via->setBranch(value);
    else if (std::strcmp(name, "reaction") == 0)
        via->setTermReaction(Reaction(value));
    else
        via->setParameter(name, value, *message->getStore());
    return 1;
}

void CSipMessage::GetViaParam(int32_t index, const char* name, CStr& value)
{
    value.Assign(nullptr);
    const _Message* message = GetSipMessage();
    const com::qelto::sip::ViaHeader* via = message == nullptr ? nullptr : message->getViaHeader(index);
    if (via == nullptr || name == nullptr)
        return;
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "GetViaParam(): Via Param %s.\n", name);
    value.Assign(std::strcmp(name, "branch") == 0 ? via->getBranch().getText() : via->getParameter(name).getText());
}

void CSipMessage::GetViaSentBy(int32_t index, CStr& host, int32_t& port, int32_t& transport)
{
    host.Assign(nullptr);
    port = 0;
    transport = 0;
    const _Message* message = GetSipMessage();
    const com::qelto::sip::ViaHeader* via = message == nullptr ? nullptr : message->getViaHeader(index);
    if (via == nullptr)
        return;
    const NetAddress& sentBy = via->getSentBy();
    if (sentBy.getHost() != nullptr)
        host.AssignN(sentBy.getHost(), sentBy.getHostLength());
    switch (sentBy.getTransport().getType()) {
    case Transport::TCP:
        transport = kTransportTcp;
        break;
    case Transport::TLS:
        transport = kTransportTls;
        break;
    default:
        transport = kTransportUdp;
        break;
    }
    port = sentBy.getPort();
    if (port == 0)
        port = transport == kTransportTls ? 5061 : 5060;
}

// ---- tags and From/To ----

void CSipMessage::SetFromTag(const char* tag)
{
    const _Message* message = GetSipMessage();
    if (message != nullptr)
        SetTag(message->getFromHeader(), tag);
}

void CSipMessage::SetToTag(const char* tag)
{
    const _Message* message = GetSipMessage();
    if (message != nullptr)
        SetTag(message->getToHeader(), tag);
}

int32_t CSipMessage::GetFromTag(CStr& tag)
{
    const _Message* message = GetSipMessage();
    GetTag(message == nullptr ? nullptr : message->getFromHeader(), tag);
    return tag.IsEmpty() ? 0 : 1;
}

int32_t CSipMessage::GetToTag(CStr& tag)
{
    const _Message* message = GetSipMessage();
    GetTag(message == nullptr ? nullptr : message->getToHeader(), tag);
    return tag.IsEmpty() ? 0 : 1;
}

void CSipMessage::ClearToTag()
{
    const _Message* message = GetSipMessage();
    com::qelto::sip::ToHeader* to = message == nullptr ? nullptr : message->getToHeader();
    if (to != nullptr)
        to->setTag(nullptr);
}

void CSipMessage::ExchangeFromAndTo()
{
    _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:ExchangeFromAndTo: GetSipMessage() returns NULL.\n");
        return;
    }
    CSipAddress from;
    CSipAddress to;
    CStr fromTag;
    CStr toTag;
    GetURLFromHeader(URL_FROM, 0, from);
    GetURLFromHeader(URL_TO, 0, to);
    GetFromTag(fromTag);
    GetToTag(toTag);
    // A tag is moved only when the store has room for it.
    const auto setTag = [message](com::qelto::sip::TaggedAddressHeader* header, const CStr& tag) {
        if (header == nullptr)
            return;
        if (!message->getStore()->CheckSpace(tag.GetLength() > 256 ? tag.GetLength() + 1 : 256)) {
            MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:ExchangeFromAndTo: Failed to grow buffer.\n");
            return;
        }
        header->setTag(tag.IsEmpty() ? nullptr : tag.GetText());
    };
    setTag(message->getFromHeader(), toTag);
    SetURLInHeader(URL_FROM, 0, to);
    SetURLInHeader(URL_TO, 0, from);
    setTag(message->getToHeader(), fromTag);
}

void CSipMessage::UpdateToHeaderFromMessage(CSipMessage* other)
{
    _Message* message = GetSipMessage();
    const _Message* source = other == nullptr ? nullptr : other->GetSipMessage();
    if (message == nullptr || source == nullptr)
        return;
    com::qelto::sip::ToHeader* to = message->getToHeader();
    if (to == nullptr) {
        message->copyHeader(*source, Header::TO, -1);
        return;
    }
    CStr otherTag;
    if (other->GetToTag(otherTag) == 0)
        return;
    if (!to->hasTag() || std::strcmp(to->getTag().getText(), otherTag.GetText()) != 0)
        to->setTag(otherTag.GetText());
}

} // namespace ZHSIP
