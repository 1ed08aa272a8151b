#pragma once
// The recorded greeting files: records with the key "filePath" (field 4).
// A row shows the file name without its four-character extension (".lbc")
// and edits the full path.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

class GreetingsListModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    explicit GreetingsListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
