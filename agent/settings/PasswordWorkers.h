#pragma once
// The credential store's vault workers, each a QObject moved to a thread of
// its own by SecurityStorageModule and deleted after its `finished`:
// - ReadPasswordWorker reads a list of password types one after another;
//   every result and the end of the read go through the ReadPasswordProgress
//   it shares with the read's time-out, on the worker's thread, so that the
//   store's cache is up to date and its waiting readers are woken whatever
//   thread waits;
// - WritePasswordWorker and DeletePasswordWorker make one vault call each
//   and report its result with their signal.
#include "agent/settings/SecurityStorageInterface.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// What a reader and its time-out share: the types still to report and
// whether the read has ended. Whichever ends the read first reports the rest;
// the other then reports nothing.
class ReadPasswordProgress {
public:
    using Result = std::function<void(int type, int error, const QString& password)>;
    using End = std::function<void()>;

    ReadPasswordProgress(const QList<int>& types, Result result, End end);

    // The next type to read; false once the read has ended, or when none is
    // left, which ends it.
    bool next(int& type);
    // The result for the type being read, unless the read has ended.
    void report(int type, int error, const QString& password);
    // Error 7 for the type being read and for every type left, then the end;
    // nothing when the read has ended already.
    void timeOut();

private:
    void end();

    std::mutex m_lock;
    QList<int> m_types;
    int m_current = -1;
    bool m_ended = false;
    const Result m_result;
    const End m_end;
};

class ReadPasswordWorker : public QObject {
    Q_OBJECT
public:
    ReadPasswordWorker(std::shared_ptr<SecurityStorageInterface> backend,
                       std::shared_ptr<ReadPasswordProgress> progress);

signals:
    void finished();

public slots:
    void doWork();

private:
    void onReadPasswordFinished(int error, const QString& password);
    void finishWork();

    const std::shared_ptr<SecurityStorageInterface> m_backend;
    const std::shared_ptr<ReadPasswordProgress> m_progress;
    int m_currentPasswordType = 0;
};

class WritePasswordWorker : public QObject {
    Q_OBJECT
public:
    WritePasswordWorker(std::shared_ptr<SecurityStorageInterface> backend, int type, const QString& password);

signals:
    void finished();
    void writePasswordFinished(int type, int error);

public slots:
    void doWork();

private:
    void onWritePasswordFinished(int error);

    const std::shared_ptr<SecurityStorageInterface> m_backend;
    const QString m_name;
    const int m_type;
    const QString m_password;
};

class DeletePasswordWorker : public QObject {
    Q_OBJECT
public:
    DeletePasswordWorker(std::shared_ptr<SecurityStorageInterface> backend, int type);

signals:
    void finished();
    void deletePasswordFinished(int type, int error);

public slots:
    void doWork();

private:
    void onDeletePasswordFinished(int error);

    const std::shared_ptr<SecurityStorageInterface> m_backend;
    const QString m_name;
    const int m_type;
};
