#pragma once
// CConfigDialog: the settings dialog the UI managers open from the main
// menu, the tray menu and the sign-in dialog. The dialog itself lives in
// the configuration-dialog library, which registers its factory at start-up
// (SetFactory); the managers only create it through Create and talk to it
// through this interface. Without a registered factory Create gives null
// and the managers log that the dialog is not available. GUI thread only.
#include <QDialog>
#include <QVariantList>

#include <functional>

class CLockManager;

class CConfigDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog over the hub's lock manager with the parent given;
    // may throw a std::exception when the dialog cannot load its data.
    using Factory = std::function<CConfigDialog*(CLockManager* lockManager, QWidget* parent)>;

    static void SetFactory(Factory factory);
    static bool HasFactory();
    // Null without a factory; otherwise the factory's dialog (or its
    // exception).
    static CConfigDialog* Create(CLockManager* lockManager, QWidget* parent);

    // Re-evaluates which items are enabled from the dialog's current
    // choices (the list is empty in every current caller).
    virtual void updateItemsState(const QVariantList& items) = 0;

signals:
    // finished(int) is QDialog's: 1 when the changes were accepted.
    void alwaysOnTopChanged(bool onTop);
    void prvLoginTypeChanged(int type);
    void korpSAMLLoginTypeChanged();
    void credentialsCleared();

public slots:
    virtual void onDesktopResized(int screen) = 0;
    virtual void onInputDeviceAvailabilityChanged(bool available) = 0;

protected:
    explicit CConfigDialog(QWidget* parent = nullptr) : QDialog(parent) {}
};
