#pragma once
// ClickToDialSettingsConnection: one connection of the settings server.
// It gathers the request across reads, up to kMaxRequestBytes: once the
// bytes hold "plugin-settings" the connection is answered with the
// server's reply and closed; a request that ends (an empty line, or the
// peer's end of sending) without it, or that grows past the bound, is
// closed without an answer. A connection whose request is not whole
// within kRequestTimeoutMs of its acceptance is closed without an answer
// too, so that an idle or slow peer cannot hold it. The object takes the
// socket and deletes itself (and the socket) once the connection is
// closed. GUI thread.
#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>

class QTcpSocket;

class ClickToDialSettingsConnection : public QObject {
    Q_OBJECT
public:
    // The extension's request is one short GET sent at once over loopback:
    // five seconds leave room for a loaded machine and free the connection
    // of a peer that never completes its request.
    static constexpr int kRequestTimeoutMs = 5000;
    // A GET of the settings is a few hundred bytes with the browser's header
    // fields; more is not a request of the extension.
    static constexpr int kMaxRequestBytes = 8192;

    // The reply's bytes, made when the request asks for the settings.
    using Reply = std::function<QByteArray()>;

    ClickToDialSettingsConnection(QTcpSocket* socket, Reply reply, QObject* parent);

private:
    void onReadyRead();
    void close();

    QTcpSocket* m_socket;
    Reply m_reply;
    QByteArray m_request;
    QTimer m_deadline;
    bool m_closing = false;
};
