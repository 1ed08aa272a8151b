#pragma once
// MigratePasswordsWorker: moves passwords that older versions stored in the
// vault under names holding the server and the user ("QeltoAgent_Station_"
// + server + "_" + user ...) to the fixed credential names of today, once:
// when any credential of today's names exists, it ends at once.
//
// Phases, one vault call at a time on the worker's thread: check (today's
// names), collect (old names; an entry whose old credential cannot be read
// is dropped), write (today's names), purge (an old credential is deleted
// only once its password was written under today's name, so a failed write
// loses nothing). Every path ends with exactly one `finished`. Log lines
// (DBG) name credentials, never passwords.
#include "agent/settings/SecurityStorageInterface.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class ISecuritySettings;

class MigratePasswordsWorker : public QObject {
    Q_OBJECT
public:
    // Reads the settings the old names are built from (none: base names).
    MigratePasswordsWorker(std::shared_ptr<SecurityStorageInterface> backend, ISecuritySettings* settings);

    // The name an older version stored the type's password under; empty for
    // an unknown type.
    static QString getOldStyledName(int type, ISecuritySettings* settings);

signals:
    void finished();

public slots:
    void doWork();

private:
    struct Entry {
        QString password;
        QString oldName;
        QString newName;
        int type = 0;
        bool written = false;
    };

    // False when a credential of today's names exists.
    bool checkForNewStyledCredentials();
    // False when no old credential was found.
    bool collectPasswords();
    void writePasswords();
    void deleteOldPasswords();

    const std::shared_ptr<SecurityStorageInterface> m_backend;
    QList<Entry> m_lCurrentPasswords;
};
