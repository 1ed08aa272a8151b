#include "GreetingDelegate.h"

#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"

#include <QComboBox>
#include <QItemEditorFactory>
#include <QLineEdit>

namespace {

GreetingsFields FieldOf(const QModelIndex& index)
{
    return GreetingsFields(index.data(Qt::UserRole).toInt());
}

} // namespace

GreetingDelegate::GreetingDelegate(CLockManager* lockManager, QObject* parent)
    : CustomDelegate(parent), m_lockManager(lockManager)
{
}

bool GreetingDelegate::locked(const char* name) const
{
    return m_lockManager && m_lockManager->isControlLocked(name);
}

void GreetingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    if (FieldOf(index) == GreetingsFields::Menu)
        paintMenuCell(painter, option);
    else
        CustomDelegate::paint(painter, option, index);
}

QWidget* GreetingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    if (itemEditorFactory())
        return CustomDelegate::createEditor(parent, option, index);
    if (FieldOf(index) == GreetingsFields::AutoPlay) {
        auto* box = new QComboBox(parent);
        box->addItems(CWEQAdaptor::Instance()->GetAutoPlayList());
        box->setCurrentIndex(index.data(Qt::EditRole).toInt());
        box->setEnabled(!locked("ConfigurationDialog_GreetingsTab_TableView_GreetingAutoplay"));
        return box;
    }
    QLineEdit* edit = createLineEdit(parent);
    edit->setEnabled(!locked("ConfigurationDialog_GreetingsTab_TableView_NameAndKxz"));
    return edit;
}

void GreetingDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    WEQ_TRACE() << "Enter";
    auto* box = qobject_cast<QComboBox*>(editor);
    if (FieldOf(index) == GreetingsFields::AutoPlay && box)
        emitUpdate(index, box->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(editor))
        emitUpdate(index, edit->text());
}

bool GreetingDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (FieldOf(index) == GreetingsFields::Menu && menuEvent(event, option, [this](bool mouse, QPoint point) {
            emit pressOnIcon(mouse, point, GreetingsFields::Menu);
        }))
        return true;
    return CustomDelegate::editorEvent(event, model, option, index);
}

void RecordDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
    else
        CustomDelegate::setEditorData(editor, index);
}

void RecordDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(2, 2, -2, -2));
}
