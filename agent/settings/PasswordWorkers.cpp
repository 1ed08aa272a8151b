/*
 * Runs blocking vault calls away from the caller and turns their results into callbacks or
 * signals. For a read, doWork takes a type from the progress object, asks the vault, and the
 * completion reports back before the next type is taken. One mutex guards the progress, so worker
 * and time-out can race and the read still ends exactly once. Writes and deletes make a single
 * call, then emit the result before finished.
 */
#include "agent/settings/PasswordWorkers.h"

#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingsLog.h"

ReadPasswordProgress::ReadPasswordProgress(const QList<int>& types, Result result, End end)
    : m_types(types), m_result(std::move(result)), m_end(std::move(end))
{
}

// The call that finds the list empty ends the read, so a list of three types takes four calls.
// Calls after that give false without running the end callback again.
bool ReadPasswordProgress::next(int& type)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_ended)
        return false;
    if (m_types.isEmpty()) {
        end();
        return false;
    }
    m_current = m_types.takeFirst();
    type = m_current;
    return true;
}

// The type must match m_current, so a result that arrives after the time-out, or a second one for
// the same type, is dropped.
void ReadPasswordProgress::report(int type, int error, const QString& password)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_ended || type != m_current)
        return;
    m_current = -1;
    // The callback runs with m_lock held, and the mutex is not recursive, so it must not call
    // next, report or timeOut.
    m_result(type, error, password);
}

// With types 0, 1, 2 and 0 being read, m_types holds 1 and 2, so failures go out for 0, 1 and 2
// and then the end. The vault call itself is not interrupted; its late result is ignored.
void ReadPasswordProgress::timeOut()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_ended)
        return;
    SettingsLog::Write("ReadPasswordWorker::onTimeout", SettingsLog::DBG, "Enter");
    if (m_current >= 0)
        m_result(m_current, SecurityStorageInterface::Failed, QString());
    for (int type : m_types)
        m_result(type, SecurityStorageInterface::Failed, QString());
    m_types.clear();
    end();
}

// Needs m_lock held by the caller. m_ended is what stops every later report, so it is set before
// the callback runs.
void ReadPasswordProgress::end()
{
    m_ended = true;
    m_current = -1;
    m_end();
}

ReadPasswordWorker::ReadPasswordWorker(std::shared_ptr<SecurityStorageInterface> backend,
                                       std::shared_ptr<ReadPasswordProgress> progress)
    : m_backend(std::move(backend)), m_progress(std::move(progress))
{
}

void ReadPasswordWorker::doWork()
{
    int type = 0;
    while (m_progress->next(type)) {
        // Set before the call because the completion runs inside readPassword and takes the type
        // from this member.
        m_currentPasswordType = type;
        m_backend->readPassword(
            SecurityStorageModule::getNewStyledName(type),
            [this](int error, const QString& password) { onReadPasswordFinished(error, password); });
    }
    // Also reached after a time-out, once the pending vault call returns, so that the thread is
    // still released.
    finishWork();
}

void ReadPasswordWorker::onReadPasswordFinished(int error, const QString& password)
{
    SettingsLog::Write("ReadPasswordWorker::onReadPasswordFinished", SettingsLog::DBG,
                       "Enter. m_currentPasswordType = " + QString::number(m_currentPasswordType) +
                           ", error = " + QString::number(error));
    m_progress->report(m_currentPasswordType, error, password);
}

void ReadPasswordWorker::finishWork()
{
    SettingsLog::Write("ReadPasswordWorker::finishWork", SettingsLog::DBG, "Enter");
    emit finished();
}

WritePasswordWorker::WritePasswordWorker(std::shared_ptr<SecurityStorageInterface> backend, int type,
                                         const QString& password)
    : m_backend(std::move(backend)), m_name(SecurityStorageModule::getNewStyledName(type)), m_type(type),
      m_password(password)
{
}

void WritePasswordWorker::doWork()
{
    m_backend->writePassword(m_name, m_password, [this](int error) { onWritePasswordFinished(error); });
}

void WritePasswordWorker::onWritePasswordFinished(int error)
{
    SettingsLog::Write("WritePasswordWorker::onWritePasswordFinished", SettingsLog::DBG,
                       "Enter. Error = " + QString::number(error));
    emit writePasswordFinished(m_type, error);
    SettingsLog::Write("WritePasswordWorker::finishWork", SettingsLog::DBG, "Enter.");
    // Comes last because the module ties finished to deleting this worker and quitting its thread.
    emit finished();
}

DeletePasswordWorker::DeletePasswordWorker(std::shared_ptr<SecurityStorageInterface> backend, int type)
    : m_backend(std::move(backend)), m_name(SecurityStorageModule::getNewStyledName(type)), m_type(type)
{
}

void DeletePasswordWorker::doWork()
{
    m_backend->deletePassword(m_name, [this](int error) { onDeletePasswordFinished(error); });
}

// An error, such as 1 for a missing credential, is passed on unchanged; the receiver decides what
// it means.
void DeletePasswordWorker::onDeletePasswordFinished(int error)
{
    SettingsLog::Write("DeletePasswordWorker::onDeletePasswordFinished", SettingsLog::DBG, "Enter");
    emit deletePasswordFinished(m_type, error);
    SettingsLog::Write("DeletePasswordWorker::finishWork", SettingsLog::DBG, "Enter");
    emit finished();
}
