#pragma once
// Strophe::CConnection: the client's one connection to the XMPP server in a
// library context: JID, password, server, the library's stanza handlers
// for iq, message and presence, and the only way stanzas leave the program.
//
// The stream is always encrypted: TLS is mandatory and the server's
// certificate is checked against the trusted CA file (the system's roots
// when none is set) and the JID's domain; a certificate that fails is
// refused with a log line that says why.
//
// After End nothing more is sent on the stream.
//
// What the server sends is bounded before the library parses it (it is
// the loop's parser gate, ParserGate.h): an unfinished stanza or reference
// of more than 1 MiB, a document type declaration or XML that is not
// well-formed refuse the stream. The library answers the first refused
// input with a stream error, the rest is dropped, and the loop then ends
// the stream (EndRefusedStream); the end reaches the listeners as a failed
// connection. A stanza nested deeper, or with more children or attributes
// in an element, than the library builds in time (StanzaBuffer.h) refuses
// the stream the same way before the sign-in, when the stream is the
// server's alone; after it, when the stanza may be any contact's, it is
// dropped with a warning and the stream goes on.
//
// Threads: the setters and Start run before the loop thread runs; End,
// Send and SendIq call into the library and therefore run on the loop
// thread (the client hands them over). The lock guards the listener lists,
// the JID and every call into the library connection; it is held while
// listeners run.
#include "adaptor/xmpp/ConnectionListeners.h"
#include "adaptor/xmpp/InboundLimits.h"
#include "adaptor/xmpp/JID.h"
#include "adaptor/xmpp/ParserGate.h"
#include "adaptor/xmpp/StanzaBuffer.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Strophe {

class CContext;
class CIqStanza;
class CStanza;
class CXMLElement;

class CConnection : public IInboundGate {
public:
    explicit CConnection(CContext* context);
    ~CConnection() override;
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;

    void SetJID(const CJID& jid);
    CJID GetJID() const;
    void SetPassword(const Utils::CStringA& password);
    void SetConnectServer(const Utils::CStringA& server);
    Utils::CStringA GetConnectServer() const;
    void SetPort(uint16_t port) { m_port = port; }
    uint16_t GetPort() const { return m_port; }
    // The PEM file of the CAs the server's certificate must chain to.
    void SetTrustedCAFile(const Utils::CStringA& path);

    // Starts connecting (to the connect server on the port, 5222 for 0, or
    // to the JID's domain's service record without a server).
    bool Start();
    // Ends a connected or connecting stream.
    bool End();
    bool IsConnected() const { return m_connected; }
    bool IsConnecting() const { return m_connecting; }

    // The stanza's element, built to be sent (on any thread); null, with an
    // error line, when there is none.
    std::unique_ptr<CXMLElement> BuildElement(const CStanza* stanza) const;
    void SendElement(const CXMLElement* element);
    // Registers the reply handler for the IQ's id, then sends the IQ.
    void SendIq(const CIqStanza* iq, xmpp_handler handler, void* userData);

    void AddConnectionListener(IConnectionListener* listener);
    void RemoveConnectionListener(IConnectionListener* listener);
    void AddStanzaListener(IStanzaListener* listener);
    void RemoveStanzaListener(IStanzaListener* listener);

    void OnConnected();
    void OnDisconnected(int error, xmpp_stream_error_t* streamError);
    void OnStanzaReceived(CXMLElement* element);
    void OnStanzaSent(CXMLElement* element);

    bool AdmitInbound(const char* data, size_t length) override;
    bool InboundRefused() const override { return m_inboundRefused; }
    void OnInboundMalformed() override;
    void OnInboundRestart() override;
    CStanzaBuffer& InboundStanzas() override { return m_stanzas; }
    bool DropStanza(const char* reason) override;
    // Ends the stream once it was refused (the loop thread, between the
    // library's passes).
    void EndRefusedStream();

private:
    static void ConnectionHandler(xmpp_conn_t* conn, xmpp_conn_event_t event, int error,
                                  xmpp_stream_error_t* streamError, void* userData);
    // The library's handlers of received stanzas: each passes its stanza on
    // to the stanza listeners and stays registered.
    static int IqStanzaHandler(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* userData);
    static int MessageStanzaHandler(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* userData);
    static int PresenceStanzaHandler(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* userData);
    static int PassOn(xmpp_stanza_t* stanza, void* userData);
    static int CertificateFailed(const xmpp_tlscert_t* certificate, const char* reason);
    void RefuseInbound(const char* reason);

    CContext* m_context;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_connecting{false};
    std::atomic<bool> m_endRequested{false};
    // The loop thread's alone.
    CInboundLimits m_limits;
    CStanzaBuffer m_stanzas;
    std::atomic<bool> m_inboundRefused{false};
    bool m_refusedStreamEnded = false;
    xmpp_conn_t* m_connection = nullptr;
    CJID m_jid;
    Utils::CStringA m_connectServer;
    Utils::CStringA m_password;
    uint16_t m_port = 0;
    std::vector<IConnectionListener*> m_connectionListeners;
    std::vector<IStanzaListener*> m_stanzaListeners;
    mutable com::qelto::sip::ZHSyncLock m_lock;
};

} // namespace Strophe
