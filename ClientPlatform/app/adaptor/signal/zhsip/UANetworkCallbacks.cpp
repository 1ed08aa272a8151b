// The connection functions the user agent calls, as plain functions on the
// process-wide transport.
#include "UANetworkInterface.h"

#include "SocketContext.h"
#include "UANetworkContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sipua/transport/NetworkCallbacks.h"

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

// Gives up a temporary outbound connection of the user agent. The result is 1 whether or not the
// handle was still known, so closing twice is no error.
int32_t CUANetworkInterface::CloseConnection(CSocketContext* connection)
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "CloseConnection().\n");
    // Declared before the lock so that it is destroyed after it: locals go in reverse order, and a
    // context released here ends once the interface lock is free.
    CSocketContextDestroyScope destroyAfterUnlock;
    ZH_LOCK_SCOPE(m_lock);
    // A handle the transport no longer holds may be gone already: it is
    // looked up before it is read.
    if (!FindContext(connection))
        return 1;
    // Only the temporary outbound list is searched. The manager's default connection is not in
    // that list, so it stays open when its handle is passed here.
    if (CUANetworkContext* networkContext = GetNetworkContext(connection->GetId()))
        networkContext->RemoveTempOutboundSocketContext(connection);
    return 1;
}

// The callbacks are static members, since a plain function pointer carries no object; each one
// finds the transport through GetInstance.
ZHSIP::SNetworkCallbacks CUANetworkInterface::GetNetworkCallbacks()
{
    ZHSIP::SNetworkCallbacks callbacks{};
    callbacks.send = &CUANetworkInterface::SendDataCallback;
    callbacks.open = &CUANetworkInterface::OpenConnectionCallback;
    callbacks.close = &CUANetworkInterface::CloseConnectionCallback;
    return callbacks;
}

void* CUANetworkInterface::OpenConnectionCallback(const char* address, int32_t port, int32_t protocol, int32_t id,
                                                  int32_t listenerId)
{
    return GetInstance()->OpenConnection(address, port, protocol, id, listenerId);
}

// The handle is cast straight back from void*, so it must be a CSocketContext pointer, as given
// out by OpenConnectionCallback.
void CUANetworkInterface::CloseConnectionCallback(void* connection)
{
    GetInstance()->CloseConnection(static_cast<CSocketContext*>(connection));
}

int32_t CUANetworkInterface::SendDataCallback(const char* data, int32_t length,
                                              const ZHSIP::sSipTransportInfo* destination, bool useDefault)
{
    return GetInstance()->SendData(data, length, destination, useDefault) ? 1 : 0;
}
