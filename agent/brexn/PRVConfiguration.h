#pragma once
// PRVConfiguration: the storing half of the control manager's settings
// reader. One reading (VyrnConfiguration::readData) runs on the accessor's
// steps thread and keeps, for its length, a connection
// "BREXNConnection" of its own to the settings database (agent.db) with
// one transaction open: the previous reason codes, screen pops and
// control-manager contacts are cleared and the new ones inserted inside it,
// and it is committed only when the whole reading succeeded, so a failed
// reading leaves the previous lists whole. The collected settings (id to
// document text) are converted (convertParameter) and written through the
// settings module; passwords go to the credential store (types 0, 1, 3).
//
// Records are maps from column name to value; table and column names are
// the program's own, values only bound parameters.
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Brexn {

using Record = QHash<QString, QVariant>;

class PRVConfiguration : public QObject {
    Q_OBJECT
public:
    // `ignoreSharedControl`: the command line's "prvscignore".
    PRVConfiguration(const QString& folder, bool ignoreSharedControl);

    virtual int readData() { return 0; }
    virtual int readPRVAugmentsData() { return 0; }
    virtual int writeData() { return 0; }
    virtual int copyDownloadedFiles() { return 0; }
    // Empties the previous reason codes, screen pops and control-manager
    // contacts (inside the reading's transaction).
    virtual void clearOldDataInDB();

    // Rewrites the text of an enumerated setting into its stored number.
    static void convertParameter(int id, QString& text);

signals:
    void disableControl(const QStringList& controls);
    void configFileReceived(const QByteArray& data);

protected:
    // Adds and opens the connection and begins the reading's transaction:
    // 0, 1 (connection not valid), 2 (not opened).
    int initializeDB();
    // The open connection; throws brexnconfig_error.
    QSqlDatabase getDBConnection();
    // Commits (or rolls back) the transaction, closes and removes the
    // connection.
    void closeDB(bool commit);

    void clearReasonCodesInDB();
    void clearScreenPopsInDB();
    void clearContactsInDB();
    // The batch is stored whole or not at all; throws brexnconfig_error.
    void insertContacts(const QList<Record>& contacts);
    void insertReasonCodes(const Record& reasonCode);
    void insertScreenPops(const Record& screenPop);

    // Writes the settings map: 0, or 2 when a value is refused.
    int saveConfigData();

    bool IgnoresSharedControl() const { return m_ignoreSharedControl; }
    // The setting's text; an absent id is added with an empty text.
    QString& Setting(int id) { return m_settings[id]; }

    QString m_folder;
    QMap<int, QString> m_settings;

private:
    void disableACWsettings();
    void insertRecord(const QString& table, const QStringList& columns, const Record& record, const char* what);
    bool m_ignoreSharedControl;
};

} // namespace Brexn
