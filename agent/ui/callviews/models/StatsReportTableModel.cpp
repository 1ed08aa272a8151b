/*
 * Serves the statistics rows as they are stored, except that the accessible role of a QStatsData
 * cell is spelled out as text by accessibleFigures(). The constructor sets up both columns, so the
 * owner has just the records to supply.
 */
#include "agent/ui/callviews/models/StatsReportTableModel.h"

#include "agent/main/logger/trace/Trace.h"

#include <QTime>

namespace {

// Counts the seconds from midnight to borrow QTime's formatting: 125 with "mm:ss" gives "02:05".
// The figure has to stay below one day.
QString AsTime(int seconds, const QString& format)
{
    return QTime(0, 0).addSecs(seconds).toString(format);
}

} // namespace

StatsReportTableModel::StatsReportTableModel(QObject* parent) : AbstractMappedTableModel(parent)
{
    WEQ_TRACE() << "Constructor";
    RegisterQStatsDataMetaType();
    setModelMapping({{0, 0}, {1, 1}});
    setHeaderData(0, Qt::Horizontal, tr("Name"), Qt::DisplayRole);
    setHeaderData(1, Qt::Horizontal, tr("Data"), Qt::DisplayRole);
    setDataMapping({{0, QStringLiteral("name")}, {1, QStringLiteral("data")}});
}

QVariant StatsReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index) || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QVariant();
    const QVariant value = records().at(index.row()).value(fieldName(index.column()));
    // The "data" of a row may also be a plain text, which both roles answer unchanged.
    if (role == Qt::AccessibleTextRole && index.column() == 1 && QStatsData::isStatsData(value))
        return accessibleFigures(QStatsData::fromVariant(value));
    return value;
}

QString StatsReportTableModel::accessibleFigures(const QStatsData& stats)
{
    QString text;
    for (int entry = 0; entry < 2; ++entry) {
        const QString format = stats.format(entry);
        // An empty format marks a plain count; otherwise the figures are seconds, and the minimum
        // is read as midnight to match.
        if (format.isEmpty()) {
            text += tr("Current = ") + QString::number(stats.current(entry)) + "\n" + stats.label(entry) +
                    tr(" Min = 0") + tr(" Max = ") + QString::number(stats.maximum(entry)) + " ";
        } else {
            text += tr("Current = ") + AsTime(stats.current(entry), format) + "\n" + stats.label(entry) +
                    tr(" Min = ") + QTime(0, 0).toString() + tr(" Max = ") + AsTime(stats.maximum(entry), format) +
                    " ";
        }
        text += stats.exceeded[entry] ? tr("Currently above limit ") : tr("Currently below limit ");
    }
    return text;
}
