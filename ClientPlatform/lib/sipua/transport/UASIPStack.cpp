// CUASIPStack: the instance, the stack's life, and the calls of the user
// agent into the stack (decoding received bytes, sending requests and
// responses, and the stack's network sends back out to the SIP server).
#include "sipua/transport/UASIPStack.h"

#include "sipua/transport/SIPServer.h"

#include "sipua/lineset/AllowedMethods.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"
#include "sipua/support/SipAddress.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "sip/core/SipLog.h"
#include "sip/txn/TransactionContext.h"
#include "sip/txn/UnparsedRequest.h"

#include <arpa/inet.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace ZHSIP {

using Utils::Log;
namespace sip = com::qelto::sip;

namespace {

constexpr int32_t kHostTextSize = 32;

std::mutex g_instanceLock;
CUASIPStack* g_instance = nullptr;

// Keeps the stack's warnings and traces out: only its errors are logged.
uint32_t g_stackDebugOff = 0;

void LogStackLine(sip::LOG_LEVEL level, const char* where, const char* what)
{
    if (level == sip::LOG_LEVEL_ERROR)
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::%s:%s\n", where, what);
    else
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::%s:%s\n", where, what);
}

// The host of a stack address as text; the stack's host is counted, not
// terminated.
std::string HostText(const sip::NetAddress& address)
{
    return address.getHost() == nullptr ? std::string()
                                        : std::string(address.getHost(), static_cast<size_t>(address.getHostLength()));
}

// A user agent protocol code (414, 313, 515) carried in a received message's
// address, as the stack's transport; a stack transport stays as it is.
sip::Transport StackTransportOf(const sip::NetAddress& address)
{
    const int32_t code = address.getTransport().getType();
    if (code == kTransportUdp || code == kTransportTcp || code == kTransportTls)
        return StackTransport(code);
    return address.getTransport();
}

} // namespace

CUASIPStack::CUASIPStack()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack constructor\n");
}

CUASIPStack::~CUASIPStack() = default;

CUASIPStack* CUASIPStack::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (g_instance == nullptr)
        g_instance = new CUASIPStack;
    return g_instance;
}

void CUASIPStack::Destroy()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::Destroy()\n");
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (g_instance == nullptr)
        return;
    delete g_instance;
    g_instance = nullptr;
}

bool CUASIPStack::Initialize(CSIPServer* server)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack Initialize\n");
    try {
        m_stack = std::make_unique<sip::SipStack>(this, this, kTransactionTableSize);
    } catch (const std::exception&) {
        m_stack.reset();
    }
    if (!m_stack) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack Initialize Failed\n");
        return false;
    }
    m_stack->setDefaultTransactionListener(this);
    m_stack->setRequestHandler(this);
    m_stack->setIgnorableMessageListener(this);
    sip::Log = LogStackLine;
    sip::LogMDebug = &g_stackDebugOff;
    m_server.store(server);
    return true;
}

void CUASIPStack::Delete()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::Delete\n");
    m_stack.reset();
    m_server.store(nullptr);
}

int32_t CUASIPStack::decodeMessage(const char* data, uint32_t length, const sip::NetAddress& source)
{
    if (!m_stack) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::decodeMessage stack not initialized\n");
        return 0;
    }
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::decodeMessage\n");
    // The stack keeps the address with the transaction; its transport must be
    // one the stack knows, whatever code the receiver gave.
    const std::string host = HostText(source);
    sip::NetAddress address(host.c_str(), source.getPort(), StackTransportOf(source), nullptr);
    address.setUserData(source.getUserData());
    try {
        if (!m_stack->decodeMessage(data, length, address))
            AnswerUnparsedRequest(data, length, address);
    } catch (const std::exception& error) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::decodeMessage caught exception: %s\n", error.what());
        return 0;
    }
    return 1;
}

void CUASIPStack::AnswerUnparsedRequest(const char* data, uint32_t length, const sip::NetAddress& source)
{
    CSIPServer* server = m_server.load();
    if (server == nullptr)
        return;
    unsigned char random[8] = {};
    Utils::GetRandomBytes(random, sizeof(random));
    char tag[2 * sizeof(random) + 1] = {};
    for (size_t i = 0; i < sizeof(random); ++i)
        snprintf(tag + 2 * i, 3, "%02x", random[i]);
    const sip::UnparsedRequestReply reply = sip::replyToUnparsedRequest(data, length, kAllowWithPrack, tag);
    if (reply.text.empty())
        return;
    // The answer goes back to the request's source host, on its connection
    // or, for a datagram, to the port its Via names.
    const std::string host = HostText(source);
    sSipTransportInfo address{};
    if (host.empty() || host.size() >= sizeof(address.mRemoteAddress))
        return;
    memcpy(address.mRemoteAddress, host.c_str(), host.size() + 1);
    const bool datagram = source.getTransport() == sip::Transport::UDP;
    address.mRemotePort = datagram ? reply.viaPort : source.getPort();
    address.mTransport = source.getTransport().getType();
    address.mConnection = source.getUserData();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::decodeMessage answering an unreadable request with %.3s\n",
                   reply.text.c_str() + 8);
    server->SendToNetwork(reply.text.data(), static_cast<int32_t>(reply.text.size()), address, nullptr, -1);
}

int32_t CUASIPStack::sendRequest(CSipMessage* request, const std::shared_ptr<sip::TransactionContext>& context)
{
    if (!m_stack) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendRequest not initialized\n");
        return 0;
    }
    if (request == nullptr || request->GetSipMessage() == nullptr || !context)
        return 0;
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendRequest: sending %s\n", request->GetMethodName());
    if (context->getSipStack() == nullptr)
        context->setSipStack(m_stack.get());
    try {
        sip::Request handle(request->GetSipMessage());
        return m_stack->sendRequest(handle, context) ? 1 : 0;
    } catch (const std::exception& error) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendRequest caught exception\n");
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendRequest exception:is %s\n", error.what());
        return 0;
    }
}

int32_t CUASIPStack::sendResponse(CSipMessage* response, const std::shared_ptr<sip::TransactionContext>& context)
{
    if (!m_stack) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendResponse: not inizialized\n");
        return 0;
    }
    if (response == nullptr || response->GetSipMessage() == nullptr || !context)
        return 0;
    CStr reason;
    response->GetReasonPhrase(reason);
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendResponse ReasonPhrase=%s\n", reason.GetText());
    if (context->getSipStack() == nullptr)
        context->setSipStack(m_stack.get());
    try {
        sip::Response handle(response->GetSipMessage());
        return m_stack->sendResponse(handle, context) ? 1 : 0;
    } catch (const std::exception& error) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendResponse caught exception: %s\n", error.what());
        return 0;
    }
}

bool CUASIPStack::sendToNetwork(const char* data, uint32_t length, const sip::NetAddress& destination)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "sip_sendToNetwork(). Starting...\n");
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "sendToNetwork:size=%d transport=%d\n", static_cast<int32_t>(length),
                   static_cast<int32_t>(destination.getTransport().getType()));
    CSIPServer* server = m_server.load();
    if (server == nullptr || server->GetLineManager() == nullptr)
        return false;
    const std::string host = HostText(destination);
    if (host.empty() || host.size() >= static_cast<size_t>(kHostTextSize)) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP,
                        L"CUASIPStack::sendToNetwork(). IP Address Lost, Should not have landed here...\n");
        return false;
    }
    if (inet_addr(host.c_str()) == INADDR_NONE) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, L"CUASIPStack:%d:SendToNetwork ERROR: IP address is invalid\n", 224);
        return false;
    }
    sSipTransportInfo address{};
    memcpy(address.mRemoteAddress, host.c_str(), host.size() + 1);
    address.mRemotePort = destination.getPort();
    address.mTransport = destination.getTransport().getType();
    CLineSet* lineSet = nullptr;
    int32_t lineId = -1;
    if (auto* transport = static_cast<UATransport*>(destination.getUserData())) {
        address.mConnection = transport->connection;
        // A response answers a request that has already come in: it goes out
        // again for that request's retransmissions however its line has
        // ended meanwhile, so only a request is tied to its line.
        if (transport->kind == kSendContextRequest) {
            lineSet = transport->lineSet;
            lineId = transport->lineId;
        }
    } else {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendToNetwork(). msgCtxt == NULL\n");
    }
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::sendToNetwork - calling CSipServer->SendToNetwork\n");
    return server->SendToNetwork(data, static_cast<int32_t>(length), address, lineSet, lineId) == 1;
}

} // namespace ZHSIP
