#pragma once
// The list of controls that are locked or hidden. The control manager's
// profile adds its part through onPRVDisabledContolAdded; its controls are
// disabled.
#include <QObject>
#include <QStringList>

class CLockManager : public QObject {
    Q_OBJECT
public:
    explicit CLockManager(QObject* parent = nullptr) : QObject(parent) {}

    // The object names of the controls the control manager disabled.
    const QStringList& prvDisabledControls() const { return m_prvDisabledControls; }

    // Whether the control of that object name is locked.
    bool isControlLocked(const QString& objectName) const;
    // Disables the locked widgets and actions of the tree under `root` (a
    // widget, window or menu; null is ignored), root included.
    void applyToWidgetTree(QObject* root) const;

public slots:
    // Replaces the control manager's part of the list with the given names.
    void onPRVDisabledContolAdded(const QStringList& disabledControls);

private:
    QStringList m_prvDisabledControls;
};
