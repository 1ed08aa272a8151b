/*
 * Stands in for the credential store and the settings, so that tests can set up state, run the
 * code and read back what it did. Each vault operation goes through one private routine that logs
 * the call, waits while its kind is held, and then fails, reports a missing name or changes the
 * map, all under one mutex. The completion is called on the caller's own thread before the
 * operation returns. The settings double has no lock: fill its public maps before the code under
 * test runs.
 */
#pragma once
// Test doubles of the credential store's tests: a vault in memory that
// records its calls and can be made to fail, to hold a call until released
// or to never answer a reader; and settings in memory that record their
// writes.
#include "agent/settings/SecuritySettings.h"
#include "agent/settings/SecurityStorageInterface.h"

#include <QMap>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

class FakeVault : public SecurityStorageInterface {
public:
    // Every call, as "read:NAME", "write:NAME", "delete:NAME", in order.
    QStringList Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    QMap<QString, QString> Stored()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stored;
    }
    void Put(const QString& name, const QString& password)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stored[name] = password;
    }
    // Calls of the kind ("read", "write", "delete") fail with the error.
    void FailAll(const QString& kind, int error)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stays in force for later calls of the kind; the operation is then skipped, so a failed
        // write or delete leaves the stored passwords as they were.
        m_failures[kind] = error;
    }
    // Calls of the kind wait until Release; reads on the thread named
    // `readerThread` only, when given.
    void Hold(const QString& kind, const QString& readerThread = QString())
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.insert(kind);
        // One thread name serves all held kinds: a further Hold replaces it for those held before,
        // and an empty name holds callers on every thread.
        m_heldThread = readerThread;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.clear();
        // Wakes all waiters, since calls on several threads may be held at once.
        m_released.notify_all();
    }

    void writePassword(const QString& name, const QString& password, const Completion& completion) override
    {
        // Run has given up the mutex by the time the completion is called, so a completion may
        // call the vault again. Under the lock that would deadlock, as std::mutex is not
        // recursive.
        completion(Run("write", name, [&] { m_stored[name] = password; }));
    }
    void readPassword(const QString& name, const ReadCompletion& completion) override
    {
        // Stays empty when Run returns an error, so a failed read hands over no password.
        QString password;
        const int error = Run("read", name, [&] { password = m_stored.value(name); });
        completion(error, password);
    }
    void deletePassword(const QString& name, const Completion& completion) override
    {
        completion(Run("delete", name, [&] { m_stored.remove(name); }));
    }

private:
    template <typename Apply>
    int Run(const QString& kind, const QString& name, Apply apply)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Logged before the wait, so a test can see in Calls() that a held call has arrived. The
        // wait gives up the mutex, which lets Calls() and Release() in.
        m_calls << kind + ":" + name;
        m_released.wait(lock, [&] {
            return !m_held.count(kind) ||
                   (!m_heldThread.isEmpty() && QThread::currentThread()->objectName() != m_heldThread);
        });
        // Looked up after the wait, so a failure set while the call was held still counts. It also
        // comes before NotFound.
        if (m_failures.contains(kind))
            return m_failures.value(kind);
        // A write may create a name; reads and deletes need one that exists.
        if (kind != "write" && !m_stored.contains(name))
            return NotFound;
        apply();
        return NoError;
    }

    std::mutex m_mutex;
    std::condition_variable m_released;
    QStringList m_calls;
    QMap<QString, QString> m_stored;
    QMap<QString, int> m_failures;
    std::set<QString> m_held;
    QString m_heldThread;
};

class FakeSettings : public ISecuritySettings {
public:
    QMap<int, QString> texts;
    QMap<int, int> integers;
    QMap<int, bool> bools;
    QMap<int, int> inEffect;
    QMap<int, QString> defaults;
    QString firstSipServer;
    bool throwOnRead = false;
    // "include:ID", "exclude:ID", "set:ID" in order.
    QStringList calls;

    int getText(int id, QString& value) override
    {
        Throw();
        if (!texts.contains(id))
            return 1;
        value = texts.value(id);
        return 0;
    }
    int getInteger(int id, int& value) override
    {
        Throw();
        if (!integers.contains(id))
            return 1;
        value = integers.value(id);
        return 0;
    }
    int getBool(int id, bool& value) override
    {
        // Unlike getText and getInteger, this overwrites `value` even for a missing id, with
        // false; the return code 1 tells the two apart.
        value = bools.value(id);
        return bools.contains(id) ? 0 : 1;
    }
    int getIntegerInEffect(int id, int& value) override
    {
        value = inEffect.value(id);
        return inEffect.contains(id) ? 0 : 1;
    }
    int setText(int id, const QString& value) override
    {
        calls << "set:" + QString::number(id);
        texts[id] = value;
        return 0;
    }
    bool getDefaultText(int id, QString& value) override
    {
        value = defaults.value(id);
        return defaults.contains(id);
    }
    void includeInSaving(int id) override { calls << "include:" + QString::number(id); }
    void excludeFromSaving(int id) override { calls << "exclude:" + QString::number(id); }
    QString firstSipServerAddress() override
    {
        Throw();
        return firstSipServer;
    }

private:
    // Called by getText, getInteger and firstSipServerAddress only; the other getters still answer
    // when throwOnRead is set.
    void Throw() const
    {
        if (throwOnRead)
            throw std::runtime_error("settings unreadable");
    }
};
