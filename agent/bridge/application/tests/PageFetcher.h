#pragma once
// The desktop's handler of web links in the bridge's tests (registered with
// QDesktopServices::setUrlHandler): records each link and fetches its page,
// without a proxy, as a browser would.
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

class PageFetcher : public QObject {
    Q_OBJECT
public:
    PageFetcher() { m_network.setProxy(QNetworkProxy::NoProxy); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url)
    {
        opened.push_back(url);
        QNetworkReply* reply = m_network.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }

private:
    QNetworkAccessManager m_network;
};
