#pragma once
// The bridge's one-shot workers: each runs its doWork once on a thread of
// its own (StartWorker) and signals finished, on which worker and thread
// delete themselves. ExtAppLauncherWorker starts an external program
// detached, with an argument vector (never through a shell);
// SendHttpRequestWorker fires a GET whose answer nobody waits for.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

class QNetworkAccessManager;
class QNetworkReply;

// What ExtAppLauncherWorker starts for an application path and its
// argument text.
struct LaunchCommand {
    QString program;
    QStringList arguments;
};
// The arguments: the trimmed text, split at each `"`, blanks, `"` when the
// text is wrapped in double quotes, otherwise the whole text as one (also
// when empty). A path ending in ".vbs" or ".vbe" (in that case) is run by
// "powershell" with the path first, as `&'path'` when it holds a blank (a
// `'` in the path doubled, so that it stays inside the literal).
LaunchCommand BuildLaunchCommand(const QString& path, const QString& argumentText);

// Moves the worker to a new thread and starts it with the priority; the
// thread's start runs doWork, and the worker's finished deletes the worker
// and ends and deletes the thread.
template <typename Worker>
void StartWorker(Worker* worker, QThread::Priority priority)
{
    auto* thread = new QThread();
    QObject::connect(thread, &QThread::started, worker, &Worker::doWork);
    QObject::connect(worker, &Worker::finished, worker, &QObject::deleteLater);
    QObject::connect(worker, &Worker::finished, thread, &QThread::quit);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    worker->moveToThread(thread);
    thread->start(priority);
}

class ExtAppLauncherWorker : public QObject {
    Q_OBJECT
public:
    ExtAppLauncherWorker(const QString& path, const QString& arguments);

public slots:
    void doWork();

signals:
    void finished();

private:
    QString m_path;
    QString m_arguments;
};

class SendHttpRequestWorker : public QObject {
    Q_OBJECT
public:
    explicit SendHttpRequestWorker(const QString& url);

public slots:
    // A GET with the default TLS configuration; its answer is bounded
    // (agent/net/BoundedReply.h, 1 MiB) and aborted after a minute.
    void doWork();
    // An error is logged; the body is not read.
    void handleHttpReply(QNetworkReply* reply);

signals:
    void finished();

private:
    QString m_url;
    QNetworkAccessManager* m_manager = nullptr; // a child of the worker
};
