#pragma once
// The application bridge: the UI managers' and windows' way to the control
// layer. Initialize wires it to the control layer and the UI signal hub and
// applies the headset-integration rules; Shutdown closes the application:
// the control layer is deleted and the event loop asked to end with 0, on
// the GUI thread, once. Everything runs on the GUI thread.
#include "agent/ui/base/UiRecords.h"

#include <QObject>
#include <QString>

class WEQAControlLayer;
class WEQAUserInterfaceController;
class QWidget;

class CWEQAdaptor : public QObject {
    Q_OBJECT
public:
    // The one bridge, created on first call (on the GUI thread).
    static CWEQAdaptor* Instance();
    static void Destroy();

    // False, with nothing changed, when either pointer is null. The bridge
    // takes ownership of the control layer: it deletes it when the
    // application closes (or with the bridge, if it never closed).
    bool Initialize(WEQAControlLayer* controlLayer, WEQAUserInterfaceController* uiController);
    // True when the control layer is set; otherwise a WRN line and false.
    bool IsControlInitialized();

    // Migrates the password-storage choice of an older installation from
    // "config.xml" of the data folder into setting 786 while that is 0.
    void ParseOldConfigParameters();

    // Starts closing the application; a second call repeats the notices but
    // closes nothing again.
    void Shutdown(bool synchronous);
    // Synchronous: the control layer is deleted before the return;
    // otherwise that is queued to the GUI thread's event loop.
    void doCloseApp(bool synchronous);
    // Deletes the control layer (its destructor stops the core) and asks
    // the application to exit with 0.
    void doCloseControlLayer();

    void SetConnectionRecovery() { m_connectionRecovery = true; }
    void SetCertificateError(int code) { m_pendingCertificateError = code; }
    void SetLogoutInProgress(bool inProgress) { m_logoutInProgress = inProgress; }

    void OpenConfirmQuitDialog(int reason);
    void ShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                          const char* closeFunction, QWidget* parent, bool modality, bool singleShowing);
    void ShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                             const char* closeFunction, bool screenCentred, QWidget* parent, bool modality);
    void ShowSOErrorMessage(const QString& errorMessage);

    int closeState() const { return m_closeState; }

signals:
    void stopMonitorDevice();

private:
    CWEQAdaptor();
    ~CWEQAdaptor() override;

    void applyHeadsetIntegrationMode();

    WEQAUserInterfaceController* m_uiController = nullptr;
    WEQAControlLayer* m_controlLayer = nullptr;
    bool m_connectionRecovery = false;
    bool m_brexnLoggedIn = false;
    bool m_korpLoggedIn = false;
    bool m_logoutInProgress = false;
    int m_pendingCertificateError = 0;
    int m_closeState = 0;
};
