#pragma once
// Paints the contacts table's cells that are not plain text, by field type
// (role 256): the name with its presence icon (role 260), inverted on a
// selected row that is not under the mouse; the numbers with their
// favourite and speed-dial icons and the number as a link; the menu
// cell's glyph. Mouse releases on those parts become signals.
#include <QStyledItemDelegate>

enum ContactListButtons { FavoriteButton = 0, SpeedDialButton = 1, MenuButton = 2 };
Q_DECLARE_METATYPE(ContactListButtons)

class ContactListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ContactListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A release on a number cell is always consumed: on an icon (any
    // button) pressOnIcon, on the number (to its width + 6) makeCall for the
    // left and pressOnNumber for the right button. A left release on the
    // menu glyph gives pressOnIcon(MenuButton).
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void pressOnIcon(const QModelIndex& index, ContactListButtons button);
    void pressOnNumber(const QModelIndex& index);
    void makeCall(const QModelIndex& index);
};
