#include "agent/ui/callviews/models/QStatsData.h"

#include <algorithm>

QList<int> QStatsData::values(int entry) const
{
    const QList<int>& list = history[entry];
    return list.isEmpty() ? QList<int>{0} : list;
}

int QStatsData::maximum(int entry) const
{
    const QList<int> list = values(entry);
    return *std::max_element(list.begin(), list.end());
}

bool QStatsData::isStatsData(const QVariant& value)
{
    const int type = qMetaTypeId<QStatsData>();
    return value.userType() == type || value.canConvert(type);
}

QStatsData QStatsData::fromVariant(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QStatsData>())
        return value.value<QStatsData>();
    QVariant copy = value;
    if (copy.convert(qMetaTypeId<QStatsData>()))
        return copy.value<QStatsData>();
    return QStatsData();
}

void RegisterQStatsDataMetaType()
{
    qRegisterMetaType<QStatsData>("QStatsData");
}
