#pragma once
// Paints the call history table's cells that are not plain text, by field
// type (role 256): the call kind (0) as its icon centred in the cell, the
// remote number (5) as a link, the menu cell (7) as its "more" glyph. Any
// left-button mouse event on the glyph reports pressOnMenu.
#include <QMap>
#include <QPair>
#include <QStyledItemDelegate>

class HistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HistoryDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Number cells are 22 pixels wider than the base hint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The icon resource for a kind letter (the selected state's when
    // selected); empty for an unknown letter.
    QString kindIconPath(const QString& letter, bool selected) const;

signals:
    void pressOnMenu(const QModelIndex& index);

private:
    // Letter to the icon paths of the normal and the selected state.
    QMap<QString, QPair<QString, QString>> m_kindIcons;
};
