#pragma once
// KeyStrokes: the process-wide keyboard shortcuts. The windows register
// their actions as named commands with a default key; a key combination the
// store holds for a name wins over the default. A window's key-press
// handler passes its presses to keyEvent, which triggers the first command
// in name order with that key, when its action is enabled and visible.
// GUI thread only.
#include "agent/main/keystrokes/Command.h"
#include "agent/main/keystrokes/IKeyStrokesStore.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class QKeyEvent;
class KeyStrokesPrivate;

class KeyStrokes : public QObject {
    Q_OBJECT
public:
    static KeyStrokes* instance();
    // Deletes the commands (and so their actions), then the store.
    static void destroyInstance();

    // Takes the store; a previous one is deleted.
    void setStore(IKeyStrokesStore* store);

    // A command over an existing action; one over a new action whose
    // triggered() goes to the receiver's member (a slot or a signal, in
    // SLOT() or SIGNAL() form); one over a new action that runs the callable.
    // A name registered before is replaced; its old action is deleted.
    Command* addCommand(const QString& name, const QString& description, int key, QAction* target);
    Command* addCommand(const QString& name, const QString& description, int key, QObject* receiver,
                        const char* member);
    Command* addCommand(const QString& name, const QString& description, int key, std::function<void()> callable);

    // In name order.
    QList<Command*> commands() const;

    void keyEvent(QKeyEvent* event);
    // Whether a command has the press's key combination.
    bool hasCommandFor(const QKeyEvent* event) const;

    // Stores every command's key and writes the store.
    void save();

signals:
    void commandReplaced(const QString& name);
    void commandAdded(const QString& name);
    void commandListChanged();

private:
    KeyStrokes();
    ~KeyStrokes() override;

    KeyStrokesPrivate* d;
};
