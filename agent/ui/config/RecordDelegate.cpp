/*
 * Opens a line edit over a list item, fills it from the item's display text and, on commit, passes
 * the typed text out as a signal.
 */
#include "RecordDelegate.h"

#include "agent/main/logger/trace/Trace.h"

#include <QLineEdit>

QWidget* RecordDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    edit->setAutoFillBackground(true);
    edit->setMouseTracking(true);
    return edit;
}

void RecordDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void RecordDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    WEQ_TRACE() << "Enter";
    // The model argument goes unused, so the item keeps its old text until a receiver of the
    // signal changes the model.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        emit updateModelData(index, edit->text());
}

void RecordDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(2, 2, -2, -2));
}
