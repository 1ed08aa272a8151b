#pragma once
// StatsReportItemDelegate: the statistics console's cells. The view's
// current cell is blue; column 1 shows a text row's text, or a queue row's
// QStatsData as two panels (queued calls, oldest queued time), each with a
// coloured value badge (red over its threshold, green below), the bounds of
// its scale and a filled line chart of the recent values, newest at the
// right. GUI thread only.
#include "agent/ui/callviews/models/QStatsData.h"

#include <QItemDelegate>
#include <QModelIndex>

class StatsReportItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit StatsReportItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // "m:ss", minutes limited to 999: 65 → "1:05", 60000 → "999:00".
    static QString formatMinutesSeconds(int seconds);

public slots:
    void focusChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void paintStats(QPainter* painter, const QStyleOptionViewItem& option, const QStatsData& stats,
                    bool current) const;

    QModelIndex m_current;
};
