#pragma once
// WEQUpdater: brings the user's stored state to this program's form once per
// start, before anything else opens the settings database: first the
// settings (counters 805 and 811, the password-storage mode from an old
// core file), then the database (agent.db) from its stored version to 10 in
// steps 0 to 9, then the trusted certificates re-imported (step 4) at every
// start.
//
// Every step of the database runs in one transaction: a failure rolls all
// of them back, so the database stays as it was, and throws upgrade_error
// with a text the user sees. A database of a newer program (version above
// 10) is left untouched. Values read from the database are always bound,
// never put into a statement's text.
#include <QSqlDatabase>
#include <QString>

#include <functional>

class WEQUpdater {
public:
    static constexpr int kDatabaseVersion = 10;

    // logPathOption: the command line's "logpath" (may be empty).
    explicit WEQUpdater(QString logPathOption = QString());
    // Removes the connection "UpdaterConnection".
    ~WEQUpdater();
    WEQUpdater(const WEQUpdater&) = delete;
    WEQUpdater& operator=(const WEQUpdater&) = delete;

    // Throws upgrade_error.
    void updateDB();
    void updateSettings();

private:
    void updateDBForVersion(int step, QSqlDatabase& db);
    void execSQL(const QString& statement, QSqlDatabase& db);
    bool tableExists(const QString& name);
    bool hasColumn(QSqlDatabase& db, const QString& table, const QString& column);
    int storedVersion(QSqlDatabase& db);
    void setCacheVersion(QSqlDatabase& db);
    void updateGreetingPaths(QSqlDatabase& db);
    void updateContacts(QSqlDatabase& db);
    void rebuildGreetings(QSqlDatabase& db);
    void importCertificates(QSqlDatabase& db);
    void rebuildCallHistory(QSqlDatabase& db);
    void rebuildReasonCodes(QSqlDatabase& db);
    void markDefaultReasonCodes(QSqlDatabase& db);
    void splitContactSpeedDials(QSqlDatabase& db);
    void addScreenPopColumn(QSqlDatabase& db);

    void updateSettingsForVersion(int step);
    void updateSettingsForRevision(int step);
    void updatePasswordStorage();
    // The data folder's config.xml read parameter by parameter: each value
    // with the name read before it in its parameter.
    enum class StoredParameters { None, Some, Unreadable };
    static StoredParameters readStoredParameters(const std::function<void(const QString&, const QString&)>& value);
    // Whether config.xml holds any stored setting: false on a new
    // installation.
    static bool holdsStoredSettings();

    QString m_logPathOption;
};
