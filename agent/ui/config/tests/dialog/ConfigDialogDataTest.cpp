// Load, check and save over the real settings: every item of the Server,
// Preferences, Dialing Rules and Directory pages saved and read back by a
// new dialog after the configuration manager restarted on its saved file;
// the check that keeps what was typed and names each field with what it
// wants, Cancel, and a save that the store refuses part-way, undone as a
// whole; on an installation's own config.xml, the values in force shown and
// a save without a change storing each item as its save step gives it.
#include "ConfigDialogTesting.h"

#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "manager/config/ConfigurationManager.h"
#include "message/SettingsMessages.h"
#include "testing/AppLogFolder.h"
#include "testing/BusCapture.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
AppSettingsEnvironment* const g_settings = static_cast<AppSettingsEnvironment*>(
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config"))));

using Edit = ItemEdit;

// A configured installation's config.xml as the demo's script writes one:
// the local configuration, a SIP server with its domain, a station signed
// in at the start; nothing else.
const char* const kConfiguredInstallation = "<ConfigData xmlns=\"http://www.qelto.com/endpointAPI\">\n"
                                            "<version>1</version>\n"
                                            "<parameter>\n<name>ApplicationSetting740</name>\n<value>1000</value>\n"
                                            "</parameter>\n"
                                            "<parameter>\n<name>ApplicationSetting742</name>\n<value>1</value>\n"
                                            "</parameter>\n"
                                            "<parameter>\n<name>ApplicationSetting743</name>\n<value>3</value>\n"
                                            "</parameter>\n"
                                            "<parameter>\n<name>ApplicationSetting799</name>\n"
                                            "<value>10.0.0.9:5060;transport=UDP,</value>\n</parameter>\n"
                                            "<parameter>\n<name>SipControllerList</name>\n"
                                            "<value>10.0.0.9:5060;transport=UDP,</value>\n</parameter>\n"
                                            "<parameter>\n<name>SipDomain</name>\n<value>example.com</value>\n"
                                            "</parameter>\n"
                                            "</ConfigData>";

const QList<Edit>& Edits()
{
    static const QList<Edit> edits = {
        {"PRVSettings_PRVLoginType", 3, 743, "3"},
        {"PRVSettings_KORPAMLLoginType", 0, 820, ""},
        {"PRVSettings_PrimaryURL", "https://primary.example", 754, "https://primary.example"},
        {"PRVSettings_SecondaryURL", "https://secondary.example", 755, "https://secondary.example"},
        {"ServerSettings_Signaling", 2, 1, "2"},
        {"ServerSettings_PrimaryAddress", QStringList{"127.0.0.1", "5070", "UDP"}, -1, nullptr},
        {"ServerSettings_SecondaryAddress", QStringList{"127.0.0.2", "5080", "TCP"}, -1, nullptr},
        {"ServerSettings_SIPDomain", "example.com", 260, "example.com"},
        {"ServerSettings_NumberOfAttempts", "4", 768, "4"},
        {"ServerSettings_ZQAutoAnswer", 1, 744, "1"},
        {"ServerSettings_ZQOnhookDialing", 1, 825, "1"},
        {"ServerSettings_ZQForcedAux", 1, 827, "1"},
        {"Agent_ReadyMode", 1, 745, "1"},
        {"Agent_TimedACW", 1, 736, "1"},
        {"Agent_ACWDuration", "45", 734, "45"},
        {"Agent_AllowManualACW", 1, 735, "1"},
        {"Agent_GreetingsDelay", "1500", 829, "1500"},
        {"Agent_UnmuteAfterGreeting", 1, 833, "1"},
        {"Common_AutoAgentLogin", 1, 733, "1"},
        {"Common_SkipLogin", 1, 742, "1"},
        {"Common_AutoStart", 1, -1, nullptr},
        {"Common_ShowUI", 0, 724, "0"},
        {"Common_WindowOnTop", 1, 780, "1"},
        {"Common_AutoAnswer", 1, 46, "1"},
        {"Common_MainWindowXPreferences", 2, 834, "2"},
        {"Common_PermanentNetworkErrorMessages", 1, 823, "1"},
        {"LoginMode_LoginMode", 2, 169, "2"},
        {"LoginMode_TCNumber", "5551234", 170, "5551234"},
        {"LoginMode_CheckTCDevice", 1, 175, "1"},
        {"MWI_ShowMWI", 1, 772, "1"},
        {"MWI_VoiceNumber", "8000", 773, "8000"},
        {"DTMF_DTMFType", 0, 771, "0"},
        {"DTMF_DTMFCommaDelay", "2500", 701, "2500"},
        {"Conference_Consultative", 1, 739, "1"},
        {"Conference_NoHold", 0, 713, "0"},
        {"Transfer_Consultative", 1, 738, "1"},
        {"Transfer_NoHold", 0, 714, "0"},
        {"DefaultAgentState_AgentStateUponLogin", 1, 821, "1"},
        {"DefaultAgentState_AgentStateRecoveryTimer", "120", 824, "120"},
        {"StartupMessage_Message", "Good morning", 756, "Good morning"},
        {"CallNotification_EnabledCallNotifications", 1, 840, "1"},
        {"DialingRules_EnableDialingRules", 1, 301, "1"},
        {"DialingRules_InternalExtentionLength", "4,7", 323, "4,7"},
        {"DialingRules_LocalCode", "617", 322, "617"},
        {"DialingRules_NationalNumber", "11", 321, "11"},
        {"DialingRules_ExternalNumbers", "8", 310, "8"},
        {"DialingRules_InternationalNumbers", "00", 307, "00"},
        {"DialingRules_LongDistanceNumbers", "2", 308, "2"},
        {"DialingRules_CountryCode", "44", 305, "44"},
        {"BrowserExtension_OnlyUserRegExp", 1, 791, "1"},
        {"BrowserExtension_RegExp", "[0-9]+", 790, "[0-9]+"},
        {"BrowserExtension_ExclList", "one.example\ntwo.example", 828, "one.example\ntwo.example"},
        {"DirectorySettings_DirectoryAddress", "ldap.example.com", 757, "ldap.example.com"},
        {"DirectorySettings_Port", "636", 759, "636"},
        {"DirectorySettings_RootSearch", "dc=example,dc=com", 758, "dc=example,dc=com"},
        {"DirectorySettings_UserName", "reader", 760, "reader"},
        {"DirectorySettings_Password", "directory secret", -1, nullptr},
        {"DirectorySettings_SavePassword", 1, 795, "1"},
        {"DirectorySettings_BindOption", 1, 762, "1"},
    };
    return edits;
}

std::string Shown(const QVariant& value)
{
    return value.toStringList().join("|").toStdString();
}

QMap<int, QString> StoredValues()
{
    QMap<int, QString> values;
    for (const Edit& edit : Edits())
        if (edit.id >= 0)
            values.insert(edit.id, StoredText(edit.id));
    for (int id : {799, 257, 740, 731})
        values.insert(id, StoredText(id));
    return values;
}

class ConfigDialogDataTest : public ConfigDialogTest {
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        StoreSipServer();
        Store(740, "1000");
        // Edited to 0, the one type the Desk Phone mode of the read-back
        // offers: only what the agent changed is written.
        Store(771, "1");
        Open();
    }
    void EditAll()
    {
        for (const Edit& edit : Edits())
            Set(edit.suffix, edit.value);
    }

    TempDir autostartHome;
    ScopedEnv xdgConfig{"XDG_CONFIG_HOME", autostartHome.Path().c_str()};
};

} // namespace

AppSettingsEnvironment& Settings()
{
    return *g_settings;
}

TEST_F(ConfigDialogDataTest, EveryItemSavedReadBackAfterARestartAndTheCoreTold)
{
    TestBus::BusCapture bus;
    EditAll();
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_TRUE(errors.isEmpty());
    for (const Edit& edit : Edits())
        if (edit.stored)
            EXPECT_EQ(StoredText(edit.id).toStdString(), edit.stored) << edit.suffix;
    EXPECT_EQ(StoredText(799), "127.0.0.1:5070;transport=UDP,127.0.0.2:5080;transport=TCP,");
    EXPECT_EQ(readyModeChanges, 1);
    // The core's own parameters, as its configuration manager gives them.
    Utils::CStringW commaDelay;
    Config::CConfigurationManager::GetInstance()->GetParameter(701, commaDelay, 0);
    EXPECT_EQ(ToQString(commaDelay), "2500");
    // The core hears of the new server list on the bus.
    EXPECT_TRUE(TestThreads::WaitUntil([&bus] {
        for (const auto& update : bus.template Of<Msg::CConfigurationUpdatedEvent>())
            if (update->param == 257)
                return true;
        return false;
    }));

    // Reopened, then again after the manager restarted on its saved file
    // (the sealed directory password of the settings store is checked by the
    // reopened dialog only: the restart does not keep it).
    dialog.reset();
    Open();
    for (const Edit& edit : Edits())
        EXPECT_EQ(Shown(Value(edit.suffix)), Shown(edit.value)) << edit.suffix;
    dialog.reset();
    ASSERT_TRUE(Settings().Restart());
    Open();
    for (const Edit& edit : Edits())
        if (QString(edit.suffix) != "DirectorySettings_Password")
            EXPECT_EQ(Shown(Value(edit.suffix)), Shown(edit.value)) << edit.suffix;
}

TEST_F(ConfigDialogDataTest, FailedCheckKeepsWhatWasTypedAndNamesEachFieldWithWhatItWants)
{
    const QMap<int, QString> before = StoredValues();
    EditAll();
    Set("DirectorySettings_DirectoryAddress", "not a host!");
    Set("MWI_VoiceNumber", "");
    Set("ServerSettings_SIPDomain", "");
    Set("ServerSettings_PrimaryAddress", QStringList{"", "5070", "UDP"});
    EXPECT_EQ(Save(), -1);
    ASSERT_EQ(errors.size(), 1);
    // The fields in page order, each with what it wants (a SIP server by
    // its field that is not acceptable).
    const QString item = QString(" - ") + QChar(0x200E);
    const QString host = "(Examples: \"127.0.0.1\", \"host.example.com\")";
    EXPECT_EQ(errors[0], "Invalid parameters in Settings Tab:\n" + item +
                             "Primary SIP Proxy Address\n"
                             "   Server Address:\n"
                             "    - The field should not be empty\n"
                             "    - The value should be a valid IP Address or a valid Hostname " +
                             host + "\n" + item +
                             "SIP domain\n"
                             "    - The field should not be empty\n"
                             "    - The value should be a valid domain name (Example: \"sip.example.com\")\n" +
                             item +
                             "Voice Mailbox Number\n"
                             "    - The field should not be empty\n"
                             "    - Phone number could contain digits, letters or special symbols (\"#\", \"*\", "
                             "\"-\", \"(\", \")\", \"+\", \",\")\n" +
                             item +
                             "Directory Address\n    - The value should be a valid IP Address or a valid Hostname " +
                             host + "\n");
    EXPECT_EQ(Value("DirectorySettings_DirectoryAddress"), "not a host!");
    EXPECT_EQ(Value("DialingRules_CountryCode"), "44");
    EXPECT_EQ(StoredValues(), before);
}

TEST_F(ConfigDialogDataTest, ExtensionLengthsOutsideThreeToSixteenAreRefused)
{
    const struct {
        const char* lengths;
        const char* line;
    } cases[] = {
        {"4,17", "Value in field \"Internal extension lenght \" is incorrect."},
        {"2", "Value in field \"Internal extension lenght \" is incorrect."},
        {"", "Empty value in field \"Internal extension lenght \"."},
        {"3,16", nullptr},
    };
    Set("DialingRules_EnableDialingRules", 1);
    for (const auto& check : cases) {
        errors.clear();
        Set("DialingRules_InternalExtentionLength", check.lengths);
        const int result = Save();
        if (!check.line) {
            EXPECT_EQ(result, 1) << errors.join("|").toStdString();
            continue;
        }
        EXPECT_EQ(result, -1) << check.lengths;
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(check.line)) << errors[0].toStdString();
    }
}

TEST_F(ConfigDialogDataTest, CancelLeavesTheStoreAsItWas)
{
    const QMap<int, QString> before = StoredValues();
    EditAll();
    int result = -1;
    QObject::connect(dialog.get(), &QDialog::finished, [&result](int code) { result = code; });
    dialog->reject();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(StoredValues(), before);
}

TEST_F(ConfigDialogDataTest, ARefusedValueUndoesTheWholeSave)
{
    const QMap<int, QString> before = StoredValues();
    EditAll();
    // Typed while timed after-call work was on; switched off, the item is
    // not checked, and the store refuses the value out of its range after
    // the signaling and the Server page's items were written.
    Set("Agent_ACWDuration", "99999");
    Set("Agent_TimedACW", 0);
    EXPECT_EQ(Save(), 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "An error has occurred while saving data. Please contact your system administrator.");
    EXPECT_EQ(StoredValues(), before);
    EXPECT_EQ(readyModeChanges, 0);
}

TEST_F(ConfigDialogDataTest, ChangedSignInTypeClearsTheDirectoryAndIsNotOverwritten)
{
    Store(757, "old.example.com");
    Store(731, "agent7");
    dialog.reset();
    Open();
    int cleared = 0;
    QList<int> types;
    QObject::connect(dialog.get(), &ConfigDialogWindow::credentialsCleared, [&cleared] { ++cleared; });
    QObject::connect(dialog.get(), &ConfigDialogWindow::prvLoginTypeChanged, [&types](int type) { types << type; });
    Set("PRVSettings_PRVLoginType", 2);
    Set("DirectorySettings_DirectoryAddress", "new.example.com");
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(StoredText(743), "2");
    EXPECT_EQ(StoredText(757), ToQString(WEQConfigurationModule::GetDefaultValue(757)));
    EXPECT_EQ(StoredText(731), "");
    EXPECT_EQ(StoredText(740), "");
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(types, QList<int>{2});
}

TEST_F(ConfigDialogDataTest, ServerListWrittenOnlyUnderLocalConfigurationWithoutASignedInStation)
{
    dialog.reset();
    Store(799, "10.0.0.9:5060;transport=udp,");
    state.stationSignedIn = true;
    Open();
    EXPECT_EQ(Value("ServerSettings_PrimaryAddress").toStringList(), (QStringList{"10.0.0.9", "5060", "UDP"}));
    Set("ServerSettings_PrimaryAddress", QStringList{"10.0.0.1", "5061", "TLS"});
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(StoredText(799), "10.0.0.9:5060;transport=udp,");

    state.stationSignedIn = false;
    Open();
    Set("ServerSettings_PrimaryAddress", QStringList{"10.0.0.1", "5061", "TLS"});
    Set("ServerSettings_SecondaryAddress", QStringList{"", "", "UDP"});
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(StoredText(799), "10.0.0.1:5061;transport=TLS,");
    EXPECT_EQ(StoredText(257), "10.0.0.1:5061;transport=TLS,");
    EXPECT_EQ(StoredText(740), "") << "a changed server list forgets the station";
}

// A Save without a change runs every item's save step: a value the dialog
// shows normalised is stored as shown, with its side effects, and a stored
// value stays as it was; no credentials are forgotten.
TEST_F(ConfigDialogDataTest, AnUnchangedSaveStoresEachItemAsItsSaveStepGivesIt)
{
    struct Case {
        const char* name;
        const char* before; // nullptr: not in config.xml
        const char* after;
    };
    const Case cases[] = {
        {"ApplicationLogLevel", "5", "6"},            // log level 4 to 6 shows as 6
        {"SysLogLevel", "1", "3"},                    // 0 to 3 shows as 3
        {"SignalingProtocolAllocation", nullptr, "2"}, // the default 0 runs, and shows, SIP
    };
    dialog.reset();
    std::string installation = kConfiguredInstallation;
    for (const Case& item : cases)
        if (item.before)
            installation.insert(installation.rfind("</ConfigData>"), std::string("<parameter>\n<name>") + item.name +
                                                                     "</name>\n<value>" + item.before +
                                                                     "</value>\n</parameter>\n");
    ASSERT_TRUE(Settings().RestartWith(installation));
    ASSERT_TRUE(Settings().Restart());
    const std::map<std::string, std::string> before = TestFiles::ConfigXmlValues(Settings().ConfigFile());
    ASSERT_EQ(before.at("ApplicationLogLevel"), "5");
    Open();
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    dialog.reset();

    ASSERT_TRUE(Settings().Restart());
    std::map<std::string, std::string> after = TestFiles::ConfigXmlValues(Settings().ConfigFile());
    std::map<std::string, std::string> expected = before;
    for (const Case& item : cases)
        expected[item.name] = item.after;
    // What config.xml held keeps its value but for the cases; the items
    // shown with a value in force that was not stored (an empty text shown
    // as an unchecked box, the log folder, the language) now store it.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(after.count(name) ? after[name] : "<none>", value) << name;
    EXPECT_EQ(StoredText(740), "1000") << "no credentials forgotten";
    // The log level's save told the loggers and the core.
    EXPECT_EQ(trc::CWEQLogger::Instance()->GetLogLevel(), 6);
    EXPECT_EQ(trc::CWEQLogger::Instance()->GetCoreLogLevel(), 4);
    EXPECT_EQ(StoredText(458), "5") << "the core's level for 6";
}

// On the Server page, choosing a transport puts its default port in place
// of the typed one, and the list is stored so.
TEST_F(ConfigDialogDataTest, ChoosingATransportGivesItsDefaultPortInPlaceOfATypedOne)
{
    CustomConfigFrame* primary = Item("ServerSettings_PrimaryAddress");
    ASSERT_NE(primary, nullptr);
    auto* port = primary->findChild<QLineEdit*>("m_pPortLineEdit");
    auto* transport = primary->findChild<QComboBox*>("m_pTransportComboBox");
    ASSERT_TRUE(port && transport);
    const struct {
        const char* typed;
        const char* transport;
        const char* port;
    } cases[] = {{"5070", "UDP", "5060"}, {"5070", "TCP", "5060"}, {"5090", "TLS", "5061"}};
    for (const auto& step : cases) {
        // From another transport, so that the choice is a change.
        transport->setCurrentIndex(transport->findText(step.transport) == 0 ? 1 : 0);
        port->setText(step.typed);
        transport->setCurrentIndex(transport->findText(step.transport));
        EXPECT_EQ(port->text(), step.port) << step.transport;
    }
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_EQ(StoredText(799), "10.0.0.9:5061;transport=TLS,");
}

// A first start's empty config.xml: the interface shown, the SIP station
// the core runs, and no sign-in type chosen yet, shown on the Server page
// that the choice opens up.
TEST_F(ConfigDialogDataTest, AFirstStartShowsTheValuesInForceOnTheServerPage)
{
    dialog.reset();
    ASSERT_TRUE(Settings().RestartWith("<ConfigData xmlns=\"http://www.qelto.com/endpointAPI\">\n"
                                       "<version>1</version>\n</ConfigData>"));
    Open();
    EXPECT_EQ(Value("Common_ShowUI"), 1);
    EXPECT_EQ(Value("ServerSettings_Signaling"), 2);
    EXPECT_EQ(Value("PRVSettings_PRVLoginType"), -1);
    EXPECT_EQ(Value("DefaultAgentState_AgentStateUponLogin"), 2) << "nothing applied: the system's default";
    // No drop-down is blank: each shows a choice, or what holds without one.
    for (auto* frame : dialog->findChildren<ComboBoxFrame*>()) {
        const auto* choice = frame->findChild<QComboBox*>("m_pComboBox");
        ASSERT_NE(choice, nullptr);
        EXPECT_FALSE(choice->currentText().isEmpty() && choice->placeholderText().isEmpty())
            << frame->objectName().toStdString();
    }
    auto* server = dialog->findChild<QAbstractButton*>("m_ServerRadioButton");
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->isChecked());
    EXPECT_FALSE(Item("PRVSettings")->isHidden());
    EXPECT_TRUE(Item("Common")->isHidden()) << "only the Server page";
    EXPECT_FALSE(Item("ServerSettings_NumberOfAttempts")->isEnabled());
    Set("PRVSettings_PRVLoginType", 3);
    EXPECT_TRUE(Item("ServerSettings_NumberOfAttempts")->isEnabled());
    EXPECT_TRUE(Item("ServerSettings_PrimaryAddress")->isEnabled());
}

// Under the local configuration with no station signed in, a changed SIP
// domain alone is a changed server list: stored, told to the core's list
// writer, and the station forgotten.
TEST_F(ConfigDialogDataTest, ASaveWithOnlyTheSipDomainChangedStoresItAndForgetsTheStation)
{
    StoreSipServer();
    Store(740, "1000");
    dialog.reset();
    Open();
    int cleared = 0;
    QObject::connect(dialog.get(), &ConfigDialogWindow::credentialsCleared, [&cleared] { ++cleared; });
    Set("ServerSettings_SIPDomain", "other.example.com");
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_EQ(StoredText(260), "other.example.com");
    EXPECT_EQ(StoredText(799), "10.0.0.9:5060;transport=UDP,");
    EXPECT_EQ(StoredText(740), "");
    EXPECT_EQ(cleared, 1);
}

// A sign-in type never stored shows no choice, and a Save that leaves it
// so stores none and forgets nothing.
TEST_F(ConfigDialogDataTest, ASaveLeavingASignInTypeNeverStoredStoresNoneAndForgetsNothing)
{
    dialog.reset();
    ASSERT_TRUE(Settings().RestartWith(kConfiguredInstallation));
    Store(743, "");
    Open();
    ASSERT_EQ(Value("PRVSettings_PRVLoginType"), -1);
    int cleared = 0;
    QList<int> types;
    QObject::connect(dialog.get(), &ConfigDialogWindow::credentialsCleared, [&cleared] { ++cleared; });
    QObject::connect(dialog.get(), &ConfigDialogWindow::prvLoginTypeChanged, [&types](int type) { types << type; });
    Save();
    EXPECT_EQ(StoredText(743), "");
    EXPECT_EQ(StoredText(740), "1000") << "the station is not forgotten";
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(types.isEmpty());
}
