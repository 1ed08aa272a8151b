#pragma once
// The sign-in window: the device-services or control-manager section, the
// station and the agent sections and the footer. It shows the sign-in
// states its owner reports, validates and stores the input (user names and
// IDs in settings, passwords only in the credential store) and asks the
// owner, through its signals, to sign in or out. It never talks to the
// core itself. GUI thread only.
#include "agent/ui/base/UiRecords.h"

#include <QDialog>

#include <functional>

class CLockManager;
class CAnimatedSpinner;
class CCustomScrollArea;
class CPushButtonFocus;
class CStatusLabel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class SecurityStorageModule;
class SingleSignOnWindow;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // Answers the dialog needs from the configuration's sources: whether the
    // device-services configuration provided a setting, and whether a
    // configuration source set the sign-in mode. The owner, which knows the
    // sources, sets them (the UI managers the program's, through
    // SignInFlow::SetConfigurationSources); both answer false until then.
    struct ConfigurationSources {
        std::function<bool(int settingId)> isSetByKORP;
        std::function<bool()> isLoginModeSetByConfiguration;
    };

    // Neither the lock manager nor the credential store is owned; null
    // store: the process-wide one.
    LoginDialog(CLockManager* lockManager, int signInType, QWidget* parent = nullptr,
                SecurityStorageModule* credentialStore = nullptr);
    ~LoginDialog() override;

    void setConfigurationSources(ConfigurationSources sources);
    // The single-sign-on window the owner created (not owned); none: the
    // device-services single sign-on shows no page.
    void setSingleSignOnWindow(SingleSignOnWindow* window) { m_pSSOWindow = window; }
    // The tray icon's context menu of the tray-only program (not owned),
    // which then also opens on a right-click in the dialog; none: the
    // dialog has no context menu.
    void setTrayMenu(QMenu* menu) { m_pTrayMenu = menu; }

    // The sign-in types the dialog offers a sign-in for (setting 743: 0 to
    // 4); under any other the station's Sign In stays off.
    static bool isKnownSignInType(int type) { return type >= 0 && type <= 4; }
    // Why the station's Sign In stays off without a known sign-in type, and
    // where in the settings window the sign-in type is chosen.
    static QString localSignInHint();

    // A notice over the sections (no call server configured, and where to
    // set one); empty: none is shown.
    void setServerNotice(const QString& text);

    void setLoginWindowType(int type);
    int windowType() const { return m_windowType; }
    void updateControlsState(bool setFocus);
    void setupUIWidgets(bool reload);
    // Shows the sections of the configuration server's sign-in type.
    void setServerSignInType(int type);
    // The settings read again (the sign-in type of setting 743 among them)
    // after they changed outside the dialog.
    void reloadSettings();
    void resetPasswords();
    void resetSavePasswords();
    void resetStationAutoLogin();
    void resetAgentAutoLogin();
    void loadLoginMode();
    void saveInput();

    void setAgentState(int agentState);
    void setAgentLoginState(int state) { m_agentLoginState = state; }
    int agentLoginState() const { return m_agentLoginState; }
    bool isCancelStationLoginConnected() const;
    bool isCancelAgentLoginConnected() const;
    void setPRVSignOutAvailable(bool on);
    void setAgentSignOutAvailable(bool on);
    void updateEnableAgentRegister(int type);

    // Progress reported by the owner.
    void startStationLoginAttempt(int attempt);
    void completeStationLogin(int statusCode, bool recovery, bool& startAgent);
    void startStationLogout();
    void completeStationLogout(bool success);
    void startAgentLogin();
    void completeAgentLogin(bool success);
    void startAgentLogout();
    void completeAgentLogout(bool success, bool recovery);

    // Device-services steps, driven by the owner (LoginDialogKorp.cpp).
    void setKORPLoginStep(int step);
    int korpLoginStep() const { return m_korpStep; }
    void startKORPDNSSDQuery();
    void completeKORPDNSSDQuery(int result);
    void completeKORPDNSSDServiceList(const QStringList& services);
    void setKORPConfigurationUrl(const QString& url) { m_korpUrl = url; }
    void startKORPLogin(const QString& url);
    void completeKORPLogin(int result);
    void completeKORPLogout();
    void startKORPForcedLogout();
    void switchLoginDialogToKORPWindowThree();
    void handleKORPAutoSignInStatus(int status);
    void LoadSAMLAuthPage(const QString& url);
    void updateKORPLocationLabel(bool singleSignOn, bool browser);
    bool isKORPInteractiveSignIn() const { return m_korpInteractiveSignIn; }
    void setKORPInteractiveSignIn(bool on) { m_korpInteractiveSignIn = on; }
    // Step 1 holds a typed server address rather than an e-mail address.
    bool isAddressEntered() const;
    // A device-services sign-out waits for the station (startKORPForcedLogout).
    bool isKORPLogoutPending() const { return m_korpLoginState == 2; }

    // Control-manager sign-in, driven by the owner (LoginDialogPrv.cpp).
    void startPRVLogin();
    void completePRVLogin(int result);
    void PRVProfilesDownloadFinished(const QStringList& profiles);
    void PRVProfileConfigurationDownloadStarted();
    void startPRVLogout();
    void startPRVLogoutAfterStation();
    void completePRVLogout(bool success);

    // The user started the sign-in with the common sign-in button and it is
    // still going on.
    bool isSignInAllRequested() const { return m_signInAllInProgress; }
    // Whether the last station or agent sign-in result ended what the
    // dialog shows: it went (or would have gone, had it been open) as the
    // station signed in with no agent to follow, or the agent signed in.
    bool signInEnded() const { return m_signInEnded; }

    // The text of the last failed validation.
    QString validationError() const { return m_validationError; }

signals:
    void configClicked();
    void loginFinished(int result);
    void loginCompleted(int result);
    void cancelStationLoginClicked();
    void doOpenConfirmPRVLogoutDialog();
    void doOpenConfirmKORPLogoutDialog();
    void doSignOutPRV();
    void doSignOutStation();
    void doSignInAgent();
    void doSignOutAgent(const QString& reason);
    void cancelAgentLoginClicked();
    void doPRVProfileLogin(const QString& profile);
    void loginModeChanged(int newLoginMode);
    void KORPOAuthCallbackReceived(const QString& url);
    void KORPDNSSDQueryStarted(const QString& email);
    void getKORPDNSSDUrlFromService(const QString& location);
    void ShowSAMLLoginWindow();
    void KORPLoginStepChanged(KORPLoginWindowType oldStep, KORPLoginWindowType newStep);
    void KORPSignInFailed();

public slots:
    void resizeWindow();
    void toggleAutoPRVLogin(bool on);
    void toggleAutoStationLogin(bool on);
    void toggleAutoAgentLogin(bool on);
    void onBtnAllSignInClicked();
    void onBtnKORP_PreviousClicked();
    void onBtnKORP_NextClicked(bool bAutoClicked = false);
    void onBtnKORP_SignInClicked(bool bAutoClicked = false);
    void onBtnKORP_SignInClicked_direct(bool bAutoClicked = false);
    void onBtnKORP_SignOutClicked();
    void setKORPLoginStatus(const QString& text, int status);
    void onBtnPRVSignInClicked();
    void onBtnPRVSignOutClicked();
    void onBtnStationSignInClicked();
    void onBtnAgentSignInClicked();
    void onConfigClicked();
    void onBtnPRVProfileClicked();
    void onLoginModeChanged(int index);
    void onBtnAgentSignOutClicked();
    void onBtnStationSignOutClicked();
    void onStationLoginCancellation();
    void onSaveStationPasswordCheckBoxClicked(bool on);
    void onSaveAgentPasswordCheckBoxClicked(bool on);
    void onSaveBREXNPasswordCheckBoxClicked(bool on);
    void onSaveKORPPasswordCheckBoxClicked(bool on);
    void onKORPOAuthCallbackReceived(const QString& url);
    void getBREXNDetails(QString& brexnID, QString& brexnPassword);
    void onInputTextChanged(const QString& text);
    void onSAMLPageClose();
    void onCredentialsCleared();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The tests set the control-manager and device-services states, whose
    // flows are not part of this window's station and agent operations.
    friend struct LoginDialogTesting;
    struct Section;
    void buildForm();
    void wireForm();
    void setStyleProperties();
    void setLockableNames();
    void setTabOrder();
    void loadStyleSheet();

    bool validateInput();
    void applyLoginMode();
    void showError(const QString& text);
    void applyLocks();
    void fillSingleSignOn();
    void moveFocus();
    void updatePRVControls();
    void updateKORPControls();
    void updateStationControls();
    void updateAgentControls();
    bool korpReady() const { return m_signInType != 4 || m_korpLoginState == 1; }
    int loginModeData() const;
    QString readPassword(int type);
    void writePassword(int type, const QString& password);
    static void storeBool(int settingId, bool value, const char* method);

    bool takeKORPUrlFromEmail();
    void signInKORP(bool interactive, bool automatic);
    void continueKORPAutoSignIn();
    void storeKORPConfigurationUrl(const QString& url, bool notify);
    void closeSingleSignOnWindow();
    void leaveKORP();
    void abandonKORPSignIn();
    void fillServerSection(int type);

    void setStationStatus(const QString& text, int status);
    void setAgentStatus(const QString& text, int status);

    int m_windowType = 2;
    int m_signInType;
    int m_stationLoginState = 0;
    int m_agentLoginState = 0;
    int m_prvLoginState = 0;
    int m_korpLoginState = 0;
    int m_korpStep = 1;
    bool m_korpSAML = false;
    bool m_korpInteractiveSignIn = false;
    QString m_korpUrl;
    int m_agentRegisterType = 0;
    bool m_signInAllInProgress = false;
    bool m_userSignOut = false;
    bool m_signInEnded = false;
    QString m_validationError;
    CLockManager* m_pLockManager;
    SecurityStorageModule* m_store;
    ConfigurationSources m_sources;
    SingleSignOnWindow* m_pSSOWindow = nullptr;
    QMenu* m_pTrayMenu = nullptr;

    CCustomScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pScrollContent = nullptr;

    // Device services.
    QFrame* m_pKORPLoginFrame = nullptr;
    QFrame* m_pKORPControlFrame = nullptr;
    QLabel* m_pKORPLoginLabel = nullptr;
    QLineEdit* m_pKORPEmailEdit = nullptr;
    QLabel* m_pKORPLocationLabel = nullptr;
    QComboBox* m_pKORPLocationCombobox = nullptr;
    QLineEdit* m_pKORPNameEdit = nullptr;
    QLineEdit* m_pKORPPasswordEdit = nullptr;
    QCheckBox* m_pSaveKORPPasswordCheckBox = nullptr;
    CStatusLabel* m_pKORPLoginStatusLabel = nullptr;
    CAnimatedSpinner* m_pKORPLoginProgress = nullptr;
    CPushButtonFocus* m_pBtnKORP_Previous = nullptr;
    CPushButtonFocus* m_pBtnKORP_Next = nullptr;
    CPushButtonFocus* m_pBtnKORP_SignOut = nullptr;
    CPushButtonFocus* m_pBtnKORP_SignIn = nullptr;

    // Control manager.
    QFrame* m_pPRVLoginFrame = nullptr;
    QFrame* m_pPRVControlFrame = nullptr;
    QLabel* m_pBREXNLoginLabel = nullptr;
    QCheckBox* m_pAutoPRVSignInCheckBox = nullptr;
    QLineEdit* m_pBREXNNameEdit = nullptr;
    QLineEdit* m_pBREXNPasswordEdit = nullptr;
    QCheckBox* m_pSaveBREXNPasswordCheckBox = nullptr;
    CStatusLabel* m_pBREXNLoginStatusLabel = nullptr;
    CAnimatedSpinner* m_pBREXNLoginProgress = nullptr;
    CPushButtonFocus* m_pBtnPRV_SignOut = nullptr;
    CPushButtonFocus* m_pBtnPRV_SignIn = nullptr;
    QFrame* m_pPRVLoginControlProfileFrame = nullptr;
    QComboBox* m_pPRVProfileComboBox = nullptr;
    CPushButtonFocus* m_pBtnPRVProfile = nullptr;

    // Station.
    QFrame* m_pStationLoginFrame = nullptr;
    QFrame* m_pStationControlFrame = nullptr;
    QLabel* m_pStationLabel = nullptr;
    QCheckBox* m_pAutoStationSignInCheckBox = nullptr;
    QComboBox* m_pLoginTypeComboBox = nullptr;
    QLineEdit* m_pPhoneNumberEdit = nullptr;
    QLineEdit* m_pStationNameEdit = nullptr;
    QLineEdit* m_pStationPasswordEdit = nullptr;
    QCheckBox* m_pSaveStationPasswordCheckBox = nullptr;
    CStatusLabel* m_pStationLoginStatusLabel = nullptr;
    CAnimatedSpinner* m_pStationLoginProgress = nullptr;
    CPushButtonFocus* m_pBtnStation_SignOut = nullptr;
    CPushButtonFocus* m_pBtnStation_SignIn = nullptr;
    QLabel* m_pStationSignInHint = nullptr;
    QLabel* m_pServerNotice = nullptr;

    // Agent.
    QFrame* m_pAgentLoginFrame = nullptr;
    QFrame* m_pAgentControlFrame = nullptr;
    QFrame* m_pAgentFormFrame = nullptr;
    QFrame* m_pAgentButtonsFrame = nullptr;
    QLabel* m_pAgentLoginLabel = nullptr;
    QCheckBox* m_pAgentLoginCheckBox = nullptr;
    QLineEdit* m_pAgentLoginEdit = nullptr;
    QLineEdit* m_pAgentPasswordEdit = nullptr;
    QCheckBox* m_pSaveAgentPasswordCheckBox = nullptr;
    CStatusLabel* m_pAgentLoginStatusLabel = nullptr;
    CAnimatedSpinner* m_pAgentLoginProgress = nullptr;
    CPushButtonFocus* m_pBtnAgent_SignOut = nullptr;
    CPushButtonFocus* m_pBtnAgent_SignIn = nullptr;

    // Footer.
    QFrame* m_pLoginDialogFooter = nullptr;
    CPushButtonFocus* m_pBtnSettings = nullptr;
    CPushButtonFocus* m_pBtnSignInAll = nullptr;
};
