#include "agent/net/BoundedReply.h"

#include <QNetworkReply>

#include <utility>

namespace {

// What the reply holds before the GUI thread takes it: what reaches the
// program beyond the bound is at most this and the connection's buffers.
constexpr qint64 kReadBufferBytes = 256 * 1024;

} // namespace

QNetworkRequest BoundedReply::Request(QNetworkRequest request)
{
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

void BoundedReply::Bound(QNetworkReply* reply, qint64 maxBytes, std::function<void(Refusal)> refused, Budget budget)
{
    new BoundedReply(reply, maxBytes, std::move(refused), std::move(budget));
}

QByteArray BoundedReply::Body(QNetworkReply* reply)
{
    auto* bounded = reply->findChild<BoundedReply*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bounded)
        return QByteArray();
    bounded->take();
    return bounded->m_isRefused ? QByteArray() : std::exchange(bounded->m_body, QByteArray());
}

BoundedReply::BoundedReply(QNetworkReply* reply, qint64 maxBytes, std::function<void(Refusal)> refused, Budget budget)
    : QObject(reply), m_reply(reply), m_maxBytes(maxBytes), m_refused(std::move(refused)), m_budget(std::move(budget))
{
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedReply::checkHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &BoundedReply::take);
}

void BoundedReply::checkHeaders()
{
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        refuse(Compressed);
        return;
    }
    bool known = false;
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_maxBytes)
        refuse(TooLarge);
    else if (known && m_budget && declared > *m_budget)
        refuse(OverBudget);
}

void BoundedReply::take()
{
    if (m_isRefused) {
        if (m_reply->isOpen())
            m_reply->readAll(); // the buffer freed, nothing kept
        return;
    }
    const QByteArray bytes = m_reply->readAll();
    m_body += bytes;
    if (m_budget)
        *m_budget -= bytes.size();
    if (m_body.size() > m_maxBytes)
        refuse(TooLarge);
    else if (m_budget && *m_budget < 0)
        refuse(OverBudget);
}

void BoundedReply::refuse(Refusal why)
{
    if (m_isRefused)
        return;
    m_isRefused = true;
    if (m_budget)
        *m_budget += m_body.size();
    m_body = QByteArray();
    m_refused(why);
    m_reply->abort();
}
