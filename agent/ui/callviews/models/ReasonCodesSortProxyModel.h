#pragma once
// The sort proxy of the reason-code table: text cells sort by plain code
// units (case-sensitive, "10" before "9"), other cells as integers; the
// selection cell's accessible text counts rows as the proxy shows them.
#include <QSortFilterProxyModel>

class ReasonCodesSortProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Redraws a whole column after an edited cell was written back.
    void updateColumn(int column);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
