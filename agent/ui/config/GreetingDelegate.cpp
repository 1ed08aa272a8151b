#include "GreetingDelegate.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kAutoPlayField = 3;
constexpr const char* kGreetingMenuIcon = ":/Icons/Resources/skins/default/icons/interact-btns/more-hor-min.svg";

int FieldOf(const QModelIndex& index)
{
    return index.data(Qt::UserRole).toInt();
}

} // namespace

GreetingDelegate::GreetingDelegate(CLockManager* lockManager, QObject* parent)
    : QStyledItemDelegate(parent), m_lockManager(lockManager)
{
}

QRect GreetingDelegate::iconBand(const QRect& cell)
{
    return QRect(cell.center().x() - 8, cell.top(), 16, cell.height());
}

void GreetingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    if (FieldOf(index) != kMenuField) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
    QStyleOptionButton button;
    button.state = option.state;
    button.palette = option.palette;
    button.features = QStyleOptionButton::Flat;
    button.rect = QRect(option.rect.center().x() - 8, option.rect.top() + option.rect.height() / 2 - 2, 16, 4);
    button.icon = QIcon(kGreetingMenuIcon);
    button.iconSize = QSize(16, 4);
    style->drawControl(QStyle::CE_PushButtonLabel, &button, painter, option.widget);
}

QWidget* GreetingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (itemEditorFactory())
        return QStyledItemDelegate::createEditor(parent, option, index);
    const auto locked = [this](const char* name) { return m_lockManager && m_lockManager->isControlLocked(name); };
    if (FieldOf(index) == kAutoPlayField) {
        auto* box = new QComboBox(parent);
        box->addItems(m_autoPlayList);
        box->setCurrentIndex(index.data(Qt::EditRole).toInt());
        box->setEnabled(!locked("ConfigurationDialog_GreetingsTab_TableView_GreetingAutoplay"));
        return box;
    }
    auto* edit = new QLineEdit(parent);
    edit->setAutoFillBackground(true);
    edit->setMouseTracking(true);
    edit->setEnabled(!locked("ConfigurationDialog_GreetingsTab_TableView_NameAndKxz"));
    return edit;
}

void GreetingDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    WEQ_TRACE() << "Enter";
    if (auto* box = qobject_cast<QComboBox*>(editor); box && FieldOf(index) == kAutoPlayField)
        emit updateModelData(index, box->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        emit updateModelData(index, edit->text());
}

bool GreetingDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (FieldOf(index) == kMenuField) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && iconBand(option.rect).contains(mouse->pos()))
                emit pressOnIcon(true, QPoint(), kMenuField);
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            const QPoint corner = iconBand(option.rect).bottomRight();
            emit pressOnIcon(false, option.widget ? option.widget->mapToGlobal(corner) : corner, kMenuField);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
