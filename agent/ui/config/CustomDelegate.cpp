#include "CustomDelegate.h"

#include "agent/main/logger/trace/Trace.h"

#include <QApplication>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr const char* kMenuIcon = ":/Icons/Resources/skins/default/icons/interact-btns/more-hor-min.svg";
constexpr int kMenuIconWidth = 16;
constexpr int kMenuIconHeight = 4;

QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

QWidget* CustomDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    if (const QItemEditorFactory* factory = itemEditorFactory())
        return factory->createEditor(QVariant::String, parent);
    return createLineEdit(parent);
}

QLineEdit* CustomDelegate::createLineEdit(QWidget* parent) const
{
    auto* edit = new QLineEdit(parent);
    edit->setAutoFillBackground(true);
    edit->setMouseTracking(true);
    return edit;
}

void CustomDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    WEQ_TRACE() << "Enter";
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        emitUpdate(index, edit->text());
}

void CustomDelegate::emitUpdate(const QModelIndex& index, const QVariant& data) const
{
    emit const_cast<CustomDelegate*>(this)->updateModelData(index, data);
}

QRect CustomDelegate::menuIconRect(const QRect& cell)
{
    return QRect(cell.x() + cell.width() / 2 - kMenuIconWidth / 2, cell.top() + cell.height() / 2 - kMenuIconHeight / 2,
                 kMenuIconWidth, kMenuIconHeight);
}

QRect CustomDelegate::menuHitArea(const QRect& cell)
{
    return QRect(menuIconRect(cell).left(), cell.top(), kMenuIconWidth, cell.height());
}

bool CustomDelegate::menuEvent(QEvent* event, const QStyleOptionViewItem& option,
                               const std::function<void(bool mouseEvent, QPoint point)>& press)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (menuHitArea(option.rect).contains(mouse->pos()) && mouse->button() == Qt::LeftButton)
            press(true, QPoint());
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const QPoint corner = menuHitArea(option.rect).bottomRight();
        press(false, option.widget ? option.widget->mapToGlobal(corner) : corner);
        return true;
    }
    return false;
}

void CustomDelegate::paintEmptyItem(QPainter* painter, const QStyleOptionViewItem& option)
{
    StyleOf(option)->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

void CustomDelegate::paintMenuCell(QPainter* painter, const QStyleOptionViewItem& option)
{
    paintEmptyItem(painter, option);
    QStyleOptionButton button;
    button.state = option.state;
    button.palette = option.palette;
    button.features = QStyleOptionButton::Flat;
    button.rect = menuIconRect(option.rect);
    button.icon = QIcon(kMenuIcon);
    button.iconSize = QSize(kMenuIconWidth, kMenuIconHeight);
    StyleOf(option)->drawControl(QStyle::CE_PushButtonLabel, &button, painter, option.widget);
}
