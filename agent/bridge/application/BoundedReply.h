#pragma once
// A reply's body gathered within a bound where its bytes are read: the
// reply keeps at most a small read buffer, so Qt's HTTP thread stops
// reading from the connection while the body waits for the GUI thread; the
// body is taken from that buffer as it arrives; a declared length
// (Content-Length) above the bound refuses the reply when its headers
// arrive, and a body that grows beyond it (chunked, or longer than it
// said) refuses it when it does. A refused reply is aborted (it finishes
// with OperationCanceledError), after `tooLarge` ran (to log why), and
// nothing of its body is kept. The configuration servers' clients bound
// their replies with it.
#include <QByteArray>
#include <QObject>

#include <functional>

class QNetworkReply;

class BoundedReply : public QObject {
    Q_OBJECT
public:
    // Bounds the reply (the helper is its child): before its first bytes,
    // ahead of the connections that read its end.
    static void Bound(QNetworkReply* reply, qint64 maxBytes, std::function<void()> tooLarge);
    // The body of a bounded reply that finished: all of it, or nothing for
    // a refused one. Once: the body is handed over.
    static QByteArray Body(QNetworkReply* reply);

private:
    BoundedReply(QNetworkReply* reply, qint64 maxBytes, std::function<void()> tooLarge);
    void checkDeclaredLength();
    void take();
    void refuse();

    QNetworkReply* m_reply;
    const qint64 m_maxBytes;
    std::function<void()> m_tooLarge;
    QByteArray m_body;
    bool m_refused = false;
};
