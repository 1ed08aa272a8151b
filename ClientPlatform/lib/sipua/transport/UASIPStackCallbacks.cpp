// CUASIPStack: what the stack calls back: received requests and responses
// (queued to the line manager as CSipMessage objects), transaction time-outs
// and ends, ignorable messages, and its timers, which become timed events of
// the event manager run by the SIP server's timer-event task.
#include "sipua/transport/UASIPStack.h"

#include "sipua/transport/SIPServer.h"
#include "sipua/transport/UALineManager.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"
#include "sipua/support/ResultCode.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sip/txn/TransactionContext.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace ZHSIP {

using Utils::Log;
namespace sip = com::qelto::sip;

namespace {

// Wraps the stack's message for the line manager and queues it; a message
// the line manager does not take is freed with its hold on the context.
void QueueReceived(CSIPServer* server, const sip::Message& message,
                   const std::shared_ptr<sip::TransactionContext>& context, const char* allocateError,
                   const char* queueError)
{
    CSipMessage* wrapper = CSipMessage::NewSipMessage();
    if (wrapper == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, allocateError);
        return;
    }
    wrapper->SetSipMessage(message);
    CUASIPStack::setReceiveContext(wrapper, context);
    wrapper->SetTransaction(context);
    IUALineManager* lineManager = server != nullptr ? server->GetLineManager() : nullptr;
    if (lineManager == nullptr || lineManager->AddMessageToQueue(wrapper) != 1) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, queueError);
        CSipMessage::DeleteSipMessage(wrapper);
    }
}

} // namespace

void CUASIPStack::receivedRequest(sip::Request& request, std::shared_ptr<sip::TransactionContext> context)
{
    if (!context) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::receivedRequest no TransactionContext\n");
        return;
    }
    QueueReceived(m_server.load(), request, context, "CUASIPStack::receivedRequest Not able to allocate CSipMessage\n",
                  "CUASIPStack::receivedRequest Not able to add Message to EventQueue \n");
}

void CUASIPStack::receivedResponse(sip::Response& response, std::shared_ptr<sip::TransactionContext> context)
{
    QueueReceived(m_server.load(), response, context,
                  "CUASIPStack::receivedResponse Not able to allocate CSipMessage\n",
                  "CUASIPStack::receivedResponse Not able to add Message to EventQueue \n");
}

void CUASIPStack::requestTimeout(sip::Request&, sip::TransactionContext* context, int)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "requestTimeout >> for retransmission timeouts << - start\n");
    CSIPServer* server = m_server.load();
    IUALineManager* lineManager = server != nullptr ? server->GetLineManager() : nullptr;
    auto* transport = context != nullptr ? static_cast<UATransport*>(context->getApplicationData()) : nullptr;
    if (transport != nullptr && lineManager != nullptr) {
        // A send made while the time-out is handled must not free the record
        // the line manager is working with.
        server->SetTransportInUse(transport);
        lineManager->LineMessageTimeout(transport);
        server->SetTransportInUse(nullptr);
        // A send made meanwhile on this transaction gave it a record of its
        // own; the one handled here is then no one's and is freed.
        if (context->getApplicationData() != transport)
            delete transport;
    }
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "requestTimeout >> for retransmission timeouts << - done\n");
}

void CUASIPStack::transactionComplete(sip::TransactionContext* context)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::transactionComplete: ctx=%p\n", static_cast<void*>(context));
    if (context != nullptr && context->getApplicationData() != nullptr) {
        auto* transport = static_cast<UATransport*>(context->getApplicationData());
        context->setApplicationData(nullptr);
        delete transport;
    }
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::transactionComplete - done\n");
}

void CUASIPStack::receivedRetransmission(sip::Message&, sip::TransactionContext* context)
{
    Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::receivedRetransmission ctx=%p\n", static_cast<void*>(context));
}

void CUASIPStack::receivedStrayMessage(sip::Message&, const sip::NetAddress&)
{
    Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUASIPStack::receivedStrayMessage\n");
}

std::shared_ptr<sip::TransactionContext> CUASIPStack::getTransactionContext()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::getTransactionContext pCtx=%x\n", 0);
    return nullptr;
}

void CUASIPStack::setReceiveContext(CSipMessage* message, const std::shared_ptr<sip::TransactionContext>& context)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUASIPStack::setReceiveContext pCtx=%p\n", static_cast<void*>(context.get()));
    if (message == nullptr || !context)
        return;
    sSipTransportInfo info{};
    if (const sip::NetAddress* source = context->getSourceAddress()) {
        if (source->getHost() != nullptr) {
            const size_t length =
                std::min(static_cast<size_t>(std::max(source->getHostLength(), 0)), sizeof(info.mRemoteAddress) - 1);
            memcpy(info.mRemoteAddress, source->getHost(), length);
        }
        info.mRemotePort = source->getPort();
        info.mTransport = UserAgentTransport(source->getTransport());
        info.mConnection = source->getUserData();
    }
    message->SetTransportInfo(&info);
}

int32_t CUASIPStack::TimerSeconds(int32_t milliseconds)
{
    return milliseconds <= 1000 ? 1 : milliseconds / 1000;
}

void CUASIPStack::cancelTimer(uint32_t key)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "cancelTimer - start\n");
    CSIPServer* server = m_server.load();
    if (server == nullptr || server->GetLineManager() == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "cancelTimer - failed: LineManager is not available\n");
        return;
    }
    SStackTimer* timer = nullptr;
    {
        std::lock_guard<std::mutex> guard(server->PendingTimerLock());
        timer = server->TakePendingTimerByKey(key);
        if (timer != nullptr)
            EventMgr_CancelEvent(static_cast<int32_t>(key));
    }
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "cancelTimer - removed message timer\n");
    if (timer == nullptr) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "cancelTimer - failed\n");
        return;
    }
    delete timer;
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "cancelTimer - successful\n");
}

uint32_t CUASIPStack::setTimer(int32_t milliseconds, sip::TimerHandler handler, void* argument)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "setTimer - Timeout = %d\n", milliseconds);
    CSIPServer* server = m_server.load();
    if (server == nullptr || server->GetLineManager() == nullptr)
        return 0;
    auto* timer = new SStackTimer;
    timer->handler = handler;
    timer->argument = argument;
    {
        // The record is listed before its event exists, so that the timer
        // task finds it however soon the event fires.
        std::lock_guard<std::mutex> guard(server->PendingTimerLock());
        if (server->AddPendingTimer(timer)) {
            int32_t eventId = 0;
            const uint32_t id = timer->id;
            const uint32_t result = EventMgr_PutTimedEvent(CSIPServer::kTimerEventOwner, CSIPServer::kStackTimerEvent,
                                                           CSIPServer::kTimerEventType, &id, sizeof(id),
                                                           TimerSeconds(milliseconds), &eventId);
            if (IsSuccess(result) && eventId > 0) {
                server->SetPendingTimerKey(timer, static_cast<uint32_t>(eventId));
                Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "setTimer - returning successfully\n");
                return timer->key;
            }
            // Every other listed record has its key: under the lock, key 0
            // is this one.
            server->TakePendingTimerByKey(0);
        }
    }
    delete timer;
    Log()->LogError(Utils::LOG_CAT_ZHSIP, "setTimer - returning with a failure\n");
    return 0;
}

} // namespace ZHSIP
