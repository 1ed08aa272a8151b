// Settings.xml and Preferences.xml into settings and locked controls, the
// conversion of enumerated texts and the checks of the saving.
#include "agent/brexn/LockedControls.h"
#include "agent/brexn/tests/ReaderTesting.h"
#include "agent/settings/TripleDes.h"
#include "testing/TreePaths.h"

#include <QFile>

#include <map>

namespace {

using namespace BrexnTest;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SettingsDocuments : public ReaderTest {};

// The first text lands inside Telephony, the second beside it under Settings, which is where
// sections such as Agent, Logging and WorkHandling belong.
std::string Document(const std::string& telephony, const std::string& rest = "")
{
    return "<Settings><Telephony>" + telephony + "</Telephony>" + rest + "</Settings>";
}

// The smallest call server entry. Cases about sections outside Telephony include it because those
// sections are skipped when no call server is given.
const std::string kPrimary = "<CallServerAddress1 Value=\"a\" Port=\"1\"/>";

// Order inside the document matters in several cases. With tcp before addresses a and b and tls
// after them, both addresses carry tcp. In the phone number case the selected id 2 is not yet
// known when the numbers are read, so 777, which has no id, is taken instead of 555.
TEST_F(SettingsDocuments, DocumentsBecomeSettings)
{
    struct Case {
        const char* name;
        std::string settings;
        // Setting ids with the text expected after the read. Ids that are not listed are not
        // checked.
        std::map<int, QString> expected;
    };
    // An expected "keep" means that the read must leave the seeded value alone. In the first case
    // setting 257 starts with a comma because the place of the primary address stays empty.
    const Case cases[] = {
        {"only secondary addresses",
         Document("<ServerAddress Value=\"b\" Port=\"2\"/><ServerAddress Value=\"c\" Port=\"3\"/>"),
         {{257, ",b:2;transport=,c:3;transport="}}},
        {"a transport affects the addresses after it",
         Document("<Transport>tcp</Transport>" + kPrimary +
                  "<ServerAddress Value=\"b\" Port=\"2\"/><Transport>tls</Transport><SipDomain>d.test</SipDomain>"),
         {{257, "a:1;transport=tcp,b:2;transport=tcp"}, {260, "d.test"}}},
        {"two transports append",
         Document("<Transport>tcp</Transport><Transport>tls</Transport>" + kPrimary),
         {{257, "a:1;transport=tcptls"}}},
        {"a phone number before its type is compared with no id",
         Document(kPrimary + "<PhoneNumber Id=\"2\" Number=\"555\"/><PhoneNumber Number=\"777\"/>"
                             "<Type Mode=\"OtherPhone\" SelectedPhoneNumberId=\"2\"/>"),
         {{170, "777"}, {169, "3"}}},
        {"the bind option compares case-sensitively",
         Document(kPrimary, "<DirectorySetting Type=\"gss\" Url=\"ldap.test\"/>"),
         {{762, "0"}, {757, "ldap.test"}}},
        {"GSS", Document(kPrimary, "<DirectorySetting Type=\"GSS\"/>"), {{762, "1"}}},
        {"work handling choices",
         Document(kPrimary, "<WorkHandling><Transfer Consult=\"TRUE\"/><In AutoIn=\"no\"/><Accept AutoAccept=\"tRuE\"/>"
                            "</WorkHandling>"),
         {{738, "1"}, {745, "1"}, {46, "1"}}},
        {"the syslog switch follows the trimmed host",
         Document(kPrimary, "<Logging LogLevel=\"Debug\" CentralLoggingHost=\"  \"/>"),
         {{456, "0"}, {274, ""}}},
        {"without call servers the later sections are skipped",
         Document("<SipDomain>d</SipDomain>", "<Agent Login=\"a7\"/>"),
         {{257, "keep"}, {260, "keep-domain"}, {731, "keep"}}},
        {"an empty agent login is left out", Document(kPrimary, "<Agent Login=\"\"/>"), {{731, "keep"}}},
    };
    for (const Case& c : cases) {
        // Settings outlive a round, so these are seeded anew before each document. Without that, a
        // value left by the previous case could pass for a result of this one. The two texts are
        // what 257 and 260 show when the read skips them.
        WEQConfigurationModule::SetSipServerSettings(L"keep", L"keep-domain");
        WEQConfigurationModule::SetSetting(731, Utils::CStringW(L"keep"));
        Put("Settings.xml", c.settings);
        EXPECT_EQ(Read(), 0) << c.name;
        for (const auto& [id, value] : c.expected)
            EXPECT_EQ(Setting(id), value) << c.name << ", setting " << id;
    }
}

// The attribute is compared without regard to case, but only "true" locks: "yes" on Agent adds no
// controls. The lists of both documents end up in one result, those of Settings.xml first.
TEST_F(SettingsDocuments, ReadOnlyTrueLocksTheControls)
{
    Put("Settings.xml", Document(kPrimary, "<Agent ReadOnly=\"yes\"/><Directory ReadOnly=\"TRUE\"/>"));
    Put("Preferences.xml", "<Preferences><GeneralUI ReadOnly=\"true\"/></Preferences>");
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(controls, Brexn::LockedControls("Directory") + Brexn::LockedControls("GeneralUI"));
    // One name is spelled out because the comparison above takes both sides from the same table
    // and would also hold if that table were empty.
    EXPECT_EQ(controls.first(), "ConfigurationDialog_ServerTab_DirectoryAddressLineEdit");
}

// The seeded row shows whether the stored codes were touched. An unreadable document and an absent
// one are treated alike: the read still returns 0 and the row stays.
TEST_F(SettingsDocuments, ABadSettingsDocumentKeepsTheReasonCodes)
{
    Sql("INSERT INTO ReasonCodes (type, value, description, readOnly) VALUES (0, '1', 'Old', 3)");
    for (const char* settings : {"<Settings><Telephony>" /* ends inside Telephony */,
                                 "<Settings><WorkHandling><Transfer Consult=\"true\"/>", "not xml at all <"}) {
        Put("Settings.xml", settings);
        EXPECT_EQ(Read(), 0) << "the other documents are still read: " << settings;
        EXPECT_EQ(Rows("SELECT description FROM ReasonCodes"), QStringList{"Old"}) << settings;
    }
    // The last round left a damaged document behind; removing it makes this the case of the absent
    // file.
    Remove("Settings.xml");
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(Rows("SELECT description FROM ReasonCodes"), QStringList{"Old"});
}

// Whether case matters depends on the id: 733 takes "tRuE", while 745 turns "manualin" into -1. A
// text without a match usually gives -1, but id 1 gives 0 for "sip" and 169 gives 0 for an empty
// text. Id 740 has no conversion here and keeps "true" as it is.
TEST(ParameterConversion, EnumeratedTextsBecomeNumbers)
{
    const std::tuple<int, const char*, const char*> cases[] = {
        {733, "true", "1"},     {733, "TRUE", "1"},      {733, "tRuE", "1"},      {733, "yes", "-1"},
        {735, "on", "1"},       {746, "debug", "7"},     {457, "Emergency", "0"}, {739, "consultative", "1"},
        {745, "ManualIn", "1"}, {745, "manualin", "-1"}, {762, "gss bind", "-1"}, {762, "GSS Bind", "1"},
        {1, "sip", "0"},        {1, "SIP", "2"},         {1, "H323", "1"},        {169, "OtherPhone", "3"},
        {169, "", "0"},         {740, "true", "true"},
    };
    for (const auto& [id, text, expected] : cases) {
        // The conversion overwrites its argument, so each case works on a copy.
        QString value = text;
        Brexn::PRVConfiguration::convertParameter(id, value);
        EXPECT_EQ(value.toStdString(), expected) << id << " " << text;
    }
}

// A refused value makes the read return 2, unlike a damaged document, which gives 0. An empty item
// in the list of lengths is accepted and stored as written.
TEST_F(SettingsDocuments, SavingChecksItsValues)
{
    Put("Settings.xml", Document(kPrimary + "<DialingRules InternalExtensionLength=\"4,,5\"/>"));
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(Setting(323), "4,,5");

    // Setting 731 serves as a probe. The refused value belongs to 323, and as ids are written in
    // ascending order, the login "a7" must not reach 731.
    WEQConfigurationModule::SetSetting(731, Utils::CStringW(L"keep"));
    // Both 4 and 5 were accepted above, so the refusals come from the 2 and from the x.
    for (const char* refused :
         {"<DialingRules InternalExtensionLength=\"2,5\"/>", "<DialingRules InternalExtensionLength=\"4,x\"/>"}) {
        Put("Settings.xml", Document(kPrimary + refused, "<Agent Login=\"a7\"/>"));
        EXPECT_EQ(Read(), 2) << refused;
        EXPECT_EQ(Setting(731), "keep") << "no higher id is written";
    }
    // The same attribute with 60 is accepted by the desk phone test below.
    Put("Settings.xml", Document(kPrimary, "<WorkHandling><TimedFollowUp TimerPeriod=\"5000\"/></WorkHandling>"));
    EXPECT_EQ(Read(), 2) << "734 outside its range";
}

TEST_F(SettingsDocuments, DeskPhoneWithSharedControlIgnoredTurnsAfterCallWorkOff)
{
    // The document is written once and read twice, so the differences below come from the argument
    // of Read alone.
    Put("Settings.xml",
        Document(kPrimary + "<Type Mode=\"DeskPhone\"/>",
                 "<WorkHandling><FollowUp IsTimedFollowUp=\"true\"/><TimedFollowUp AllowExtension=\"true\" "
                 "TimerPeriod=\"60\"/></WorkHandling>"));
    // With true, 169 becomes 1 and the three after-call-work settings are 0 although the document
    // turns them on; with false they follow the document.
    ASSERT_EQ(Read(true), 0);
    EXPECT_EQ((QStringList{Setting(169), Setting(736), Setting(735), Setting(734)}), (QStringList{"1", "0", "0", "0"}));
    ASSERT_EQ(Read(false), 0);
    EXPECT_EQ((QStringList{Setting(169), Setting(736), Setting(735), Setting(734)}),
              (QStringList{"2", "1", "1", "60"}));
}

TEST_F(SettingsDocuments, TelecommuteTurnsAutoAnswerOffAndPasswordsGoToTheStore)
{
    // The deployment's decryption keys: those of the settings tests' values.
    const std::string fixtures = TestTree::SourcePath("agent/settings/tests/fixtures/tripledes/");
    // The keys must be in place before the read, which decrypts both passwords. QFile::copy does
    // not overwrite, so the assertion also fails if a key file is already there.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixtures + "test.keys"), WEQUtils::DeploymentKeysFile()));
    // Starts switched on, so that the false found below can only come from the read.
    WEQConfigurationModule::SetSetting(46, true);
    passwords.passwords[3] = L"old directory password";
    Put("Settings.xml", Document(kPrimary + "<Type Mode=\"OtherPhone\"/>"
                                            "<User Station=\"1000\" Password=\"yEUTxdTZQdHDMBP8z9fISPqmr67CZv960QgzM1X/R5b=\"/>",
                                 "<Agent Login=\"a7\" Password=\"LDyHbar/AUdJ7KldkB9P1/ePlXAxKgg+\"/>"
                                 "<DirectorySetting Url=\"d\"/>"));
    ASSERT_EQ(Read(), 0);
    // Preset to true so that a lookup that leaves the variable untouched fails the test.
    bool autoAnswer = true;
    WEQConfigurationModule::GetSetting(46, autoAnswer);
    EXPECT_FALSE(autoAnswer);
    EXPECT_EQ(ToQString(passwords.passwords[0]), "Secret's pa55") << "the station password, decrypted";
    EXPECT_EQ(ToQString(passwords.passwords[1]), "plain value") << "the agent password, decrypted";
    EXPECT_TRUE(passwords.passwords[3].IsEmpty()) << "an empty directory password overwrites the stored one";
    EXPECT_EQ(Setting(741), "") << "a password is no setting";
    // The password id 741 counts as supplied although its setting stays empty.
    const std::vector<int32_t> supplied = WEQConfigurationModule::GetBrexnParameterIds();
    for (int32_t id : {169, 741, 732})
        EXPECT_NE(std::find(supplied.begin(), supplied.end(), id), supplied.end()) << id;
}

} // namespace
