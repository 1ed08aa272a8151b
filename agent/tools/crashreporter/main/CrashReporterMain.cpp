// CrashReporter: saves the application's logs and harmless files as one zip
// for support. Exit code 0 when written (or the dialog was cancelled), 1
// otherwise.
//   CrashReporter -C=<data folder> [-CO=<Global>] -P=<log folder>[;<folder>] [-S]
//                 [--output=<zip>]
#include "agent/tools/crashreporter/LogBundle.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTextStream err(stderr);
    LogBundleRequest request;
    QString error;
    if (!ParseLogBundleArguments(application.arguments(), request, error)) {
        err << error << "\n";
        return 1;
    }
    QString output = request.output;
    if (output.isEmpty()) {
        const QString suggested =
            QDir::home().filePath(QString("qelto-agent-logs-%1.zip").arg(QDate::currentDate().toString(Qt::ISODate)));
        output = QFileDialog::getSaveFileName(nullptr, QObject::tr("Save Logs As"), suggested,
                                              QObject::tr("Zip files (*.zip)"));
        if (output.isEmpty())
            return 0;
    }
    if (!WriteLogBundle(output, LogBundleEntries(request), error)) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
