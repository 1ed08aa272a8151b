#pragma once
// The contacts view's table: the local contacts, then the directory's
// results (records with "isLDAP" true and no presence keys).
//
// Field ids bound to keys by the contact controller: 0 "firstName",
// 1 "lastName", 2 "work", 3 "favorite_w", 4 "speedDial_w", 5 "mobile",
// 6 "favorite_m", 7 "speedDial_m", 8 "isLDAP", 9 "presence",
// 10 "presenceNote". A cell of field type 0 or 1 shows the full name, 2
// and 5 a ContactNumberInfo of the work or mobile number with its flags,
// 9 the presence icon, 11 the menu (an empty text). Role 257 answers 1
// for a directory contact ("isLDAP" true), 0 for a local one.
#include "agent/ui/callviews/models/BaseTableModel.h"

class ContactTableModel : public BaseTableModel {
    Q_OBJECT
public:
    using BaseTableModel::BaseTableModel;
    ~ContactTableModel() override = default;

protected:
    QVariant getCellData(const RecordList& list, int row, int column, int role) const override;

private:
    QString fullName(const QHash<QString, QVariant>& record) const;
    QVariant number(const QHash<QString, QVariant>& record, int field, int role) const;
};
