#include "agent/ui/base/LockManager.h"

#include <QAction>
#include <QWidget>

void CLockManager::onPRVDisabledContolAdded(const QStringList& disabledControls)
{
    m_prvDisabledControls = disabledControls;
}

bool CLockManager::isControlLocked(const QString& objectName) const
{
    return !objectName.isEmpty() && m_prvDisabledControls.contains(objectName);
}

void CLockManager::applyToWidgetTree(QObject* root) const
{
    if (!root)
        return;
    QList<QObject*> tree = root->findChildren<QObject*>();
    tree.prepend(root);
    for (QObject* object : tree) {
        if (!isControlLocked(object->objectName()))
            continue;
        if (auto* widget = qobject_cast<QWidget*>(object))
            widget->setEnabled(false);
        else if (auto* action = qobject_cast<QAction*>(object))
            action->setEnabled(false);
    }
}
