#include "agent/net/CurlNetworkAccess.h"

#include "agent/net/CurlReply.h"

QNetworkReply* CurlNetworkAccess::createRequest(Operation operation, const QNetworkRequest& request,
                                                QIODevice* outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new CurlReply(this, operation, request, outgoingData, m_transfers);
}
