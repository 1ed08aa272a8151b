#pragma once
// StatsReportTableModel: the statistics console's two columns, "Name" (the
// record's "name") and "Data" (its "data": a text or a QStatsData). For a
// queue row's figures the accessible role reads them out for screen
// readers.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"
#include "agent/ui/callviews/models/QStatsData.h"

class StatsReportTableModel : public AbstractMappedTableModel {
    Q_OBJECT
public:
    explicit StatsReportTableModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "Current = 5\ncalls Min = 0 Max = 7 Currently below limit ..." for
    // both entries.
    static QString accessibleFigures(const QStatsData& stats);
};
