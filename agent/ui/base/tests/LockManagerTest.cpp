// The lock manager over real widget trees: which lock file is read, what a
// lock does to a control, the legacy names, the control manager's list and
// the release after a new lock file.
#include "agent/ui/base/LockManager.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/tests/ConfigFrameStandIn.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/TreePaths.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// A data folder and an installation of the program's own, with the
// application's settings loaded.
testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(
    new AppSettingsEnvironment(TestTree::SourcePath("config"), AppSettingsEnvironment::Layout::Installation));

constexpr int32_t kLockedDownUI = 696;
constexpr int32_t kAutoLoginAgent = 733;

QString UserLockFile()
{
    return WEQConfigurationModule::DataFolder() + "/LockManager.xml";
}
QString ShareLockFile()
{
    return WEQConfigurationModule::InstallFolder() + "/share/LockManager.xml";
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray LockFile(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UIFields>\n" + entries + "</UIFields>\n";
}

template <class T>
T* Add(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

class LockManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(UserLockFile());
        QFile::remove(ShareLockFile());
        ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kLockedDownUI, false));
        ASSERT_EQ(0, WEQConfigurationModule::SetSettingString(kAutoLoginAgent, "0"));
        window.setObjectName("window");
    }
    void TearDown() override
    {
        QFile::remove(UserLockFile());
        QFile::remove(ShareLockFile());
    }
    // The log lines written since the test began.
    std::string NewLog() const { return AppLogFolder::Text().substr(m_logStart); }

    QWidget window;

private:
    size_t m_logStart = AppLogFolder::Text().size();
};

TEST_F(LockManagerTest, BuiltInFileLocksNothingAndLockedDownUIBreaksIt)
{
    auto* button = Add<QPushButton>(&window, "dialButton");
    {
        CLockManager manager;
        manager.applyToWidgetTree(&window);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_NE(NewLog().find("Use internal LockManager settings"), std::string::npos);
        EXPECT_EQ(NewLog().find("Wrong internal LockManager.xml file"), std::string::npos);
    }
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kLockedDownUI, true));
    CLockManager manager;
    manager.applyToWidgetTree(&window);
    manager.applyToWidgetTree(nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(manager.isControlLocked("dialButton"));
    EXPECT_NE(NewLog().find("Wrong internal LockManager.xml file"), std::string::npos);
}

TEST_F(LockManagerTest, UserFileBeatsShareAndAMalformedOneFallsBackToTheBuiltInFile)
{
    WriteFile(ShareLockFile(), LockFile("<disable name=\"shareButton\"/>\n"));
    EXPECT_TRUE(CLockManager().isControlLocked("shareButton"));

    WriteFile(UserLockFile(), LockFile("<disable name=\"userButton\"/>\n"));
    {
        CLockManager manager;
        EXPECT_TRUE(manager.isControlLocked("userButton"));
        EXPECT_FALSE(manager.isControlLocked("shareButton"));
        EXPECT_NE(NewLog().find("Use external LockManager file"), std::string::npos);
    }
    // Three entries, then the document breaks: none of them is kept, and
    // the share folder's file is not tried.
    WriteFile(UserLockFile(),
              "<UIFields><disable name=\"userButton\"/><disable name=\"a\"/><disable name=\"b\"/><broken");
    CLockManager manager;
    EXPECT_FALSE(manager.isControlLocked("userButton"));
    EXPECT_FALSE(manager.isControlLocked("shareButton"));
}

TEST_F(LockManagerTest, EntriesAtAnyDepthOfAnyRootAndUnnamedOnesSkipped)
{
    WriteFile(UserLockFile(), "<Other><group><disable name=\"deepButton\"/></group><disable name=\"\"/>"
                              "<disable value=\"1\"/><enable name=\"otherButton\"/></Other>");
    CLockManager manager;
    auto* deep = Add<QPushButton>(&window, "deepButton");
    auto* unnamed = new QPushButton(&window);
    auto* other = Add<QPushButton>(&window, "otherButton");
    EXPECT_FALSE(manager.isControlLocked(""));
    // An empty name from the control manager locks no unnamed control.
    manager.onPRVDisabledContolAdded({""});
    manager.applyToWidgetTree(&window);
    EXPECT_FALSE(deep->isEnabled());
    EXPECT_TRUE(unnamed->isEnabled());
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(LockManagerTest, OnlyATrueHiddenTextHidesAndAHiddenControlStaysEnabled)
{
    WriteFile(UserLockFile(), LockFile("<disable name=\"h_TRUE\" hidden=\"TRUE\"/>\n"
                                       "<disable name=\"h_0\" hidden=\"0\"/>\n"
                                       "<disable name=\"h_false\" hidden=\"false\"/>\n"
                                       "<disable name=\"h_FaLsE\" hidden=\"FaLsE\"/>\n"
                                       "<disable name=\"h_empty\" hidden=\"\"/>\n"));
    CLockManager manager;
    const struct {
        const char* name;
        bool hidden;
    } cases[] = {{"h_TRUE", true}, {"h_0", false}, {"h_false", false}, {"h_FaLsE", false}, {"h_empty", false}};
    for (const auto& c : cases)
        Add<QPushButton>(&window, c.name);
    manager.applyToWidgetTree(&window);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = window.findChild<QPushButton*>(c.name);
        EXPECT_EQ(button->isHidden(), c.hidden);
        EXPECT_EQ(button->isEnabled(), c.hidden);
    }
    LockEntry entry;
    EXPECT_TRUE(manager.isControlLocked("h_TRUE", &entry));
    EXPECT_EQ(entry.hidden.toString(), "TRUE");
    EXPECT_FALSE(entry.value.isValid());
}

TEST_F(LockManagerTest, ValueGoesToTheSettingOfASignInCheckBoxOnly)
{
    WriteFile(UserLockFile(), LockFile("<disable name=\"LoginDialog_AgentAutoLoginCheckBox\" value=\"1\"/>\n"
                                       "<disable name=\"plainBox\" value=\"1\"/>\n"
                                       "<disable name=\"wordBox\" value=\"yes\"/>\n"));
    CLockManager manager;
    auto* autoLogin = Add<QCheckBox>(&window, "LoginDialog_AgentAutoLoginCheckBox");
    auto* plain = Add<QCheckBox>(&window, "plainBox");
    auto* word = Add<QCheckBox>(&window, "wordBox");
    plain->setChecked(true);
    word->setChecked(true);
    manager.applyToWidgetTree(&window);

    QString stored;
    ASSERT_EQ(0, WEQConfigurationModule::GetSettingString(kAutoLoginAgent, stored));
    EXPECT_EQ(stored, "1");
    EXPECT_TRUE(autoLogin->isChecked());
    EXPECT_FALSE(autoLogin->isEnabled());
    EXPECT_FALSE(plain->isChecked());
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_FALSE(word->isChecked());
    EXPECT_NE(NewLog().find("Setting UI control plainBox value with LockManager.xml not supported"), std::string::npos);

    // A new file without the box: its release writes the empty text.
    WriteFile(UserLockFile(), LockFile(""));
    manager.setForbiddenControlsFromLocalFile();
    manager.releaseWidgetTree(&window);
    ASSERT_EQ(0, WEQConfigurationModule::GetSettingString(kAutoLoginAgent, stored));
    EXPECT_EQ(stored, "");
    EXPECT_FALSE(autoLogin->isChecked());
    EXPECT_TRUE(autoLogin->isEnabled());
    EXPECT_TRUE(plain->isEnabled());
}

TEST_F(LockManagerTest, OldConfigurationNameLocksTheCurrentFrame)
{
    WriteFile(UserLockFile(), LockFile("<disable name=\"ConfigurationDialog_PreferencesTab_TimedAcwCheckBox\"/>\n"));
    CLockManager manager;
    auto* frame = Add<CustomConfigFrame>(&window, "ConfigurationDialog_SettingsTab_Agent_TimedACW");
    manager.applyToWidgetTree(&window);
    EXPECT_EQ(frame->flags, 0x1000);
    EXPECT_EQ(frame->extra, 0);
    EXPECT_TRUE(frame->isEnabled()); // the frame disables itself
    EXPECT_TRUE(manager.isControlLocked("ConfigurationDialog_SettingsTab_Agent_TimedACW"));
    EXPECT_FALSE(manager.isControlLocked("ConfigurationDialog_PreferencesTab_TimedAcwCheckBox"));

    WriteFile(UserLockFile(), LockFile(""));
    manager.setForbiddenControlsFromLocalFile();
    manager.releaseWidgetTree(&window);
    EXPECT_EQ(frame->flags, 0);
}

TEST_F(LockManagerTest, LockFileBeatsTheControlManagerListAndReleaseEnablesAgain)
{
    WriteFile(UserLockFile(), LockFile("<disable name=\"both\" hidden=\"true\"/>\n"
                                       "<disable name=\"fileOnly\"/>\n"
                                       "<disable name=\"hiddenByFile\" hidden=\"1\"/>\n"
                                       "<disable name=\"windowAction\"/>\n"));
    CLockManager manager;
    manager.onPRVDisabledContolAdded({"both", "prvOnly", "ConfigurationDialog_AudioTab_AGCCheckBox"});
    EXPECT_EQ(manager.prvDisabledControls(),
              (QStringList{"both", "prvOnly", "ConfigurationDialog_SettingsTab_AudioAdvanced_AGC"}));
    auto* both = Add<QPushButton>(&window, "both");
    auto* fileOnly = Add<QPushButton>(&window, "fileOnly");
    auto* prvOnly = Add<QPushButton>(&window, "prvOnly");
    auto* hiddenByFile = Add<QPushButton>(&window, "hiddenByFile");
    auto* action = new QAction(&window);
    action->setObjectName("windowAction");
    window.addAction(action);
    auto* menu = Add<QMenu>(&window, "menu");
    auto* menuEntry = menu->addAction("entry");
    menuEntry->setObjectName("windowAction");
    manager.applyToWidgetTree(&window);

    EXPECT_TRUE(both->isHidden());
    EXPECT_TRUE(both->isEnabled());
    EXPECT_FALSE(fileOnly->isEnabled());
    EXPECT_FALSE(prvOnly->isEnabled());
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(menuEntry->isEnabled()); // actions of child widgets are not visited
    LockEntry entry;
    EXPECT_TRUE(manager.isControlLocked("prvOnly", &entry));
    EXPECT_FALSE(entry.hidden.isValid());

    WriteFile(UserLockFile(), LockFile(""));
    manager.setForbiddenControlsFromLocalFile();
    manager.releaseWidgetTree(&window);
    EXPECT_TRUE(fileOnly->isEnabled());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(hiddenByFile->isHidden()); // until its window is built again
    EXPECT_FALSE(prvOnly->isEnabled());    // the control manager's list is not released
    manager.onPRVDisabledContolAdded({});
    EXPECT_FALSE(manager.isControlLocked("prvOnly"));
}

} // namespace
