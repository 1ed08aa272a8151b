#include "agent/ui/callviews/models/ContactTableModel.h"

#include "agent/ui/callviews/models/ContactNumberInfo.h"

#include <QCoreApplication>

namespace {

constexpr int kFirstName = 0;
constexpr int kLastName = 1;
constexpr int kIsLdap = 8;
constexpr int kPresenceIcon = 9;
constexpr int kPresenceNote = 10;
// The flags of a number: the favourite and speed-dial field ids follow it.
constexpr int kWorkFavorite = 3;
constexpr int kMobileFavorite = 6;

QString OnOff(bool on)
{
    return on ? "on." : "off.";
}

} // namespace

QString ContactTableModel::fullName(const QHash<QString, QVariant>& record) const
{
    const QString first = record.value(keyOf(kFirstName)).toString();
    const QString last = record.value(keyOf(kLastName)).toString();
    return first.isEmpty() ? last : first + " " + last;
}

QVariant ContactTableModel::number(const QHash<QString, QVariant>& record, int field, int role) const
{
    const int favoriteField = field == ContactField::kWork ? kWorkFavorite : kMobileFavorite;
    const QString text = record.value(keyOf(field)).toString();
    const bool favorite = record.value(keyOf(favoriteField)).toBool();
    const bool speedDial = record.value(keyOf(favoriteField + 1)).toBool();
    if (role == Qt::DisplayRole)
        return QVariant::fromValue(ContactNumberInfo{text, favorite, speedDial});
    return text + "Favorite is " + OnOff(favorite) + " " + "Speeddial is " + OnOff(speedDial) +
           "To make call press enter, to open menu press space.";
}

QVariant ContactTableModel::getCellData(const RecordList& list, int row, int column, int role) const
{
    const QHash<QString, QVariant>& record = list.at(row);
    const int kind = fieldId(column);
    const bool name = kind == ContactField::kName || kind == 1;
    const bool isNumber = kind == ContactField::kWork || kind == ContactField::kMobile;
    switch (role) {
    case ContactField::kTypeRole:
        return kind;
    case ContactField::kRemoteRole:
        return record.value(keyOf(kIsLdap)).toBool() ? 1 : 0;
    case ContactField::kPRVIdRole:
        return record.value("PRVId").toInt();
    case ContactField::kPresenceRole:
        return kind == ContactField::kName ? record.value(keyOf(kPresenceIcon)) : QVariant();
    case Qt::ToolTipRole: {
        const QVariant note = record.value(keyOf(kPresenceNote));
        const bool shows = kind == ContactField::kName || kind == kPresenceIcon;
        return shows && note.isValid() ? QVariant(note.toString()) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return kind == ContactField::kName || isNumber ? QVariant(int(Qt::AlignVCenter)) : QVariant();
    case Qt::DisplayRole:
        if (name)
            return fullName(record);
        if (isNumber)
            return number(record, kind, role);
        if (kind == kPresenceIcon)
            return record.value(fieldName(column));
        return kind == ContactField::kMenu ? QVariant(QString()) : QVariant();
    case Qt::AccessibleTextRole:
        if (name)
            return fullName(record);
        if (isNumber)
            return number(record, kind, role);
        if (kind == ContactField::kMenu)
            return QCoreApplication::translate("ContactTableModel", "Menu.") +
                   QCoreApplication::translate("ContactTableModel", "Press space to open menu");
        return QVariant();
    case ContactField::kSortRole:
        if (name)
            return fullName(record);
        return isNumber ? QVariant(record.value(fieldName(column)).toString()) : QVariant();
    default:
        return QVariant();
    }
}
