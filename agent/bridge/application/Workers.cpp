/*
 * Runs two kinds of one-off background job: a detached program start and a GET whose body goes
 * unread. Both doWork methods run on the worker's own thread and must lead to finished on success
 * and failure alike, since StartWorker hangs the deletion of worker and thread on it. The launcher
 * signals at the end of doWork, the request only once its reply has finished.
 */
#include "agent/bridge/application/Workers.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/net/BoundedReply.h"
#include "agent/net/CurlNetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

using namespace AdaptorConstants;

namespace {

// Nobody reads the answer: it is held to a little and to a minute.
constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
constexpr int kAnswerMs = 60000;

} // namespace

LaunchCommand BuildLaunchCommand(const QString& path, const QString& argumentText)
{
    LaunchCommand command{path, {}};
    const QString text = argumentText.trimmed();
    // The length check keeps a lone `"` from counting as both opening and closing quote. Example:
    // `"a b" "c"` loses its outer quotes, leaving `a b" "c`, and splits into `a b` and `c`; `""`
    // yields one empty argument.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) {
        command.arguments = text.mid(1, text.size() - 2).split(QRegularExpression(QStringLiteral("\"\\s*\"")));
    } else {
        command.arguments << text;
    }
    if (path.endsWith(QLatin1String(".vbs")) || path.endsWith(QLatin1String(".vbe"))) {
        QString script = path;
        if (path.contains(' '))
            script = QStringLiteral("&'") + QString(path).replace('\'', QLatin1String("''")) + QStringLiteral("'");
        // Goes in front of arguments already built, so a script with an empty argument text is
        // started with two arguments, the script and an empty string.
        command.arguments.prepend(script);
        command.program = QStringLiteral("powershell");
    }
    return command;
}

ExtAppLauncherWorker::ExtAppLauncherWorker(const QString& path, const QString& arguments)
    : m_path(path), m_arguments(arguments)
{
}

void ExtAppLauncherWorker::doWork()
{
    const LaunchCommand command = BuildLaunchCommand(m_path, m_arguments);
    WEQ_TRACE() << "Path to application = " << command.program;
    for (int i = 0; i < command.arguments.size(); ++i)
        WEQ_TRACE() << "param " << i << " = " << command.arguments.at(i);
    if (QProcess::startDetached(command.program, command.arguments))
        WEQ_TRACE().SetLevel(kInfo) << "Process started successfully! Application = " << command.program;
    else
        WEQ_TRACE().SetLevel(kError) << "Can't run the Application: " << command.program;
    emit finished();
}

SendHttpRequestWorker::SendHttpRequestWorker(const QString& url) : m_url(url) {}

void SendHttpRequestWorker::doWork()
{
    WEQ_TRACE() << "Enter";
    // Made here and not in the constructor, which runs before StartWorker moves the worker: the
    // manager has to be created on the thread its parent lives on.
    m_manager = new CurlNetworkAccess(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &SendHttpRequestWorker::handleHttpReply);
    // The default TLS configuration: the system's protocols and trust.
    QNetworkReply* reply = m_manager->get(BoundedReply::Request(QNetworkRequest(QUrl(m_url, QUrl::TolerantMode))));
    BoundedReply::Bound(reply, kMaxAnswerBytes, [reply](BoundedReply::Refusal why) {
        WEQ_TRACE().SetLevel(kError) << (why == BoundedReply::Compressed ? "Http reply refused, compressed: "
                                                                         : "Http reply refused, too large: ")
                                     << reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    });
    // As a child of the reply the timer is deleted with it, so it cannot fire on a reply that is
    // gone.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(kAnswerMs);
}

void SendHttpRequestWorker::handleHttpReply(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        WEQ_TRACE().SetLevel(kError) << "Http reply error: " << reply->errorString();
    // Deferred, because this slot runs inside a signal about that very reply.
    reply->deleteLater();
    emit finished();
}
