#include "ScreenPopDelegate.h"

namespace {

constexpr int kReadOnlyColumn = 7;

bool IsMenuOfEditableRule(const QModelIndex& index)
{
    return index.data(Qt::UserRole).toInt() == SPF_ContextMenu &&
           !index.sibling(index.row(), kReadOnlyColumn).data().toBool();
}

} // namespace

void ScreenPopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    if (IsMenuOfEditableRule(index))
        paintMenuCell(painter, option);
    else
        CustomDelegate::paint(painter, option, index);
}

bool ScreenPopDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (IsMenuOfEditableRule(index) &&
        menuEvent(event, option, [this](bool mouse, QPoint point) { emit pressOnIcon(mouse, point, SPF_ContextMenu); }))
        return true;
    return CustomDelegate::editorEvent(event, model, option, index);
}
