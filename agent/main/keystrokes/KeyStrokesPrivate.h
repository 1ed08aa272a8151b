#pragma once
// KeyStrokesPrivate: the commands of KeyStrokes by name and the store.
#include "agent/main/keystrokes/Command.h"
#include "agent/main/keystrokes/IKeyStrokesStore.h"

#include <QMap>
#include <QObject>

#include <memory>

class KeyStrokes;

class KeyStrokesPrivate : public QObject {
public:
    explicit KeyStrokesPrivate(KeyStrokes* owner);
    ~KeyStrokesPrivate() override;

    Command* command(const QString& name) const;
    Command* addCommand(QAction* target, int key, const QString& name, const QString& description);
    Command* replaceCommand(QAction* target, int key, const QString& name, const QString& description);
    // The first command in name order with the key, or null.
    Command* commandForKey(int key) const;

    QMap<QString, Command*> commands;
    KeyStrokes* owner;
    std::unique_ptr<IKeyStrokesStore> store;

private:
    Command* makeCommand(QAction* target, int key, const QString& name, const QString& description);
};
