#pragma once
// What the contact controller's files share: the log levels and the
// database connection with its placeholder texts.
#include "agent/control/ContactController.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStringList>

namespace ContactControllerSql {

constexpr int kCritical = 2;
constexpr int kError = 3;
constexpr int kInfo = 6;
constexpr int kDebug = 7;

// The controller's connection, opened when it is closed.
inline QSqlDatabase Connection()
{
    return QSqlDatabase::database(ContactController::kConnectionName, true);
}

inline bool Usable(const QSqlDatabase& db)
{
    return db.isValid() && db.isOpen();
}

// ":name" for every name.
inline QStringList Placeholders(const QStringList& names)
{
    QStringList placeholders = names;
    placeholders.replaceInStrings(QRegularExpression("^(.+)$"), ":\\1");
    return placeholders;
}

// The tables that exist made readable (ControlLayerDatabase's
// ensureReadableTable): CONTACTLIST, and CALLHISTORYLIST with REMOTEUSERLIST.
// A missing table is left to its first save.
void KeepContactTableReadable(QSqlDatabase& db);
void KeepHistoryTablesReadable(QSqlDatabase& db);

} // namespace ContactControllerSql
