#pragma once
// The editor of a greeting file's name in the list of recordings: a line
// edit that starts from the name shown (without the extension), inset by 2
// pixels. A committed edit leaves as `updateModelData` with the text typed;
// the model is never written here.
#include <QStyledItemDelegate>

class RecordDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void updateModelData(const QModelIndex& index, const QVariant& data) const;
};
