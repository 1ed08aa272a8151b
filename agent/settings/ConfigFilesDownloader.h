#pragma once
// ConfigFilesDownloader: fetches the enterprise configuration's files from a
// web location into a folder, with a modal box ("Downloading centralized
// enterprise configuration. Please wait.", one Cancel button) shown while it
// waits. All requests go out at once; the wait ends when every reply has
// finished, when the time-out runs out (the replies still pending are
// abandoned and their files stay absent) or when the user cancels.
//
// Each reply is held to 16 MiB where its bytes are read (BoundedReply.h of
// agent/net): one beyond it, or compressed, is logged, aborted and fails.
// A file is saved only from a reply that finished without an error, and in
// one step (a temporary file renamed over it), so a failed, cut or abandoned
// download never leaves a file, whole or partial. Runs on the GUI thread.
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class ConfigFilesDownloader : public QObject {
    Q_OBJECT
public:
    explicit ConfigFilesDownloader(int timeoutMs = 60000);
    ~ConfigFilesDownloader() override;

    // Requests base path + "/" + name for every name (scheme, host, port and
    // query of the base stay) and waits; false when the user cancelled (or
    // closed the box).
    bool execute(const QUrl& baseUrl, const QStringList& fileNames, const QString& destinationFolder);

public slots:
    void downloadFinished(QNetworkReply* reply);
    void allDone();

private:
    void saveToDisk(const QString& fileName, const QByteArray& body);

    const int m_timeoutMs;
    QNetworkAccessManager* m_network;
    QList<QNetworkReply*> m_pending;
    QMessageBox m_progressBox;
    QTimer* m_timer = nullptr;
    QString m_destinationFolder;
};
