#pragma once
// One save of the settings dialog, all or nothing: a write of the value a
// setting holds already is left out; every other write remembers the value
// it replaced; when the store refuses a value, every earlier write of
// the save is put back and save_error names the refused setting. What the
// save does besides storing (passwords, signals, telling other parts of the
// application) waits until every write has gone through (commit).
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class save_error : public std::runtime_error {
public:
    save_error(int id, const QString& what);
    int settingId() const { return m_id; }

private:
    int m_id;
};

class SettingsTransaction {
public:
    SettingsTransaction() = default;
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;

    // Throws save_error after putting every earlier write back.
    void write(int id, const QString& text);
    void write(int id, int value) { write(id, QString::number(value)); }
    void writeBool(int id, bool value) { write(id, QString(value ? "1" : "0")); }
    void restoreDefault(int id);
    void afterCommit(std::function<void()> action) { m_afterCommit << std::move(action); }
    // Runs the waiting actions in the order they were given.
    void commit();

private:
    void rollBack();

    struct Replaced {
        int id;
        bool known;
        QString text;
    };
    QList<Replaced> m_replaced;
    QList<std::function<void()>> m_afterCommit;
};
