// The accessor's background steps: unpacking, reading and copying after a
// download; writing and packing before an upload.
#include "agent/brexn/BREXNAccessor.h"

#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/SettingsPackage.h"
#include "agent/brexn/VyrnConfiguration.h"
#include "agent/main/logger/trace/Trace.h"

#include <QBuffer>
#include <QDir>
#include <QMetaObject>

#include <pthread.h>

namespace Brexn {

void BREXNAccessor::runInBackground(int step, std::function<int()> task, std::function<void(int)> then)
{
    startStep(step);
    // The previous step has reported: its thread has ended or is ending.
    joinWorker();
    m_worker = std::thread([this, task = std::move(task), then = std::move(then)]() mutable {
        pthread_setname_np(pthread_self(), "BrexnSteps");
        const int result = task();
        // Dropped with the accessor, which waits for this thread first.
        QMetaObject::invokeMethod(
            this,
            [this, result, then = std::move(then)] {
                emit onProgress(m_step, 100);
                then(result);
            },
            Qt::QueuedConnection);
    });
}

void BREXNAccessor::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

std::function<void(int)> BREXNAccessor::continueOrEnd(Report finished, const char* slot, std::function<void()> next)
{
    return [this, finished, slot, next = std::move(next)](int result) {
        WEQ_TRACE() << "BREXNAccessor::" << slot;
        if (result != kNoError)
            emit(this->*finished)(result);
        else
            next();
    };
}

void BREXNAccessor::runReaderStep(int (PRVConfiguration::*step)(), Report finished, const char* slot,
                                  std::function<void()> next)
{
    if (!m_reader) {
        emit(this->*finished)(kInitializationError);
        return;
    }
    std::shared_ptr<VyrnConfiguration> reader = m_reader;
    runInBackground(
        1, [reader, step] { return ((*reader).*step)(); }, continueOrEnd(finished, slot, std::move(next)));
}

void BREXNAccessor::invokeUnzip(const QByteArray& package)
{
    WEQ_TRACE() << "Enter";
    const QString folder = QDir::fromNativeSeparators(m_folder);
    runInBackground(
        5, [package, folder] { return doUnzip(package, folder); },
        continueOrEnd(&IBREXNAccessor::onDownloadFinished, "onUnzipFinished", [this] { invokeReadConfig(); }));
}

void BREXNAccessor::invokeReadConfig()
{
    WEQ_TRACE() << "Enter";
    runReaderStep(&PRVConfiguration::readData, &IBREXNAccessor::onDownloadFinished, "onReadConfigFinished", [this] {
        startStep(6);
        emit readyToCopyFiles();
    });
}

void BREXNAccessor::CopyDowloadedFiles()
{
    WEQ_TRACE() << "Enter";
    runReaderStep(&PRVConfiguration::copyDownloadedFiles, &IBREXNAccessor::onDownloadFinished, "onCopyFilesFinished",
                  [this] { emit onDownloadFinished(kNoError); });
}

void BREXNAccessor::invokeUpload()
{
    WEQ_TRACE() << "Enter";
    runReaderStep(&PRVConfiguration::writeData, &IBREXNAccessor::onUploadFinished, "onWriteConfigFinished",
                  [this] { invokeZip(); });
}

void BREXNAccessor::invokeZip()
{
    WEQ_TRACE() << "Enter";
    delete m_upload;
    m_upload = new QBuffer(this);
    QBuffer* buffer = m_upload;
    const QString folder = QDir::fromNativeSeparators(m_folder);
    runInBackground(
        5, [buffer, folder] { return doZip(buffer, folder); },
        continueOrEnd(&IBREXNAccessor::onUploadFinished, "onZipFinished",
                      [this] { doLogin(Run::Upload, QByteArray()); }));
}

void BREXNAccessor::readPRVAugments()
{
    WEQ_TRACE() << "Enter";
    if (m_reader)
        m_reader->readPRVAugmentsData();
    else
        WEQ_TRACE().SetLevel(kLogError) << "No PRVConfiguration instance available";
}

} // namespace Brexn
