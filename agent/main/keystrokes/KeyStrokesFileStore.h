#pragma once
// KeyStrokesFileStore: the user's key combinations in "key-strokes.json":
// {"keyStrokes": {name: key sequence in portable text, ...}, "version": 1}.
// The file is read whole when the store is made; a file that is missing,
// unreadable, not JSON, or of another version (0 and 1 are read) leaves
// every default in force and is logged. Saving writes every name the store
// knows, also those no command of this run registered.
#include "agent/main/keystrokes/IKeyStrokesStore.h"

#include <QKeySequence>
#include <QMap>
#include <QString>

class KeyStrokesFileStore : public IKeyStrokesStore {
public:
    explicit KeyStrokesFileStore(const QString& path);

    // "key-strokes.json" in the application's data folder.
    static QString defaultPath();

    void restore(Command* command) override;
    void update(Command* command) override;
    void save() override;

private:
    void readJson();

    QString m_path;
    QMap<QString, QKeySequence> m_sequences;
};
