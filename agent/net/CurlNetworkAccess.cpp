#include "agent/net/CurlNetworkAccess.h"

#include "agent/net/CurlReply.h"
#include "agent/net/CurlSession.h"

CurlNetworkAccess::CurlNetworkAccess(QObject* parent) : QNetworkAccessManager(parent) {}

CurlNetworkAccess::~CurlNetworkAccess() = default;

QNetworkReply* CurlNetworkAccess::createRequest(Operation operation, const QNetworkRequest& request,
                                                QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    if (!m_session)
        m_session = std::make_shared<CurlSession>();
    return new CurlReply(this, operation, request, outgoingData, m_transfers, m_session);
}
