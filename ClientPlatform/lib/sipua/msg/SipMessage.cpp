// The wrapper itself: the registry of live wrappers, the life cycle of the
// held message, the start line, the checks made on received requests and the
// removal of headers.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/ZHSyncLock.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/txn/TransactionContext.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/msg/SipMessageText.h"
#include "sipua/support/UriText.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::Header;
using com::qelto::sip::Message;
using com::qelto::sip::Transport;
using com::qelto::sip::ZHSyncLock;

namespace {

// The wrappers made by NewSipMessage and not yet deleted. Built on first
// use; at process exit it deletes every wrapper still registered.
class CSipMessageRegistry {
public:
    static CSipMessageRegistry& Instance()
    {
        static CSipMessageRegistry registry;
        return registry;
    }

    ~CSipMessageRegistry()
    {
        for (CSipMessage* message : m_messages)
            delete message;
        m_messages.clear();
    }
    CSipMessageRegistry(const CSipMessageRegistry&) = delete;
    CSipMessageRegistry& operator=(const CSipMessageRegistry&) = delete;

    void Add(CSipMessage* message)
    {
        ZH_LOCK_SCOPE(m_lock);
        m_messages.insert(message);
    }

    // Whether the wrapper was registered; it is not any more.
    bool Remove(CSipMessage* message)
    {
        ZH_LOCK_SCOPE(m_lock);
        return m_messages.erase(message) > 0;
    }

private:
    CSipMessageRegistry()
    {
        // The wrappers deleted at exit release stack messages and
        // transactions, whose own statics must outlive this registry: they
        // are built first, so they are destroyed after it.
        _Message::getObjectCount();
        com::qelto::sip::TransactionContext::getObjectCount();
    }

    ZHSyncLock m_lock;
    std::set<CSipMessage*> m_messages;
};

void CopyAddressText(char (&to)[kRemoteAddressSize], const char* from)
{
    std::snprintf(to, sizeof to, "%s", from);
}

} // namespace

// ---- registry and life cycle ----

CSipMessage* CSipMessage::NewSipMessage()
{
    auto* message = new CSipMessage();
    CSipMessageRegistry::Instance().Add(message);
    return message;
}

void CSipMessage::DeleteSipMessage(CSipMessage*& ref)
{
    if (ref == nullptr || !CSipMessageRegistry::Instance().Remove(ref))
        return;
    delete ref;
    ref = nullptr;
}

CSipMessage::CSipMessage() = default;

CSipMessage::~CSipMessage()
{
    ReleaseSipMessage();
}

void CSipMessage::ReleaseSipMessage()
{
    if (mOwnsMessage)
        delete mSipMessage;
    mSipMessage = nullptr;
    mOwnsMessage = false;
}

int32_t CSipMessage::AllocateSipMessage()
{
    // The creation operations release a held message first; a holder left
    // here would leak.
    ReleaseSipMessage();
    mSipMessage = new Message(Message::Create(_Message::kArenaSize, _Message::kSlotCount));
    mOwnsMessage = true;
    if (mSipMessage->get() != nullptr)
        return 1;
    MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "AllocateSipMessage: cannot create SipMessage\n");
    return 0;
}

void CSipMessage::SetSipMessage(const Message& message)
{
    ReleaseSipMessage();
    mSipMessage = new Message(message);
    mOwnsMessage = true;
}

void CSipMessage::CloneCSipMessage(const CSipMessage& other)
{
    const _Message* source = other.GetSipMessage();
    if (source == nullptr)
        return;
    // A message held before is released rather than leaked.
    ReleaseSipMessage();
    mSipMessage = new Message();
    mOwnsMessage = true;
    _Message* copy = source->clone();
    if (copy == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:CloneCSipMessage:\t\t\t\t\t\tUnable to Clone\n");
        return;
    }
    // The handle takes its own reference; the creation reference goes.
    *mSipMessage = Message(copy);
    copy->Free();
    mTransaction = other.mTransaction;
    mConnection = other.mConnection;
    mRemotePort = other.mRemotePort;
    mTransport = other.mTransport;
    CopyAddressText(mRemoteAddress, other.mRemoteAddress);
    mAuthAdded = other.mAuthAdded;
    mProxyAuthAdded = other.mProxyAuthAdded;
}

void CSipMessage::SetTransportInfo(const sSipTransportInfo* from)
{
    if (from == nullptr) {
        mConnection = nullptr;
        mRemotePort = 0;
        mTransport = 0;
        mRemoteAddress[0] = '\0';
        return;
    }
    mConnection = from->mConnection;
    mRemotePort = from->mRemotePort;
    mTransport = from->mTransport;
    CopyAddressText(mRemoteAddress, from->mRemoteAddress);
}

void CSipMessage::SetTransaction(const std::shared_ptr<com::qelto::sip::TransactionContext>& transaction)
{
    mTransaction = transaction;
}

_Message* CSipMessage::GetSipMessage() const
{
    return mSipMessage == nullptr ? nullptr : mSipMessage->get();
}

// ---- start line ----

const char* CSipMessage::GetMethodName()
{
    const _Message* message = GetSipMessage();
    return message == nullptr ? "" : message->getMethod().getName();
}

const char* CSipMessage::GetCSeqMethodName()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr)
        return "";
    const com::qelto::sip::CSeqHeader* cseq = message->getCSeqHeader();
    return cseq == nullptr ? "UNKNOWN" : cseq->getMethod().getName();
}

bool CSipMessage::IsRequest()
{
    const _Message* message = GetSipMessage();
    return message != nullptr && message->isRequest();
}

bool CSipMessage::IsResponse()
{
    const _Message* message = GetSipMessage();
    return message != nullptr && message->isResponse();
}

int32_t CSipMessage::GetStatusCode(int32_t& code)
{
    code = 0;
    const _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    code = static_cast<uint16_t>(message->getStatusCode());
    return 1;
}

bool CSipMessage::GetReasonPhrase(CStr& reason)
{
    reason.Assign(nullptr);
    const _Message* message = GetSipMessage();
    if (message == nullptr)
        return false;
    reason.Assign(message->getReasonPhrase().getText());
    return true;
}

bool CSipMessage::GetResponseStatusLine(CStr& line)
{
    line.Assign(nullptr);
    int32_t code = 0;
    CStr reason;
    if (GetStatusCode(code) == 0 || !GetReasonPhrase(reason)) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:GetResponseStatusLine:\t\t\t\t\t\tno Sipmessage\n");
        return false;
    }
    line.Assign("SIP/");
    line.AppendInt(GetSipMessage()->getVersion());
    line.Append(".0 ");
    line.AppendInt(code);
    line.AppendChar(' ');
    line.Append(reason.GetText());
    return true;
}

bool CSipMessage::CheckSipVersion()
{
    // The stack reads an unset version as 2.
    const _Message* message = GetSipMessage();
    return message != nullptr && message->getVersion() == 2;
}

// ---- checks of a received request ----

int32_t CSipMessage::CheckContentLengthHeader()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:CheckContentLengthHeader: \t\t\t\t\t\tNo mSipMessage\n");
        return 0;
    }
    const com::qelto::sip::ContentLengthHeader* header = message->getContentLengthHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:CheckContentLengthHeader: \t\t\t\t\t\tNo Content Length header\n");
        return 0;
    }
    return static_cast<uint32_t>(header->getContentLength()) < 2147483647u ? 1 : 0;
}

bool CSipMessage::HasContentLengthHeader()
{
    const _Message* message = GetSipMessage();
    return message != nullptr && message->getContentLengthHeader() != nullptr;
}

int32_t CSipMessage::CheckMaxForwardValue()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    const com::qelto::sip::MaxForwardsHeader* header = message->getMaxForwardsHeader();
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSipMessage:CheckMaxForwardValue: \t\t\t\t\t\tNo MaxForward header\n");
        return 0;
    }
    return header->getMaxForwards() != 0 ? 1 : 0;
}

int32_t CSipMessage::CheckSentByHeaderField()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr)
        return 0;
    const com::qelto::sip::ViaHeader* via = message->getViaHeader();
    if (via == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:CheckSentByHeaderField: \t\t\t\t\t\tNo Via header\n");
        return 0;
    }
    const com::qelto::sip::NetAddress& sentBy = via->getSentBy();
    if (sentBy.getHost() == nullptr)
        return 0;
    const std::string host(sentBy.getHost(), static_cast<size_t>(sentBy.getHostLength()));
    return IsHostText(host.c_str()) ? 1 : 0;
}

int32_t CSipMessage::CheckUriSchemaInHeader(URLType type)
{
    const _Message* message = GetSipMessage();
    if (message == nullptr || (type != URL_FROM && type != URL_TO))
        return 0;
    const Header* header = message->getHeader(type == URL_FROM ? Header::FROM : Header::TO);
    if (header == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:CheckUriSchemaInHeader: \t\t\t\t\t\tNo header\n");
        return 0;
    }
    const auto& uri = static_cast<const com::qelto::sip::TaggedAddressHeader*>(header)->getAddress();
    if (uri.getSchemeType() != com::qelto::sip::Scheme::TEL)
        return 1;
    const std::string text = UriToText(uri);
    return text.find("sip:") != std::string::npos || text.find("sips:") != std::string::npos ? 1 : 0;
}

int32_t CSipMessage::ViaHeaderProtocolCheck()
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:ViaHeaderProtocolCheck: \t\t\t\t\t\tNo mSipMessage\n");
        return 0;
    }
    const com::qelto::sip::ViaHeader* via = message->getViaHeader();
    if (via == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage:ViaHeaderProtocolCheck: \t\t\t\t\t\tNo Via header\n");
        return 0;
    }
    const Transport transport = via->getTransport();
    return transport == Transport::UDP || transport == Transport::TCP || transport == Transport::TLS ? 1 : 0;
}

// ---- header removal ----

namespace {

void RemoveAt(_Message* message, Header::Type type, int32_t index)
{
    // A negative index would empty the whole slot.
    if (message != nullptr && index >= 0 && index < message->getHeaderCount(type))
        message->removeHeader(type, index);
}

void RemoveAll(_Message* message, Header::Type type)
{
    if (message != nullptr)
        message->removeHeader(type, -1);
}

} // namespace

void CSipMessage::RemoveContactHeaders()
{
    RemoveAll(GetSipMessage(), Header::CONTACT);
}

void CSipMessage::RemoveRecordRouteHeader(int32_t index)
{
    RemoveAt(GetSipMessage(), Header::RECORD_ROUTE, index);
}

void CSipMessage::RemoveRecordRouteHeaders()
{
    RemoveAll(GetSipMessage(), Header::RECORD_ROUTE);
}

void CSipMessage::RemoveRouteHeader(int32_t index)
{
    RemoveAt(GetSipMessage(), Header::ROUTE, index);
}

void CSipMessage::RemoveRouteHeaders()
{
    RemoveAll(GetSipMessage(), Header::ROUTE);
}

void CSipMessage::RemoveViaHeader(int32_t index)
{
    RemoveAt(GetSipMessage(), Header::VIA, index);
}

} // namespace ZHSIP
