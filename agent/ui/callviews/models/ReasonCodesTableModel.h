#pragma once
// The agent's reason codes: records with the keys "id", "type" (0 aux, 1
// sign-out, 2 call work), "value" (the code as entered, compared as a
// number), "description", "readOnly" (bit 0x1 removable, 0x2 editable,
// 0x4 default; other bits belong to the control layer) and "duplicate"
// (set by checkForDuplicates).
//
// Field ids: 0 "id", 1 "type", 2 "value", 3 "description", 4 and 5
// "readOnly" (the default and the lock column), 6 the context-menu column,
// 7 the selection column. Qt::UserRole answers the field id, UserRole + 1
// the whole "readOnly" value.
#include "agent/ui/callviews/models/CheckableMappedTableModel.h"

#include <QIcon>

class ReasonCodesTableModel : public CheckableMappedTableModel {
    Q_OBJECT
public:
    static constexpr int kRemovable = 0x1;
    static constexpr int kEditable = 0x2;
    static constexpr int kDefault = 0x4;
    static constexpr int kReadOnlyRole = Qt::UserRole + 1;

    explicit ReasonCodesTableModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Marks every code whose type and numeric value another code shares
    // (07 and 7 are duplicates); a changed mark counts as a change.
    void checkForDuplicates();
    bool hasDuplicates() const { return m_hasDuplicates; }
    // The type of the first code marked duplicate; -1 when there is none.
    int getDuplicateType() const;
    // The distinct types of the codes marked duplicate, in row order.
    QList<int> getDuplicateTypes() const;
    // The default code of the type: a locked default, else an editable
    // default, else the first editable code; "0" when there is none.
    QString getDefaultReasonCode(int type) const;
    // Clears the default bit of every code of the type (each one counts as
    // changed).
    void resetDefaultFlagForAllRecords(int type);
    // Copies of the codes of the type, ascending by numeric value.
    QList<MappedRecord> getReasonCodes(int type) const;
    // A code number that no code of the type uses, as decimal text.
    QString getNextReasonCode(int type) const;

private:
    void markDuplicate(int row, bool duplicate);

    bool m_hasDuplicates = false;
    // One icon for every duplicate's cell, so that it is drawn once per size.
    const QIcon m_duplicateIcon;
};
