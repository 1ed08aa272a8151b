#pragma once
// A mapped table model with a selection column of check boxes. Check marks
// are kept by row, in memory only; they follow their records: replacing
// the records clears them and removing a row moves the marks below it up.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

class CheckableMappedTableModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    using AbstractMappedTableModel::AbstractMappedTableModel;

    // Only Qt::CheckStateRole on a valid index: the row becomes checked for
    // the value 2 and unchecked otherwise; tableCheckboxClicked, then
    // dataChanged. A check mark leaves the modified flag alone.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The checked rows, ascending.
    QList<int> getCheckedRows() const;
    // "Checkbox <row + 1>. checked" (or "unchecked"), translated.
    static QString checkboxText(int row, int state);

signals:
    void tableCheckboxClicked(const QModelIndex& index);

protected:
    Qt::CheckState checkState(int row) const;
    void recordsReplaced() override;
    void recordRemoved(int row) override;

private:
    QMap<int, int> m_checkStates;
};
