#include "agent/ui/callviews/models/ControlLayerModels.h"

#include <QRegExp>

#include <functional>

namespace {

GreetingsTableModel::Candidate PreferredGreeting(const QList<MappedRecord>& records,
                                                 const std::function<bool(const MappedRecord&)>& matches)
{
    GreetingsTableModel::Candidate best{QString(), 0};
    for (const MappedRecord& record : records) {
        const int order = record.value("orderId").toInt();
        if (order == 0 || !matches(record) || (best.second != 0 && order >= best.second))
            continue;
        best = {record.value("filePath").toString(), order};
    }
    return best;
}

} // namespace

QStringList GreetingsTableModel::autoPlayList()
{
    return {"Do not auto play", "When agent is in Ready Mode", "When agent is signed in", "For all incoming calls"};
}

int GreetingsTableModel::nextOrderId(const QList<MappedRecord>& records)
{
    int greatest = 0;
    for (const MappedRecord& record : records)
        greatest = qMax(greatest, record.value("orderId").toInt());
    return greatest + 1;
}

GreetingsTableModel::Candidate GreetingsTableModel::getFilePathByTrigger(const QList<MappedRecord>& records,
                                                                         int autoPlay)
{
    return PreferredGreeting(records, [autoPlay](const MappedRecord& record) {
        return record.value("autoPlay").toInt() == autoPlay &&
               (autoPlay != 1 || record.value("kxz").toString().isEmpty());
    });
}

GreetingsTableModel::Candidate GreetingsTableModel::getFilePathByKXZ(const QList<MappedRecord>& records,
                                                                     const QString& kxz)
{
    return PreferredGreeting(records, [&kxz](const MappedRecord& record) {
        const QString pattern = record.value("kxz").toString();
        return record.value("autoPlay").toInt() == 1 && !pattern.isEmpty() &&
               QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard).exactMatch(kxz);
    });
}
