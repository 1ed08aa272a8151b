#include "agent/ui/callviews/models/GreetingsListModel.h"

#include "agent/main/logger/trace/Trace.h"

#include <QFileInfo>

GreetingsListModel::GreetingsListModel(QObject* parent) : AbstractMappedTableModel(parent)
{
    WEQ_TRACE() << "Constructor";
}

QVariant GreetingsListModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index))
        return QVariant();
    const QString path = records().at(index.row()).value("filePath").toString();
    if (role == Qt::EditRole)
        return path;
    if (role == Qt::DisplayRole) {
        const QString name = QFileInfo(path).fileName();
        return name.left(qMax(0, name.size() - 4));
    }
    return QVariant();
}

Qt::ItemFlags GreetingsListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = AbstractMappedTableModel::flags(index);
    return isValidIndex(index) ? flags | Qt::ItemIsEditable : flags;
}
