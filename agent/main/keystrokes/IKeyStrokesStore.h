#pragma once
// IKeyStrokesStore: where the user's own key combinations come from and go
// to: restore sets a command's key from the store when it holds one for the
// name, update stores the command's key, save writes the store.
class Command;

class IKeyStrokesStore {
public:
    virtual ~IKeyStrokesStore() = default;
    virtual void restore(Command* command) = 0;
    virtual void update(Command* command) = 0;
    virtual void save() = 0;
};
