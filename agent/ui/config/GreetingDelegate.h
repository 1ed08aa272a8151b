#pragma once
// The greetings table's cells: the context-menu column (field 10) shows the
// menu icon, and a left click on it or Space on the cell raises
// `pressOnIcon` (true with the null point for the mouse, else false with
// the icon band's bottom-right corner on the screen). Editors of the
// editable fields (a trigger box for field 3, a line edit for 1 and 2) are
// disabled by the administrator's locks; a committed edit leaves as
// `updateModelData`, the model is never written here.
#include "CustomDelegate.h"

class CLockManager;

class GreetingDelegate : public CustomDelegate {
    Q_OBJECT
public:
    static constexpr int kMenuField = 10;

    GreetingDelegate(CLockManager* lockManager, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The trigger texts the trigger editor offers.
    void setAutoPlayList(const QStringList& texts) { m_autoPlayList = texts; }

signals:
    void pressOnIcon(bool mouseEvent, const QPoint& point, int field);

private:
    CLockManager* m_lockManager;
    QStringList m_autoPlayList;
};
