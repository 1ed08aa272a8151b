// The bridge's operations that start workers or hand a link to the desktop.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/bridge/application/Workers.h"
#include "agent/main/logger/trace/Trace.h"

#include <QDesktopServices>
#include <QUrl>

void CWEQAdaptor::LaunchExtApp(const QString& path, const QString& arguments)
{
    WEQ_TRACE() << "Enter, path = " << path << ", args = " << arguments;
    StartWorker(new ExtAppLauncherWorker(path, arguments), QThread::TimeCriticalPriority);
}

void CWEQAdaptor::OpenUrl(const QString& url)
{
    WEQ_TRACE() << "Enter";
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

void CWEQAdaptor::SendHttpRequest(const QString& url)
{
    StartWorker(new SendHttpRequestWorker(url), QThread::TimeCriticalPriority);
}
