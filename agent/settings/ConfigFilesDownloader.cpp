/*
 * Downloads a set of files at once while a modal box keeps the caller waiting. execute() sends the
 * requests and enters the box's nested event loop, where finished replies and the timer are
 * delivered. downloadFinished() saves or logs a reply and takes it off m_pending; the emptied list
 * or the timer leads to allDone(), which accepts the box and so lets execute() return. allDone()
 * also cuts the connection made in the constructor, so an object serves one execute().
 */
#include "agent/settings/ConfigFilesDownloader.h"

#include "agent/net/BoundedReply.h"
#include "agent/net/CurlNetworkAccess.h"
#include "agent/settings/SettingsLog.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {

// The most one of the files may hold.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

void DownloadLog(const QString& text, SettingsLog::Level level = SettingsLog::DBG)
{
    SettingsLog::Write("ConfigFilesDownloader", level, text);
}

} // namespace

ConfigFilesDownloader::ConfigFilesDownloader(int timeoutMs)
    : m_timeoutMs(timeoutMs), m_network(new CurlNetworkAccess(this)),
      m_progressBox(
          QMessageBox::Information, "Qelto Agent",
          QCoreApplication::translate("QMessageBox", "Downloading centralized enterprise configuration. Please wait."),
          QMessageBox::Cancel)
{
    connect(m_network, &QNetworkAccessManager::finished, this, &ConfigFilesDownloader::downloadFinished);
}

ConfigFilesDownloader::~ConfigFilesDownloader()
{
    // Replies still pending go with the network manager, unheard.
    m_network->disconnect(this);
}

bool ConfigFilesDownloader::execute(const QUrl& baseUrl, const QStringList& fileNames, const QString& destinationFolder)
{
    m_destinationFolder = destinationFolder;
    for (const QString& name : fileNames) {
        QUrl url = baseUrl;
        // The path is joined decoded and encoded once by QUrl: base path /conf and name "my
        // file.ini" request /conf/my%20file.ini, and a percent sign in a name stays a literal one.
        url.setPath(baseUrl.path(QUrl::FullyDecoded) + "/" + name, QUrl::DecodedMode);
        DownloadLog("downloading " + url.toString());
        QNetworkReply* reply = m_network->get(BoundedReply::Request(QNetworkRequest(url)));
        // Aborted, a refused reply ends as a failed download.
        BoundedReply::Bound(reply, kMaxFileBytes, [reply](BoundedReply::Refusal why) {
            DownloadLog((why == BoundedReply::Compressed ? "Download refused, compressed: "
                                                         : "Download refused, larger than a file may be: ") +
                            reply->url().toString(),
                        SettingsLog::ERR);
        });
        m_pending.append(reply);
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ConfigFilesDownloader::allDone);
    m_timer->start(m_timeoutMs);
    // allDone() ends the box with accept(), whose result is not Cancel, so a time-out or failed
    // downloads also return true; the caller learns what arrived from the folder.
    return m_progressBox.exec() != QMessageBox::Cancel;
}

void ConfigFilesDownloader::downloadFinished(QNetworkReply* reply)
{
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError)
        DownloadLog("Download failed: " + reply->url().toString() + " error: " + reply->errorString());
    else
        saveToDisk(reply->url().path(QUrl::FullyDecoded).section('/', -1), BoundedReply::Body(reply));
    m_pending.removeAll(reply);
    // The reply is still emitting its signal, so it may only be deleted later. It has left
    // m_pending first, which keeps allDone() from aborting it.
    reply->deleteLater();
    if (m_pending.isEmpty())
        allDone();
}

void ConfigFilesDownloader::allDone()
{
    DownloadLog("All downloads done or timeout");
    if (m_timer) {
        // This may run inside the timer's own timeout signal, hence no direct delete.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // Replies abandoned at a time-out stop here; none of them is saved.
    m_network->disconnect(this);
    // Aborting makes a reply finish; were the manager still connected, downloadFinished() could
    // change m_pending during this loop.
    for (QNetworkReply* reply : m_pending)
        reply->abort();
    m_pending.clear();
    m_progressBox.accept();
}

void ConfigFilesDownloader::saveToDisk(const QString& fileName, const QByteArray& body)
{
    const QString path = m_destinationFolder + "/" + fileName;
    QSaveFile file(path);
    // The permissions are set on the temporary file before the body is written, so the content is
    // never readable by other users.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        DownloadLog("Could not open file for writing: " + path + " error: " + file.errorString());
        return;
    }
    file.write(body);
    // QSaveFile remembers a failed write and makes commit() fail, leaving an existing file as it
    // was; this check therefore covers the write above.
    if (!file.commit())
        DownloadLog("Could not open file for writing: " + path + " error: " + file.errorString());
}
