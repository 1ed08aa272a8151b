#include "agent/main/keystrokes/KeyStrokes.h"

#include "agent/main/keystrokes/KeyStrokesPrivate.h"
#include "agent/main/logger/trace/Trace.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

KeyStrokes* g_instance = nullptr;

int CombinationOf(const QKeyEvent* event)
{
    return event->key() |
           int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

KeyStrokes* KeyStrokes::instance()
{
    if (!g_instance)
        g_instance = new KeyStrokes;
    return g_instance;
}

void KeyStrokes::destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

KeyStrokes::KeyStrokes() : d(new KeyStrokesPrivate(this)) {}

KeyStrokes::~KeyStrokes()
{
    delete d;
}

void KeyStrokes::setStore(IKeyStrokesStore* store)
{
    d->store.reset(store);
}

Command* KeyStrokes::addCommand(const QString& name, const QString& description, int key, QAction* target)
{
    Command* command;
    if (d->command(name)) {
        command = d->replaceCommand(target, key, name, description);
        emit commandReplaced(name);
    } else {
        command = d->addCommand(target, key, name, description);
        emit commandAdded(name);
    }
    emit commandListChanged();
    if (target)
        connect(command, &QObject::destroyed, target, &QObject::deleteLater);
    return command;
}

Command* KeyStrokes::addCommand(const QString& name, const QString& description, int key, QObject* receiver,
                                const char* member)
{
    auto* action = new QAction(this);
    connect(action, SIGNAL(triggered()), receiver, member);
    return addCommand(name, description, key, action);
}

Command* KeyStrokes::addCommand(const QString& name, const QString& description, int key,
                                std::function<void()> callable)
{
    auto* action = new QAction(this);
    connect(action, &QAction::triggered, this, [callable = std::move(callable)] { callable(); });
    return addCommand(name, description, key, action);
}

QList<Command*> KeyStrokes::commands() const
{
    return d->commands.values();
}

void KeyStrokes::keyEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt)
        return;
    const int code = CombinationOf(event);
    const QString text = QKeySequence(code).toString(QKeySequence::PortableText);
    WEQ_TRACE() << "Key Sequence was pressed: " << text;
    Command* command = d->commandForKey(code);
    if (!command)
        return;
    WEQ_TRACE() << "Action " << command->name() << " found for Key Sequence " << text;
    QAction* target = command->target();
    if (target && target->isEnabled() && target->isVisible()) {
        WEQ_TRACE() << "triggering Action " << command->name();
        target->trigger();
    } else {
        WEQ_TRACE() << "Action " << command->name() << " will not be performed because it is not visible or disabled";
    }
}

bool KeyStrokes::hasCommandFor(const QKeyEvent* event) const
{
    return d->commandForKey(CombinationOf(event)) != nullptr;
}

void KeyStrokes::save()
{
    if (!d->store)
        return;
    for (Command* command : d->commands)
        d->store->update(command);
    d->store->save();
}
