#pragma once
// The imported certificates: records with the keys "name" (field 0) and
// "cert" (field 1); cells show the value of their column's key.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

class CertificatesListModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    explicit CertificatesListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
