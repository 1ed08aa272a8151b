/*
 * Paints a table cell on a blue or white ground, depending on whether it is the view's current
 * cell, which focusChanged records. Column 1 is drawn here, as plain text or, for QStatsData, by
 * paintStats; other columns go on to QItemDelegate. paintStats works from right to left within
 * each half of the cell: badge, scale labels, then the chart in what room is left.
 */
#include "agent/ui/callviews/StatsReportItemDelegate.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor kCurrentCell(0, 109, 190);
const QColor kCell(255, 255, 255);
const QColor kCurrentInk(255, 255, 255);
const QColor kInk(89, 89, 89);
const QColor kSeparator(204, 204, 204);
const QColor kExceeded(225, 42, 0);
const QColor kBelow(0, 125, 0);
constexpr int kBadgeWidth = 35;
constexpr int kLabelWidth = 25;
// Horizontal distance in pixels between neighbouring chart points.
constexpr int kPointStep = 8;

} // namespace

StatsReportItemDelegate::StatsReportItemDelegate(QObject* parent) : QItemDelegate(parent) {}

// Receives the selection model's currentChanged signal; paint compares each cell's index with the
// one kept here.
void StatsReportItemDelegate::focusChanged(const QModelIndex& current, const QModelIndex& /*previous*/)
{
    m_current = current;
}

QString StatsReportItemDelegate::formatMinutesSeconds(int seconds)
{
    const int minutes = seconds / 60;
    // The seconds are taken from the unlimited minutes, so the limit alters only the part before
    // the colon: 60065 gives "999:05". Minutes do not roll over into hours: 3605 gives "60:05".
    return QString("%1:%2").arg(std::min(minutes, 999)).arg(seconds - 60 * minutes, 2, 10, QChar('0'));
}

void StatsReportItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const bool current = index == m_current;
    painter->fillRect(option.rect, QBrush(current ? kCurrentCell : kCell, Qt::SolidPattern));
    if (index.column() != 1) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant value = index.data(Qt::DisplayRole);
    if (QStatsData::isStatsData(value)) {
        paintStats(painter, option, QStatsData::fromVariant(value), current);
        return;
    }
    painter->save();
    QFont font(painter->font().family());
    font.setPointSize(11);
    painter->setFont(font);
    painter->setPen(current ? kCurrentInk : kInk);
    painter->drawText(option.rect, Qt::AlignVCenter | Qt::AlignLeft, value.toString());
    painter->restore();
}

// Draws the two panels with the painter's origin shifted to the right edge of each, so x runs
// negative towards older values. For a cell 400 wide, half is 200, which allows 25 points. The
// first chart has 192 - 25 - 35 = 132 pixels, the second 4 fewer.
void StatsReportItemDelegate::paintStats(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QStatsData& stats, bool current) const
{
    const QRect r = option.rect;
    const int half = r.width() / 2;
    const int points = half / kPointStep;
    int chartRoom = half - 8;
    QFont smallFont(painter->font().family());
    smallFont.setPointSize(6);
    const QColor ink = current ? kCurrentInk : kInk;

    painter->save();
    for (int entry = 0; entry < 2; ++entry) {
        const QList<int> values = stats.values(entry);
        // The scale includes 0 unless the values are all negative, so equal readings of 5 give a
        // flat line at the top. Both calls need at least one value; StatsConsole creates and
        // clears its histories with one entry.
        const int lower = std::min(0, *std::min_element(values.begin(), values.end()));
        const int upper = *std::max_element(values.begin(), values.end());
        // An empty format means a plain number; otherwise the values are seconds and appear as
        // m:ss.
        const bool plain = stats.format(entry).isEmpty();
        const auto text = [plain](int v) { return plain ? QString::number(v) : formatMinutesSeconds(v); };
        const QString valueText = text(values.first()) + "\n" + stats.label(entry);

        // The shifts add up: the first panel ends at half the width, the second at twice that.
        painter->translate(half, 0);
        const QRect badge(r.x() - 37, r.y() + 2, kBadgeWidth, r.height() - 4);
        painter->setPen(current ? kCurrentInk : kSeparator);
        painter->drawLine(badge.right() + 4, r.top(), badge.right() + 4, r.bottom());

        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(stats.exceeded[entry] ? kExceeded : kBelow);
        painter->drawRoundedRect(badge, 3, 3, Qt::AbsoluteSize);
        painter->setPen(option.palette.color(QPalette::HighlightedText));
        painter->drawText(badge, Qt::AlignCenter, valueText);

        const QRect labels(badge.left() - kLabelWidth, badge.top(), kLabelWidth, badge.height());
        const QFont previousFont = painter->font();
        painter->setPen(ink);
        painter->setFont(smallFont);
        painter->drawText(labels, Qt::AlignBottom | Qt::AlignLeft, text(lower));
        painter->drawText(labels, Qt::AlignTop | Qt::AlignLeft, text(upper));
        painter->setFont(previousFont);

        // The chart keeps what is left of the panel after the badge and the
        // labels; a narrow cell has no room for it.
        const int clipWidth = chartRoom - kLabelWidth - kBadgeWidth;
        // Equal bounds, as after a clear, would make height divide by zero, so no chart is drawn.
        if (upper - lower != 0 && clipWidth > 0) {
            const QPoint origin(labels.left() - 4, labels.bottom());
            painter->translate(origin);
            const int amplitude = labels.height() - 4;
            // Negative because y grows downwards: with an amplitude of 40 and bounds 0 and 10, the
            // value 5 lies at -20.
            const auto height = [&](int i) { return -amplitude * float(values[i] - lower) / float(upper - lower); };
            const QPointF first(0, int(height(0)));
            QPainterPath line(first);
            int count = 1;
            for (; count < points && count < values.size(); ++count)
                line.lineTo(-kPointStep * count, height(count));
            // A new path starts at (0, 0), the baseline under the newest point. From there the
            // outline climbs to that point, follows the line and drops at the oldest one: three
            // values end at x = -16, which is 8 - 8 * 3.
            QPainterPath area;
            area.lineTo(first);
            area.connectPath(line);
            area.lineTo(kPointStep - kPointStep * count, 0);
            area.closeSubpath();
            // The points may reach further left than the room allows; the clip cuts them off
            // there.
            painter->setClipRect(QRect(-clipWidth, -r.height(), clipWidth, r.height()), Qt::ReplaceClip);
            painter->setPen(Qt::NoPen);
            QLinearGradient gradient(0, -badge.height(), 0, 0);
            QColor top = kInk, bottom = kInk;
            top.setAlpha(150);
            bottom.setAlpha(25);
            gradient.setColorAt(0, top);
            gradient.setColorAt(1, bottom);
            painter->fillPath(area, gradient);
            painter->setPen(QPen(ink, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(line);
            painter->setClipping(false);
            // Undoes the chart's own shift, since the next panel's shift starts from this panel's
            // origin.
            painter->translate(-origin);
        }
        painter->setRenderHint(QPainter::Antialiasing, false);
        chartRoom -= 4;
    }
    painter->restore();
}
