#pragma once
// HeadlessManager: the UI manager of the tray-only mode. No main window and
// no docking: a tray icon with its menu, a floating tool bar and dialogs
// made when needed. Most slots behave as the full-window manager's without
// the windows only that mode has. GUI thread only.
//
// The slots are grouped by job, one section per job and one .cpp file per
// section.
#include "agent/ui/managers/MessageBoxes.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "agent/widgets/MessageBoxKinds.h"

#include <QPointer>
#include <QString>

class AboutDialog;
class BrowserDialog;
class CAnimation;
class CConfigDialog;
class CSystemTrayIcon;
class DisclaimerDialog;
class QAction;
class QMenu;
class QTimer;
class SAMLLoginDialog;
class WEQToolBar;

class HeadlessManager : public BaseUIManager {
    Q_OBJECT
public:
    HeadlessManager();
    ~HeadlessManager() override;

    // --- construction, tray menu (HeadlessManager.cpp, HeadlessManagerTray.cpp) ---
    void Initialize() override;

    CSystemTrayIcon* trayIcon() const { return m_pTrayIcon; }
    // The tray icon's tool tip with a balloon for a non-empty text, and the
    // tool tip rebuilt from the current state.
    void setTrayTooltip(const QString& text);
    void changeTrayToolTip();

protected:
    // Members in the order of the design.
    DisclaimerDialog* m_pDisclaimerDialog = nullptr;
    CConfigDialog* m_pConfigDialog = nullptr;
    BrowserDialog* m_pBrowserDialog = nullptr;
    AboutDialog* m_pAboutDialog = nullptr;
    CSystemTrayIcon* m_pTrayIcon = nullptr;
    CAnimation* m_pTrayAnimation = nullptr;
    WEQToolBar* m_pToolBar = nullptr;
    SAMLLoginDialog* m_pSAMLLoginDialog = nullptr;
    // The one network box shown at a time (see UIManager).
    QPointer<CCustomNetworkMessageBox> m_pNetworkMessageBox;
    QMenu* m_pTrayMenu = nullptr;
    QMenu* m_pToolBarOwner = nullptr;
    QMenu* m_pTraySubMenu = nullptr;
    QAction* m_pActMuteMicrophone = nullptr;
    QTimer* m_pAgentLogoutTimer = nullptr;
    QTimer* m_pGreetingTimer = nullptr;
    QTimer* m_pCallStateTimer = nullptr;
    QTimer* m_pProfileSelectionTimer = nullptr;
    bool m_bGreetingMuted = false;
    bool m_bGreetingMuteDelayed = false;
    bool m_bIdentityCertFailed = false;
    QString m_trayIconPath = ":/Icons/Resources/skins/default/icons/other/tray-offline.svg";
    QString m_trayRingIconPath = ":/Icons/Resources/skins/default/icons/other/tray-offline-ring.svg";
    QString m_expiredCertsText;
    QString m_expiringCertsText;
    int m_stationState = 0;
    //
    //

    // --- message boxes, progress (HeadlessManagerBoxes.cpp) ---
public:
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject* closeReceiver = nullptr,
                            const char* closeFunction = nullptr, QWidget* parent = nullptr, bool modality = true,
                            bool singleShowing = false) override;
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* closeFunction, bool screenCentred = false, QWidget* parent = nullptr,
                               bool modality = true, bool singleShowing = false) override;
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                               const char* acceptFunction, const char* rejectFunction, bool screenCentred = false,
                               QWidget* parent = nullptr, bool modality = true, bool singleShowing = false,
                               int yesTimerDelay = -1, bool bUseType = false) override;
    void onShowCertificateErrorMessage(int errCode) override;
    void onShowExpiredCerts(const QString& expiredCertsList, const QString& expiringCertsList) override;
    void onShowMyCertFailureMessage() override;
    void onShowNetworkMessageBox(const QString& errorMessage, const QString& header,
                                 const char* closeFunction = nullptr) override;
    void onShowProgress(const QString& caption, const QObject* cancelReceiver = nullptr,
                        const char* cancelFunction = nullptr) override;
    void showTrayMessage(const QString& message) override;
    void resetProgress();
    CCustomNetworkMessageBox* networkMessageBox() const { return m_pNetworkMessageBox; }
public slots:
    void onShowQuestionWithAlwaysOptionMessage(const QString& caption, MessageType type, const QObject* closeReceiver,
                                               const char* closeFunction, bool screenCentred = false,
                                               QWidget* parent = nullptr, bool modality = true,
                                               bool singleShowing = false);
private slots:
    void onShowCustomMessageBox(CCustomMessageBox* msg, QWidget* parent, bool modality);
private:
    void showBox(const MessageBoxes::BoxRequest& request);
    //
    //

    // --- sign-in flow (HeadlessManagerLogin.cpp) ---
public slots:
    void onLoginModeChanged(int loginMode) override;
    //
    //

    // --- quit, window requests (HeadlessManagerQuit.cpp) ---
    //
    //

    // --- device services, control manager (HeadlessManagerConfigServer.cpp) ---
    //
    //

    // --- agent state (HeadlessManagerAgent.cpp) ---
    //
    //

    // --- station, shared control, recovery (HeadlessManagerStation.cpp) ---
    //
    //

    // --- calls, audio, greetings (HeadlessManagerCalls.cpp) ---
    //
    //
};
