#pragma once
// The base of the configuration tables' item delegates. It never writes
// into a model: a committed line edit is handed to the page as
// updateModelData (the view's index, which may be a proxy's), and the page
// decides what is stored. The context-menu cell helpers are shared by the
// delegates whose tables have a menu column: the 16 by 4 icon centred in
// the cell, its hit area the 16-pixel band over the cell's height. GUI
// thread only.
#include <QPoint>
#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;

class CustomDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The item editor factory's text editor when one is set, else a line
    // edit that fills its background and tracks the mouse.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A line edit's text as updateModelData; other editors give nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    static QRect menuIconRect(const QRect& cell);
    static QRect menuHitArea(const QRect& cell);

signals:
    void updateModelData(const QModelIndex& index, const QVariant& data);

protected:
    // An event on a context-menu cell: a release is consumed anywhere in
    // the cell and presses the icon (true, the null point) only with the
    // left button inside the band; Space presses it (false, the band's
    // bottom-right corner in global coordinates). False for other events.
    static bool menuEvent(QEvent* event, const QStyleOptionViewItem& option,
                          const std::function<void(bool mouseEvent, QPoint point)>& press);
    // The item's background, selection and focus as the option gives them
    // (no text), then the context-menu icon.
    static void paintMenuCell(QPainter* painter, const QStyleOptionViewItem& option);
    // The item's background, selection and focus without its text.
    static void paintEmptyItem(QPainter* painter, const QStyleOptionViewItem& option);
    void emitUpdate(const QModelIndex& index, const QVariant& data) const;
    QLineEdit* createLineEdit(QWidget* parent) const;
};
