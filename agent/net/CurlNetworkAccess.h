#pragma once
// CurlNetworkAccess: a network access manager whose http and https requests
// run over libcurl (CurlReply.h), so that every body, a login challenge's
// included, is bounded where its bytes arrive: Qt's own HTTP replies read
// the whole body of a 401 or 407 into memory before they report it. Other
// schemes go to Qt's own handling. It takes the place of
// QNetworkAccessManager for every client the application layer runs
// against a server; its signals (finished, authenticationRequired,
// sslErrors) come as Qt's do. What it keeps across its requests, as Qt's
// manager does (cookies, connections, logins): CurlSession.h.
#include "agent/net/CurlTransfers.h"

#include <QNetworkAccessManager>

#include <memory>

class CurlSession;

class CurlNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit CurlNetworkAccess(QObject* parent = nullptr);
    ~CurlNetworkAccess() override;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    // Its replies' transfers, a bounded number at once.
    const std::shared_ptr<CurlTransfers> m_transfers = CurlTransfers::Create();
    // Made with the first request; runs still going keep it.
    std::shared_ptr<CurlSession> m_session;
};
