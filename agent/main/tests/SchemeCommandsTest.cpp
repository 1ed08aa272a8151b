// The URL-scheme commands: made of URLs and of their XML form, written as
// XML, and what each asks of the bridge when executed.
#include "RecordingTarget.h"
#include "agent/main/SchemeCommands.h"
#include "testing/AppLogFolder.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace SchemeCommands;

testing::Environment* const g_schemeLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// What a command asks of the bridge when it runs; "none" for no command.
QString Executed(const ISchemeCommandRef& command)
{
    if (!command)
        return "none";
    RecordingTarget target;
    command->Execute();
    return target.requests.join(", ");
}

TEST(SchemeCommandsTest, UrlTable)
{
    struct Case {
        const char* text;
        const char* executed;
    };
    const Case cases[] = {
        {"qelto-agent-call://call?to=2000", "raise main, call 2000"},
        // Inside a longer command line; the whole line is read.
        {"/opt/qelto/bin/qelto-agent qelto-agent-call://call?to=%2B4930123", "raise main, call +4930123"},
        {"qelto-agent-call://call?to=1&to=2", "raise main, call 1"},
        {"qelto-agent-call://call", "raise main, call "},
        {"QELTO-AGENT-CALL://call?to=2000", "none"},
        {"qelto-agent-call://dial?to=2000", "none"},
        {"qelto-agent-call:call?to=2000", "none"},
        {"", "none"},
        {"qelto-agent-call://confirm-transfer?cid=17&reqid=ab", "raise main, confirm transfer 17 -1"},
        {"qelto-agent-call://confirm-conference?cid=3&reqid=9", "raise main, confirm conference 3 9"},
        {"qelto-agent-call://cancel-transfer?cid=5&reqid=6", "cancel 5 6"},
        {"qelto-agent-call://cancel-conference?cid=5&reqid=6", "cancel 5 6"},
        {"qelto-agent-call://cancel-conference", "cancel -1 -1"},
        {"qelto-agent-call://korp?code=a1&state=z", "raise login, callback qelto-agent-call://korp?code=a1&state=z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Executed(createCommandFromUrl(c.text)).toStdString(), c.executed);
    }
}

// The stream writer's automatic formatting: a line break before the
// element, four spaces of indentation, no declaration.
TEST(SchemeCommandsTest, XmlFormIsExact)
{
    auto call = std::make_shared<CClickToDialCommand>("2000");
    EXPECT_EQ(call->toXml().toStdString(), "\n"
                                           "<schemecommand name=\"call\">\n"
                                           "    <number>2000</number>\n"
                                           "</schemecommand>\n");
    ISchemeCommandRef confirm = createCommandFromUrl("qelto-agent-call://confirm-transfer?cid=17&reqid=4");
    EXPECT_EQ(confirm->toXml().toStdString(), "\n"
                                           "<schemecommand name=\"confirm-transfer\">\n"
                                              "    <cid>17</cid>\n"
                                              "    <reqid>4</reqid>\n"
                                              "</schemecommand>\n");
    ISchemeCommandRef fresh = createCommandByKind(4);
    EXPECT_EQ(fresh->toXml().toStdString(), "\n"
                                           "<schemecommand name=\"cancel-conference\">\n"
                                            "    <cid>-1</cid>\n"
                                            "    <reqid>-1</reqid>\n"
                                            "</schemecommand>\n");
    EXPECT_EQ(commandName(6), "InvalidCommand");
    EXPECT_EQ(commandName(-1), "InvalidCommand");
    EXPECT_EQ(commandName(1), "korp");
    EXPECT_FALSE(createCommandByKind(6));
}

// Every kind written as XML and read back gives the same command.
TEST(SchemeCommandsTest, XmlRoundTripOfEveryKind)
{
    const char* const urls[] = {
        "qelto-agent-call://call?to=%3Cnot%20%26%20xml%3E",
        "qelto-agent-call://korp?code=<a>&x=\"y\"",
        "qelto-agent-call://cancel-transfer?cid=1&reqid=2",
        "qelto-agent-call://confirm-transfer?cid=3&reqid=4",
        "qelto-agent-call://cancel-conference?cid=5&reqid=6",
        "qelto-agent-call://confirm-conference?cid=7&reqid=8",
    };
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(urls[kind]);
        ISchemeCommandRef sent = createCommandFromUrl(urls[kind]);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->kind(), kind);
        ISchemeCommandRef received = createCommandFromXml(sent->toXml());
        ASSERT_TRUE(received);
        EXPECT_EQ(received->kind(), kind);
        EXPECT_EQ(Executed(received), Executed(sent));
    }
}

TEST(SchemeCommandsTest, XmlTable)
{
    struct Case {
        const char* xml;
        const char* executed;
    };
    const Case cases[] = {
        {"<schemecommand name=\"confirm-transfer\"><cid>17</cid><reqid>ab</reqid></schemecommand>",
         "raise main, confirm transfer 17 0"},
        {"<schemecommand><cid>1</cid></schemecommand>", "none"},
        {"<schemecommand name=\"dial\"/>", "none"},
        {"not xml at all", "none"},
        {"", "none"},
        // Found inside another root.
        {"<envelope><schemecommand name=\"call\"><number>7</number></schemecommand></envelope>", "raise main, call 7"},
        // An element no field knows is stepped into; the walk ends inside it.
        {"<schemecommand name=\"cancel-transfer\"><cid>4</cid><extra/><reqid>5</reqid></schemecommand>",
         "cancel 4 -1"},
        {"<schemecommand name=\"cancel-transfer\"><cid>4</cid><extra><reqid>5</reqid></extra></schemecommand>",
         "cancel 4 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(Executed(createCommandFromXml(c.xml)).toStdString(), c.executed);
    }
}

TEST(SchemeCommandsTest, ACallDuringServiceObservingIsLoggedAndNotPlaced)
{
    RecordingTarget target;
    target.observing = true;
    const size_t before = AppLogFolder::Text().size();
    createCommandFromUrl("qelto-agent-call://call?to=2000")->Execute();
    EXPECT_TRUE(target.requests.isEmpty()) << target.requests.join(", ").toStdString();
    const std::string written = AppLogFolder::Text().substr(before);
    EXPECT_NE(written.find(" INF "), std::string::npos) << written;
    EXPECT_NE(written.find("Unable to initiate a new call at the current moment due to a service observing session."),
              std::string::npos)
        << written;
}

// A call link's number is bounded as a dial string is (an optional "+"
// and 25 characters): a longer one places no call and says why.
TEST(SchemeCommandsTest, ANumberOverTheDialBoundIsRefused)
{
    struct Case {
        QString number;
        bool placed;
    };
    const QString digits25(25, '7');
    const Case cases[] = {
        {digits25, true},         {"+" + digits25, true},        {digits25 + "7", false},
        {"++" + digits25, false}, {QString(120000, '1'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.size());
        const size_t before = AppLogFolder::Text().size();
        const QString executed =
            Executed(createCommandFromUrl("qelto-agent-call://call?to=" + QUrl::toPercentEncoding(c.number)));
        EXPECT_EQ(executed, c.placed ? "raise main, call " + c.number : QString());
        const std::string written = AppLogFolder::Text().substr(before);
        EXPECT_EQ(written.find("Unable to initiate a new call: the number has") != std::string::npos, !c.placed)
            << written.substr(0, 500);
    }
}

} // namespace
