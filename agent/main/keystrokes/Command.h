#pragma once
// Command: one named command of the keyboard shortcuts: the action it
// triggers (null once the action is gone), its key combination (a Qt key
// code with the Shift, Control, Alt and Meta bits; 0 for none), its name and
// its translated description.
#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>

class Command : public QObject {
    Q_OBJECT
public:
    Command(QAction* target, int key, const QString& name, const QString& description, QObject* parent);

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    QAction* target() const { return m_target; }
    int keySequence() const { return m_key; }
    void setKeySequence(int key);

signals:
    void keySequenceChanged();

private:
    QPointer<QAction> m_target;
    int m_key;
    QString m_name;
    QString m_description;
};
