#include "agent/bridge/application/BoundedReply.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {

// What the reply holds before the GUI thread takes it: what reaches the
// program beyond the bound is at most this and the connection's buffers.
constexpr qint64 kReadBufferBytes = 256 * 1024;

} // namespace

void BoundedReply::Bound(QNetworkReply* reply, qint64 maxBytes, std::function<void()> tooLarge)
{
    new BoundedReply(reply, maxBytes, std::move(tooLarge));
}

QByteArray BoundedReply::Body(QNetworkReply* reply)
{
    auto* bounded = reply->findChild<BoundedReply*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bounded)
        return QByteArray();
    bounded->take();
    return bounded->m_refused ? QByteArray() : std::exchange(bounded->m_body, QByteArray());
}

BoundedReply::BoundedReply(QNetworkReply* reply, qint64 maxBytes, std::function<void()> tooLarge)
    : QObject(reply), m_reply(reply), m_maxBytes(maxBytes), m_tooLarge(std::move(tooLarge))
{
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedReply::checkDeclaredLength);
    connect(reply, &QNetworkReply::readyRead, this, &BoundedReply::take);
}

void BoundedReply::checkDeclaredLength()
{
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_maxBytes)
        refuse();
}

void BoundedReply::take()
{
    if (m_refused) {
        m_reply->readAll(); // the buffer freed, nothing kept
        return;
    }
    m_body += m_reply->readAll();
    if (m_body.size() > m_maxBytes)
        refuse();
}

void BoundedReply::refuse()
{
    if (m_refused)
        return;
    m_refused = true;
    m_body = QByteArray();
    m_tooLarge();
    m_reply->abort();
}
