/*
 * Wraps one libstrophe client connection, passing its events and received stanzas to registered
 * listeners and sending stanzas out until the stream's end is asked for. The JID and password are
 * set before Start; the library then reports through static handlers, which find the object
 * through their user data pointer. Listeners are called with m_lock held, on the thread that
 * delivers the event. Refused input is only noted at first: EndRefusedStream closes the stream
 * later, and ConnectionHandler then reports the end as a failure.
 */
#include "adaptor/xmpp/Connection.h"

#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/ImLog.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/ListenerList.h"
#include "adaptor/xmpp/XMLElement.h"

#include <cerrno>

namespace Strophe {

// Without a context or a library connection the constructor leaves early. The other methods test
// m_connection, so Start and End then return false and nothing is sent.
CConnection::CConnection(CContext* context) : m_context(context)
{
    if (!context || !context->GetContext())
        return;
    m_connection = xmpp_conn_new(context->GetContext());
    if (!m_connection)
        return;
    // The first flag makes the library give up a connection that cannot be secured with TLS, the
    // second switches off stream management. The library accepts flags only while the connection
    // is not in use, so this comes before Start.
    xmpp_conn_set_flags(m_connection, XMPP_CONN_FLAG_MANDATORY_TLS | XMPP_CONN_FLAG_DISABLE_SM);
    xmpp_conn_set_certfail_handler(m_connection, &CConnection::CertificateFailed);
    ZH_LOCK_SCOPE(m_lock);
    ImLog()->LogDebug(LOG_CAT_IM, L"Adding stanza handler....\n");
    // The null namespace and type let every iq through, whatever its content. The handlers keep a
    // plain pointer to this object, so the destructor has to remove them.
    xmpp_handler_add(m_connection, &CConnection::IqStanzaHandler, nullptr, "iq", nullptr, this);
    xmpp_handler_add(m_connection, &CConnection::MessageStanzaHandler, nullptr, "message", nullptr, this);
    xmpp_handler_add(m_connection, &CConnection::PresenceStanzaHandler, nullptr, "presence", nullptr, this);
    ImLog()->LogDebug(LOG_CAT_IM, L"Stanza handlers added..\n");
}

CConnection::~CConnection()
{
    if (!m_connection)
        return;
    {
        ZH_LOCK_SCOPE(m_lock);
        ImLog()->LogInfo(LOG_CAT_IM, L"Removing stanza handlers....\n");
        xmpp_handler_delete(m_connection, &CConnection::MessageStanzaHandler);
        xmpp_handler_delete(m_connection, &CConnection::PresenceStanzaHandler);
        xmpp_handler_delete(m_connection, &CConnection::IqStanzaHandler);
        ImLog()->LogInfo(LOG_CAT_IM, L"Stanza handlers removed...\n");
        // The listeners are dropped before the disconnect, so an event raised while closing
        // reaches nobody who may already be gone.
        m_connectionListeners.clear();
        m_stanzaListeners.clear();
        if (m_connected || m_connecting)
            xmpp_disconnect(m_connection);
    }
    // Released last, after the handlers that point to this object are removed, and outside the
    // scope that holds the lock.
    xmpp_conn_release(m_connection);
}

void CConnection::SetJID(const CJID& jid)
{
    ZH_LOCK_SCOPE(m_lock);
    m_jid = jid;
    if (m_connection)
        xmpp_conn_set_jid(m_connection, jid.GetFullJID().GetString());
}

// Returns a copy. Once connected this is the JID the server has bound, which may differ from the
// one given to SetJID.
CJID CConnection::GetJID() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_jid;
}

void CConnection::SetPassword(const Utils::CStringA& password)
{
    ZH_LOCK_SCOPE(m_lock);
    m_password = password;
    if (m_connection)
        xmpp_conn_set_pass(m_connection, password.GetString());
}

void CConnection::SetConnectServer(const Utils::CStringA& server)
{
    ZH_LOCK_SCOPE(m_lock);
    m_connectServer = server;
}

Utils::CStringA CConnection::GetConnectServer() const
{
    ZH_LOCK_SCOPE(m_lock);
    return m_connectServer;
}

void CConnection::SetTrustedCAFile(const Utils::CStringA& path)
{
    ZH_LOCK_SCOPE(m_lock);
    // An empty path is skipped, so the library keeps its own choice of trusted certificates.
    if (m_connection && !path.IsEmpty())
        xmpp_conn_set_cafile(m_connection, path.GetString());
}

// True means only that the attempt has begun; success or failure arrives later through
// ConnectionHandler.
bool CConnection::Start()
{
    ZH_LOCK_SCOPE(m_lock);
    ImLog()->LogInfo(LOG_CAT_IM,
                     "Strophe::CConnection->Starting connection.... \n JID %s \n ConnectServer : %s \n Port %d\n",
                     m_jid.GetBareJID().GetString(), m_connectServer.GetString(), static_cast<int>(m_port));
    if (!m_connection) {
        ImLog()->LogDebug(LOG_CAT_IM, L"m_pConnection is NULL\n");
        return false;
    }
    // A null host makes the library look the server up from the JID's domain.
    const char* server = m_connectServer.IsEmpty() ? nullptr : m_connectServer.GetString();
    if (xmpp_connect_client(m_connection, server, m_port, &CConnection::ConnectionHandler, this) != XMPP_EOK)
        return false;
    m_connecting = true;
    // Allows sending again after an earlier End.
    m_endRequested = false;
    return true;
}

// Asks for an orderly close and returns at once. The connection counts as connected until
// ConnectionHandler hears of the end, so a second call before that also returns true.
bool CConnection::End()
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_connection || !(m_connected || m_connecting))
        return false;
    // Stops further sends, and tells ConnectionHandler that an attempt ended on request and was
    // not turned away.
    m_endRequested = true;
    xmpp_disconnect(m_connection);
    return true;
}

std::unique_ptr<CXMLElement> CConnection::BuildElement(const CStanza* stanza) const
{
    if (!stanza) {
        ImLog()->LogError(LOG_CAT_IM, L"CConnection::Send - pStanza is NULL.\n");
        return nullptr;
    }
    ImLog()->LogInfo(LOG_CAT_IM, "CConnection::Send Sending stanza : %s...\n", stanza->GetName().GetString());
    std::unique_ptr<CXMLElement> element = stanza->CreateXMLElement(m_context);
    if (!element)
        ImLog()->LogError(LOG_CAT_IM, L"CConnection::Send - pXMLElement is NULL.\n");
    return element;
}

// A stanza that cannot go out is dropped without a word to the caller. The caller keeps the
// element, as xmpp_send does not take it over.
void CConnection::SendElement(const CXMLElement* element)
{
    ZH_LOCK_SCOPE(m_lock);
    // Once the stream's end is asked for, nothing more goes out: the server
    // closes on its own end tag, and a write after it ends in a reset.
    if (m_connection && !m_endRequested && element && element->GetNode())
        xmpp_send(m_connection, element->GetNode());
}

void CConnection::SendIq(const CIqStanza* iq, xmpp_handler handler, void* userData)
{
    if (!iq)
        return;
    ImLog()->LogDebug(LOG_CAT_IM, "Sending iq to : %s with id %s...\n", iq->GetTo().GetString(),
                      iq->GetId().GetString());
    // The element is built before the lock is taken, so the lock covers just the registration and
    // the send.
    std::unique_ptr<CXMLElement> element = iq->CreateXMLElement(m_context);
    if (!element)
        return;
    ZH_LOCK_SCOPE(m_lock);
    if (!m_connection || m_endRequested)
        return;
    // The reply handler is registered before the iq goes out, so even an immediate answer finds
    // it. The user data must stay valid until then.
    xmpp_id_handler_add(m_connection, handler, iq->GetId().GetString(), userData);
    xmpp_send(m_connection, element->GetNode());
}

void CConnection::AddConnectionListener(IConnectionListener* listener)
{
    ZH_LOCK_SCOPE(m_lock);
    AppendListener(m_connectionListeners, listener);
}

void CConnection::RemoveConnectionListener(IConnectionListener* listener)
{
    ZH_LOCK_SCOPE(m_lock);
    RemoveFirstListener(m_connectionListeners, listener);
}

void CConnection::AddStanzaListener(IStanzaListener* listener)
{
    ZH_LOCK_SCOPE(m_lock);
    AppendListener(m_stanzaListeners, listener);
}

void CConnection::RemoveStanzaListener(IStanzaListener* listener)
{
    ZH_LOCK_SCOPE(m_lock);
    RemoveFirstListener(m_stanzaListeners, listener);
}

void CConnection::OnConnected()
{
    ZH_LOCK_SCOPE(m_lock);
    // Walks a copy, so a listener may add or remove listeners during the call. One removed in the
    // middle of a round is still called in that round.
    for (IConnectionListener* listener : std::vector<IConnectionListener*>(m_connectionListeners))
        listener->OnConnected();
}

void CConnection::OnDisconnected(int error, xmpp_stream_error_t* streamError)
{
    ZH_LOCK_SCOPE(m_lock);
    for (IConnectionListener* listener : std::vector<IConnectionListener*>(m_connectionListeners))
        listener->OnDisconnected(error, streamError);
}

// The element belongs to the caller and, when it comes from PassOn, is gone after the call, so
// listeners must not keep the pointer.
void CConnection::OnStanzaReceived(CXMLElement* element)
{
    if (!element)
        return;
    ZH_LOCK_SCOPE(m_lock);
    for (IStanzaListener* listener : std::vector<IStanzaListener*>(m_stanzaListeners))
        listener->OnStanzaReceived(element);
}

void CConnection::OnStanzaSent(CXMLElement* element)
{
    if (!element)
        return;
    ZH_LOCK_SCOPE(m_lock);
    for (IStanzaListener* listener : std::vector<IStanzaListener*>(m_stanzaListeners))
        listener->OnStanzaSent(element);
}

void CConnection::ConnectionHandler(xmpp_conn_t* conn, xmpp_conn_event_t event, int error,
                                    xmpp_stream_error_t* streamError, void* userData)
{
    ImLog()->LogInfo(LOG_CAT_IM, "CConnection::ConnectionHandler , status : %d...\n", error);
    auto* self = static_cast<CConnection*>(userData);
    if (!self)
        return;
    if (event == XMPP_CONN_RAW_CONNECT)
        return;
    // Remembered before it is cleared, because the end of this method has to tell a failed attempt
    // from the loss of a working connection.
    const bool attempting = self->m_connecting;
    self->m_connecting = false;
    if (event == XMPP_CONN_CONNECT) {
        self->m_connected = true;
        {
            // The lock covers only the JID update and its log line; OnConnected takes it again for
            // the listeners.
            ZH_LOCK_SCOPE(self->m_lock);
            const char* bound = xmpp_conn_get_bound_jid(conn);
            if (bound && *bound)
                self->m_jid.Parse(bound);
            ImLog()->LogInfo(LOG_CAT_IM,
                             "CConnection::ConnectionHandler , connected JID : %s,notifying observers...\n ",
                             self->m_jid.GetFullJID().GetString());
        }
        self->OnConnected();
        return;
    }
    self->m_connected = false;
    ImLog()->LogInfo(LOG_CAT_IM, L"CConnection::ConnectionHandler,diconnected....\n");
    // A stream the client refused ended in failure, however it closed.
    if (self->m_inboundRefused && error == 0)
        error = EPROTO;
    // The library ends an attempt that never got through (a refused or
    // failed connection) without an error code: it is not an orderly end.
    if (attempting && error == 0 && !self->m_endRequested)
        error = ECONNREFUSED;
    // The order of the two checks above matters: a refused stream that closed with 0 already
    // carries EPROTO, so the second check leaves it alone. An end asked for through End keeps 0.
    self->OnDisconnected(error, streamError);
}

// Checks received bytes against the limits. False tells the caller not to pass them on; the stream
// is then marked as refused but still open.
bool CConnection::AdmitInbound(const char* data, size_t length)
{
    const CInboundLimits::etRefusal refusal = m_limits.Scan(data, length);
    if (refusal == CInboundLimits::etRefusal::None)
        return true;
    RefuseInbound(CInboundLimits::Describe(refusal));
    return false;
}

void CConnection::OnInboundMalformed()
{
    RefuseInbound("XML that is not well-formed");
}

// A restarted stream begins a new XML document, so what was counted for the old one must not weigh
// on it.
void CConnection::OnInboundRestart()
{
    m_limits.Reset();
    m_stanzas.Reset();
}

// Before the login is complete a lost stanza could leave it waiting, so the whole stream is
// refused and false returned. Afterwards one stanza can be spared: it is logged, and true means
// carry on.
bool CConnection::DropStanza(const char* reason)
{
    if (!m_connected) {
        RefuseInbound(reason);
        return false;
    }
    ImLog()->LogWarning(LOG_CAT_IM, "CConnection: a received stanza is dropped: %s\n", reason);
    return true;
}

void CConnection::RefuseInbound(const char* reason)
{
    // The exchange lets only the first refusal through to the log, even if two come at the same
    // time.
    if (!m_inboundRefused.exchange(true))
        ImLog()->LogError(LOG_CAT_IM, "CConnection: the server's stream is refused: %s\n", reason);
}

// Does nothing without a refusal and acts only once, so it can be called repeatedly.
void CConnection::EndRefusedStream()
{
    if (!m_inboundRefused || m_refusedStreamEnded)
        return;
    m_refusedStreamEnded = true;
    End();
}

int CConnection::IqStanzaHandler(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userData)
{
    if (stanza && userData)
        ImLog()->LogInfo(LOG_CAT_IM, L"In IqStanzaHandler..\n");
    return PassOn(stanza, userData);
}

int CConnection::MessageStanzaHandler(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userData)
{
    if (stanza && userData)
        ImLog()->LogInfo(LOG_CAT_IM, L"In MessageStanzaHandler..\n");
    return PassOn(stanza, userData);
}

int CConnection::PresenceStanzaHandler(xmpp_conn_t*, xmpp_stanza_t* stanza, void* userData)
{
    return PassOn(stanza, userData);
}

int CConnection::PassOn(xmpp_stanza_t* stanza, void* userData)
{
    auto* self = static_cast<CConnection*>(userData);
    if (!stanza || !self)
        return 1;
    CXMLElement element(stanza);
    self->OnStanzaReceived(&element);
    // Returning 1 keeps the handler installed; with 0 the library would remove it after the first
    // stanza.
    return 1;
}

int CConnection::CertificateFailed(const xmpp_tlscert_t* certificate, const char* reason)
{
    const char* subject = certificate ? xmpp_tlscert_get_string(certificate, XMPP_CERT_SUBJECT) : nullptr;
    ImLog()->LogError(LOG_CAT_IM, "CConnection: the server's certificate is refused: %s (subject %s)\n",
                      reason ? reason : "unknown reason", subject ? subject : "unknown");
    // Zero tells the library to reject the certificate, so the connection attempt fails.
    return 0;
}

} // namespace Strophe
