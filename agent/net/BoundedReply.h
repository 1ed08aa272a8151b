#pragma once
// A reply's body gathered within a bound where its bytes are read: the
// reply keeps at most a small read buffer, so Qt's HTTP thread stops
// reading from the connection while the body waits for the GUI thread; the
// body is taken from that buffer as it arrives; a declared length
// (Content-Length) above the bound refuses the reply when its headers
// arrive, and a body that grows beyond it (chunked, or longer than it
// said) refuses it when it does. The request asks for its body as it is
// (`Request`): Qt would otherwise ask for gzip itself and inflate the body
// on its own thread before the bound sees a byte, so a reply that comes
// compressed all the same is refused at its headers. Replies may share a
// budget as well (the files of one list): the bytes all of them take
// together. A refused reply is aborted (it finishes with
// OperationCanceledError), after `refused` ran (to log why), and nothing of
// its body is kept. Every reply the application layer reads from a server
// is bounded with it.
#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>

#include <functional>
#include <memory>

class QNetworkReply;

class BoundedReply : public QObject {
    Q_OBJECT
public:
    enum Refusal {
        TooLarge,   // beyond its bound
        OverBudget, // beyond what is left of the budget it shares
        Compressed, // in a content encoding that was not asked for
    };
    // What the replies sharing it may still take, in bytes.
    using Budget = std::shared_ptr<qint64>;

    // The request asking for its body without a content encoding.
    static QNetworkRequest Request(QNetworkRequest request);
    // Bounds the reply (the helper is its child): before its first bytes,
    // ahead of the connections that read its end. With a budget, the
    // reply's bytes count against it too, and are given back if it is
    // refused.
    static void Bound(QNetworkReply* reply, qint64 maxBytes, std::function<void(Refusal)> refused,
                      Budget budget = nullptr);
    // The body of a bounded reply that finished: all of it, or nothing for
    // a refused one. Once: the body is handed over.
    static QByteArray Body(QNetworkReply* reply);

private:
    BoundedReply(QNetworkReply* reply, qint64 maxBytes, std::function<void(Refusal)> refused, Budget budget);
    void checkHeaders();
    void take();
    void refuse(Refusal why);

    QNetworkReply* m_reply;
    const qint64 m_maxBytes;
    std::function<void(Refusal)> m_refused;
    Budget m_budget;
    QByteArray m_body;
    bool m_isRefused = false;
};
