#include "adaptor/signal/zhsip/UASignalBus.h"

#include "manager/message/CoreMsgManager.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"

namespace {

// Every listener that takes the message's category.
constexpr int kAllListeners = 0;
// The socket connection event's type for a connection that did not open.
constexpr int kSocketOpenFailed = 2;

} // namespace

void CUASignalBus::PostSignalFastResponseEvent(int32_t signalingManagerId)
{
    Msg::CSignalFastResponseEvent event;
    event.targetId = signalingManagerId;
    GetMessageManager()->SendMessage(&event, kAllListeners);
}

void CUASignalBus::PostSuspiciousEvent(int32_t signalingManagerId, uint8_t waitForNextConnect)
{
    Msg::CSuspiciousEventOccuredEvent event;
    event.targetId = signalingManagerId;
    event.waitForNextConnect = waitForNextConnect != 0;
    GetMessageManager()->SendMessage(&event, kAllListeners);
}

void CUASignalBus::PostSocketConnectionFailed(int32_t owner)
{
    Msg::CSocketConnectionEvent event;
    event.socketHandle = 0;
    event.eventType = kSocketOpenFailed;
    event.targetId = owner;
    GetMessageManager()->SendMessage(&event, kAllListeners);
}
