#pragma once
// The value of a number cell of the contacts table, the contacts views'
// column-to-field-type map, the field types and the model's roles. ContactNumberInfo has no conversion to
// text; a variant holding anything else reads as an empty number with both
// flags false.
#include <QMap>
#include <QMetaType>
#include <QString>

struct ContactNumberInfo {
    QString number;
    bool favorite = false;
    bool speedDial = false;
};

Q_DECLARE_METATYPE(ContactNumberInfo)

using IndexTypeMap = QMap<int, int>;

// Which list a contacts view shows: the contacts or the call history.
enum ContactListMode : int { ContactListContacts = 0, ContactListHistory = 1 };
Q_DECLARE_METATYPE(ContactListMode)

namespace ContactField {
constexpr int kName = 0;
constexpr int kWork = 2;
constexpr int kMobile = 5;
constexpr int kMenu = 11;

constexpr int kTypeRole = Qt::UserRole;         // the cell's field type
constexpr int kPRVIdRole = Qt::UserRole + 2;    // the record's "PRVId"
constexpr int kSortRole = Qt::UserRole + 3;     // the sort value
constexpr int kPresenceRole = Qt::UserRole + 4; // the presence icon's path
} // namespace ContactField
