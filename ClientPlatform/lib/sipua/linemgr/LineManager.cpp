// CLineManager: start and stop, the input queue of parsed inbound messages
// and its processor thread, and what the transport hands up.
#include "sipua/linemgr/LineManager.h"

#include "sipua/events/TokenScope.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/ModuleTexts.h"
#include "sipua/support/OsWrappers.h"
#include "sipua/transport/SIPServer.h"
#include "sipua/transport/UASIPStack.h"
#include "sipua/transport/UASettings.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace ZHSIP {

namespace {

using Utils::Log;

constexpr uint32_t UserBit(int32_t user)
{
    return 1u << static_cast<uint32_t>(user);
}

} // namespace

CLineManager::CLineManager() : m_settings(std::make_shared<CDefaultUASettings>())
{
    // Only the first manager's registration takes; the others find it done.
    RegisterModule(kLineManagerTexts);
}

CLineManager::~CLineManager()
{
    StopProcessing();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::Shutdown: This version of Shutdown() is obsolete!!\n");
    // Reached without the last user's Shutdown, the manager still ends its
    // thread and frees its line sets: nothing may outlive it.
    TearDown();
}

uint32_t CLineManager::Init()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::Init().\n");
    return kSuccessCode;
}

uint32_t CLineManager::Shutdown()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::Shutdown: This version of Shutdown() is obsolete!!\n");
    return kGeneralFailureCode;
}

uint32_t CLineManager::InitializeLineManager(const char*, int32_t eventType, const char* localAddress,
                                             int32_t localPort, const SNetworkCallbacks* callbacks, int32_t,
                                             int32_t user)
{
    if (user < 0 || user > kMaxUser)
        return kGeneralFailureCode;
    if (m_inputQueue) {
        m_users.fetch_or(UserBit(user));
        return kSuccessCode;
    }

    m_inputQueue = std::make_unique<CBlockingQueue>();
    m_processorRunning.store(1);
    m_processorExited = std::make_unique<Utils::CEvent>();
    // Framed messages go to the stack glue, which the SIP server starts.
    {
        std::unique_lock<std::shared_mutex> creating(m_networkInputLife);
        m_networkInput = std::make_unique<CNetworkInputManager>(*CUASIPStack::GetInstance(),
                                                                CNetworkInputManager::kDefaultMaxMessageSize);
        m_networkInput->Init();
        m_networkInput->SetRunning();
    }
    m_eventType = eventType;
    const ThreadEntry processor = [](void* manager) { EventQueueProcessor(manager); };
    bool started = StartThread(processor, this, "tEventQueueProcessor") == 0;
    if (!started) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP,
                        "CLineManager::InitializeLineManager: cannot start tEventQueueProcessor\n");
        // No thread will signal its exit.
        m_processorExited.reset();
    } else {
        m_transport = std::make_shared<CSIPServer>(this, m_settings, m_signalBus);
        UseSipServer(m_transport);
        started = m_transport->Start(localAddress, localPort, callbacks) == 0;
    }
    if (!started) {
        Shutdown();
        // Undone in full, so that a later start begins afresh.
        TearDown();
        return LineManagerFailure(kLineManagerError);
    }
    m_users.fetch_or(UserBit(user));
    SetRunning();
    return Init();
}

uint32_t CLineManager::Shutdown(int32_t user)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::Shutdown(%d).\n", user);
    if (user < 0 || user > kMaxUser)
        return kGeneralFailureCode;
    const uint32_t others = m_users.fetch_and(~UserBit(user)) & ~UserBit(user);
    if (others != 0)
        return kGeneralFailureCode;
    StopProcessing();
    TearDown();
    return kSuccessCode;
}

void CLineManager::TearDown()
{
    if (m_networkInput)
        m_networkInput->StopProcessing();
    // No message reaches the queue any more: the network input is closed and
    // its last holder has finished. The queued messages and the line sets go
    // before the SIP server shuts down: freeing a message that came through
    // the stack, or that a line keeps, also ends its transaction in the
    // stack, which the server's shutdown deletes.
    StopProcessor();
    DestroyAllLineSets();
    if (m_transport)
        m_transport->Shutdown();
    {
        std::unique_lock<std::shared_mutex> deleting(m_networkInputLife);
        m_networkInput.reset();
    }
    m_transport.reset();
    m_sipServer.reset();
}

void CLineManager::SetSettings(std::shared_ptr<IUASettings> settings)
{
    m_settings = settings ? std::move(settings) : std::make_shared<CDefaultUASettings>();
}

void CLineManager::SetSignalBus(std::shared_ptr<ISignalBus> signalBus)
{
    m_signalBus = std::move(signalBus);
}

void CLineManager::SetLineSetFactory(std::function<CLineSet*(int32_t index)> factory)
{
    m_lineSetFactory = std::move(factory);
}

void CLineManager::UseSipServer(std::shared_ptr<ISIPServer> server)
{
    m_sipServer = std::move(server);
}

int CLineManager::EventQueueProcessor(void* argument)
{
    auto* manager = static_cast<CLineManager*>(argument);
    if (manager == nullptr) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "EventQueueProcessor exiting: No Line manager\n");
        return 0;
    }
    while (manager->m_processorRunning.load() == 1) {
        auto* message = static_cast<CSipMessage*>(manager->m_inputQueue->Get(true));
        if (message == nullptr)
            break;
        {
            // A manager that stops meanwhile turns the message away: it is dropped.
            CTokenScope token(*manager, true);
            if (token.Held()) {
                if (message->IsRequest())
                    manager->DispatchIncomingRequest(message);
                else if (message->IsResponse())
                    manager->DispatchIncomingResponse(message);
            }
        }
        CSipMessage::DeleteSipMessage(message);
    }
    // The last touch of the manager: Shutdown frees it once this is set.
    ZH_LOCK_SCOPE(manager->m_processorLock);
    manager->m_processorExited->Set();
    return 0;
}

void CLineManager::StopProcessor()
{
    if (!m_inputQueue)
        return;
    m_processorRunning.store(0);
    m_inputQueue->SetState(0);
    m_inputQueue->WakeAll();
    if (m_processorExited) {
        m_processorExited->Wait(0);
        ZH_LOCK_SCOPE(m_processorLock);
        m_processorExited.reset();
    }
    // What the thread did not take is freed here.
    m_inputQueue->SetState(2);
    while (auto* message = static_cast<CSipMessage*>(m_inputQueue->Get(false)))
        CSipMessage::DeleteSipMessage(message);
    m_inputQueue.reset();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::Shutdown(): Event queue task killed\n");
}

int32_t CLineManager::AddMessageToQueue(CSipMessage* message)
{
    if (IsRunning() && m_processorRunning.load() == 1 && m_networkInput && m_inputQueue) {
        if (m_inputQueue->Put(message) == 0)
            return 1;
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "AddMessageToQueue(): cannot add input\n");
        return 0;
    }
    Log()->LogError(Utils::LOG_CAT_ZHSIP, "CLineManager::AddMessageToQueue cannot add input\n");
    return static_cast<int32_t>(LineManagerFailure(kLineManagerError));
}

uint32_t CLineManager::InputNetworkBuffer(const char* bytes, int32_t length, const sSipTransportInfo& source,
                                          ConnectionId connection)
{
    std::shared_lock<std::shared_mutex> inputLife(m_networkInputLife);
    if (!IsRunning() || m_processorRunning.load() != 1 || m_users.load() == 0 || !m_networkInput)
        return LineManagerFailure(kLineManagerError);
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                   "CNetworkInputManager::InputNetworkBuffer: context %p, protocol %d, IP %s, port %d\n",
                   source.mConnection, source.mTransport, source.mRemoteAddress, source.mRemotePort);
    const uint32_t result = m_networkInput->InputNetworkBuffer(bytes, length, source, connection);
    if (result == kStreamInputRefused)
        return result;
    return IsFailure(result) ? LineManagerFailure(kLineManagerError) : kSuccessCode;
}

void CLineManager::ConnectionClosed(ConnectionId connection)
{
    std::shared_lock<std::shared_mutex> inputLife(m_networkInputLife);
    if (m_networkInput)
        m_networkInput->ConnectionClosed(connection);
}

} // namespace ZHSIP
