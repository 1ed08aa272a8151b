// The greetings page in the settings dialog, over a control layer with
// agent.db in the dialog's data folder: its entry of the navigation tree,
// the check that refuses an incomplete rule with its own message, Save
// storing the rules and Cancel reloading them.
#include "ConfigDialogTesting.h"

#include "agent/ui/config/tests/greetings/GreetingsTesting.h"

#include <QRadioButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

using GreetingsTest::ControlLayerGreetings;
using GreetingsTest::FakeGreetingAudio;

// The tests open the dialog themselves through OpenWithGreetings, not in SetUp, because one of
// them has to store a rule before the page first sees the model. The bridge is built on the
// control layer, so the control layer is created first, and the base teardown runs while it still
// exists.
class ConfigDialogGreetingsTest : public ConfigDialogTest {
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        // Gives the server page values that pass its check. Without them Save could fail for a
        // reason that has nothing to do with greetings.
        StoreSipServer();
        // The folder has to be there before the database in it is opened. mkpath also makes
        // missing parents and succeeds if the path already exists.
        QDir().mkpath(WEQConfigurationModule::DataFolder() + "/db");
        ControlLayerDatabase::openDB();
        // Empties the table before loadGreetings reads it, so that each test starts with no rules
        // even if an earlier one saved some.
        QSqlQuery(ControlLayerDatabase::getDBConnection()).exec("DELETE FROM Greetings");
        control = std::make_unique<WEQAControlLayer>();
        control->loadGreetings();
        bridge = std::make_shared<ControlLayerGreetings>(*control);
    }
    void TearDown() override
    {
        ConfigDialogTest::TearDown();
        control.reset();
    }
    void OpenWithGreetings()
    {
        ConfigDialogServices services;
        services.state = [this] { return state; };
        // Messages are collected instead of shown, which keeps the test from waiting on a message
        // box and lets it compare the exact text.
        services.showError = [this](const QString& message, QWidget*) { errors << message; };
        // The page gets the same bridge the tests hold, so an edit made through UpdateGreeting
        // lands in the rows that Save and Cancel then deal with.
        services.greetings = bridge;
        services.greetingAudio = std::make_shared<FakeGreetingAudio>();
        dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    }
    GreetingsConfigDialog* Page() const
    {
        return dialog->findChild<GreetingsConfigDialog*>("ConfigurationDialog_GreetingsTab");
    }
    // The rules agent.db holds, read by a control layer of its own.
    static QStringList StoredRules()
    {
        // Goes to the table by SQL and past the model, so an edit that has not been saved does not
        // appear here. A rule comes back as description/kxz/filePath, for example "Kept/k/k.lbc".
        QSqlQuery query(ControlLayerDatabase::getDBConnection());
        EXPECT_TRUE(query.exec("SELECT description, kxz, filePath FROM Greetings ORDER BY orderId"));
        QStringList rules;
        while (query.next())
            rules << query.value(0).toString() + "/" + query.value(1).toString() + "/" + query.value(2).toString();
        return rules;
    }

    std::unique_ptr<WEQAControlLayer> control;
    std::shared_ptr<ControlLayerGreetings> bridge;
};

TEST_F(ConfigDialogGreetingsTest, TheGreetingsEntryShowsThePageInPlaceOfTheSettings)
{
    OpenWithGreetings();
    // isVisible is true only if the parents are shown as well, so the visibility checks below need
    // the dialog on screen.
    dialog->show();
    // The navigation's entries from the top, Support last.
    auto* navigation = dialog->findChild<QVBoxLayout*>("verticalLayout_3");
    ASSERT_NE(navigation, nullptr);
    QStringList entries;
    // widget() is null for spacers and nested layouts, which are skipped along with hidden
    // entries.
    for (int i = 0; i < navigation->count(); ++i)
        if (QWidget* entry = navigation->itemAt(i)->widget(); entry && !entry->isHidden())
            entries << entry->objectName();
    EXPECT_EQ(entries, (QStringList{"m_pAllSettingsGroupButtonWidget", "m_pReasonCodesGroupButtonWidget",
                                    "m_greetingsPageButton", "m_screenPopPageButton", "m_SupportRadioButton"}));
    ASSERT_NE(Page(), nullptr);
    EXPECT_FALSE(Page()->isVisible());
    dialog->findChild<QRadioButton*>("m_greetingsPageButton")->click();
    EXPECT_TRUE(Page()->isVisible());
    EXPECT_FALSE(dialog->findChild<QScrollArea*>("scrollArea")->isVisible());
    dialog->findChild<QRadioButton*>("AllSettingsGroupButtonWidget_HeaderButton")->click();
    EXPECT_FALSE(Page()->isVisible());
    EXPECT_TRUE(dialog->findChild<QScrollArea*>("scrollArea")->isVisible());
    // A reason-code page in its place: the greetings go.
    dialog->findChild<QRadioButton*>("m_greetingsPageButton")->click();
    auto* auxiliary = dialog->findChild<QRadioButton*>("m_auxReasonCodeButton");
    ASSERT_NE(auxiliary, nullptr);
    auxiliary->click();
    EXPECT_FALSE(Page()->isVisible());
}

TEST_F(ConfigDialogGreetingsTest, AnIncompleteRuleKeepsTheDialogOpenAndSaveStoresACompleteOne)
{
    OpenWithGreetings();
    Page()->onAddGreetingRow();
    // A second, unrelated mistake on a settings page. The error list below still holds just the
    // greetings message, so the rule check ends the save before this address is reported.
    Set("DirectorySettings_DirectoryAddress", "bad host!");
    EXPECT_EQ(Save(), -1);
    EXPECT_EQ(errors, QStringList{"Greetings tab: Rule Name, KXZ and File Name should have a value"});
    EXPECT_TRUE(StoredRules().isEmpty());

    Set("DirectorySettings_DirectoryAddress", "ldap.example");
    const int kxzColumn = 2;
    bridge->UpdateGreeting(0, kxzColumn, "sales");
    bridge->UpdateGreeting(0, MappedRecord{{"filePath", "a.lbc"}, {"duration", 1500}});
    // The message of the refused save is still in the list and would fail the check for no errors.
    errors.clear();
    EXPECT_EQ(Save(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(StoredRules(), QStringList{"New Greeting/sales/a.lbc"});
}

TEST_F(ConfigDialogGreetingsTest, CancelReloadsTheRulesAndLeavesAgentDbAsItWas)
{
    control->addGreeting({{"description", "Kept"}, {"kxz", "k"}, {"filePath", "k.lbc"}, {"duration", 900}});
    ASSERT_TRUE(control->saveGreetings());
    OpenWithGreetings();
    Page()->onAddGreetingRow();
    const int ruleNameColumn = 1;
    // Cancel has two changes to undo, an added row and a new name. The row count of 2 asserted
    // next proves that the model really was changed before the reload.
    bridge->UpdateGreeting(0, ruleNameColumn, "Renamed");
    ASSERT_EQ(control->getGreetingsModel()->rowCount(), 2);
    dialog->reject();
    EXPECT_EQ(StoredRules(), QStringList{"Kept/k/k.lbc"});
    // Asserted, not just expected, because the next line reads record 0 and must not run on an
    // empty list.
    ASSERT_EQ(control->getGreetingsModel()->rowCount(), 1);
    EXPECT_EQ(control->getGreetingsModel()->records().at(0).value("description").toString(), "Kept");
}

} // namespace
