#pragma once
// The greeting table's delegate: the context-menu icon in the menu column;
// the auto-play cell edits in a combo box of the bridge's auto-play texts,
// the KXZ and rule-name cells in a line edit, each disabled while the lock
// manager locks it ("..._GreetingAutoplay", "..._NameAndKxz"; read when the
// editor opens).
#include "CustomDelegate.h"
#include "TableFields.h"

class CLockManager;

class GreetingDelegate : public CustomDelegate {
    Q_OBJECT
public:
    GreetingDelegate(CLockManager* lockManager, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The combo box's index for the auto-play cell, a line edit's text.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    void pressOnIcon(bool mouseEvent, QPoint point, GreetingsFields field);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool locked(const char* name) const;

    CLockManager* m_lockManager;
};

// The recordings list's delegate: the name edits from its shown text (the
// file name without extension), inset by 2 pixels in the cell.
class RecordDelegate : public CustomDelegate {
    Q_OBJECT
public:
    using CustomDelegate::CustomDelegate;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
