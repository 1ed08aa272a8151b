#include "TLSHandshakeHandler.h"

#include "SocketContext.h"
#include "UANetworkInterface.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/BaseSocket.h"
#include "core/security/TLSSocket.h"

#include <mutex>
#include <utility>

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

const wchar_t kHandshakeThreadName[] = L"tTLSHandshakeHandler";

} // namespace

// What the thread works on. The mutex arbitrates between the thread and a
// stop: the clean-up flag, whether the thread has begun its report, and the
// context reference (null once given back).
struct CTLSHandshakeHandler::SRun : Utils::SSharedRun {
    int32_t listenerId = -1;
    CUANetworkInterface* transport = nullptr;
    std::shared_ptr<Utils::CBaseSocket> socket;

    std::mutex lock;
    bool cleanup = false;
    bool reporting = false;
    CSocketContext* context = nullptr;

    // A stop: nothing is reported; a handshake under way is cut short by
    // closing the socket (its peer may never answer).
    void Interrupt() override
    {
        std::shared_ptr<Utils::CBaseSocket> closing;
        {
            std::lock_guard<std::mutex> guard(lock);
            cleanup = true;
            if (!reporting)
                closing = socket;
        }
        if (closing)
            closing->Close();
    }

    // The context reference, taken away from the thread unless it reports.
    CSocketContext* TakeContextForStop()
    {
        std::lock_guard<std::mutex> guard(lock);
        cleanup = true;
        return reporting ? nullptr : std::exchange(context, nullptr);
    }
};

CTLSHandshakeHandler::CTLSHandshakeHandler(int32_t listenerId, CSocketContext* context, CUANetworkInterface* transport)
    : m_run(std::make_shared<SRun>())
{
    SetPriority(kThreadPriority);
    m_run->listenerId = listenerId;
    m_run->transport = transport;
    if (context && transport) {
        context->IncrementReference();
        m_run->context = context;
        m_run->socket = context->GetSocket();
    }
}

CTLSHandshakeHandler::~CTLSHandshakeHandler()
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "Entry. this = %p, m_pSocketContext=%p\n",
                                     static_cast<void*>(this), static_cast<void*>(m_run->context));
    CSocketContext* context = m_run->TakeContextForStop();
    End(kDefaultEndWaitMs);
    if (context) {
        CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "de-ref socket context. this = %p\n",
                                         static_cast<void*>(this));
        context->DecrementReference();
    }
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "Exit. this = %p\n", static_cast<void*>(this));
}

int CTLSHandshakeHandler::Start()
{
    return StartRun<SRun, &CTLSHandshakeHandler::RunMethod>(kHandshakeThreadName, m_run);
}

void CTLSHandshakeHandler::SetCleanup()
{
    std::lock_guard<std::mutex> guard(m_run->lock);
    m_run->cleanup = true;
}

bool CTLSHandshakeHandler::IsCleanup() const
{
    std::lock_guard<std::mutex> guard(m_run->lock);
    return m_run->cleanup;
}

int CTLSHandshakeHandler::RunMethod(const std::shared_ptr<SRun>& run)
{
    CLogger* log = CLogger::GetInstance();
    if (!run)
        return -1;
    CSocketContext* context;
    {
        std::lock_guard<std::mutex> guard(run->lock);
        context = run->context;
    }
    auto* socket = dynamic_cast<SecurityUtils::CTLSSocket*>(run->socket.get());
    if (!run->transport || !socket || !context) {
        log->LogError(LOG_CAT_SIGADAP, L"%ls:%d: %ls: null pointer\n", Utils::NarrowToWide(__FILE__).GetString(),
                      __LINE__, kHandshakeThreadName);
        return -1;
    }
    const Utils::CStringW remote = socket->GetRemoteAddress();
    log->LogInfo(LOG_CAT_SIGADAP, L"CTLSHandshakeHandler: this=%p, pContext=%p, remote ip:%ls\n",
                 static_cast<void*>(run.get()), static_cast<void*>(context), remote.GetString());

    // Every read of the handshake waits at most this long for the peer.
    socket->SetReceiveTimeout(kReceiveTimeoutMs);
    socket->SetHandshakeTimeout(kReceiveTimeoutMs);
    bool done = false;
    bool cleanup;
    {
        std::lock_guard<std::mutex> guard(run->lock);
        cleanup = run->cleanup;
    }
    if (cleanup)
        log->LogInfo(LOG_CAT_SIGADAP, "CTLSHandshakeHandler: Cleanup in progress. this=%p\n",
                     static_cast<void*>(run.get()));
    else
        done = socket->FinishConnect();

    // A clean-up that came during the handshake has taken the context
    // reference: nothing is reported and the context is not touched.
    {
        std::lock_guard<std::mutex> guard(run->lock);
        if (run->cleanup) {
            log->LogInfo(LOG_CAT_SIGADAP, "CTLSHandshakeHandler: Exit. this=%p\n", static_cast<void*>(run.get()));
            return 0;
        }
        run->reporting = true;
    }
    socket->SetReceiveTimeout(0);
    if (done) {
        log->LogInfo(LOG_CAT_SIGADAP, L"CTLSHandshakeHandler: FinishConnect ok. this=%p, remote iP: %ls\n",
                     static_cast<void*>(run.get()), remote.GetString());
        run->transport->SendSocketConnectedEvent(run->listenerId, context);
    } else {
        log->LogError(LOG_CAT_SIGADAP, L"CTLSHandshakeHandler: FinishConnect failed. this=%p, remote IP: %ls\n",
                      static_cast<void*>(run.get()), remote.GetString());
        run->transport->ReportError(context->GetId(), 0, 2, 0, Utils::CStringW());
    }
    {
        std::lock_guard<std::mutex> guard(run->lock);
        run->context = nullptr;
    }
    log->LogInfo(LOG_CAT_SIGADAP, "CTLSHandshakeHandler: Exit. this=%p\n", static_cast<void*>(run.get()));
    // May destroy the context and with it this thread's handler.
    context->DecrementReference();
    return 0;
}
