// The rules between items over the real settings, the search, the page
// filter and the pages' validation marks.
#include "ConfigDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/config/SettingsGroupFrame.h"

#include <QDir>
#include <QFile>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Most tests here set or click one item, or change the state, and then look at what happened to
// others. The setup does not call StoreSipServer, so the test that needs a valid server page does
// so itself and opens the dialog again.
class ConfigDialogRulesTest : public ConfigDialogTest {
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        Store(1, "2");
        Store(169, "1");
        Store(301, "1");
        Open();
    }
    bool Enabled(const QString& suffix) const { return Item(suffix) && Item(suffix)->isEnabled(); }
    // isHidden tells whether the item itself was hidden. Unlike isVisible it does not depend on
    // the dialog being on screen.
    bool Shown(const QString& suffix) const { return Item(suffix) && !Item(suffix)->isHidden(); }
    // Returns the names without their common prefix, so ConfigurationDialog_SettingsTab_DTMF
    // becomes DTMF. They come in the order in which findChildren meets the groups, and the tests
    // that compare whole lists rely on it.
    QStringList ShownGroups() const
    {
        QStringList names;
        for (auto* group : dialog->findChildren<SettingsGroupFrame*>())
            if (!group->isHidden())
                names << group->objectName().mid(QString("ConfigurationDialog_SettingsTab_").size());
        return names;
    }
    // A missing widget is reported by name and null is returned. ASSERT_NE cannot be used here,
    // because it returns without a value and the function has one to return.
    template <class Widget>
    Widget* Named(const QString& name) const
    {
        auto* widget = dialog->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
};

} // namespace

TEST_F(ConfigDialogRulesTest, DialingRulesSwitchOffTheirItemsWithoutAReason)
{
    const QStringList items = {"CountryCode",     "InternalExtentionLength", "LocalCode",          "NationalNumber",
                               "ExternalNumbers", "InternationalNumbers",    "LongDistanceNumbers"};
    // The items must start enabled, or finding them disabled later would say nothing about the
    // switch.
    for (const QString& item : items)
        EXPECT_TRUE(Enabled("DialingRules_" + item)) << item.toStdString();
    Set("DialingRules_EnableDialingRules", 0);
    for (const QString& item : items) {
        EXPECT_FALSE(Enabled("DialingRules_" + item)) << item.toStdString();
        // An item switched off by its own group's switch shows no explanation, unlike one that is
        // locked or lacks a connection.
        EXPECT_TRUE(Item("DialingRules_" + item)->findChild<QLabel*>("m_pAltTextLabel")->isHidden());
    }
}

TEST_F(ConfigDialogRulesTest, ChoicesSwitchTheirDependentItems)
{
    EXPECT_FALSE(Enabled("LoginMode_TCNumber"));
    // Auto answer is turned on first, so that the 0 found after choosing login mode 3 is a reset
    // and not the starting value.
    Set("Common_AutoAnswer", 1);
    Set("LoginMode_LoginMode", 3);
    EXPECT_TRUE(Enabled("LoginMode_TCNumber"));
    EXPECT_EQ(Value("Common_AutoAnswer"), 0) << "Other Phone switches the local auto answer off";
    EXPECT_FALSE(Enabled("Common_AutoAnswer"));

    // The rules work in both directions: turning Consultative on disables NoHold, turning ShowMWI
    // off disables the voice number, and turning TimedACW on enables its duration.
    Set("Conference_Consultative", 1);
    EXPECT_FALSE(Enabled("Conference_NoHold"));
    Set("MWI_ShowMWI", 0);
    EXPECT_FALSE(Enabled("MWI_VoiceNumber"));
    Set("Agent_TimedACW", 1);
    EXPECT_TRUE(Enabled("Agent_ACWDuration"));
}

// H.323 signaling also hides the presence group, with presence disabled.
TEST_F(ConfigDialogRulesTest, H323SignalingShowsTheZQServersAndTheRestartNotice)
{
    EXPECT_TRUE(Shown("ServerSettings_PrimaryAddress"));
    EXPECT_FALSE(Shown("ServerSettings_PrimaryZQAddress"));
    EXPECT_TRUE(Named<QLabel>("m_restartLabel")->isHidden());
    EXPECT_TRUE(ShownGroups().contains("Presence"));
    // A value other than 0, so that the 0 expected after the switch to H.323 proves that presence
    // was really turned off and not merely hidden.
    Item("Presence_EnablePresence")->setValue(2);
    Item("ServerSettings_Signaling")->findChild<QRadioButton*>("RadioButton_1")->click();
    EXPECT_FALSE(ShownGroups().contains("Presence"));
    EXPECT_EQ(Item("Presence_EnablePresence")->getValue().toInt(), 0);
    EXPECT_FALSE(Shown("ServerSettings_PrimaryAddress"));
    EXPECT_FALSE(Shown("ServerSettings_SecondaryAddress"));
    EXPECT_TRUE(Shown("ServerSettings_PrimaryZQAddress"));
    EXPECT_TRUE(Shown("ServerSettings_SecondaryZQAddress"));
    EXPECT_FALSE(Enabled("ServerSettings_SIPDomain"));
    EXPECT_TRUE(Enabled("ServerSettings_ZQAutoAnswer"));
    // The notice was hidden at the start and appears with the change, since signaling takes effect
    // only from the next start.
    EXPECT_FALSE(Named<QLabel>("m_restartLabel")->isHidden());
}

TEST_F(ConfigDialogRulesTest, ASignedInStationLocksTheServerGroupsUntilTheStateChanges)
{
    EXPECT_TRUE(Enabled("ServerSettings_NumberOfAttempts"));
    state.stationSignedIn = true;
    // The changed state reaches the items through this call, which applies the rules again. It has
    // to lift the lock as well as set it, so the test ends by signing the station out.
    dialog->updateItemsState({});
    EXPECT_FALSE(Enabled("ServerSettings_NumberOfAttempts"));
    EXPECT_FALSE(Enabled("PRVSettings_PRVLoginType"));
    EXPECT_FALSE(Enabled("DefaultAgentState_AgentStateUponLogin"));
    state.stationSignedIn = false;
    dialog->updateItemsState({});
    EXPECT_TRUE(Enabled("ServerSettings_NumberOfAttempts"));
}

// The control manager's sign-in types (0 to 2) need its connection for
// the local server, dialing-rule, agent and sign-in mode settings; the
// local configuration does not.
TEST_F(ConfigDialogRulesTest, ControlManagerTypesWithoutItsConnectionSwitchOffWhatNeedsIt)
{
    // The two rows with type 2 differ only in the connection, and so does their result. Type 3 is
    // enabled without a connection.
    const struct {
        int type;
        bool connected;
        bool enabled;
    } cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {2, true, true}, {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.connected ? " connected" : ""));
        // One dialog goes through all the cases. The fourth therefore also proves that items
        // disabled by the third are enabled again.
        state.controlManagerConnected = c.connected;
        Set("PRVSettings_PRVLoginType", c.type);
        dialog->updateItemsState({});
        for (const char* item : {"ServerSettings_NumberOfAttempts", "DialingRules_EnableDialingRules", "Agent_TimedACW",
                                 "LoginMode_LoginMode"})
            EXPECT_EQ(Enabled(item), c.enabled) << item;
        const auto* reason = Item("ServerSettings_NumberOfAttempts")->findChild<QLabel*>("m_pAltTextLabel");
        // The reason must be there exactly when the item is disabled; text left over from an
        // earlier case would fail the check.
        EXPECT_EQ(reason->text().contains("Not available while not connected to PRV"), !c.enabled)
            << reason->text().toStdString();
    }
}

// A sign-in type stored while the dialog is open (the answer to the
// control manager's question) shows and takes effect at the next state
// update, unless the agent chose one in the dialog.
TEST_F(ConfigDialogRulesTest, ASignInTypeStoredMeanwhileIsFollowedUnlessOneWasChosen)
{
    Store(743, "2");
    dialog.reset();
    Open();
    // Type 2 is stored and there is no connection, so the item starts disabled. It can be enabled
    // below only if the newly stored 3 is picked up.
    EXPECT_FALSE(Enabled("ServerSettings_NumberOfAttempts"));
    Store(743, "3");
    dialog->updateItemsState({});
    EXPECT_EQ(Value("PRVSettings_PRVLoginType"), 3);
    EXPECT_TRUE(Enabled("ServerSettings_NumberOfAttempts"));

    // From here the choice counts as the agent's own. The 0 stored next is ignored and the item
    // keeps its 4.
    Set("PRVSettings_PRVLoginType", 4);
    Store(743, "0");
    dialog->updateItemsState({});
    EXPECT_EQ(Value("PRVSettings_PRVLoginType"), 4);
}

TEST_F(ConfigDialogRulesTest, SearchAndPageFilterChooseTheGroupsShown)
{
    // With both certification modes at 0 the remote host group stays hidden, which the count of
    // groups at the end depends on.
    Store(704, "0");
    Store(708, "0");
    dialog.reset();
    Open();
    auto* search = Named<QLineEdit>("m_SettingsSearchLineEdit");
    // Typed in small letters, yet it finds the heading DTMF: case does not matter to the search.
    QTest::keyClicks(search, "dtmf");
    EXPECT_EQ(ShownGroups(), QStringList{"DTMF"});
    EXPECT_TRUE(Shown("DTMF_DTMFCommaDelay")) << "a matching heading shows every item";
    // These keys are added to the text already there, so the search is now for "dtmfxyz" and
    // matches nothing.
    QTest::keyClicks(search, "xyz");
    EXPECT_FALSE(Named<QLabel>("settingsNoSearchResultsLabel")->isHidden());

    // Choosing a page ends the search: the text is cleared and the notice about missing results
    // goes, or the page would stay empty.
    Named<QRadioButton>("m_DirectoryRadioButton")->click();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(ShownGroups(), QStringList{"DirectorySettings"});
    EXPECT_TRUE(Named<QLabel>("settingsNoSearchResultsLabel")->isHidden());
    Named<QRadioButton>("m_DialingRulesRadioButton")->click();
    // A page can hold more than one group, and choosing it hides the groups of the page before.
    EXPECT_EQ(ShownGroups(), (QStringList{"DialingRules", "BrowserExtension"}));
    Named<QRadioButton>("AllSettingsGroupButtonWidget_HeaderButton")->click();
    // Every group but "Certificates Remote Host", shown only in a remote
    // certification mode.
    EXPECT_EQ(ShownGroups().size(), 36);
    EXPECT_FALSE(ShownGroups().contains("CertRemoteHost"));
}

TEST_F(ConfigDialogRulesTest, AnUnacceptableValueMarksItsPage)
{
    // A server page that passes its check.
    StoreSipServer();
    Open();
    auto* directory = Named<QRadioButton>("m_DirectoryRadioButton");
    // The mark is the dynamic property isValid on the page's navigation button.
    EXPECT_TRUE(directory->property("isValid").toBool());
    // As the agent leaves the field.
    Set("DirectorySettings_DirectoryAddress", "bad host!");
    // Setting a value is not taken as leaving the field, so the check that updates the page's mark
    // is asked for here, and again after the correction.
    Item("DirectorySettings_DirectoryAddress")->updateValidationState();
    EXPECT_FALSE(directory->property("isValid").toBool());
    // Only the page with the bad value is marked. This is why the server page had to be valid from
    // the start.
    EXPECT_TRUE(Named<QRadioButton>("m_ServerRadioButton")->property("isValid").toBool());
    Set("DirectorySettings_DirectoryAddress", "ldap.example.com");
    Item("DirectorySettings_DirectoryAddress")->updateValidationState();
    EXPECT_TRUE(directory->property("isValid").toBool());
}

TEST_F(ConfigDialogRulesTest, ALockedItemStaysLockedThroughTheRules)
{
    const QString lockFile = WEQConfigurationModule::DataFolder() + "/LockManager.xml";
    QFile file(lockFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UIFields>\n"
               "<disable name=\"ConfigurationDialog_SettingsTab_DialingRules_CountryCode\"/>\n</UIFields>\n");
    // Closing writes out what QFile still buffers, so the lock manager created next finds the
    // complete file.
    file.close();
    CLockManager locks;
    dialog.reset();
    ConfigDialogServices services;
    services.state = [this] { return state; };
    dialog = std::make_unique<ConfigDialogWindow>(&locks, nullptr, services);
    // The lock has been taken over by now, so the file can go. Left in the data folder, it could
    // lock the same item in later tests.
    QFile::remove(lockFile);
    const auto* reason = Item("DialingRules_CountryCode")->findChild<QLabel*>("m_pAltTextLabel");
    EXPECT_FALSE(Enabled("DialingRules_CountryCode"));
    EXPECT_TRUE(reason->text().contains("Locked by the Administrator")) << reason->text().toStdString();
    // Switching the dialing rules off and on would normally enable their items again. The locked
    // country code must stay disabled, while the local code beside it shows that the rule did run.
    Set("DialingRules_EnableDialingRules", 0);
    Set("DialingRules_EnableDialingRules", 1);
    EXPECT_FALSE(Enabled("DialingRules_CountryCode"));
    EXPECT_TRUE(Enabled("DialingRules_LocalCode"));
}
