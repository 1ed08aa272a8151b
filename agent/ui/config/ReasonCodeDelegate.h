#pragma once
// The reason-code table's delegate: the default tick, the lock and the
// context-menu icon by the row's flags (Qt::UserRole + 1 of the model: 1
// removable, 2 editable, 4 default); a double click or Space in the
// Default cell of an editable row that is not the default asks for the
// flags with the default bit; the code's line edit accepts 1 to 16 digits
// for call-work codes (type 2) and 1 or 2 for the others. The table's model
// is the sort proxy over the reason-code model.
#include "CustomDelegate.h"
#include "TableFields.h"

#include <QMap>

class ReasonCodeDelegate : public CustomDelegate {
    Q_OBJECT
public:
    // The map is the page's view column to ReasonCodesFields, copied.
    ReasonCodeDelegate(QObject* parent, const QMap<int, int>& columnFields);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void pressOnIcon(bool mouseEvent, QPoint point, ReasonCodesFields field);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const QMap<int, int> m_columnFields;
};
