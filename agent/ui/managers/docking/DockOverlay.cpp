#include "DockOverlay.h"

#include "DockAreaWidget.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The overlays are the program's own marks over its windows while a drag
// lasts: no window manager places or frames them. A managed cross could be
// left where Qt did not know it (the window manager's late notice of its
// place), and a drop on the indicator under the pointer then missed it.
constexpr Qt::WindowFlags kToolWindow = Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
constexpr DockWidgetArea kSides[] = {TopArea, RightArea, BottomArea, LeftArea, CenterArea};

struct GridPlace {
    int row;
    int column;
    Qt::Alignment alignment;
};

GridPlace gridPlace(DockWidgetArea side, CDockOverlay::eMode mode)
{
    const bool area = mode == CDockOverlay::AreaOverlay;
    switch (side) {
    case LeftArea:
        return {2, area ? 1 : 0, Qt::AlignRight | Qt::AlignVCenter};
    case RightArea:
        return {2, area ? 3 : 4, Qt::AlignLeft | Qt::AlignVCenter};
    case TopArea:
        return {area ? 1 : 0, 2, Qt::AlignHCenter | Qt::AlignBottom};
    case BottomArea:
        return {area ? 3 : 4, 2, Qt::AlignHCenter | Qt::AlignTop};
    case CenterArea:
        return {2, 2, Qt::AlignCenter};
    default:
        return {0, 0, Qt::Alignment()};
    }
}

QPixmap paintIndicatorIcon(const QPalette& palette, const QSizeF& size, DockWidgetArea side, CDockOverlay::eMode mode)
{
    const QColor border = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor background = palette.color(QPalette::Active, QPalette::Base);
    QPixmap pixmap(size.toSize());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRectF shadow(QPointF(0, 0), size);
    p.fillRect(shadow, QColor(0, 0, 0, 64));

    QRectF base(0, 0, size.width() * 0.7, size.height() * 0.7);
    base.moveCenter(shadow.center());
    QRectF area;
    QRectF nonArea;
    QLineF line;
    const qreal midX = size.width() / 2;
    const qreal midY = size.height() / 2;
    switch (side) {
    case TopArea:
        area = QRectF(base.topLeft(), QPointF(base.right(), midY));
        nonArea = QRectF(QPointF(base.left(), midY), base.bottomRight());
        line = QLineF(area.bottomLeft(), area.bottomRight());
        break;
    case BottomArea:
        area = QRectF(QPointF(base.left(), midY), base.bottomRight());
        nonArea = QRectF(base.topLeft(), QPointF(base.right(), midY));
        line = QLineF(area.topLeft(), area.topRight());
        break;
    case LeftArea:
        area = QRectF(base.topLeft(), QPointF(midX, base.bottom()));
        nonArea = QRectF(QPointF(midX, base.top()), base.bottomRight());
        line = QLineF(area.topRight(), area.bottomRight());
        break;
    case RightArea:
        area = QRectF(QPointF(midX, base.top()), base.bottomRight());
        nonArea = QRectF(base.topLeft(), QPointF(midX, base.bottom()));
        line = QLineF(area.topLeft(), area.bottomLeft());
        break;
    default:
        break;
    }
    const QSizeF baseSize = base.size();
    const bool outerContainer = mode == CDockOverlay::ContainerOverlay && side != CenterArea;
    if (outerContainer)
        base = area;
    p.fillRect(base, background);
    if (area.isValid()) {
        p.setPen(Qt::NoPen);
        QColor fill = border;
        fill.setAlpha(64);
        p.setBrush(fill);
        p.drawRect(area);
        QPen dashed(border);
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawLine(line);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(base);
    p.fillRect(QRectF(base.topLeft(), QSizeF(base.width(), baseSize.height() / 10)), border);

    if (outerContainer) {
        QRectF arrow(0, 0, baseSize.width() / 4.6, baseSize.height() / 2);
        arrow.moveCenter(nonArea.center());
        QPainterPath path;
        path.moveTo(arrow.topLeft());
        path.lineTo(arrow.right(), arrow.center().y());
        path.lineTo(arrow.bottomLeft());
        path.closeSubpath();
        const qreal angle = side == LeftArea ? 180 : side == TopArea ? -90 : side == BottomArea ? 90 : 0;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.translate(arrow.center());
        p.rotate(angle);
        p.translate(-arrow.center());
        p.drawPath(path);
    }
    return pixmap;
}

QWidget* createIndicator(DockWidgetArea side, CDockOverlay::eMode mode, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName("DockWidgetAreaLabel");
    const qreal metric = 3.0 * label->fontMetrics().height();
    label->setPixmap(paintIndicatorIcon(label->palette(), QSizeF(metric, metric), side, mode));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

CDockOverlay::CDockOverlay(QWidget* parent, eMode mode) : QFrame(parent), m_mode(mode)
{
    setWindowFlags(kToolWindow);
    setWindowOpacity(1.0);
    setWindowTitle("DockOverlay");
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    m_cross = new CDockOverlayCross(this);
    QHash<DockWidgetArea, QWidget*> indicators;
    for (DockWidgetArea side : kSides)
        indicators.insert(side, createIndicator(side, mode, m_cross));
    m_cross->setIndicators(indicators);
    m_cross->hide();
    hide();
}

CDockOverlay::~CDockOverlay()
{
    delete m_cross;
}

void CDockOverlay::setAllowedAreas(DockWidgetAreas areas)
{
    if (areas == m_allowed)
        return;
    m_allowed = areas;
    m_cross->resetIndicators();
}

DockWidgetArea CDockOverlay::dropAreaUnderCursor() const
{
    const DockWidgetArea side = m_cross->areaUnderCursor();
    if (side != NoArea)
        return side;
    auto* area = qobject_cast<CDockAreaWidget*>(m_target.data());
    if (area && area->titleAreaGeometry().contains(area->mapFromGlobal(QCursor::pos())))
        return CenterArea;
    return NoArea;
}

DockWidgetArea CDockOverlay::showOverlay(QWidget* target)
{
    if (m_target == target) {
        const DockWidgetArea side = dropAreaUnderCursor();
        if (side != m_lastArea) {
            repaint();
            m_lastArea = side;
        }
        return side;
    }
    m_target = target;
    m_targetRect = QRect();
    m_lastArea = NoArea;
    resize(target->size());
    move(target->mapToGlobal(QPoint(0, 0)));
    show();
    m_cross->alignToOverlay();
    return dropAreaUnderCursor();
}

void CDockOverlay::hideOverlay()
{
    hide();
    m_target = nullptr;
    m_targetRect = QRect();
    m_lastArea = NoArea;
}

void CDockOverlay::setDropPreviewEnabled(bool enabled)
{
    m_previewEnabled = enabled;
    update();
}

void CDockOverlay::paintEvent(QPaintEvent*)
{
    if (!m_previewEnabled) {
        m_previewRect = QRect();
        return;
    }
    QRect r = rect();
    const int f = m_mode == ContainerOverlay ? 3 : 2;
    switch (dropAreaUnderCursor()) {
    case TopArea:
        r.setHeight(r.height() / f);
        break;
    case RightArea:
        r.setX(static_cast<int>(r.width() * (1 - 1.0 / f)));
        break;
    case BottomArea:
        r.setY(static_cast<int>(r.height() * (1 - 1.0 / f)));
        break;
    case LeftArea:
        r.setWidth(r.width() / f);
        break;
    case CenterArea:
        break;
    default:
        return;
    }
    QPainter painter(this);
    QColor color = palette().color(QPalette::Active, QPalette::Highlight);
    color.setAlpha(64);
    painter.setPen(Qt::NoPen);
    painter.fillRect(r, color);
    m_previewRect = r;
}

void CDockOverlay::showEvent(QShowEvent* e)
{
    m_cross->show();
    QFrame::showEvent(e);
}

void CDockOverlay::hideEvent(QHideEvent* e)
{
    m_cross->hide();
    QFrame::hideEvent(e);
}

CDockOverlayCross::CDockOverlayCross(CDockOverlay* overlay)
    : QWidget(overlay->parentWidget()), m_mode(overlay->mode()), m_overlay(overlay), m_grid(new QGridLayout)
{
    setWindowFlags(kToolWindow);
    setWindowTitle("DockOverlayCross");
    setAttribute(Qt::WA_TranslucentBackground);
    m_grid->setSpacing(0);
    setLayout(m_grid);
}

CDockOverlayCross::~CDockOverlayCross() = default;

void CDockOverlayCross::setIndicators(const QHash<DockWidgetArea, QWidget*>& indicators)
{
    qDeleteAll(m_indicators);
    m_indicators = indicators;
    for (auto it = indicators.begin(); it != indicators.end(); ++it) {
        const GridPlace place = gridPlace(it.key(), m_mode);
        m_grid->addWidget(it.value(), place.row, place.column, place.alignment);
    }
    const bool area = m_mode == CDockOverlay::AreaOverlay;
    const int margin = area ? 0 : 4;
    m_grid->setContentsMargins(margin, margin, margin, margin);
    for (int i = 0; i < 5; ++i) {
        const bool edge = i == 0 || i == 4;
        const int stretch = area ? (edge ? 1 : 0) : (edge ? 0 : 1);
        m_grid->setRowStretch(i, stretch);
        m_grid->setColumnStretch(i, stretch);
    }
    resetIndicators();
}

void CDockOverlayCross::resetIndicators()
{
    for (DockWidgetArea side : kSides) {
        const GridPlace place = gridPlace(side, m_mode);
        if (QLayoutItem* item = m_grid->itemAtPosition(place.row, place.column)) {
            if (QWidget* w = item->widget())
                w->setVisible(m_overlay->allowedAreas().testFlag(side));
        }
    }
}

DockWidgetArea CDockOverlayCross::areaUnderCursor() const
{
    const QPoint pos = mapFromGlobal(QCursor::pos());
    for (auto it = m_indicators.begin(); it != m_indicators.end(); ++it) {
        if (m_overlay->allowedAreas().testFlag(it.key()) && it.value()->isVisible() &&
            it.value()->geometry().contains(pos)) {
            return it.key();
        }
    }
    return NoArea;
}

void CDockOverlayCross::alignToOverlay()
{
    resize(m_overlay->size());
    move(m_overlay->pos() - QPoint((width() - m_overlay->width()) / 2, (height() - m_overlay->height()) / 2));
}

void CDockOverlayCross::showEvent(QShowEvent* e)
{
    alignToOverlay();
    QWidget::showEvent(e);
}
