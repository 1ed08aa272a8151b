// The settings dialog on a real display with the application's style sheet,
// over the application's settings in a data folder of its own: each page
// chosen from the navigation tree in a checked screenshot
// ("config-dialog-<page>.png") without layout faults, a page's mark with an
// unacceptable value among them.
#include "agent/ui/config/tests/dialog/ConfigDialogTesting.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/widgets/WidgetResources.h"
#include "testing/AppLogFolder.h"
#include "testing/TreePaths.h"
#include "testing/qt/LayoutCheck.h"
#include "testing/qt/Screenshot.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
AppSettingsEnvironment* const g_settings = static_cast<AppSettingsEnvironment*>(
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config"))));

} // namespace

AppSettingsEnvironment& Settings()
{
    return *g_settings;
}

TEST_F(ConfigDialogTest, EveryPageInACheckedScreenshot)
{
    QeltoWidgets::InitResources();
    const QString styleSheet = QeltoWidgets::StyleSheet();
    ASSERT_FALSE(styleSheet.isEmpty());
    qApp->setStyleSheet(styleSheet);
    StoreSipServer();
    // SIP signaling is in force from the next start.
    ASSERT_TRUE(Settings().Restart());
    KeyStrokes::instance()->addCommand("b", "Bravo", Qt::CTRL | Qt::Key_B, [] {});
    KeyStrokes::instance()->addCommand("A", "Alpha", Qt::CTRL | Qt::Key_A, [] {});
    Open();
    Set("DirectorySettings_DirectoryAddress", "bad host!");
    Item("DirectorySettings_DirectoryAddress")->updateValidationState();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The agent opens "All Settings" to reach its pages.
    auto* allSettings = dialog->findChild<QRadioButton*>("AllSettingsGroupButtonWidget_HeaderButton");
    ASSERT_NE(allSettings, nullptr);
    QTest::mouseClick(allSettings, Qt::LeftButton);

    const struct {
        const char* button;
        const char* shot;
        const char* text;
    } pages[] = {
        {"m_ServerRadioButton", "config-dialog-server", "Primary SIP Proxy Address"},
        {"m_PreferencesRadioButton", "config-dialog-preferences", "Agent State Upon Sign In"},
        {"m_DialingRulesRadioButton", "config-dialog-dialing-rules", "Your Country Code"},
        {"m_DirectoryRadioButton", "config-dialog-directory", "Bind Option"},
        {"m_AudioRadioButton", "config-dialog-audio", "Echo Cancellation"},
        {"m_SecurityRadioButton", "config-dialog-security", "Ignore SSL Errors from KORP"},
        {"m_AdvancedRadioButton", "config-dialog-advanced", "Remote Log Level"},
        {"m_KeyStrokesRadioButton", "config-dialog-key-strokes", "Bravo"},
        {"m_SupportRadioButton", "config-dialog-support", nullptr},
    };
    for (const auto& page : pages) {
        auto* button = dialog->findChild<QRadioButton*>(page.button);
        ASSERT_NE(button, nullptr) << page.button;
        ASSERT_TRUE(button->isVisible()) << page.button;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(50);
        const QImage shot = QeltoTest::TakeScreenshot(*dialog, page.shot);
        EXPECT_EQ(QeltoTest::CheckScreenshot(shot, QSize(825, 600), true), "") << page.shot;
        if (page.text)
            EXPECT_NE(QeltoTest::FindWidgetWithText(*dialog, "\u200E" + QString(page.text)), nullptr) << page.text;
        EXPECT_EQ(QeltoTest::LayoutFaults(*dialog, shot), "") << page.shot;
    }
    EXPECT_FALSE(dialog->findChild<QRadioButton*>("m_DirectoryRadioButton")->property("isValid").toBool());
    dialog.reset();
    KeyStrokes::destroyInstance();
}
