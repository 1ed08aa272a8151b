#pragma once
// The screen-pop rules as the configuration dialog's table shows them: the
// trigger and kind columns as their display texts, a check-box column
// (field 12) to pick rules, and a context-menu column (field 13) that only
// has an accessible text; Qt::UserRole answers a cell's field. Texts are
// translated in the context
// "ScreenPopTableViewModel".
#include "agent/ui/callviews/models/CheckableMappedTableModel.h"

class ScreenPopTableModel : public CheckableMappedTableModel {
    Q_OBJECT
public:
    using CheckableMappedTableModel::CheckableMappedTableModel;
};

class ScreenPopTableViewModel : public ScreenPopTableModel {
    Q_OBJECT
public:
    explicit ScreenPopTableViewModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The check state (field 12) through the base; the display and edit
    // roles set the cell's field as the controller's update does.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
