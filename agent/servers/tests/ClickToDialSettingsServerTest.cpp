// The settings server of the click-to-dial extension, asked with curl on
// loopback: the exact answer with the settings as they are at the request,
// requests that get none, JSON that reads back, and a port already taken.
#include "agent/servers/ClickToDialSettingsServer.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/tests/AppConfiguration.h"

#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// The defaults are what RunShell() returns for a command that ran out of time: -1 matches no exit
// code the tests expect, so such a run fails its check.
struct Fetched {
    int exitCode = -1;
    QByteArray output;
};

// Runs the shell command while the event loop serves the server.
Fetched RunShell(const QString& command)
{
    // QSignalSpy stores the signal's arguments as QVariants and can do so only for registered
    // types.
    qRegisterMetaType<QProcess::ExitStatus>();
    QProcess process;
    QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));
    process.start("sh", {"-c", command});
    // The server lives on this thread, so the wait must run the event loop;
    // process.waitForFinished() here would block the very server that curl is waiting for. The 20
    // s exceed curl's own limit of 10 s, so a silent server normally shows as a curl exit code,
    // not as a kill.
    if (!finished.wait(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput()};
}

// With the default options the output holds the status line and headers before the body (-i); pass
// "-s" to get the body alone, as a JSON parser needs it.
QString Curl(const QString& path, const QString& options = "-s -i")
{
    return QStringLiteral("curl %1 --max-time 10 http://127.0.0.1:%2%3")
        .arg(options)
        .arg(ClickToDialSettingsServer::kPort)
        .arg(path);
}

class ClickToDialSettingsServerTest : public testing::Test {
protected:
    // Keys: 305 countryCode, 790 regexp, 791 useOnlyUserRegexp, 828 exclusionList; an absent key
    // reads as an empty text. The map is declared before the server because the server's reader
    // looks into it, so it is built first and destroyed last.
    QMap<int, QString> settings{{305, "49"}, {790, "\\+?\\d{4,}"}, {791, "1"}, {828, "example.com\nintranet.local"}};
    ClickToDialSettingsServer server{ClickToDialSettingsServer::kPort, [this](int id) { return settings.value(id); }};
};

} // namespace

TEST_F(ClickToDialSettingsServerTest, AnswersWithTheCurrentSettings)
{
    ASSERT_TRUE(server.isListening());
    Fetched reply = RunShell(Curl("/plugin-settings"));
    EXPECT_EQ(reply.exitCode, 0);
    // Each backslash of the stored \+?\d{4,} arrives doubled, "1" becomes the bare word true, and
    // the line break between the two hosts becomes a comma and a space.
    EXPECT_EQ(reply.output.toStdString(), "HTTP/1.1 200 Ok\r\n\r\n"
                                          "{\"countryCode\":\"49\", \"regexp\":\"\\\\+?\\\\d{4,}\", "
                                          "\"useOnlyUserRegexp\":true, "
                                          "\"exclusionList\":\"example.com, intranet.local\"}");

    settings[305] = "1";
    // The text "true" is expected to read as false, unlike "1" above. The server is not restarted:
    // the changed map alone must change the next answer.
    settings[791] = "true";
    settings[828] = "a.org";
    reply = RunShell(Curl("/x?plugin-settings"));
    EXPECT_EQ(reply.output.toStdString(), "HTTP/1.1 200 Ok\r\n\r\n"
                                          "{\"countryCode\":\"1\", \"regexp\":\"\\\\+?\\\\d{4,}\", "
                                          "\"useOnlyUserRegexp\":false, \"exclusionList\":\"a.org\"}");
}

TEST(ClickToDialSettingsServerSettingsTest, AnswersWithTheStoredSettings)
{
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    const std::pair<int, const char*> stored[] = {
        {305, "44"}, {790, "^\\d+$"}, {791, "1"}, {828, "a.example b.example"}};
    for (const auto& s : stored)
        ASSERT_EQ(WEQConfigurationModule::SetSettingString(s.first, s.second), 0) << s.first;
    // No reader is passed, so this covers the path through WEQConfigurationModule that the
    // fixture's map bypasses. The blank in setting 828 must separate hosts just as a line break
    // does.
    ClickToDialSettingsServer server;
    ASSERT_TRUE(server.isListening());
    const Fetched reply = RunShell(Curl("/plugin-settings"));
    EXPECT_EQ(reply.exitCode, 0);
    EXPECT_EQ(reply.output.toStdString(), "HTTP/1.1 200 Ok\r\n\r\n"
                                          "{\"countryCode\":\"44\", \"regexp\":\"^\\\\d+$\", "
                                          "\"useOnlyUserRegexp\":true, "
                                          "\"exclusionList\":\"a.example, b.example\"}");
}

TEST_F(ClickToDialSettingsServerTest, OtherRequestsAreClosedWithoutAnAnswer)
{
    // Near misses: a capital letter, a missing prefix and an underscore for the hyphen, so the
    // match has to be exact and case-sensitive.
    for (const char* path : {"/Plugin-settings", "/settings", "/plugin_settings"}) {
        const Fetched reply = RunShell(Curl(path));
        EXPECT_EQ(reply.exitCode, 52) << path << ": curl's empty reply";
        EXPECT_TRUE(reply.output.isEmpty()) << path;
    }
}

TEST_F(ClickToDialSettingsServerTest, TextsReadBackAsJson)
{
    // The first literal ends in a backslash, which unescaped would swallow the closing quote. The
    // second is split after \x9f because the following "e" is a hex digit and would join the
    // escape; it also holds a character that needs a surrogate pair.
    const QString texts[] = {
        "\\\\d \"quoted\" \\\" \\",
        QString::fromUtf8("Stra\xc3\x9f"
                          "e \xd0\x96 \xf0\x9f\x93\x9e\ttab"),
        QString("a") + QChar(1) + "b",
    };
    for (const QString& text : texts) {
        settings[790] = text;
        settings[305] = text;
        // Python's parser is the independent judge of the JSON. It writes UTF-8 bytes to the raw
        // stdout buffer, so the locale's encoding cannot alter the text.
        const Fetched reply =
            RunShell(Curl("/plugin-settings", "-s") +
                     " | python3 -c 'import json,sys; d=json.loads(sys.stdin.read()); "
                     "sys.stdout.buffer.write((d[\"regexp\"] + \"|\" + d[\"countryCode\"]).encode(\"utf-8\"))'");
        EXPECT_EQ(reply.exitCode, 0) << text.toStdString();
        EXPECT_EQ(QString::fromUtf8(reply.output), text + "|" + text);
    }
}

TEST(ClickToDialSettingsServerPortTest, APortTakenLeavesOneLineAndNoServer)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, ClickToDialSettingsServer::kPort));
    const size_t before = AppLogFolder::Text().size();
    {
        // The inner scope destroys the server before the log is read, so a line written by its
        // destructor would be counted too.
        ClickToDialSettingsServer server(ClickToDialSettingsServer::kPort, [](int) { return QString(); });
        EXPECT_FALSE(server.isListening());
    }
    const std::string log = AppLogFolder::Text().substr(before);
    EXPECT_NE(log.find(" DBG ["), std::string::npos) << log;
    EXPECT_NE(log.find("Could not start settings server for browser extension\n"), std::string::npos) << log;
    // The first line break must also be the last character, which holds only for exactly one line.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line";
}
