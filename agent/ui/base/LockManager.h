#pragma once
// The controls an administrator locked, preset or hid: the lock file
// "LockManager.xml" (user data folder, else the installation's "share"
// folder, else the built-in file) and the names the control manager's
// profile disabled (onPRVDisabledContolAdded). Windows apply the locks to
// themselves (applyToWidgetTree) and ask isControlLocked before enabling a
// control. GUI thread only.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

// One locked control. value and hidden are invalid unless the lock file
// gives them; when given they hold the attribute's text.
struct LockEntry {
    QString name;
    QVariant value;
    QVariant hidden;
};

class CLockManager : public QObject {
    Q_OBJECT
public:
    // Loads the lock file.
    CLockManager();

    // Reloads the lock file; the entries loaded before are kept for
    // releaseWidgetTree.
    void setForbiddenControlsFromLocalFile();

    // Locks, presets or hides every control of the window (the window, its
    // descendant widgets and its own actions) that a list names. Null
    // allowed.
    void applyToWidgetTree(QWidget* window);
    // Enables again every control of the window that the lock file loaded
    // before the last reload named. Null allowed.
    void releaseWidgetTree(QWidget* window);

    // True when the lock file or the control manager's list names the
    // control; a lock-file entry's value and hidden are copied to entry.
    bool isControlLocked(const QString& name, LockEntry* entry = nullptr) const;

    // The object names of the controls the control manager disabled.
    QStringList prvDisabledControls() const;

public slots:
    // Replaces the control manager's part of the list with the given names.
    void onPRVDisabledContolAdded(const QStringList& disabledControls);

private:
    enum class Walk { Apply, Release };

    void applyToWidget(QWidget* window, Walk walk) const;
    bool findEntry(const QString& name, Walk walk, LockEntry& entry) const;

    QList<LockEntry> m_lockFileEntries;
    QList<LockEntry> m_previousLockFileEntries;
    QList<LockEntry> m_prvEntries;
};
