/*
 * Runs the server end of the interface for external applications. StartInterface opens the
 * listening socket, OnConnectionReceived gives each client a context and a reader, and received
 * text passes through OnSocketDataReceived and ProcessMessage to a handler method of this same
 * class. Several threads call in, so the lists of contexts and closing readers and the stopping
 * flag are used under CLock. A client is removed in two steps: its context leaves m_contexts, and
 * its reader waits in m_closing until its thread has ended, because a reader's thread cannot wait
 * for its own end.
 */
#include "external/extapp/ExtAppManager.h"

#include "external/extapp/ExtAppManagerLock.h"

#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/net/SocketFactory.h"
#include "external/extapp/ExtAppMessageWrapper.h"
#include "external/extapp/ExtAppRegistry.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <regex>
#include <string>

namespace ExtAppAPI {

namespace {

// Guards only the pointer below, not the manager's own state, which has a lock of its own.
std::mutex g_instanceLock;
CExtAppManager* g_instance = nullptr;

// The message as logged: the value of "conferencePasscode" masked.
std::string Masked(const char* text)
{
    // A backslash and the character after it are matched as a unit, so an escaped quote inside the
    // value does not end it early.
    static const std::regex passcode(R"(("conferencePasscode"\s*:\s*")((?:[^"\\]|\\.)*)("))");
    std::string masked;
    std::string rest(text);
    std::smatch match;
    // Each matched character becomes one asterisk: a value of 1234 is logged as ****, with the
    // name and quotes kept. The search goes on in the remaining text, so repeated members are
    // masked too.
    while (std::regex_search(rest, match, passcode)) {
        masked += match.prefix().str() + match[1].str() + std::string(match[2].length(), '*') + match[3].str();
        rest = match.suffix().str();
    }
    return masked + rest;
}

} // namespace

CExtAppManager* CExtAppManager::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance)
        g_instance = new CExtAppManager();
    return g_instance;
}

void CExtAppManager::DestroyInstance()
{
    CExtAppManager* instance = nullptr;
    {
        // The pointer is taken out under the lock but deleted outside it. The destructor waits for
        // threads, and one that called GetInstance meanwhile would otherwise block on this lock
        // for good. A second call finds null and deletes nothing.
        std::lock_guard<std::mutex> guard(g_instanceLock);
        std::swap(instance, g_instance);
    }
    delete instance;
}

// The cast leaves m_server null if the factory supplies no IPC socket; StartInterface tests for
// that.
CExtAppManager::CExtAppManager()
    : m_server(std::dynamic_pointer_cast<Utils::CIPCSocket>(
          Utils::CSocketFactory::GetInstance()->CreateSocket(Utils::SOCKET_TYPE_IPC))),
      m_audio(MakeSessionAudioState())
{
}

CExtAppManager::~CExtAppManager()
{
    {
        CLock lock(*this);
        // Set before anything is stopped, so callbacks that are waiting for the lock return at
        // once when they get it.
        m_stopping = true;
        // A call creation in progress stops waiting.
        for (const ContextPtr& context : m_contexts)
            context->FailPending();
    }
    // Neither waits for a call of this manager while holding its lock.
    m_listener.RemoveObserver(this);
    m_listener.Stop();
    if (m_socketListener)
        m_socketListener->Stop();
    std::vector<ContextPtr> contexts;
    {
        CLock lock(*this);
        contexts.swap(m_contexts);
        for (const ContextPtr& context : contexts) {
            // Has to come before Close, which drops the connection the request is sent over.
            SendDisconnectRequest(context);
            if (auto receiver = context->Close())
                m_closing.push_back(std::move(receiver));
        }
    }
    // The readers end outside the lock, which they may be waiting for.
    m_closing.clear();
}

// The name, observer, categories and priority are set before Start, so the thread finds them in
// place from its first message.
bool CExtAppManager::StartListener()
{
    m_listener.SetName(L"tExternalAppInterface");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    for (int category : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 24, 39})
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(140);
    m_listener.Start();
    return true;
}

void CExtAppManager::SetMediaManager(Media::CMediaManager* mediaManager)
{
    CLock lock(*this);
    m_mediaManager = mediaManager;
}

// An empty variable counts as a missing one. With USER set to ops1 the name is the fixed prefix
// followed by ops1; without USER the value of USERNAME is used, and failing that the built-in
// name.
Utils::CStringW CExtAppManager::PipeName()
{
    const char* user = std::getenv("USER");
    if (!user || !*user)
        user = std::getenv("USERNAME");
    if (!user || !*user) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Cannot retrieve user name, \"%s\" user instead\n", "plovd");
        user = "plovd";
    }
    return Utils::CStringW(L"\\\\.\\pipe\\QeltoTPLZ-") + Utils::MultiByteToWideString(user);
}

bool CExtAppManager::StartInterface()
{
    CLock lock(*this);
    Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, "Activating External Application!\n");
    // The type names must be ready before a client can connect, as both events and disconnect
    // requests look them up.
    m_relations.Initialize();
    const Utils::CStringW name = PipeName();
    if (!m_server || Utils::CIPCSocket::GetSocketPath(name).IsEmpty() || !m_server->SetPipeName(name)) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to initialize server socket.\n");
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_EXTAPP, L"Listening for inbound connections at %ls.\n", name.GetString());
    // The listener object is kept, so a repeated start reuses it.
    if (!m_socketListener)
        m_socketListener = std::make_unique<Utils::CIPCListener>(m_server, this, Utils::CSocketFactory::GetInstance(),
                                                                 L"tExtAppSocketListener");
    m_socketListener->SetPriority(140);
    if (m_socketListener->Start() != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to initialize server socket.\n");
        return false;
    }
    return true;
}

void CExtAppManager::OnConnectionReceived(const std::shared_ptr<Utils::CIPCSocket>& connection)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "OnConnectionReceived(%d)\n", connection->GetHandle());
    CLock lock(*this);
    if (m_stopping) {
        connection->Close();
        return;
    }
    // Purging first keeps clients that have already gone from counting against kMaxClients.
    PurgeContexts();
    if (m_contexts.size() >= kMaxClients) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Too many clients (%d): connection refused.\n",
                               static_cast<int>(m_contexts.size()));
        connection->Close();
        return;
    }
    // A client that does not read loses its messages (and is closed, as
    // after any failed send) rather than holding up the others.
    connection->SetWaitForRoom(false);
    auto receiver = std::make_unique<Utils::CIPCReceiver>(
        connection, this, Utils::FormatW(L"Receiver Socket %ld", connection->GetHandle()));
    receiver->SetPriority(140);
    // A plain pointer is kept because ownership moves to the context below, and the reader is
    // still needed for the last step.
    Utils::CIPCReceiver* reader = receiver.get();
    auto context = std::make_shared<CExtAppContext>(connection);
    context->SetReceiver(std::move(receiver));
    m_contexts.push_back(context);
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, L"Waiting for requests over %ls.\n",
                           m_server->GetPipeName().GetString());
    // Started last, when the context that ProcessMessage looks up by socket is already in the
    // list.
    reader->Start();
}

void CExtAppManager::OnSocketDataReceived(const std::shared_ptr<Utils::CIPCSocket>& connection, char* data,
                                          int length)
{
    CLock lock(*this);
    if (m_stopping)
        return;
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "%s(%d, %p, %d)\n", "ExtAppAPI::CExtAppManager::OnSocketDataReceived",
                           connection ? connection->GetHandle() : -1, static_cast<void*>(data), length);
    PurgeContexts();
    Msg::CActivityEvent activity;
    activity.sourceId = m_listener.GetListenerId();
    // Sent before the content is checked, so even an empty or incomplete message counts as
    // activity.
    m_listener.SendMessage(&activity);
    if (length <= 0 || !data) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Ignoring empty IPC message\n");
        return;
    }
    // A complete message ends in a null character. Otherwise the last byte is overwritten with
    // one, which gives the log call a terminated string, and the message is dropped.
    if (data[length - 1] != '\0') {
        data[length - 1] = '\0';
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Ignoring incomplete IPC message: %s\n", data);
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "IPC message received: %s\n", Masked(data).c_str());
    // The text ends at the first null, not at length: ten bytes holding abc, a null, defgh and a
    // null yield only abc.
    ProcessMessage(connection, Utils::CStringA(data, static_cast<int>(std::strlen(data))));
}

void CExtAppManager::ProcessMessage(const std::shared_ptr<Utils::CIPCSocket>& connection,
                                    const Utils::CStringA& text)
{
    if (!connection) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Socket is nullptr!\n");
        return;
    }
    const int index = FindContextIndex(connection);
    ContextPtr context = index >= 0 ? m_contexts[static_cast<size_t>(index)] : nullptr;
    // An unknown socket does not end the processing. The message is still parsed and dispatched
    // with an empty context, so handlers have to test for one, as OnMessage does.
    if (!context)
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to find context for socket!\n");
    CExternalAppMessageWrapper wrapper;
    wrapper.Deserialize(text);
    const MessagePtr message = wrapper.GetMessage();
    if (!message) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to create message! Ignoring!\n");
        return;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "Message has been successfully parsed.\n");
    message->SetContext(context);
    // The message calls back the handler method for its own type, and that handler runs with the
    // manager's lock still held by OnSocketDataReceived.
    message->Dispatch(*this);
}

// Only marks the context; a later PurgeContexts removes it. A client that CloseContext has already
// taken out is not found here, so no disconnect event is sent for it.
void CExtAppManager::OnSocketClosed(const std::shared_ptr<Utils::CIPCSocket>& connection)
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "OnSocketClosed(). Socket ptr= %p.\n",
                           static_cast<void*>(connection.get()));
    {
        CLock lock(*this);
        const int index = FindContextIndex(connection);
        if (index >= 0) {
            const ContextPtr& context = m_contexts[static_cast<size_t>(index)];
            context->MarkClosed();
            Msg::CClientDisconnectedEvent event;
            event.disconnectedClientId = context->GetClientId();
            m_listener.SendMessage(&event);
        }
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_EXTAPP, "End of OnSocketClosed(). Socket ptr= %p.\n",
                           static_cast<void*>(connection.get()));
}

int CExtAppManager::FindContextIndex(const std::shared_ptr<Utils::CIPCSocket>& connection) const
{
    for (size_t i = 0; i < m_contexts.size(); ++i)
        if (m_contexts[i] && m_contexts[i]->GetConnection() == connection)
            return static_cast<int>(i);
    return -1;
}

void CExtAppManager::PurgeContexts()
{
    for (auto it = m_contexts.begin(); it != m_contexts.end();) {
        if (*it && !(*it)->IsClosed()) {
            ++it;
            continue;
        }
        // A context may have been merely marked by OnSocketClosed, so Close is still needed to
        // release the socket and hand over the reader.
        if (*it)
            if (auto receiver = (*it)->Close())
                m_closing.push_back(std::move(receiver));
        it = m_contexts.erase(it);
    }
    // Readers whose threads have left their loops are freed; a running one
    // (the current thread's, say) waits for a later purge.
    m_closing.erase(std::remove_if(m_closing.begin(), m_closing.end(),
                                   [](const std::unique_ptr<Utils::CIPCReceiver>& receiver) {
                                       return !receiver->IsRunning();
                                   }),
                    m_closing.end());
}

void CExtAppManager::CloseContext(const ContextPtr& context)
{
    if (!context)
        return;
    // FanOut calls this with the lock already held by the same thread, so CLock has to allow
    // nested locking.
    CLock lock(*this);
    auto it = std::find(m_contexts.begin(), m_contexts.end(), context);
    if (it != m_contexts.end())
        m_contexts.erase(it);
    // The reader is set aside rather than destroyed, since the calling thread may be the reader's
    // own or hold the lock it waits for. A context closed before returns no reader, and nothing is
    // added.
    if (auto receiver = context->Close())
        m_closing.push_back(std::move(receiver));
}

void CExtAppManager::SendDisconnectRequest(const ContextPtr& context)
{
    if (!context) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to send disconnect request! Context is nullptr!\n");
        return;
    }
    // A client that never registered still has version 0 here. An empty name, whatever the
    // version, ends the attempt with a log entry.
    const Utils::CStringA name = m_relations.GetDisconnectRequestName(context->GetVersion());
    const MessagePtr request = name.IsEmpty() ? nullptr : CreateMessage(name);
    if (!request) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to send disconnect request! Unknown version!\n");
        return;
    }
    Utils::CStringW uuid;
    // There is no client request to take a transaction id from, so a new one is generated.
    Utils::CreateInstanceUuid(uuid, 1);
    request->SetTransactionId(Utils::WideToUtf8(uuid));
    request->SetContext(context);
    if (!request->Send())
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Unable to send disconnect request! Send operation failed!\n");
}

// unhandledText is used as the format string and must contain exactly one %s, for the type name;
// nullText is printed as it stands.
void CExtAppManager::LogUnhandled(const MessagePtr& message, const char* nullText, const char* unhandledText)
{
    if (!message)
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "%s", nullText);
    else
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, unhandledText, message->GetTypeName().GetString());
}

void CExtAppManager::OnResponse(const std::shared_ptr<CExternalAppResponse>& response)
{
    LogUnhandled(response, "Ignoring NULL response.\n", "Response message unhandled: %s\n");
}

void CExtAppManager::OnEvent(const std::shared_ptr<CExternalAppEvent>& event)
{
    LogUnhandled(event, "Ignoring NULL event.\n", "Event message unhandled: %s\n");
}

void CExtAppManager::OnError(const std::shared_ptr<CExternalAppError>& error)
{
    LogUnhandled(error, "Ignoring NULL error.\n", "Error message unhandled: %s\n");
}

// Answers a request that has no handler of its own with error 415. Without a context there is
// nobody to answer, so the message is only logged. A client that cannot be sent the error is
// closed, as after a failed event.
void CExtAppManager::OnMessage(const MessagePtr& message)
{
    if (!message) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Ignoring NULL message!\n");
        return;
    }
    if (!message->GetContext()) {
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Ignoring message with NULL context!\n");
        return;
    }
    const auto error = CreateErrorFor(message, 415, "Unknown request type");
    if (!error)
        Utils::Log()->LogError(Utils::LOG_CAT_EXTAPP, "Cannot create an error message!\n");
    else if (!error->Send())
        CloseContext(message->GetContext());
}

} // namespace ExtAppAPI
