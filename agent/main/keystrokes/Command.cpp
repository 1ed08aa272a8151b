#include "agent/main/keystrokes/Command.h"

Command::Command(QAction* target, int key, const QString& name, const QString& description, QObject* parent)
    : QObject(parent), m_target(target), m_key(key), m_name(name), m_description(description)
{
}

void Command::setKeySequence(int key)
{
    m_key = key;
    emit keySequenceChanged();
}
