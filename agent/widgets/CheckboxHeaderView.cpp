/*
 * Draws a state icon over section 0 and turns presses on it into toggles. A press first settles
 * whether the sections are clickable, then tests the box, and only then reaches QHeaderView, which
 * reads that setting while handling the press. paintSection and testCheckBox each work out the
 * box's place for themselves, so a change to one has to be matched in the other.
 */
#include "CheckboxHeaderView.h"

#include "SkinIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr const char* kCheckedIcon = ":/Icons/Resources/skins/default/icons/interact-btns/checkbox-ch-tblv.svg";
constexpr const char* kUncheckedIcon = ":/Icons/Resources/skins/default/icons/interact-btns/checkbox-unch-tblv.svg";
constexpr int kBoxSize = 20;
// The section in mode 0 that neither sorts nor holds the box.
constexpr int kUnsortedSection = 5;

} // namespace

CheckboxHeaderView::CheckboxHeaderView(int mode, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), mode(mode)
{
    setMouseTracking(true);
}

void CheckboxHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int section = visualIndexAt(event->pos().x());
    pressedSection = section;
    if (mode == 0) {
        const bool sortable = section != 0 && section != kUnsortedSection;
        setSectionsClickable(sortable);
        if (section == 0)
            testCheckBox(event->pos());
    } else if (section == 0) {
        setSectionsClickable(false);
        testCheckBox(event->pos());
    }
    QHeaderView::mousePressEvent(event);
}

void CheckboxHeaderView::testCheckBox(const QPoint& position)
{
    QStyleOptionButton option;
    QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    // Only the size of the style's indicator is kept, its place is replaced. In a header 30 high
    // an indicator 16 high gets its top at (30 - 16) / 2 = 7.
    box.moveTo(sectionViewportPosition(logicalIndex(0)) + 6, (height() - box.height()) / 2);
    pressedOnBox = box.contains(position);
    if (!pressedOnBox)
        return;
    // Toggled before the signal, so isChecked already gives the reported state.
    boxChecked = !boxChecked;
    viewport()->update();
    emit checkboxClicked(boxChecked);
}

void CheckboxHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != 0)
        return;
    QStyleOptionButton option;
    option.rect = QRect(rect.x() + 3, rect.y() + (rect.height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    option.icon = QeltoWidgets::SkinIcon(boxChecked ? kCheckedIcon : kUncheckedIcon);
    option.iconSize = QSize(kBoxSize, kBoxSize);
    option.state = QStyle::State_Enabled | (boxChecked ? QStyle::State_On : QStyle::State_Off);
    // This draws the label part of a check box, not its indicator, so the icon has to carry the
    // state.
    style()->drawControl(QStyle::CE_CheckBoxLabel, &option, painter, this);
}
