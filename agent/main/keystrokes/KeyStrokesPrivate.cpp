/*
 * Owns the commands by name and finds them by name or by key. Adding and replacing both end in
 * makeCommand, where the store, if one is set, may change the key before the command can be looked
 * up.
 */
#include "agent/main/keystrokes/KeyStrokesPrivate.h"

KeyStrokesPrivate::KeyStrokesPrivate(KeyStrokes* owner) : owner(owner) {}

KeyStrokesPrivate::~KeyStrokesPrivate()
{
    // The commands first (their actions go with them), then the store.
    qDeleteAll(commands);
    commands.clear();
    store.reset();
}

Command* KeyStrokesPrivate::command(const QString& name) const
{
    return commands.value(name, nullptr);
}

Command* KeyStrokesPrivate::makeCommand(QAction* target, int key, const QString& name, const QString& description)
{
    auto* made = new Command(target, key, name, description, this);
    if (store)
        store->restore(made);
    // insert overwrites an old pointer without deleting it, so a name already in the map has to go
    // through replaceCommand.
    commands.insert(name, made);
    return made;
}

Command* KeyStrokesPrivate::addCommand(QAction* target, int key, const QString& name, const QString& description)
{
    return makeCommand(target, key, name, description);
}

Command* KeyStrokesPrivate::replaceCommand(QAction* target, int key, const QString& name, const QString& description)
{
    // take gives null for an unknown name, and deleting null does nothing.
    delete commands.take(name);
    return makeCommand(target, key, name, description);
}

Command* KeyStrokesPrivate::commandForKey(int key) const
{
    for (Command* candidate : commands)
        if (candidate->keySequence() == key)
            return candidate;
    return nullptr;
}
