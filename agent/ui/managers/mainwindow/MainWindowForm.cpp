#include "agent/ui/managers/mainwindow/MainWindowForm.h"

#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/mainwindow/DockPanelRow.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"
#include "agent/widgets/CustomFrame.h"
#include "agent/widgets/CustomSlider.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/TitleBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr const char* kPresenceIcons = ":/Icons/Resources/skins/default/icons/presence/";

QString Tr(const char* text)
{
    return QCoreApplication::translate("CWEQMainWindow", text);
}

template <class Layout>
Layout* Named(Layout* layout, const char* name, int spacing)
{
    layout->setObjectName(name);
    layout->setSpacing(spacing);
    return layout;
}

CToolButtonFocus* TopBarAudioButton(QWidget* parent, const char* member, const char* name)
{
    auto* button = new CToolButtonFocus(parent);
    button->setObjectName(member);
    button->setFixedSize(24, 24);
    button->setCheckable(true);
    button->setProperty("type", "tertiary_btn");
    button->setProperty("accessible", true);
    button->setProperty("name", name);
    return button;
}

CToolButtonFocus* ViewButton(QWidget* parent, const char* member, const char* name)
{
    auto* button = new CToolButtonFocus(parent);
    button->setObjectName(member);
    button->setMinimumSize(32, 32);
    button->setProperty("type", "tertiary_black_btn");
    button->setProperty("name", name);
    return button;
}

QAction* Action(QWidget* window, const char* name, bool checkable = false, const char* icon = nullptr)
{
    auto* action = new QAction(window);
    action->setObjectName(name);
    action->setCheckable(checkable);
    if (icon)
        action->setIcon(QIcon(QString(kPresenceIcons) + icon));
    return action;
}

QMenu* Menu(QWidget* window, const char* name)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(name);
    return menu;
}

} // namespace

void Ui_CWEQMainWindow::setupUi(QWidget* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName("CVDIMainWindow");
    window->resize(595, 57);
    window->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    window->setProperty("name", "mainWidget");
    if (auto* frame = qobject_cast<QFrame*>(window))
        frame->setLineWidth(0);

    mainlLayout = Named(new QVBoxLayout(window), "mainlLayout", 0);
    mainlLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3 = Named(new QVBoxLayout(), "verticalLayout_3", 0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    mainlLayout->addLayout(verticalLayout_3);

    // Row 1: the top bar.
    horizontalLayout_5 = Named(new QHBoxLayout(), "horizontalLayout_5", 0);
    horizontalLayout_5->setContentsMargins(8, 0, 8, 0);
    m_pTopBar = new CTitleBar(window);
    m_pTopBar->setObjectName("m_pTopBar");
    m_pTopBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pTopBar->setMaximumHeight(40);
    m_pTopBar->setFocusPolicy(Qt::ClickFocus);
    m_pTopBar->setProperty("name", "TopBar");
    pTitleLayout = Named(new QHBoxLayout(m_pTopBar), "pTitleLayout", 8);
    pTitleLayout->setContentsMargins(0, 0, 0, 0);
    pTopFrame = new CCustomFrame(m_pTopBar);
    pTopFrame->setObjectName("pTopFrame");
    pTopFrame->setFrameShape(QFrame::NoFrame);
    pTopFrame->setProperty("name", "Title");
    horizontalLayout = Named(new QHBoxLayout(pTopFrame), "horizontalLayout", 0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainMenuWidget = new CMainMenuWidget(pTopFrame);
    m_pMainMenuWidget->setObjectName("m_pMainMenuWidget");
    m_pMainMenuWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pMainMenuWidget->setFocusPolicy(Qt::TabFocus);
    m_pMainMenuWidget->setProperty("containerWidget", true);
    horizontalLayout->addWidget(m_pMainMenuWidget);
    pTitleLayout->addWidget(pTopFrame);
    pTitleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pBtnError = new CToolButtonFocus(m_pTopBar);
    m_pBtnError->setObjectName("m_pBtnError");
    m_pBtnError->setFixedSize(24, 24);
    m_pBtnError->setIconSize(QSize(24, 24));
    m_pBtnError->setFocusPolicy(Qt::TabFocus);
    m_pBtnError->setPopupMode(QToolButton::InstantPopup);
    m_pBtnError->setProperty("name", "ShowError");
    m_pBtnError->setProperty("type", "tertiary_btn");
    pTitleLayout->addWidget(m_pBtnError);
    m_pBtnRemoteMicrophone = TopBarAudioButton(m_pTopBar, "m_pBtnRemoteMicrophone", "RemoteMicSync");
    m_pBtnMicrophone = TopBarAudioButton(m_pTopBar, "m_pBtnMicrophone", "Microphone");
    m_pBtnSpeaker = TopBarAudioButton(m_pTopBar, "m_pBtnSpeaker", "VolumeMed");
    for (QWidget* button : {m_pBtnRemoteMicrophone, m_pBtnMicrophone, m_pBtnSpeaker})
        pTitleLayout->addWidget(button);
    m_pVolumeSlider = new CCustomSlider(Qt::Horizontal, m_pTopBar);
    m_pVolumeSlider->setObjectName("m_pVolumeSlider");
    m_pVolumeSlider->setMinimumSize(64, 16);
    m_pVolumeSlider->setRange(0, 255);
    m_pVolumeSlider->setSingleStep(5);
    m_pVolumeSlider->setTracking(true);
    pTitleLayout->addWidget(m_pVolumeSlider);
    horizontalLayout_5->addWidget(m_pTopBar);
    verticalLayout_3->addLayout(horizontalLayout_5);

    // Row 2: the central widget, empty.
    m_pCentralWidget = new QWidget(window);
    m_pCentralWidget->setObjectName("m_pCentralWidget");
    m_pCentralWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pCentralWidget->setMinimumSize(0, 0);
    verticalLayout_3->addWidget(m_pCentralWidget);

    // Row 3: the bottom bar with the views' buttons, the panel toggle.
    horizontalLayout_3 = Named(new QHBoxLayout(), "horizontalLayout_3", 0);
    horizontalLayout_3->setContentsMargins(0, 0, 8, 0);
    m_pBottomBar = new CTitleBar(window);
    m_pBottomBar->setObjectName("m_pBottomBar");
    m_pBottomBar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_pBottomBar->setMinimumHeight(32);
    m_pBottomBar->setFocusPolicy(Qt::ClickFocus);
    m_pBottomBar->setProperty("name", "BottomBar");
    horizontalLayout_2 = Named(new QHBoxLayout(m_pBottomBar), "horizontalLayout_2", 8);
    horizontalLayout_2->setSizeConstraint(QLayout::SetNoConstraint);
    horizontalLayout_2->setContentsMargins(8, 0, 8, 0);
    m_pBtnContacts = ViewButton(m_pBottomBar, "m_pBtnContacts", "Contacts");
    m_pBtnContacts->setMaximumSize(32, 32);
    m_pBtnHistory = ViewButton(m_pBottomBar, "m_pBtnHistory", "History");
    m_pBtnFeatureButtons = ViewButton(m_pBottomBar, "m_pBtnFeatureButtons", "Features");
    m_pBtnDialPad = ViewButton(m_pBottomBar, "m_pBtnDialPad", "Dialpad");
    m_pBtnStatsConsole = ViewButton(m_pBottomBar, "m_pBtnStatsConsole", "StatsConsole");
    m_pBtnMediaQualityDetails = ViewButton(m_pBottomBar, "m_pBtnMediaQualityDetails", "Quality4");
    m_pBtnBrowser = ViewButton(m_pBottomBar, "m_pBtnBrowser", "Browser");
    m_pBtnMWI = ViewButton(m_pBottomBar, "m_pBtnMWI", "NoMessage");
    m_pBtnMWI->setCheckable(true);
    for (QWidget* button : {m_pBtnContacts, m_pBtnHistory, m_pBtnFeatureButtons, m_pBtnDialPad, m_pBtnStatsConsole,
                            m_pBtnMediaQualityDetails, m_pBtnBrowser})
        horizontalLayout_2->addWidget(button);
    horizontalLayout_2->addWidget(m_pBtnMWI, 0, Qt::AlignTop);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pSliderFrame = new CCustomFrame(m_pBottomBar);
    pSliderFrame->setObjectName("pSliderFrame");
    pSliderFrame->setProperty("name", "Slider");
    pSliderFrameLayout = Named(new QHBoxLayout(pSliderFrame), "pSliderFrameLayout", 0);
    pSliderFrameLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2->addWidget(pSliderFrame);
    horizontalLayout_3->addWidget(m_pBottomBar);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_4 = Named(new QVBoxLayout(), "verticalLayout_4", 0);
    m_pChkHideDock = new CToolButtonFocus(window);
    m_pChkHideDock->setObjectName("m_pChkHideDock");
    m_pChkHideDock->setCursor(Qt::PointingHandCursor);
    m_pChkHideDock->setIconSize(QSize(12, 12));
    m_pChkHideDock->setCheckable(true);
    m_pChkHideDock->setProperty("name", "HideDock");
    m_pChkHideDock->setProperty("accessible", true);
    verticalLayout_4->addWidget(m_pChkHideDock);
    verticalLayout_4->addItem(new QSpacerItem(5, 2, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_3->addLayout(verticalLayout_4);
    verticalLayout_3->addLayout(horizontalLayout_3);

    // Row 4: the dock panel, the one row that stretches.
    m_pDockManager = new CDockManager(window);
    m_pDockManager->setObjectName("m_pDockManager");
    m_pDockManager->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pDockManager->setFrameShape(QFrame::StyledPanel);
    m_pDockManager->setFrameShadow(QFrame::Raised);
    // In a row of its own kind (DockPanelRow), marked as laid out as
    // addWidget marks a widget.
    m_pDockManager->setAttribute(Qt::WA_LaidOut);
    m_pDockRow = new DockPanelRow(m_pDockManager, *verticalLayout_3);
    verticalLayout_3->addItem(m_pDockRow);
    verticalLayout_3->setStretch(verticalLayout_3->count() - 1, 1);

    QWidget::setTabOrder(m_pMainMenuWidget, m_pBtnError);
    QWidget::setTabOrder(m_pBtnError, m_pBtnRemoteMicrophone);
    QWidget::setTabOrder(m_pBtnRemoteMicrophone, m_pBtnMicrophone);
    QWidget::setTabOrder(m_pBtnMicrophone, m_pBtnSpeaker);
    QWidget::setTabOrder(m_pBtnSpeaker, m_pVolumeSlider);
    QWidget::setTabOrder(m_pVolumeSlider, m_pBtnContacts);
    QWidget::setTabOrder(m_pBtnContacts, m_pBtnHistory);
    QWidget::setTabOrder(m_pBtnHistory, m_pBtnFeatureButtons);
    QWidget::setTabOrder(m_pBtnFeatureButtons, m_pBtnDialPad);
    QWidget::setTabOrder(m_pBtnDialPad, m_pBtnStatsConsole);
    QWidget::setTabOrder(m_pBtnStatsConsole, m_pBtnMediaQualityDetails);
    QWidget::setTabOrder(m_pBtnMediaQualityDetails, m_pBtnBrowser);
    QWidget::setTabOrder(m_pBtnBrowser, m_pBtnMWI);
    QWidget::setTabOrder(m_pBtnMWI, m_pChkHideDock);

    // The main menu.
    m_pAgentStateButtonMenu = Menu(window, "m_pAgentStateButtonMenu");
    m_pActAgentRegister = Action(window, "m_pActAgentRegister");
    m_pActAgentReady = Action(window, "m_pActAgentReady", false, "online.svg");
    m_pActAgentACW = Action(window, "m_pActAgentACW", false, "busy.svg");
    m_pActAgntAUX = Action(window, "m_pActAgntAUX", false, "away.svg");
    m_pMenuAUX = Menu(window, "m_pMenuAUX");
    m_pMenuAUX->setIcon(QIcon(QString(kPresenceIcons) + "away.svg"));
    m_pActDoNotDisturb = Action(window, "m_pActDoNotDisturb", false, "dnd.svg");
    m_pActRegister = Action(window, "m_pActRegister");
    m_pLogoutMenu = Menu(window, "m_pLogoutMenu");
    m_pActPRVLogout = Action(window, "m_pActPRVLogout");
    m_pActAgntLogout = Action(window, "m_pActAgntLogout");
    m_pMenuLogout = Menu(window, "m_pMenuLogout");
    m_pActLogout = Action(window, "m_pActLogout");
    m_pLogsMenu = Menu(window, "m_pLogsMenu");
    m_pActLogsSaveAs = Action(window, "m_pActLogsSaveAs");
    m_pWorkspaceMenu = Menu(window, "m_pWorkspaceMenu");
    m_pLoadWorkspaceMenu = Menu(window, "m_pLoadWorkspaceMenu");
    m_pSaveWorkspaceMenu = Menu(window, "m_pSaveWorkspaceMenu");
    m_pManageWorkspaceMenu = Menu(window, "m_pManageWorkspaceMenu");
    m_pActLockWindowsPosition = Action(window, "m_pActLockWindowsPosition", true);
    m_pActMute = Action(window, "m_pActMute", true);
    m_pViewSettingsMenu = Menu(window, "m_pViewSettingsMenu");
    m_pActCollapsed = Action(window, "m_pActCollapsed", true);
    m_pActAlwaysOnTop = Action(window, "m_pActAlwaysOnTop", true);
    m_pActHideInterface = Action(window, "m_pActHideInterface", true);
    m_pActResetWindow = Action(window, "m_pActResetWindow");
    m_pActConfiguration = Action(window, "m_pActConfiguration");
    m_pActAbout = Action(window, "m_pActAbout");
    m_pActQuitAction = Action(window, "m_pActQuitAction");
    m_pActStatsConsole = Action(window, "m_pActStatsConsole");

    QMenu* main = m_pAgentStateButtonMenu;
    main->addAction(m_pActAgentRegister);
    main->addAction(m_pActAgentReady);
    main->addAction(m_pActAgentACW);
    main->addAction(m_pActAgntAUX);
    main->addMenu(m_pMenuAUX);
    main->addAction(m_pActDoNotDisturb);
    main->addAction(m_pActRegister);
    main->addMenu(m_pLogoutMenu);
    m_pLogoutMenu->addAction(m_pActPRVLogout);
    m_pLogoutMenu->addAction(m_pActAgntLogout);
    m_pLogoutMenu->addMenu(m_pMenuLogout);
    m_pLogoutMenu->addAction(m_pActLogout);
    main->addSeparator();
    main->addMenu(m_pLogsMenu);
    m_pLogsMenu->addAction(m_pActLogsSaveAs);
    main->addMenu(m_pWorkspaceMenu);
    m_pWorkspaceMenu->addMenu(m_pLoadWorkspaceMenu);
    m_pWorkspaceMenu->addMenu(m_pSaveWorkspaceMenu);
    m_pWorkspaceMenu->addMenu(m_pManageWorkspaceMenu);
    m_pWorkspaceMenu->addSeparator();
    m_pWorkspaceMenu->addAction(m_pActLockWindowsPosition);
    main->addAction(m_pActMute);
    main->addMenu(m_pViewSettingsMenu);
    m_pViewSettingsMenu->addAction(m_pActCollapsed);
    m_pViewSettingsMenu->addAction(m_pActAlwaysOnTop);
    m_pViewSettingsMenu->addAction(m_pActHideInterface);
    m_pViewSettingsMenu->addAction(m_pActResetWindow);
    main->addSeparator();
    main->addAction(m_pActConfiguration);
    main->addAction(m_pActAbout);
    main->addAction(m_pActQuitAction);

    retranslateUi(window);
}

void Ui_CWEQMainWindow::retranslateUi(QWidget* window)
{
    window->setWindowTitle(Tr("Qelto Wendal"));
    m_pBtnError->setToolTip(Tr("View active alerts"));
    m_pBtnError->setAccessibleName(Tr("View active alerts"));
    m_pBtnRemoteMicrophone->setToolTip(Tr("Remote Microphone"));
    m_pBtnRemoteMicrophone->setAccessibleName(Tr("Remote Microphone unmuted"));
    m_pBtnMicrophone->setToolTip(Tr("Mute Microphone (audio)"));
    m_pBtnMicrophone->setAccessibleName(Tr("Microphone unmuted"));
    m_pBtnSpeaker->setToolTip(Tr("Mute Speakers (audio)"));
    m_pBtnSpeaker->setAccessibleName(Tr("Volume control, on"));
    m_pVolumeSlider->setAccessibleName(Tr("volume slider"));
    struct ViewTexts {
        CToolButtonFocus* button;
        const char* toolTip;
        const char* accessible;
    };
    for (const ViewTexts& view : {ViewTexts{m_pBtnContacts, "Contact list", "Contact list"},
                                  ViewTexts{m_pBtnHistory, "Call history", "Call history"},
                                  ViewTexts{m_pBtnFeatureButtons, "Feature buttons", "Feature buttons"},
                                  ViewTexts{m_pBtnDialPad, "Dial Pad", "DialPad"},
                                  ViewTexts{m_pBtnStatsConsole, "Stats Console", "Stats Console"},
                                  ViewTexts{m_pBtnMediaQualityDetails, "Call Details", "Call Details"},
                                  ViewTexts{m_pBtnBrowser, "Open a web browser", "Open a web browser"},
                                  ViewTexts{m_pBtnMWI, "No message", "Access voicemail"}}) {
        view.button->setText(QString());
        view.button->setToolTip(Tr(view.toolTip));
        view.button->setAccessibleName(Tr(view.accessible));
    }
    m_pChkHideDock->setToolTip(Tr("Open additional tools"));

    m_pActAgentRegister->setText(Tr("Agent Sign In"));
    m_pActAgentReady->setText(Tr("Ready"));
    m_pActAgentACW->setText(Tr("After Call Work"));
    m_pActAgntAUX->setText(Tr("Auxiliary"));
    m_pMenuAUX->setTitle(Tr("Auxiliary"));
    m_pActDoNotDisturb->setText(Tr("Do not disturb"));
    m_pActRegister->setText(Tr("Show Sign In Dialog"));
    m_pLogoutMenu->setTitle(Tr("Sign Out From..."));
    m_pActPRVLogout->setText(Tr("Control Manager / Device Services"));
    m_pActAgntLogout->setText(Tr("Agent"));
    m_pMenuLogout->setTitle(Tr("Agent Sign Out"));
    m_pActLogout->setText(Tr("Station"));
    m_pLogsMenu->setTitle(Tr("Logs"));
    m_pActLogsSaveAs->setText(Tr("Save As"));
    m_pWorkspaceMenu->setTitle(Tr("Workspace"));
    m_pLoadWorkspaceMenu->setTitle(Tr("Load Workspace"));
    m_pSaveWorkspaceMenu->setTitle(Tr("Save Workspace As"));
    m_pManageWorkspaceMenu->setTitle(Tr("Manage Workspace"));
    m_pActLockWindowsPosition->setText(Tr("Lock Windows Position"));
    m_pActLockWindowsPosition->setToolTip(Tr("Lock Windows Position"));
    m_pActMute->setText(Tr("Mute"));
    m_pViewSettingsMenu->setTitle(Tr("View"));
    m_pActCollapsed->setText(Tr("Collapsed Mode"));
    m_pActAlwaysOnTop->setText(Tr("Always on Top"));
    m_pActHideInterface->setText(Tr("Hide Interface"));
    m_pActResetWindow->setText(Tr("Reset Window Position"));
    m_pActConfiguration->setText(Tr("Settings"));
    m_pActAbout->setText(Tr("About"));
    m_pActQuitAction->setText(Tr("Sign Out All and Quit"));
    m_pActStatsConsole->setText(Tr("Stats Console"));
}
