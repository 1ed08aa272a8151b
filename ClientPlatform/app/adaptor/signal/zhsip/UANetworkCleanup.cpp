// Clean-up of a signaling manager's connections, and of all of them at the
// end of the process.
#include "UANetworkInterface.h"

#include "SocketContext.h"
#include "TLSHandshakeHandler.h"
#include "UANetworkContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/AsyncConnector.h"
#include "core/net/BaseSocket.h"

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

void CUANetworkInterface::EndTLSHandshake(const std::shared_ptr<CTLSHandshakeHandler>& handler, int32_t id)
{
    if (!handler)
        return;
    if (handler->IsRunning()) {
        CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "terminate CTLSHandshakeHandler thread %p, sid:%d\n",
                                         static_cast<void*>(handler.get()), id);
        handler->End(kHandshakeEndWaitMs);
    } else {
        CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "CTLSHandshakeHandler thread is NOT running %p\n",
                                         static_cast<void*>(handler.get()));
    }
}

void CUANetworkInterface::Cleanup(int32_t id, bool full)
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "Cleanup(%d,%d).\n", id, full ? 1 : 0);
    // Contexts released here, and a running handshake, end after the
    // interface lock is released: their threads may be waiting for it.
    CSocketContextDestroyScope destroyAfterUnlock;
    std::shared_ptr<CTLSHandshakeHandler> handshake;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (id < 0 || static_cast<unsigned>(id) >= m_networkContexts.GetCount()) {
            CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "Cleanup: Invalid Signal Mgr Id (%d)\n", id);
            return;
        }
        // Closed inbound connections of any manager go with the rest.
        ReleaseRetiredContexts();
        CUANetworkContext*& slot = *m_networkContexts.GetAt(id);
        if (CUANetworkContext* networkContext = slot) {
            if (CSocketContext* defaultContext = networkContext->GetDefaultContext()) {
                // The handshake reports nothing from now on.
                handshake = defaultContext->GetTLSThread();
                if (handshake) {
                    handshake->SetCleanup();
                    defaultContext->SetTLSThread(nullptr);
                }
                // A pending connect of the socket is abandoned.
                if (std::shared_ptr<Utils::CBaseSocket> socket = defaultContext->GetSocket())
                    Utils::CAsyncConnector::GetInstance()->Remove(socket.get());
            }
            networkContext->ReleaseTempOutboundSocketContexts();
            networkContext->SetDefaultContext(nullptr);
            if (full) {
                // The raw trace no longer reaches an adaptor that is going away.
                if (networkContext->GetAdaptorInterface() == m_lastAdaptorInterface)
                    m_lastAdaptorInterface = nullptr;
                networkContext->ReleaseTempInboundSocketContexts();
                networkContext->SetListeningContext(nullptr);
                delete networkContext;
                slot = nullptr;
            }
        }
    }
    EndTLSHandshake(handshake, id);
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "Cleanup finished.\n");
}

void CUANetworkInterface::Terminate()
{
    CSocketContextDestroyScope destroyAfterUnlock;
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
        if (*m_networkContexts.GetAt(static_cast<int>(id)))
            Cleanup(static_cast<int32_t>(id), true);
    }
    m_networkContexts.DeleteAll();
    ReleaseRetiredContexts();
    m_streamListeningPort = -1;
    m_tlsListeningPort = -1;
}
