/*
 * Wraps each completion the core reports in an event and sends it to its listener, so the core
 * needs no knowledge of messages.
 */
#include "message/SocketConnectionPoster.h"

#include "core/net/CoreHooks.h"
#include "manager/message/CoreMsgManager.h"
#include "message/NetworkMessages.h"

namespace Msg {

void InstallSocketConnectionPoster()
{
    // The lambda captures nothing, so the hook depends on no object's lifetime.
    Utils::CCoreHooks::SetConnectionEventPoster([](int listenerId, int targetId, int socketHandle, int eventType) {
        CSocketConnectionEvent event;
        event.socketHandle = socketHandle;
        event.eventType = eventType;
        event.targetId = targetId;
        GetMessageManager()->SendMessage(&event, listenerId);
    });
}

} // namespace Msg
