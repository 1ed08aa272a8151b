// The agreement frame over the application's settings in a data folder and
// an installation of the program's own: the window in the interface
// language, one at a time, a new one after it finished, and an agreement
// that cannot be read.
#include "agent/ui/config/EULAFrame.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/ui/dialogs/EULAWindow.h"
#include "agent/widgets/MessageBoxKinds.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSettingsEnvironment.h"
#include "testing/TreePaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
AppSettingsEnvironment* const g_settings = static_cast<AppSettingsEnvironment*>(testing::AddGlobalTestEnvironment(
    new AppSettingsEnvironment(TestTree::SourcePath("config"), AppSettingsEnvironment::Layout::Installation)));

constexpr int32_t kInterfaceLanguage = 769;

class EULAFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(Doc());
        Write("eula.txt", "The agreement in English");
        Write("eula_DE.txt", "Der Vertrag auf Deutsch");
        ASSERT_EQ(WEQConfigurationModule::SetSettingString(kInterfaceLanguage, "de_DE"), 0);
        page.show();
    }
    void TearDown() override
    {
        QDir(Doc()).removeRecursively();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CCustomErrorMessageBox*>(widget))
                delete widget;
        }
    }

    static QString Doc() { return WEQConfigurationModule::InstallFolder() + "/doc"; }
    static void Write(const QString& name, const QByteArray& text)
    {
        QFile file(Doc() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QList<EULAWindow*> Windows() const { return frame->findChildren<EULAWindow*>(); }
    void View() { frame->findChild<QPushButton*>("m_pViewButton")->click(); }

    QWidget page;
    EULAFrame* frame = new EULAFrame(&page);
};

TEST_F(EULAFrameTest, OneWindowInTheInterfaceLanguageAtATime)
{
    View();
    ASSERT_EQ(Windows().size(), 1);
    EULAWindow* window = Windows().first();
    EXPECT_TRUE(window->isVisible());
    auto* text = window->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains("Der Vertrag auf Deutsch")) << text->toPlainText().toStdString();

    const size_t logged = AppLogFolder::Text().size();
    View();
    EXPECT_EQ(Windows(), QList<EULAWindow*>{window});
    EXPECT_NE(AppLogFolder::Text().find("EULA window is already opened, activate now", logged), std::string::npos);

    window->accept();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Windows().isEmpty());
    View();
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_NE(Windows().first(), window);
}

TEST_F(EULAFrameTest, AnAgreementThatCannotBeReadShowsAnErrorAndNoWindow)
{
    QDir(Doc()).removeRecursively();
    View();
    EXPECT_TRUE(Windows().isEmpty());
    bool shown = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown = shown || (qobject_cast<CCustomErrorMessageBox*>(widget) && widget->isVisible());
    EXPECT_TRUE(shown);

    SetUp();
    View();
    EXPECT_EQ(Windows().size(), 1);
}

} // namespace

// The program's settings of this test program, which the settings dialog's
// tests (the language list's among them) start afresh.
AppSettingsEnvironment& Settings()
{
    return *g_settings;
}
