#include "GreetingDelegate.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int kAutoPlayField = 3;

int GreetingFieldOf(const QModelIndex& index)
{
    return index.data(Qt::UserRole).toInt();
}

} // namespace

GreetingDelegate::GreetingDelegate(CLockManager* lockManager, QObject* parent)
    : CustomDelegate(parent), m_lockManager(lockManager)
{
}

void GreetingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    if (GreetingFieldOf(index) == kMenuField)
        paintMenuCell(painter, option);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QWidget* GreetingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (itemEditorFactory())
        return QStyledItemDelegate::createEditor(parent, option, index);
    const auto locked = [this](const char* name) { return m_lockManager && m_lockManager->isControlLocked(name); };
    if (GreetingFieldOf(index) == kAutoPlayField) {
        auto* box = new QComboBox(parent);
        box->addItems(m_autoPlayList);
        box->setCurrentIndex(index.data(Qt::EditRole).toInt());
        box->setEnabled(!locked("ConfigurationDialog_GreetingsTab_TableView_GreetingAutoplay"));
        return box;
    }
    QLineEdit* edit = createLineEdit(parent);
    edit->setEnabled(!locked("ConfigurationDialog_GreetingsTab_TableView_NameAndKxz"));
    return edit;
}

void GreetingDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    WEQ_TRACE() << "Enter";
    if (auto* box = qobject_cast<QComboBox*>(editor); box && GreetingFieldOf(index) == kAutoPlayField)
        emitUpdate(index, box->currentIndex());
    else
        CustomDelegate::setModelData(editor, model, index);
}

bool GreetingDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (GreetingFieldOf(index) == kMenuField &&
        menuEvent(event, option, [this](bool mouseEvent, QPoint point) { emit pressOnIcon(mouseEvent, point, kMenuField); }))
        return true;
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
