#pragma once
// The main window's form: every layout, widget, action and menu of the
// window, built by setupUi and given its texts by retranslateUi (which also
// sets the window title that stays, "Qelto Wendal").
class CCustomFrame;
class CCustomSlider;
class CDockManager;
class DockPanelRow;
class CMainMenuWidget;
class CTitleBar;
class CToolButtonFocus;
class QAction;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;
class QWidget;

class Ui_CWEQMainWindow {
public:
    void setupUi(QWidget* window);
    void retranslateUi(QWidget* window);

    QVBoxLayout* mainlLayout;
    QVBoxLayout* verticalLayout_3;
    QHBoxLayout* horizontalLayout_5;
    CTitleBar* m_pTopBar;
    QHBoxLayout* pTitleLayout;
    CCustomFrame* pTopFrame;
    QHBoxLayout* horizontalLayout;
    CMainMenuWidget* m_pMainMenuWidget;
    CToolButtonFocus* m_pBtnError;
    CToolButtonFocus* m_pBtnRemoteMicrophone;
    CToolButtonFocus* m_pBtnMicrophone;
    CToolButtonFocus* m_pBtnSpeaker;
    CCustomSlider* m_pVolumeSlider;
    QWidget* m_pCentralWidget;
    QHBoxLayout* horizontalLayout_3;
    CTitleBar* m_pBottomBar;
    QHBoxLayout* horizontalLayout_2;
    CToolButtonFocus* m_pBtnContacts;
    CToolButtonFocus* m_pBtnHistory;
    CToolButtonFocus* m_pBtnFeatureButtons;
    CToolButtonFocus* m_pBtnDialPad;
    CToolButtonFocus* m_pBtnStatsConsole;
    CToolButtonFocus* m_pBtnMediaQualityDetails;
    CToolButtonFocus* m_pBtnBrowser;
    CToolButtonFocus* m_pBtnMWI;
    CCustomFrame* pSliderFrame;
    QHBoxLayout* pSliderFrameLayout;
    QVBoxLayout* verticalLayout_4;
    CToolButtonFocus* m_pChkHideDock;
    CDockManager* m_pDockManager;
    DockPanelRow* m_pDockRow;

    // The main menu and its entries.
    QMenu* m_pAgentStateButtonMenu;
    QAction* m_pActAgentRegister;
    QAction* m_pActAgentReady;
    QAction* m_pActAgentACW;
    QAction* m_pActAgntAUX;
    QMenu* m_pMenuAUX;
    QAction* m_pActDoNotDisturb;
    QAction* m_pSeparatorBeforeRegister;
    QAction* m_pActRegister;
    QMenu* m_pLogoutMenu;
    QAction* m_pActPRVLogout;
    QAction* m_pActAgntLogout;
    QMenu* m_pMenuLogout;
    QAction* m_pActLogout;
    QMenu* m_pLogsMenu;
    QAction* m_pActLogsSaveAs;
    QMenu* m_pWorkspaceMenu;
    QMenu* m_pLoadWorkspaceMenu;
    QMenu* m_pSaveWorkspaceMenu;
    QMenu* m_pManageWorkspaceMenu;
    QAction* m_pActLockWindowsPosition;
    QAction* m_pActMute;
    QMenu* m_pViewSettingsMenu;
    QAction* m_pActCollapsed;
    QAction* m_pActAlwaysOnTop;
    QAction* m_pActHideInterface;
    QAction* m_pActResetWindow;
    QAction* m_pActConfiguration;
    QAction* m_pActAbout;
    QAction* m_pActQuitAction;
    QAction* m_pActStatsConsole;
};
