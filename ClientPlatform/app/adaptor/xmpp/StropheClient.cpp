/*
 * Turns the program's calls into work on a libstrophe connection and turns what the library
 * reports into calls on the attached observers. StartXMPPLoop clears away the former connection,
 * builds the context, the connection and the managers in that order, and then starts the thread
 * that alternates queued calls with short library passes. Requests are queued for that thread or
 * passed to a manager made with this object as its host. Events come back through the listener
 * methods and the log handler and go out through ForEachObserver. The flags m_connected,
 * m_stopLoop and m_loopTakesCalls carry the state between the threads.
 */
#include "adaptor/xmpp/StropheClient.h"

#include "adaptor/xmpp/Connection.h"
#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/IqManager.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/ListenerList.h"
#include "adaptor/xmpp/MessageSessionManager.h"
#include "adaptor/xmpp/MessageStanza.h"
#include "adaptor/xmpp/ParserGate.h"
#include "adaptor/xmpp/PresenceManager.h"
#include "adaptor/xmpp/RegisterManager.h"
#include "adaptor/xmpp/RosterManager.h"
#include "adaptor/xmpp/ServiceDiscovery.h"
#include "adaptor/xmpp/StanzaTexts.h"
#include "adaptor/xmpp/TraceMasking.h"
#include "adaptor/xmpp/XMLElement.h"
#include "core/net/Winsock.h"

#include <chrono>
#include <utility>

namespace Strophe {

namespace {

// The time xmpp_run_once may wait for socket events. A queued call or a raised stop flag is
// noticed only between passes, so a larger value delays both.
constexpr unsigned long kLoopPassMs = 20;
constexpr uint32_t kLoopEndWaitMs = 5000;
// Together with the wait for the thread above, CleanupConnection can hold its caller for about 3 +
// 5 = 8 seconds when the server or the loop does not answer.
constexpr auto kStreamEndWait = std::chrono::seconds(3);

// Guards the pointer g_instance alone, not the calls made on the client it points to.
std::mutex g_instanceLock;
CStropheClient* g_instance = nullptr;

// The numbers fall as the severity rises, from 6 for debug to 3 for an error; a level outside the
// four cases gives 0.
int LoggerLevel(xmpp_log_level_t level)
{
    switch (level) {
    case XMPP_LEVEL_DEBUG:
        return 6;
    case XMPP_LEVEL_INFO:
        return 5;
    case XMPP_LEVEL_WARN:
        return 4;
    case XMPP_LEVEL_ERROR:
        return 3;
    }
    return 0;
}

// The text after the first marker ("SENT:"), empty without it.
Utils::CStringA TextAfter(const Utils::CStringA& message, const char* marker)
{
    const int at = message.Find(marker);
    // The marker itself is skipped: in "SENT: <a/>" it is found at 0 and is 5 long, so the result
    // starts at 5 and is " <a/>", with its leading space.
    return at < 0 ? Utils::CStringA() : message.Mid(at + static_cast<int>(std::char_traits<char>::length(marker)));
}

// Both parts are needed: STARTTLS has a <failure> too, in another namespace, and the SASL
// namespace also appears on the mechanisms, challenges and success of a normal sign-in.
bool IsSaslFailure(const Utils::CStringA& text)
{
    return text.Contains("<failure") && text.Contains("urn:ietf:params:xml:ns:xmpp-sasl");
}

} // namespace

// The constructor runs with g_instanceLock held, and that mutex is not re-entrant, so nothing the
// constructor calls may come back to GetInstance or PeekInstance.
CStropheClient* CStropheClient::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!g_instance)
        g_instance = new CStropheClient();
    return g_instance;
}

// Never creates the client, so callers must expect null before the first GetInstance and after
// ReleaseInstance.
CStropheClient* CStropheClient::PeekInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    return g_instance;
}

void CStropheClient::ReleaseInstance()
{
    CStropheClient* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        // The global is null before the destructor starts, so PeekInstance no longer hands out the
        // dying client, and a second release merely deletes null.
        std::swap(instance, g_instance);
    }
    // Outside the lock: the observers told meanwhile may look for the instance.
    delete instance;
}

CStropheClient::CStropheClient()
{
    // A write to a stream the server dropped (a server killed under a
    // connection) must give an error, not end the process.
    InitializeWinsock();
    // Must come before any other use of the library; the destructor's xmpp_shutdown is its
    // counterpart.
    xmpp_initialize();
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe client initializing....\n");
    m_initialized = true;
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe client initialized sucessfully....\n");
}

CStropheClient::~CStropheClient()
{
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe client terminating....\n");
    CleanupConnection();
    // Still running here means that the wait in CleanupConnection ran out. Releasing the pointers
    // keeps the member destructors from destroying objects the thread is using.
    if (m_loopThread.IsRunning()) {
        // Left to the loop that did not end, never freed under it.
        static_cast<void>(m_connection.release());
        static_cast<void>(m_context.release());
        static_cast<void>(m_iqManager.release());
        static_cast<void>(m_sessionManager.release());
        static_cast<void>(m_presenceManager.release());
        static_cast<void>(m_rosterManager.release());
        static_cast<void>(m_registerManager.release());
        static_cast<void>(m_discoveryManager.release());
    }
    m_initialized = false;
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe client terminated....\n");
    xmpp_shutdown();
}

void CStropheClient::SetTrustedCAFile(const Utils::CStringA& path)
{
    m_trustedCAFile = path;
}

// True means that the connection attempt and the thread have started, not that the sign-in worked;
// that result comes later through OnConnected or OnDisconnected.
bool CStropheClient::StartXMPPLoop(const Utils::CStringA& jid, const Utils::CStringA& password,
                                   const Utils::CStringA& connectServer)
{
    if (!m_initialized) {
        ImLog()->LogError(LOG_CAT_IM, L"CStropheClient::Connect called before intializing...\n");
        return false;
    }
    if (OnLoopThread()) {
        // The loop cannot wait for itself before its connection goes.
        ImLog()->LogError(LOG_CAT_IM, L"CStropheClient::StartXMPPLoop called on the XMPP loop thread: refused\n");
        return false;
    }
    CleanupConnection();
    if (m_context) // The previous loop did not end: its context and connection stay in its hands.
        return false;
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe XMPP context....\n");
    m_context = std::make_unique<CContext>(&CStropheClient::StropheLogHandler, this);
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe XMPP context created...\n");
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe XMPP connection....\n");
    m_connection = std::make_unique<CConnection>(m_context.get());
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe XMPP connection created....\n");
    ImLog()->LogDebug(LOG_CAT_IM, "Setting connection properties: user : %s connectServer : %s..\n", jid.GetString(),
                      connectServer.GetString());
    m_connection->SetJID(CJID(jid));
    // The requested JID serves for the time being; OnConnected replaces it with the one the
    // connection then reports.
    SetOwnJID(CJID(jid));
    m_connection->SetPassword(password);
    m_connection->SetConnectServer(connectServer);
    m_connection->SetTrustedCAFile(m_trustedCAFile);
    m_connection->AddConnectionListener(this);
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe Managers....\n");
    // The managers register themselves as listeners here, so this has to precede Start and the
    // loop thread, or early events would find no one to take them.
    CreateManagers();
    // Cleared for each attempt, or a refusal from an earlier sign-in would be reported as the
    // cause of this connection's end.
    m_signInRefused = false;
    // The cleanup above raised this flag through EndXMPPLoop; left set, it would make the new loop
    // leave before its first pass.
    m_stopLoop = false;
    if (!m_connection->Start())
        return false;
    // EndXMPPLoop takes the same lock, so a stop cannot fall between opening the queue and
    // starting the thread.
    ZH_LOCK_SCOPE(m_observerLock);
    ImLog()->LogDebug(LOG_CAT_IM, L"Starting XMPP loop...\n");
    if (!m_loopThread.IsRunning()) {
        {
            // Opened before the thread exists, so that calls arriving in the gap wait in m_calls
            // for the first pass instead of being refused.
            std::lock_guard<std::mutex> lock(m_callsLock);
            m_loopTakesCalls = true;
        }
        if (m_loopThread.Start(L"XMPPLoopThread", &CStropheClient::XMPPLoopHandler, this, 0, 0) != 0) {
            ImLog()->LogError(LOG_CAT_IM, L"CStropheClient::StartXMPPLoop - the XMPP loop thread did not start\n");
            return false;
        }
    }
    ImLog()->LogDebug(LOG_CAT_IM, L"XMPP Loop started...\n");
    return true;
}

// Takes a connection down in a fixed order: listener off, stream closed, loop stopped, thread
// awaited, and then the connection, managers and context destroyed. It waits for the loop thread
// and so must not run on it. With nothing to clean up it passes through harmlessly, which lets
// StartXMPPLoop call it on a first start.
void CStropheClient::CleanupConnection()
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient Cleanup Connection...\n");
    if (m_connection) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting connection object ...\n");
        // Taken off first, so that the closing below does not reach the observers as a
        // disconnection. OnDisconnected then does not stop the loop either, which is why
        // EndXMPPLoop is called explicitly further down.
        m_connection->RemoveConnectionListener(this);
        // The stream is closed while the loop still runs, so the server sees it end.
        CConnection* connection = m_connection.get();
        // The bare pointer in the queued call stays valid because the connection is destroyed only
        // after the thread has ended. If the loop no longer takes calls, RunOnLoop gives false and
        // the wait is skipped.
        if (m_loopThread.IsRunning() && RunOnLoop([connection] { connection->End(); })) {
            const auto limit = std::chrono::steady_clock::now() + kStreamEndWait;
            // Polls until the connection is down, the thread is gone or the time is up. The loop
            // must keep running meanwhile, since its passes carry the closing exchange.
            while ((connection->IsConnected() || connection->IsConnecting()) && m_loopThread.IsRunning() &&
                   std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EndXMPPLoop();
    if (!m_loopThread.End(kLoopEndWaitMs)) {
        // The thread still uses the library: what it uses is left to it.
        ImLog()->LogError(LOG_CAT_IM, L"CStropheClient Cleanup Connection: the XMPP loop did not end; its connection "
                                      L"and context are left to it\n");
        m_connected = false;
        // The context stays set, which makes StartXMPPLoop give up. A later cleanup tries again
        // and completes once the thread has ended.
        return;
    }
    m_connected = false;
    if (m_connection) {
        // Goes before the managers, because it holds pointers to the IQ and register managers as
        // listeners; the context it was made from goes last.
        m_connection.reset();
        SetOwnJID(CJID(Utils::CStringA()));
        ImLog()->LogDebug(LOG_CAT_IM, L"Connection object deleted ... \n");
    }
    DeleteManagers();
    if (m_context) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting context object ...\n");
        m_context.reset();
        ImLog()->LogDebug(LOG_CAT_IM, L"Context object deleted ...\n");
    }
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient Cleanup Connection finished...\n");
}

void CStropheClient::CreateManagers()
{
    if (!m_context || !m_connection) {
        ImLog()->LogError(LOG_CAT_IM, L"CStropheClient::CreateManagers called before setting up context...\n");
        return;
    }
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe IQ Manager ....\n");
    m_iqManager = std::make_unique<CIqManager>(this);
    m_connection->AddStanzaListener(m_iqManager.get());
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe IQ Manager created ....\n");
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe Message Session Manager ....\n");
    m_sessionManager = std::make_unique<CMessageSessionManager>(this);
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe Message Session Manager created ....\n");
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe Presence Manager ....\n");
    m_presenceManager = std::make_unique<CXMPPPresenceManager>(this);
    m_presenceManager->AddPresenceListener(this);
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe Presence Manager created....\n");
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe Roster Manager ....\n");
    m_rosterManager = std::make_unique<CRosterManager>(this);
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe Roster Manager created ....\n");
    ImLog()->LogDebug(LOG_CAT_IM, L"Creating Strophe Register Manager ....\n");
    // OnLoopThread is private, so the manager gets a callable with which it can ask whether it is
    // running on the loop thread.
    m_registerManager = std::make_unique<CRegisterManager>(this, [this] { return OnLoopThread(); });
    m_connection->AddConnectionListener(m_registerManager.get());
    ImLog()->LogDebug(LOG_CAT_IM, L"Strophe Register Manager created....\n");
    // DeleteManagers leaves this manager alone, so from the second connection on it already
    // exists.
    if (!m_discoveryManager) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Creating Service Discovery Manager ....\n");
        m_discoveryManager = std::make_unique<CServiceDiscoveryManager>(this);
        ImLog()->LogDebug(LOG_CAT_IM, L"Service Discovery Manager created....\n");
    }
    // Needed for every connection, even when the discovery manager is an old one, because the IQ
    // manager it registers with is new.
    m_iqManager->AddIqHandler(m_discoveryManager.get());
}

// Destroys the managers in the reverse of their creation order. The null checks allow a call when
// none were created.
void CStropheClient::DeleteManagers()
{
    // The connection is gone, so no manager is called any more.
    if (m_registerManager) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting register manager ...\n");
        m_registerManager.reset();
        ImLog()->LogDebug(LOG_CAT_IM, L"register manager object deleted ...\n");
    }
    if (m_rosterManager) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting roster manager ...\n");
        m_rosterManager.reset();
        ImLog()->LogDebug(LOG_CAT_IM, L"roster manager deleted...\n");
    }
    if (m_presenceManager) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting presence manager ...\n");
        m_presenceManager.reset();
        ImLog()->LogDebug(LOG_CAT_IM, L"presence manager deleted ...\n");
    }
    if (m_sessionManager) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting message session manager ...\n");
        m_sessionManager.reset();
        ImLog()->LogDebug(LOG_CAT_IM, L"message session manager deleted ...\n");
    }
    if (m_iqManager) {
        ImLog()->LogDebug(LOG_CAT_IM, L"Deleting Iq manager ...\n");
        m_iqManager.reset();
        ImLog()->LogDebug(LOG_CAT_IM, L"Iq manager deleted ...\n");
    }
}

// Raises flags and returns without waiting, because OnDisconnected calls it from the loop thread
// itself; waiting for the thread is left to CleanupConnection. The observer lock is taken before
// the calls lock, as in StartXMPPLoop, and that order must be kept.
void CStropheClient::EndXMPPLoop()
{
    ZH_LOCK_SCOPE(m_observerLock);
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient::EndXMPPLoop - invoking xmpp_stop to trigger XMPP loop stop.\n");
    m_stopLoop = true;
    std::lock_guard<std::mutex> lock(m_callsLock);
    // From here on RunOnLoop refuses calls from other threads. Those already queued are dropped if
    // the loop leaves before its next RunQueuedCalls.
    m_loopTakesCalls = false;
}

int CStropheClient::XMPPLoopHandler(void* argument)
{
    auto* self = static_cast<CStropheClient*>(argument);
    if (!self)
        return -1;
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient::XMPPLoopHandler - Starting XMPP loop.\n");
    // Set before anything else runs, so that calls made from callbacks on this thread are executed
    // directly and not queued.
    self->m_loopThreadId = std::this_thread::get_id();
    // Both pointers are read once and used for the thread's whole life, which holds because
    // CleanupConnection destroys neither object until the thread has ended.
    xmpp_ctx_t* context = self->m_context->GetContext();
    CConnection* connection = self->m_connection.get();
    while (!self->m_stopLoop && !self->m_loopThread.IsStopRequested()) {
        self->RunQueuedCalls();
        {
            // What the server sent passes the connection's limits before the library parses it.
            CParserGateScope gate(connection);
            xmpp_run_once(context, kLoopPassMs);
        }
        // Done after xmpp_run_once has returned and the gate's scope has closed, so the stream is
        // not ended from inside the library's own pass.
        if (connection)
            connection->EndRefusedStream();
    }
    {
        // The loop can also leave because the thread was asked to stop, without EndXMPPLoop, so
        // the queue is closed here as well.
        std::lock_guard<std::mutex> lock(self->m_callsLock);
        self->m_loopTakesCalls = false;
    }
    // Calls that came too late are dropped here, on the thread that owns the library.
    std::vector<std::function<void()>> late;
    {
        std::lock_guard<std::mutex> lock(self->m_callsLock);
        // RunOnLoop tests the flag and adds the call under this same lock, so nothing can be added
        // after the swap and the queue is left empty for the next loop.
        late.swap(self->m_calls);
    }
    late.clear();
    // Thread ids may be reused, and a later thread with the same id must not be taken for the
    // loop.
    self->m_loopThreadId = std::thread::id();
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient::XMPPLoopHandler - XMPP loop ended.\n");
    return 0;
}

bool CStropheClient::RunOnLoop(std::function<void()> call)
{
    // A direct call overtakes the calls still waiting in the queue, so the order between the two
    // kinds is not kept.
    if (OnLoopThread()) {
        call();
        return true;
    }
    std::lock_guard<std::mutex> lock(m_callsLock);
    if (!m_loopTakesCalls)
        return false;
    m_calls.push_back(std::move(call));
    // True says that the call was queued, not that it has run.
    return true;
}

void CStropheClient::RunQueuedCalls()
{
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(m_callsLock);
        // The calls run without the lock: one that ends the connection can lead through
        // OnDisconnected to EndXMPPLoop, which locks the same non-recursive mutex. Calls added
        // meanwhile wait for the next pass.
        calls.swap(m_calls);
    }
    for (std::function<void()>& call : calls)
        call();
}

// Returns before the stream has ended; observers learn of the end through OnDisconnected. It has
// no effect until OnConnected has set m_connected.
void CStropheClient::Disconnect()
{
    if (!m_connected || !m_connection)
        return;
    CConnection* connection = m_connection.get();
    RunOnLoop([connection] { connection->End(); });
}

// Asks the connection itself, while the requests below go by m_connected, which changes in the
// listener callbacks; the two can differ for a moment.
bool CStropheClient::IsConnected()
{
    return m_connection && m_connection->IsConnected();
}

// Empty while signed out, whereas GetOwnJID already gives the requested JID during the sign-in.
Utils::CStringA CStropheClient::GetJID()
{
    return m_connected ? GetOwnJID().GetBareJID() : Utils::CStringA();
}

CJID CStropheClient::GetOwnJID()
{
    std::lock_guard<std::mutex> lock(m_ownJidLock);
    return m_ownJid;
}

void CStropheClient::SetOwnJID(const CJID& jid)
{
    std::lock_guard<std::mutex> lock(m_ownJidLock);
    m_ownJid = jid;
}

bool CStropheClient::Send(const CStanza* stanza)
{
    if (!stanza || !m_connection || !m_connected)
        return false;
    // Built on the calling thread, so the queued call does not touch the caller's stanza; the
    // shared pointer keeps the element alive until the loop has sent it.
    std::shared_ptr<CXMLElement> element = m_connection->BuildElement(stanza);
    CConnection* connection = m_connection.get();
    if (element)
        RunOnLoop([connection, element] { connection->SendElement(element.get()); });
    return true;
}

bool CStropheClient::SendIq(const CIqStanza* iq, xmpp_handler handler, void* userData)
{
    if (!iq || !m_connection || !m_connected)
        return false;
    // The loop may run the call after the caller's IQ is gone, so it works on a copy. userData is
    // passed on as a bare pointer and must stay valid for as long as the handler may use it.
    auto copy = std::make_shared<CIqStanza>(*iq);
    CConnection* connection = m_connection.get();
    RunOnLoop([connection, copy, handler, userData] { connection->SendIq(copy.get(), handler, userData); });
    return true;
}

void CStropheClient::AttachObserver(XMPP::IXMPPClientObserver* observer)
{
    ZH_LOCK_SCOPE(m_observerLock);
    AppendListener(m_observers, observer);
}

// Called from another thread, this waits until a notification in progress is over, because
// ForEachObserver holds the lock for the whole round.
void CStropheClient::DetachObserver(XMPP::IXMPPClientObserver* observer)
{
    ZH_LOCK_SCOPE(m_observerLock);
    RemoveFirstListener(m_observers, observer);
}

// The listener belongs to the current connection: without one nothing is registered, and after a
// new StartXMPPLoop it has to be added again.
void CStropheClient::AddStanzaListener(IStanzaListener* listener)
{
    if (m_connection)
        m_connection->AddStanzaListener(listener);
}

void CStropheClient::RemoveStanzaListener(IStanzaListener* listener)
{
    if (m_connection)
        m_connection->RemoveStanzaListener(listener);
}

int CStropheClient::GetNextId()
{
    return m_stanzaCounter.fetch_add(1);
}

Utils::CStringA CStropheClient::GenerateId(const Utils::CStringA& prefix)
{
    // Uses the value after the increment: with the counter at its initial 1, fetch_add returns 1
    // and the prefix gets 2. The atomic step gives concurrent callers of this method different
    // numbers.
    return prefix + Utils::CStringA(m_stanzaCounter.fetch_add(1) + 1);
}

void CStropheClient::OnConnected()
{
    // Stored before m_connected is set, so GetJID does not show the merely requested JID once the
    // client counts as connected.
    if (m_connection)
        SetOwnJID(m_connection->GetJID());
    // Set before the observers are told, because Send and SendIq refuse while it is false and an
    // observer may want to send at once.
    m_connected = true;
    NotifyConnected();
    // The roster is requested before any presence goes out; OnRosterReceived continues from there
    // with the initial presence.
    if (m_rosterManager)
        m_rosterManager->RequestRoster();
}

void CStropheClient::OnDisconnected(int error, xmpp_stream_error_t* streamError)
{
    // A stream error takes precedence, then a refused sign-in, then a plain error number. With no
    // stream error, no refusal and error 0, StreamErrorNone stays and the end counts as orderly.
    int code = StreamErrorNone;
    if (streamError) {
        code = streamError->type;
        if (!streamError->text) {
            ImLog()->LogError(LOG_CAT_IM, L"CStropheClient::OnDisconnected error : the error test is null...\n");
        } else {
            ImLog()->LogDebug(LOG_CAT_IM, "CStropheClient::OnDisconnected error : %s..\n", streamError->text);
            // This exact text overrides the condition the library reported in type.
            if (Utils::CStringA(streamError->text) == "Connection is closing") {
                ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient::Connection closed error\n");
                code = StreamErrorConnectionClosed;
            }
        }
    } else if (m_signInRefused) {
        // A refused password ends the stream without a stream error.
        ImLog()->LogError(LOG_CAT_IM, L"CStropheClient::OnDisconnected - the server refused the sign-in (SASL "
                                      L"failure): not authorized\n");
        code = StreamErrorNotAuthorized;
    } else if (error != 0) {
        code = StreamErrorSocket;
    }
    // Signed out before anyone hears of it, so that no observer, nor a thread
    // it wakes, finds the ended connection's JID or sends into it.
    m_connected = false;
    NotifyDisconnected(code);
    // Comes last and only raises flags: the current pass finishes first, and the connection and
    // managers remain until the next cleanup.
    EndXMPPLoop();
}

// Sorts the library's lines by the words SENT and RECV, and passes the rest on as log events. It
// is also the one place that notices a refused sign-in, so code 12 depends on the RECV lines
// reaching this handler.
void CStropheClient::StropheLogHandler(void* userData, xmpp_log_level_t level, const char* area, const char* message)
{
    auto* self = static_cast<CStropheClient*>(userData);
    if (!self || !message)
        return;
    const Utils::CStringA text(message);
    if (text.Contains("SENT")) {
        self->NotifyXMLSent(MaskCredentials(TextAfter(text, "SENT:")));
    } else if (text.Contains("RECV")) {
        const Utils::CStringA received = TextAfter(text, "RECV:");
        // Tested on the text as received, before MaskCredentials has changed it.
        if (IsSaslFailure(received))
            self->m_signInRefused = true;
        self->NotifyXMLReceived(MaskCredentials(received));
    } else {
        self->NotifyLogEvent(Utils::CStringA(area ? area : "") + " : " + text, LoggerLevel(level));
    }
}

// Runs the call for each observer before returning, which is why the callers may capture their
// arguments by reference.
void CStropheClient::ForEachObserver(const std::function<void(XMPP::IXMPPClientObserver*)>& call)
{
    ZH_LOCK_SCOPE(m_observerLock);
    // Iterates over a copy, so an observer may attach or detach from inside its callback without
    // disturbing the loop. One detached during a round is still called in that round and must live
    // until it ends.
    for (XMPP::IXMPPClientObserver* observer : std::vector<XMPP::IXMPPClientObserver*>(m_observers))
        call(observer);
}

void CStropheClient::NotifyConnected()
{
    ForEachObserver([](XMPP::IXMPPClientObserver* observer) { observer->OnConnected(); });
}

void CStropheClient::NotifyDisconnected(int code)
{
    ForEachObserver([code](XMPP::IXMPPClientObserver* observer) { observer->OnDisconnected(code); });
}

void CStropheClient::NotifyXMLSent(const Utils::CStringA& text)
{
    ForEachObserver([&text](XMPP::IXMPPClientObserver* observer) { observer->OnXMLSent(text); });
}

void CStropheClient::NotifyXMLReceived(const Utils::CStringA& text)
{
    ForEachObserver([&text](XMPP::IXMPPClientObserver* observer) { observer->OnXMLReceived(text); });
}

void CStropheClient::NotifyLogEvent(const Utils::CStringA& text, int level)
{
    ForEachObserver([&text, level](XMPP::IXMPPClientObserver* observer) { observer->OnLogEvent(text, level); });
}

// The manager outlives the end of a connection until the next cleanup, so its existence alone does
// not show that messages can be sent.
CMessageSessionManager* CStropheClient::Sessions() const
{
    return m_connected ? m_sessionManager.get() : nullptr;
}

bool CStropheClient::SendMessageToSession(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                                          const Utils::CStringA& sessionId)
{
    CMessageSessionManager* sessions = Sessions();
    return sessions && sessions->SendMessageToSession(body, xhtmlBody, sessionId);
}

bool CStropheClient::SendMessageToUser(const Utils::CStringA& body, const Utils::CStringA& xhtmlBody,
                                       const Utils::CStringA& remoteJid)
{
    CMessageSessionManager* sessions = Sessions();
    return sessions && sessions->SendMessageToUser(body, xhtmlBody, remoteJid);
}

XMPP::IXMPPMessageSession* CStropheClient::CreateMessageSession(const Utils::CStringA& jid)
{
    CMessageSessionManager* sessions = Sessions();
    return sessions ? sessions->CreateMessageSession(CJID(jid)) : nullptr;
}

void CStropheClient::EndMessageSession(const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid)
{
    CMessageSessionManager* sessions = Sessions();
    // Observers hear of the end only if RemoveSession reports success.
    if (sessions && sessions->RemoveSession(sessionId, remoteJid))
        ForEachObserver([&](XMPP::IXMPPClientObserver* observer) { observer->OnSessionEnded(sessionId, remoteJid); });
}

// Needs the session manager but not a live connection. The observers get the list the manager
// filled in, not the JIDs passed to this call.
bool CStropheClient::AddParticipants(const Utils::CStringA& sessionId, const std::vector<Utils::CStringA>& jids)
{
    std::vector<Utils::CStringA> participants;
    if (!m_sessionManager || !m_sessionManager->AddParticipants(sessionId, jids, participants))
        return false;
    ForEachObserver(
        [&](XMPP::IXMPPClientObserver* observer) { observer->OnParticipantsUpdated(sessionId, participants); });
    return true;
}

bool CStropheClient::SendChatState(int state, const Utils::CStringA& sessionId, const Utils::CStringA& remoteJid)
{
    CMessageSessionManager* sessions = Sessions();
    return sessions && sessions->SendChatState(state, sessionId, remoteJid);
}

// The connection state is not checked here, unlike in Subscribe; the manager's answer alone
// decides the result.
bool CStropheClient::PublishRichPresence(const SipEvents::CRichPresenceEvent& event)
{
    return m_presenceManager && m_presenceManager->PublishRichPresence(event);
}

bool CStropheClient::Subscribe(const Utils::CStringA& jid)
{
    if (!m_presenceManager || !m_connected)
        return false;
    m_presenceManager->Subscribe(CJID(jid));
    // Says that the request was handed on while connected, not that the contact agreed to it.
    return true;
}

bool CStropheClient::Unsubscribe(const Utils::CStringA& jid)
{
    if (!m_presenceManager || !m_connected)
        return false;
    m_presenceManager->Unsubscribe(CJID(jid));
    return true;
}

bool CStropheClient::AnswerSubscriptionRequest(const Utils::CStringA& jid, bool accept)
{
    return m_presenceManager && m_connected && m_presenceManager->AnswerSubscriptionRequest(CJID(jid), accept);
}

bool CStropheClient::CancelSubscription(const Utils::CStringA& jid, int flag)
{
    return m_presenceManager && m_presenceManager->CancelSubscription(CJID(jid), flag);
}

bool CStropheClient::AddContact(const Utils::CStringA& jid, const Utils::CStringA& name)
{
    // The roster entry comes first, and no subscription is requested if it fails. A false result
    // can therefore also mean that the entry was added but the subscription request failed.
    if (!m_rosterManager || !m_presenceManager || !m_rosterManager->AddRosterItem(jid, name))
        return false;
    return m_presenceManager->Subscribe(CJID(jid));
}

bool CStropheClient::RemoveContact(const Utils::CStringA& jid)
{
    return m_rosterManager && m_rosterManager->RemoveRosterItem(CJID(jid));
}

bool CStropheClient::ChangePassword(const Utils::CStringA& oldPassword, const Utils::CStringA& newPassword)
{
    return m_registerManager && m_registerManager->ChangePassword(oldPassword, newPassword);
}

Utils::CStringA CStropheClient::GetMulticastServiceJID()
{
    return m_discoveryManager ? m_discoveryManager->GetMulticastService() : Utils::CStringA();
}

// The handler is held by the current connection's IQ manager and goes with it, so it must be added
// again after each StartXMPPLoop.
void CStropheClient::AddIqHandler(IIqHandler* handler)
{
    if (m_iqManager)
        m_iqManager->AddIqHandler(handler);
}

void CStropheClient::RemoveIqHandler(IIqHandler* handler)
{
    if (m_iqManager)
        m_iqManager->RemoveIqHandler(handler);
}

void CStropheClient::OnRosterReceived(const std::vector<CRosterItem>& roster)
{
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient::OnRosterReceived....\n");
    // The observer lock is not held while sending: the connection's lock is
    // taken before it where the library logs (the sign-in).
    ForEachObserver([&roster](XMPP::IXMPPClientObserver* observer) { observer->OnRosterReceived(roster); });
    // An XMPP server treats the client as available only after this first presence, so it
    // completes the sign-in that OnConnected began.
    if (m_presenceManager)
        m_presenceManager->SendPresence(ShowChat, Utils::CStringA(), PresenceTypeAvailable, MaxPresencePriority);
    if (m_discoveryManager)
        m_discoveryManager->Discover(GetOwnJID().GetDomain());
    ImLog()->LogDebug(LOG_CAT_IM, L"CStropheClient initial presence sent...\n");
}

void CStropheClient::OnSessionCreated(XMPP::IXMPPMessageSession* session)
{
    ForEachObserver([session](XMPP::IXMPPClientObserver* observer) { observer->OnSessionReceived(session); });
}

void CStropheClient::OnParticipantsChanged(XMPP::IXMPPMessageSession* session)
{
    if (!session)
        return;
    const Utils::CStringA id = session->GetId();
    // Read once before the round, so that every observer gets the same list.
    const std::vector<Utils::CStringA> participants = session->GetParticipants();
    ForEachObserver(
        [&](XMPP::IXMPPClientObserver* observer) { observer->OnParticipantsUpdated(id, participants); });
}

void CStropheClient::OnMessageReceived(CMessageStanza* message)
{
    XMPP::IXMPPMessage* received = message;
    ForEachObserver([received](XMPP::IXMPPClientObserver* observer) { observer->OnMessageReceived(received); });
}

void CStropheClient::OnChatStateReceived(CMessageStanza* message)
{
    if (!message)
        return;
    const int state = message->GetChatState();
    const Utils::CStringA from = message->GetFrom();
    const Utils::CStringA thread = message->GetThread();
    ForEachObserver(
        [&](XMPP::IXMPPClientObserver* observer) { observer->OnSessionStateChanged(state, from, thread); });
}

void CStropheClient::OnSubscribeRequest(const CJID& jid)
{
    // XMPP subscriptions are held between bare JIDs, so the resource is dropped before the
    // observers see the request.
    const Utils::CStringA bare = jid.GetBareJID();
    ForEachObserver(
        [&bare](XMPP::IXMPPClientObserver* observer) { observer->OnPresenceSubscribeRequestReceived(bare, 0); });
}

void CStropheClient::OnUnsubscribeRequest(const CJID& jid)
{
    const Utils::CStringA bare = jid.GetBareJID();
    ForEachObserver(
        [&bare](XMPP::IXMPPClientObserver* observer) { observer->OnPresenceUnsubscribeRequestReceived(bare, 0); });
}

void CStropheClient::OnRichPresence(const SipEvents::CRichPresenceEvent& event)
{
    ForEachObserver([&event](XMPP::IXMPPClientObserver* observer) { observer->OnPresenceUpdated(event); });
}

} // namespace Strophe
