#include "agent/ui/callviews/models/HistoryTableModel.h"

#include "agent/ui/callviews/models/ContactNumberInfo.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

constexpr int kIncoming = 0;
constexpr int kDuration = 1;
constexpr int kStart = 2;
constexpr int kFirstRemoteUserField = 3;
constexpr int kLastRemoteUserField = 5;
constexpr int kMenu = 7;

// The first remote user's value under the key; invalid without one.
QVariant FirstRemoteUserValue(const QHash<QString, QVariant>& record, const QString& key)
{
    const QVariantList users = record.value("remoteUsers").toList();
    if (users.isEmpty())
        return QVariant();
    return users.first().toHash().value(key);
}

} // namespace

QVariant HistoryTableModel::getCellData(const RecordList& list, int row, int column, int role) const
{
    const QHash<QString, QVariant>& record = list.at(row);
    const int kind = fieldId(column);
    if (role == ContactField::kTypeRole)
        return kind;
    if (role == ContactField::kPRVIdRole)
        return record.value("PRVId").toInt();
    if (role == Qt::TextAlignmentRole)
        return int(kind == kIncoming ? Qt::AlignCenter : Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != ContactField::kSortRole)
        return QVariant();
    const QVariant value = record.value(fieldName(column));
    if (kind == kDuration)
        return QTime(0, 0).addSecs(value.toInt()).toString("hh:mm:ss");
    if (kind == kStart) {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(value.toLongLong());
        if (role == ContactField::kSortRole)
            return start;
        return QLocale::system().toString(start.date(), QLocale::ShortFormat) + " " +
               start.time().toString(Qt::TextDate);
    }
    if (kind >= kFirstRemoteUserField && kind <= kLastRemoteUserField)
        return FirstRemoteUserValue(record, fieldName(column));
    if (kind == kMenu)
        return QString("Menu");
    return value;
}
