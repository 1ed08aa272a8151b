// The command-line options: what the parser accepts, the SIP server list,
// the options applied at once, and the values written into the settings.
#include "agent/main/options/CommandLineOptions.h"
#include "agent/main/logger/LogPlacement.h"
#include "agent/main/options/CommandLineSettings.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "core/base/Errors.h"
#include "testing/TempDir.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// parse() reports a bad option through its result, where process() would end the test program. The
// first list element stands for the program name and is not read as an option. Each call replaces
// the result of the one before on the shared parser.
bool Parse(const QStringList& options)
{
    return commandLineParser().parse(QStringList{"qelto-agent"} + options);
}

// Records what is written, in order.
class RecordingSettings : public ICommandLineSettingsTarget {
public:
    int SetSetting(int id, const QString& value) override
    {
        // Throws before recording, so a failed write leaves no entry in the list.
        if (id == failingId)
            throw std::runtime_error("write failed");
        written << QString("%1=%2").arg(id).arg(value);
        return 0;
    }
    void SetSipServerList(const QString& list) override { written << "servers=" + list; }
    bool HasRegistryAutoconfigPath() override { return autoconfigPath; }
    void SetKORPAutoSignInInfo(const QString& url) override { written << "signin=" + url; }

    QStringList written;
    bool autoconfigPath = false;
    // No option is written under -1, so by default no write fails.
    int failingId = -1;
};

} // namespace

TEST(CommandLineOptionsTest, TheParserTakesTheOptions)
{
    // Several rows set an option by one of its names and ask for it by the other, which shows that
    // both names lead to the same option.
    const struct {
        QStringList options;
        bool accepted;
        const char* set; // an option then set, or the error's text
    } cases[] = {
        {{"-d", "5", "-c"}, true, "collapsed"},
        {{"--delay", "5"}, true, "d"},
        {{"-i", "x"}, true, "prvscignore"},
        {{"--prvscignore", "any"}, true, "i"},
        {{"--prvscignore"}, false, "Missing value after '--prvscignore'."},
        {{"--TypePRV", "A", "--checkTC", "1", "--KorpLoginURL", "u"}, true, "TypePRV"},
        {{"--nosuchoption"}, false, "Unknown option 'nosuchoption'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        ASSERT_EQ(Parse(c.options), c.accepted) << commandLineParser().errorText().toStdString();
        if (c.accepted) {
            EXPECT_TRUE(commandLineParser().isSet(c.set));
        } else {
            EXPECT_EQ(commandLineParser().errorText().toStdString(), c.set);
        }
    }
    // "-c" was set by the first row above; the last check shows that nothing of an earlier parse
    // remains.
    ASSERT_TRUE(Parse({"-d", "7"}));
    EXPECT_EQ(commandLineParser().value("delay"), "7");
    EXPECT_FALSE(commandLineParser().isSet("collapsed"));
}

TEST(CommandLineOptionsTest, SipServerListFromTheCallServerAddresses)
{
    // The rows cover an address that lacks both parts, one with a port only, one with both, a
    // secondary without a primary, and none at all.
    const struct {
        const char *primary, *secondary, *list;
    } cases[] = {
        {"10.0.0.1", "", "10.0.0.1:;transport=,"},
        {"10.0.0.1", "zq.example:5070", "10.0.0.1:;transport=,zq.example:5070;transport=,"},
        {"zq:5061;transport=tls", "", "zq:5061;transport=tls,"},
        {"", "10.0.0.2", "10.0.0.2:;transport=,"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sipServerList(c.primary, c.secondary).toStdString(), c.list) << c.primary << " " << c.secondary;
}

TEST(CommandLineOptionsTest, StorageModeGivenOnTheCommandLine)
{
    // The rows depend on their order, because the mode lives as long as the process. "Secure" is
    // refused and has to come first, while mode 0 and "not given" still hold; "nonsense" expects
    // the 2 that "unsecure" left behind.
    const struct {
        const char* value;
        int mode;
        bool given;
    } cases[] = {{"Secure", 0, false},
                 {"unsecure", 2, true},
                 {"nonsense", 2, true},
                 {"forcesecure", 0, true},
                 {"secure", 1, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Parse({"--storage", c.value}));
        applyEarlyOptions();
        EXPECT_EQ(commandLineStorageMode(), c.mode) << c.value;
        EXPECT_EQ(commandLineStorageModeGiven(), c.given) << c.value;
    }
}

TEST(CommandLineOptionsTest, TheLogPathIsMadeOrRefused)
{
    TempDir dir;
    // The log folder is process-wide, so the test puts this one back at its end.
    const std::string before = trc::LogPath();
    // Neither "a" nor "b" exists yet, so the parent folders have to be made too.
    const QString made = QString::fromStdString(dir.Path() + "/a/b/logs");
    ASSERT_TRUE(Parse({"--logpath", made}));
    applyEarlyOptions();
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(trc::LogPath(), made.toStdString());

    // A regular file in the place of a parent folder makes creation fail for every user, root
    // included.
    const std::string file = dir.Path() + "/a-file";
    TestFiles::WriteFileText(file, "x");
    ASSERT_TRUE(Parse({"--logpath", QString::fromStdString(file + "/logs")}));
    try {
        applyEarlyOptions();
        ADD_FAILURE() << "no config_error";
    } catch (const config_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Can not create directory " + file + "/logs. Please contact system administrator.");
    }

    // A folder its user cannot read; the check runs as another user when
    // the test runs as root, who reads every folder.
    const std::string locked = dir.Path() + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0), 0);
    // Lets the other user pass through the parent folder, so that the refusal comes from "locked"
    // itself.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    // Parsed before the fork, so the child inherits the parsed options along with the rest of the
    // memory.
    ASSERT_TRUE(Parse({"--logpath", QString::fromStdString(locked)}));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The change of user cannot be undone in this process, so it happens in a child, which sends
    // the error text back through the pipe.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 2 means the switch failed; 1, below, means that no error text came or that
        // it could not be sent.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        std::string text;
        try {
            applyEarlyOptions();
        } catch (const config_error& error) {
            text = error.what();
        }
        const bool sent = write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // Leaves without running exit handlers or destructors, so the child does not remove the
        // temporary folder or report test results in the parent's place.
        _exit(!text.empty() && sent ? 0 : 1);
    }
    // The parent's own copy of the write end must be closed, or read() below would never see the
    // end of the data.
    close(pipeEnds[1]);
    std::string answer;
    char buffer[512];
    ssize_t got;
    // Reads to the end of the data before waiting for the child, so a child blocked on a full pipe
    // could not stall both sides.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(answer, "Directory " + locked + " exists and cannot be read. Please contact system administrator.");
    // The folder set above disappears with the TempDir, so the log must not keep pointing there.
    trc::SetLogPathOption(before);
}

TEST(CommandLineOptionsTest, TheValuesGoIntoTheSettings)
{
    const QStringList all = {"--QeltoControlManagerPrimaryUrl",
                             "https://cm1/",
                             "--QeltoControlManagerSecondaryUrl",
                             "https://cm2/",
                             "--ZqPrimaryAddress",
                             "10.0.0.1",
                             "--logpath",
                             "/var/log/agent",
                             "--checkTC",
                             "1",
                             "--KorpLoginURL",
                             "https://korp/"};
    ASSERT_TRUE(Parse(all));
    RecordingSettings settings;
    SetCommandLineOptions(settings);
    // The list follows the order of the calls in SetCommandLineOptions, not that of the command
    // line. With no secondary address the server list has one entry, and the KORP URL is written
    // twice: as setting 818 and as the sign-in address.
    EXPECT_EQ(settings.written,
              (QStringList{"754=https://cm1/", "755=https://cm2/", "servers=10.0.0.1:;transport=,",
                           "695=/var/log/agent", "175=1", "818=https://korp/", "signin=https://korp/"}));

    // The installation's configuration path overrides the sign-in URL.
    size_t start = AppLogFolder::Text().size();
    RecordingSettings overridden;
    overridden.autoconfigPath = true;
    // The empty address checks at the same time that no server list is written when there is
    // nothing to put in it.
    ASSERT_TRUE(Parse({"--KorpLoginURL", "https://korp/", "--ZqPrimaryAddress", ""}));
    SetCommandLineOptions(overridden);
    EXPECT_TRUE(overridden.written.isEmpty()) << overridden.written.join(' ').toStdString();
    std::string log = AppLogFolder::Text().substr(start);
    EXPECT_NE(log.find(" WRN ["), std::string::npos) << log;
    EXPECT_NE(log.find("Command line parameter \"KorpLoginURL\" overridden by registry value\n"), std::string::npos)
        << log;

    // A write that throws ends the writing.
    start = AppLogFolder::Text().size();
    RecordingSettings failing;
    // 695 is the log path, written after the two URLs and the server list. Those three remain,
    // while 175, 818 and the sign-in never come.
    failing.failingId = 695;
    ASSERT_TRUE(Parse(all));
    SetCommandLineOptions(failing);
    EXPECT_EQ(failing.written, (QStringList{"754=https://cm1/", "755=https://cm2/", "servers=10.0.0.1:;transport=,"}));
    log = AppLogFolder::Text().substr(start);
    EXPECT_NE(log.find(" ERR ["), std::string::npos) << log;
    EXPECT_NE(log.find("Can't apply Qelto Control Manager Url: an error was ocured in "
                       "WEQConfigurationModule::SetSetting.\n"),
              std::string::npos)
        << log;
}

namespace {

// A failed read is reported with the setting's number, and the test goes on with whatever text it
// has.
QString Stored(int id)
{
    QString value;
    EXPECT_EQ(WEQConfigurationModule::GetSettingString(id, value, false), 0) << id;
    return value;
}

// Writes the value into the file that stands in for the registry, then has the module load it
// again, as the file alone would not change values already read.
void SetRegistryAutoconfigPath(const std::string& path)
{
    TestFiles::WriteFileText(WEQConfigurationModule::DataFolder().toStdString() + "/HKEY_LOCAL_MACHINE.ini",
                             "[SOFTWARE\\Qelto\\Qelto Agent]\n\"AutoconfigPath\"=\"" + path + "\"\n");
    WEQConfigurationModule::UpdateValuesFromRegistry();
}

} // namespace

TEST(CommandLineOptionsTest, TheValuesGoIntoTheApplicationSettings)
{
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    // With no path set, the KORP URL below takes the branch that writes it.
    SetRegistryAutoconfigPath("");
    // Gives the domain an old value, so that the empty text expected for 260 shows it was cleared
    // and not merely never set.
    ASSERT_EQ(WEQConfigurationModule::SetSettingString(260, "old.example"), 0);
    ASSERT_TRUE(Parse({"--QeltoControlManagerPrimaryUrl", "https://cm1/", "--QeltoControlManagerSecondaryUrl",
                       "https://cm2/", "--ZqPrimaryAddress", "10.0.0.1", "--ZqSecondaryAddress", "zq.example:5070",
                       "--logpath", "/var/log/agent", "--checkTC", "1", "--KorpLoginURL", "https://korp/"}));
    size_t start = AppLogFolder::Text().size();
    CommandLineSettings settings;
    SetCommandLineOptions(settings);
    // The primary address gains ":" and ";transport="; the secondary already has a port and gains
    // only ";transport=".
    const QString servers = "10.0.0.1:;transport=,zq.example:5070;transport=,";
    // One option can reach several settings: the server list goes to 799 and 257 and empties 260,
    // and the KORP URL goes to 818 and 835 and turns on 836.
    const struct {
        int id;
        QString value;
    } written[] = {{754, "https://cm1/"},
                   {755, "https://cm2/"},
                   {799, servers},
                   {257, servers},
                   {260, ""},
                   {695, "/var/log/agent"},
                   {175, "1"},
                   {818, "https://korp/"},
                   {835, "https://korp/"},
                   {836, "1"}};
    for (const auto& w : written)
        EXPECT_EQ(Stored(w.id), w.value) << w.id;
    std::string log = AppLogFolder::Text().substr(start);
    EXPECT_EQ(log.find("Can't apply"), std::string::npos) << log;

    // The installation's configuration path overrides the sign-in URL.
    SetRegistryAutoconfigPath("https://config.example/");
    // The URL differs from the stored one, so an unchanged 818 proves that nothing was written.
    ASSERT_TRUE(Parse({"--KorpLoginURL", "https://other-korp/"}));
    start = AppLogFolder::Text().size();
    SetCommandLineOptions(settings);
    EXPECT_EQ(Stored(818), "https://korp/");
    log = AppLogFolder::Text().substr(start);
    EXPECT_NE(log.find("Command line parameter \"KorpLoginURL\" overridden by registry value\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
    // Takes the path away again, so that it does not decide the outcome of later code.
    SetRegistryAutoconfigPath("");

    // "unsecure" is this run's mode whatever the stored mode says, which
    // stays as it is.
    ASSERT_EQ(WEQConfigurationModule::SetSettingString(786, "0"), 0);
    ASSERT_TRUE(Parse({"--storage", "unsecure"}));
    applyEarlyOptions();
    // This step has no write for "storage"; the mode is reached only through
    // commandLineStorageMode().
    SetCommandLineOptions(settings);
    EXPECT_TRUE(commandLineStorageModeGiven());
    EXPECT_EQ(commandLineStorageMode(), 2);
    EXPECT_EQ(Stored(786), "0");
}
