#pragma once
// The screen-pop table's delegate: the context-menu icon in the menu column
// of every rule that is not read-only (view column 7 shows "readOnly"),
// and the menu asked for from it.
#include "CustomDelegate.h"
#include "TableFields.h"

class ScreenPopDelegate : public CustomDelegate {
    Q_OBJECT
public:
    using CustomDelegate::CustomDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void pressOnIcon(bool mouseEvent, QPoint point, ScreenPopFields field);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
