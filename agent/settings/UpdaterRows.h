#pragma once
// The row copying of the database steps: rows read with one query and
// inserted with their values bound, never written into a statement.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace UpdaterRows {

// "INSERT INTO table (a, b) VALUES (:a, :b);"
QString InsertInto(const QString& table, const QStringList& columns);

// Logs "Executing error for query with message: " and the driver's text and
// throws upgrade_error (the database upgrade's text).
[[noreturn]] void Fail(const char* function, const QSqlQuery& query);

using RowValues = std::function<QVariantList(const QSqlQuery& row)>;

// Inserts, for each row of select, the values made from it, bound in order.
void CopyRows(QSqlDatabase& db, const QString& select, const QString& insert, const RowValues& values);

// The row's first columns as read.
RowValues FirstColumns(int count);

} // namespace UpdaterRows
