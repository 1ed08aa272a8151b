#pragma once
// Helpers of the settings tests: databases made through Qt SQL and damaged
// copies of them.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <random>
#include <string>

#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <filesystem>

namespace SettingsTesting {

// An installation folder holding a config-spec.xml.
class Installation {
public:
    Installation()
    {
        std::filesystem::create_directories(m_folder.Path() + "/config");
        TestFiles::WriteFileText(ConfigSpecFile(), "<parameterDefinitions>new</parameterDefinitions>");
    }
    std::string ConfigSpecFile() const { return m_folder.Path() + "/config/config-spec.xml"; }
    QString Folder() const { return QString::fromStdString(m_folder.Path()); }

private:
    TempDir m_folder;
};

inline std::string Str(const QString& text)
{
    return text.toStdString();
}

// Runs the statements on a database file of its own connection.
inline bool RunSql(const QString& path, const QStringList& statements)
{
    bool ran = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("testing"));
        db.setDatabaseName(path);
        ran = db.open();
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            ran = query.exec(statement) && ran;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("testing"));
    return ran;
}

// A small sound database holding one marker row.
inline void MakeDatabase(const std::string& path, const std::string& marker)
{
    RunSql(QString::fromStdString(path),
           {QStringLiteral("CREATE TABLE Cache (Name TEXT PRIMARY KEY, Value BLOB);"),
            QStringLiteral("CREATE TABLE Filler (x TEXT);"),
            QStringLiteral("INSERT INTO Filler SELECT hex(randomblob(500)) FROM (WITH RECURSIVE n(i) AS (SELECT 1 "
                           "UNION ALL SELECT i + 1 FROM n WHERE i < 40) SELECT i FROM n);"),
            QStringLiteral("INSERT INTO Cache VALUES ('marker', '%1');").arg(QString::fromStdString(marker))});
}

// The marker row of a database, empty when it cannot be read.
inline std::string MarkerOf(const std::string& path)
{
    std::string marker;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("marker"));
        db.setDatabaseName(QString::fromStdString(path));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT Value FROM Cache WHERE Name = 'marker';")) && query.next())
                marker = query.value(0).toString().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("marker"));
    return marker;
}

inline std::string RandomBytes(size_t count)
{
    std::mt19937 random(7);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

} // namespace SettingsTesting
