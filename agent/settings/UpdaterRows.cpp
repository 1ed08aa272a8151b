#include "agent/settings/UpdaterRows.h"

#include "agent/settings/SettingsLogText.h"
#include "agent/settings/UpgradeErrors.h"
#include "core/base/Errors.h"

#include <QSqlError>

namespace UpdaterRows {

QString InsertInto(const QString& table, const QStringList& columns)
{
    QStringList placeholders;
    for (const QString& column : columns)
        placeholders.append(QLatin1Char(':') + column);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

void Fail(const char* function, const QSqlQuery& query)
{
    WEQConfigurationModule::WriteLog(function, WEQConfigurationModule::kLogError,
                                     "Executing error for query with message: " + query.lastError().text());
    throw upgrade_error(UpgradeText::kDatabaseUpgrade);
}

void CopyRows(QSqlDatabase& db, const QString& select, const QString& insert, const RowValues& values)
{
    QSqlQuery read(db);
    if (!read.exec(select))
        Fail("WEQUpdater::CopyRows", read);
    QSqlQuery write(db);
    if (!write.prepare(insert))
        Fail("WEQUpdater::CopyRows", write);
    while (read.next()) {
        const QVariantList row = values(read);
        for (int i = 0; i < row.size(); ++i)
            write.bindValue(i, row[i]);
        if (!write.exec())
            Fail("WEQUpdater::CopyRows", write);
    }
}

RowValues FirstColumns(int count)
{
    return [count](const QSqlQuery& row) {
        QVariantList values;
        for (int i = 0; i < count; ++i)
            values.append(row.value(i));
        return values;
    };
}

} // namespace UpdaterRows
