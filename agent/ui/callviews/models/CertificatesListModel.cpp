#include "agent/ui/callviews/models/CertificatesListModel.h"

#include "agent/main/logger/trace/Trace.h"

CertificatesListModel::CertificatesListModel(QObject* parent) : AbstractMappedTableModel(parent)
{
    WEQ_TRACE() << "Constructor";
}

QVariant CertificatesListModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index) || role != Qt::DisplayRole)
        return QVariant();
    return records().at(index.row()).value(fieldName(index.column()));
}
