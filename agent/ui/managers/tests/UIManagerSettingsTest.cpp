// The settings the full-window manager's initialisation reads: the
// workspace, the window-position lock, showing the window, the collapsed
// command line and the password storage check.
#include "agent/ui/managers/tests/UIManagerTesting.h"

#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/Workspaces.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/ui/managers/docking/DockManager.h"
#include "agent/ui/managers/docking/DockWidget.h"

#include <QAction>

#include <functional>
#include <memory>

namespace {

constexpr int32_t kCurrentWorkspace = 801;
constexpr int32_t kLockWindowsPosition = 802;
constexpr int32_t kShowAtStart = 724;
constexpr int32_t kStorageMode = 786;
// The docks the checks below go through. StatsConsole exists only with setting 699 on, so a test
// that calls Docks() has to turn it on before Initialize().
const char* const kDockNames[] = {"ContactListDialog", "HistoryDialog", "DialPadDialog", "FeatureButtonsDialog",
                                  "QualityWindow",     "BrowserWindow", "StatsConsole"};

class UIManagerSettingsTest : public UIManagerTesting::UIManagerTest {
protected:
    // Records a failure for a dock that isn't found and leaves it out, so callers can use each
    // returned pointer without a null check.
    std::vector<CDockWidget*> Docks() const
    {
        std::vector<CDockWidget*> docks;
        for (const char* name : kDockNames) {
            CDockWidget* dock = manager->dockManager()->findDockWidget(name);
            EXPECT_NE(dock, nullptr) << name;
            if (dock)
                docks.push_back(dock);
        }
        return docks;
    }
    bool AllClosed() const
    {
        const std::vector<CDockWidget*> docks = Docks();
        // True for an empty list as well; the failures Docks() records for missing docks keep that
        // from passing unnoticed.
        return std::all_of(docks.begin(), docks.end(), [](CDockWidget* dock) { return dock->isClosed(); });
    }
};

TEST_F(UIManagerSettingsTest, TheWorkspaceOfSetting801OrBasic)
{
    struct Case {
        const char* workspace;
        bool contactsOpen;
        bool dockStateEmpty;
    };
    // "Extended" opens the contacts; "Basic" (empty or missing names) has
    // every dock widget closed, and the dock state keeps the named bytes.
    for (const Case& c : {Case{"", false, true}, Case{"NoSuchWorkspace", false, true}, Case{"Extended", true, false}}) {
        SCOPED_TRACE(c.workspace);
        Set(699, true);
        // Written before Initialize(), which reads the workspace once while it builds the docks.
        SetText(kCurrentWorkspace, c.workspace);
        UIManager& made = Initialize();
        EXPECT_EQ(made.dockState().isEmpty(), c.dockStateEmpty);
        if (!c.dockStateEmpty) {
            EXPECT_EQ(made.dockState(), WEQConfigurationModule::GetWorkspace(c.workspace));
        }
        EXPECT_EQ(!made.dockManager()->findDockWidget("ContactListDialog")->isClosed(), c.contactsOpen);
        if (!c.contactsOpen) {
            EXPECT_TRUE(AllClosed());
        }
        // Repeats TearDown's steps between the cases. Initialize() reuses an existing manager, so
        // without the reset the next case would run on the old windows; the posted deletions and
        // the shortcut instance are cleared for the same reason.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
    }
}

TEST_F(UIManagerSettingsTest, LockedWindowPositionsFixTheDocksAndAreWrittenBackUnchanged)
{
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        Set(699, true);
        Set(kLockWindowsPosition, locked);
        Initialize();
        for (CDockWidget* dock : Docks())
            EXPECT_EQ(dock->features().testFlag(CDockWidget::Movable), !locked) << dock->objectName().toStdString();
        // Starts as the opposite of the expected value, so a read that succeeds without filling it
        // in fails the next comparison.
        bool stored = !locked;
        EXPECT_EQ(WEQConfigurationModule::GetSetting(kLockWindowsPosition, stored), 0);
        EXPECT_EQ(stored, locked);
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
    }
}

TEST_F(UIManagerSettingsTest, Setting724KeepsTheWindowHiddenWithItsTrayIcon)
{
    Set(kShowAtStart, false);
    Initialize();
    EXPECT_FALSE(Window()->isVisible());
    ASSERT_NE(Window()->trayIcon(), nullptr);
}

TEST_F(UIManagerSettingsTest, TheCollapsedOptionChecksAndDisablesTheCollapseAction)
{
    // Replaces the option-free command line SetUp parsed, and has to come before Initialize(),
    // which applies the option to the action.
    commandLineParser().parse({QStringLiteral("agent"), QStringLiteral("--collapsed")});
    Initialize();
    auto* collapse = Find<QAction>("MainWindow_ActCollapsed");
    ASSERT_NE(collapse, nullptr);
    EXPECT_TRUE(collapse->isChecked());
    EXPECT_FALSE(collapse->isEnabled());
}

// Storage mode 1 with a vault whose load failed: the balloon, and the
// passwords go to the settings store; with a working vault neither.
TEST_F(UIManagerSettingsTest, StorageMode1WithAFailedVaultFallsBackToTheSettingsStoreWithABalloon)
{
    for (const bool vaultFails : {true, false}) {
        SCOPED_TRACE(vaultFails);
        // A new vault, settings store and credential store for each pass, so the failed load of
        // the first doesn't reach the second.
        auto vault = std::make_shared<FakeVault>();
        if (vaultFails)
            vault->FailAll("read", SecurityStorageInterface::Failed);
        FakeSettings settings;
        SecurityStorageModule store(&settings, [vault] { return vault; });
        store.initialize();
        QString password;
        store.readPassword(SecurityStorageModule::Station, password);
        // Confirms the setup before the manager is involved: the load error has to be present
        // exactly when the vault was told to fail.
        ASSERT_EQ(store.hasLoadError(), vaultFails);

        Set(kStorageMode, 1);
        // Make() comes first so that the store is set by the time Initialize() runs; Initialize()
        // then goes on with this same manager.
        Make().setCredentialStore(&store);
        Initialize();
        const QStringList balloon{"Qelto Agent", "Qelto Agent is using non-secure storage to store passwords"};
        // Checks both directions: the balloon has to appear with the failed vault and must not
        // appear with the working one.
        EXPECT_EQ(Window()->lastTrayMessage() == balloon, vaultFails);
        // Forgets the calls made during loading and initialisation, so a "set:" found below can
        // only come from the write that follows.
        settings.calls.clear();
        store.writePassword(SecurityStorageModule::Station, "settings-or-vault");
        EXPECT_EQ(settings.calls.join(' ').contains("set:"), vaultFails) << settings.calls.join(' ').toStdString();
        // The manager was given the address of a store local to this pass, so it is destroyed
        // here, before the store goes out of scope.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KeyStrokes::destroyInstance();
    }
}

} // namespace
