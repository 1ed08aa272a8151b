// The window's fixed signal and slot interface: meta-object indices and
// normalised signatures, and connections by signature.
#include "MainWindowTesting.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"

#include <QMetaMethod>
#include <QStringList>

namespace {

// Lists the signatures of the methods a class itself adds to its meta-object, and the tests
// compare that list, in order, with a literal one. The loop starts at methodOffset(), so methods
// inherited from QObject and QWidget stay out and position 0 is the class's own first method. moc
// puts signals ahead of slots, each group in declaration order, so moving a declaration in the
// header moves the positions checked here. The last test asks for argument types by name instead,
// and needs a window built first.
QStringList LocalMethods(const QMetaObject& meta)
{
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    return methods;
}

TEST(SignalInterface, MainWindowSignalsThenSlotsInOrder)
{
    // Signatures are in Qt's normalised form, without spaces or argument names. An entry added in
    // the middle shifts the index of every later one, so it has to be inserted here at the same
    // place.
    const QStringList expected = {
        // signals 0 to 38
        "windowSizeStateChanged(bool)", "mainWindowInitialized()", "updateAgentControls()",
        "checkEnablingAgentRegister(bool)", "agentStateChanged(AgentState,QString)", "actRegisterClicked()",
        "actReadyStateClicked()", "actAuxStateClicked(QString)", "actACWStateClicked()",
        "actAgentLogoutClicked(QString)", "actCollapsedModeChecked(bool)", "actAlwaysOnTopChecked(bool)",
        "actHideInterfaceChecked(bool)", "actResetWindowPositionClicked()", "actConfigurationClicked()",
        "actStatsConsoleChecked(bool)", "actSaveLogsClicked()", "actStationLogoutClicked()",
        "actPrvKorpLogoutClicked()", "actAboutClicked()", "actQuitClicked()", "btnContactsClicked()",
        "btnDialpadClicked()", "btnFeatureButtonsClicked()", "btnHistoryClicked()", "btnMediaQualityClicked()",
        "btnStatsConsoleClicked()", "btnVolumeChanged(int)", "btnSpeakerChecked(bool)", "btnMuteChecked(bool)",
        "btnRemoteMuteChecked(bool)", "btnMWIClicked()", "btnBrowserClicked()", "actLoadWorkspaceClicked(QString)",
        "actAddWorkspaceClicked()", "actSaveWorkspaceClicked(QString)", "actRemoveWorkspaceClicked(QString)",
        "actRenameWorkspaceClicked(QString)", "actLockWindowsPositionChecked(bool)",
        // slots 39 to 75
        "onSetEnabledReadyAct(bool)", "onSetEnabledAcwAct(bool)", "onSetEnabledAuxAct(bool)",
        "onSetEnabledLogoutAct(bool)", "setMuteSpeaker(bool)", "setMuteMicrophone(bool,bool)",
        "setMuteMicrophone(bool)", "setRemoteMute(bool)", "adjustRemoteMicrophone(bool)", "changeVolume(int)",
        "onButtonErrorClicked(bool)", "onScreenCountChanged(int)", "onTrayFrameChanged(int)", "onHideInterface()",
        "onResetWindow()", "onActAgntAuxClicked()", "onActAgntLogoutClicked()",
        "onHandleSystemTrayClick(QSystemTrayIcon::ActivationReason)", "onUpdateCallState()", "onCollapse(bool)",
        "onOpenSystemTrayIconMenu()", "onAgentStateButtonMenuShow()", "onAgentTimerTicked()",
        "onACWTimerElapsed()", "WaitingFeaturesTimeout()", "onAgentStateIconTimeout()", "onRemoteMuteTimeout()",
        "onWorkspaceButtonMenuShow()", "onActLoadWorkspaceClicked()", "onActAddWorkspaceClicked()",
        "onActSaveWorkspaceClicked()", "onActRemoveWorkspaceClicked()", "onActRenameWorkspaceClicked()",
        "onMicBtnPressed()", "onWaitingQPRDownloadEndedEventTimerElapsed()",
        "correctMainMenuPosition(QToolButton*)", "setDockVisible(bool)"};
    const QMetaObject& meta = CWEQMainWindow::staticMetaObject;
    const QStringList methods = LocalMethods(meta);
    // 39 signals and 37 slots make 76. The assertion ends the test on a shorter list, before
    // methods.at(i) below could read past its end.
    ASSERT_EQ(methods.size(), 76);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(methods.at(i), expected.at(i)) << "index " << i;
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(meta.method(meta.methodOffset() + i).methodType(), QMetaMethod::Signal) << i;
    // The loop covers indices 0 to 38. This line pins the border, so a signal added or removed
    // shows up here too.
    EXPECT_EQ(meta.method(meta.methodOffset() + 39).methodType(), QMetaMethod::Slot);
}

TEST(SignalInterface, MainMenuButtonSlots)
{
    // Comparing whole lists checks count and order at once: an additional signal or slot in the
    // class fails as well.
    EXPECT_EQ(LocalMethods(CMainMenuWidget::staticMetaObject), QStringList({"onMenuOpen()", "onMenuClose()"}));
}

using SignalInterfaceTest = ::MainWindowTest::MainWindowFixture;

TEST_F(SignalInterfaceTest, ArgumentTypesAreRegisteredByTheWindow)
{
    // Initialize() is left out, so the types must be registered by the time the constructor
    // returns.
    Make(false);
    EXPECT_NE(QMetaType::type("AgentState"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("QToolButton*"), QMetaType::UnknownType);
}

} // namespace
