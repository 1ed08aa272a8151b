#include "ReasonCodeDelegate.h"

#include "agent/ui/callviews/models/ReasonCodesTableModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>

namespace {

constexpr const char* kTickIcon = ":/Icons/Resources/skins/default/icons/toolbtn/complete-new.svg";
constexpr const char* kLockIcon = ":/Icons/Resources/skins/default/icons/config/lock-new.svg";
constexpr int kCallWorkType = 2;

ReasonCodesFields FieldOf(const QModelIndex& index)
{
    return ReasonCodesFields(index.data(Qt::UserRole).toInt());
}

int FlagsOf(const QModelIndex& index)
{
    return index.data(ReasonCodesTableModel::kReadOnlyRole).toInt();
}

// The pixmap centred in the cell, drawn as a flat button's icon.
void PaintCentred(QPainter* painter, const QRect& cell, const char* path)
{
    const QPixmap pixmap(path);
    QStyleOptionButton button;
    button.state = QStyle::State_Enabled;
    button.features = QStyleOptionButton::Flat;
    button.rect = QRect(cell.x() + cell.width() / 2 - pixmap.width() / 2,
                        cell.y() + cell.height() / 2 - pixmap.height() / 2, pixmap.width(), pixmap.height());
    button.icon = QIcon(pixmap);
    button.iconSize = pixmap.size();
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &button, painter, nullptr);
}

} // namespace

ReasonCodeDelegate::ReasonCodeDelegate(QObject* parent, const QMap<int, int>& columnFields)
    : CustomDelegate(parent), m_columnFields(columnFields)
{
}

void ReasonCodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model());
    if (!proxy) {
        CustomDelegate::paint(painter, option, index);
        return;
    }
    const QModelIndex source = proxy->mapToSource(index);
    const ReasonCodesFields field = FieldOf(source);
    const int flags = FlagsOf(source);
    if (field != ReasonCodesFields::Default && field != ReasonCodesFields::Lock && field != ReasonCodesFields::Menu) {
        CustomDelegate::paint(painter, option, index);
        return;
    }
    if (field == ReasonCodesFields::Menu && (flags & ReasonCodesTableModel::kEditable)) {
        paintMenuCell(painter, option);
        return;
    }
    paintEmptyItem(painter, option);
    if (field == ReasonCodesFields::Default && (flags & ReasonCodesTableModel::kDefault))
        PaintCentred(painter, option.rect, kTickIcon);
    else if (field == ReasonCodesFields::Lock && !(flags & ReasonCodesTableModel::kEditable))
        PaintCentred(painter, option.rect, kLockIcon);
}

QWidget* ReasonCodeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    QLineEdit* edit = createLineEdit(parent);
    if (FieldOf(index) != ReasonCodesFields::Value)
        return edit;
    const int typeColumn = m_columnFields.key(int(ReasonCodesFields::Type), -1);
    const int type = index.sibling(index.row(), typeColumn).data().toInt();
    const QString pattern = type == kCallWorkType ? "^\\d{1,16}$" : "^\\d{1,2}$";
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    return edit;
}

void ReasonCodeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    const ReasonCodesFields field = FieldOf(index);
    if (field != ReasonCodesFields::Value && field != ReasonCodesFields::Description) {
        CustomDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    const QRect& cell = option.rect;
    editor->setGeometry(cell.x(), cell.y() + 2, cell.width() - 20, cell.height() - 5);
}

bool ReasonCodeDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const ReasonCodesFields field = FieldOf(index);
    const int flags = FlagsOf(index);
    const bool editable = flags & ReasonCodesTableModel::kEditable;
    if (field == ReasonCodesFields::Default &&
        (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::KeyPress)) {
        const bool asks =
            event->type() == QEvent::MouseButtonDblClick || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        if (!asks || !editable || (flags & ReasonCodesTableModel::kDefault))
            return false;
        emitUpdate(index, flags | ReasonCodesTableModel::kDefault);
        return true;
    }
    if (field == ReasonCodesFields::Menu && editable &&
        menuEvent(event, option, [this, field](bool mouse, QPoint point) { emit pressOnIcon(mouse, point, field); }))
        return true;
    return CustomDelegate::editorEvent(event, model, option, index);
}
