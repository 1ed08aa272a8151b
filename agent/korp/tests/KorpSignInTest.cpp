// The basic sign-in against the kit's device-services server: the settings
// file delivered, refused credentials, credentials never sent without
// https, an invalid settings file, a reply far beyond what a settings file
// holds, a login challenge of 512 MiB, and the server's certificate
// accepted by the user (that certificate only).
#include "KorpTesting.h"
#include "testing/MallocHeld.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace KorpTesting;

const char kSettings[] = "# device settings\nSET SIP_DOMAIN sip.example.test\nSET LOG_LEVEL Debug\n";

class KorpSignIn : public KorpTest {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        server.AddUser("agent", "Secret-1");
        server.SetSettings(kSettings);
    }
};

TEST_F(KorpSignIn, DeliversTheSettingsFile)
{
    client->LoginToKORP("agent", "Secret-1", Url(server.SignInUrl()));
    ASSERT_TRUE(WaitFor("basic"));
    EXPECT_EQ(observer.events, QStringList({"settings " + QString::number(strlen(kSettings)), "basic 0"}));
    EXPECT_EQ(observer.settingsFile, QByteArray(kSettings));
    EXPECT_NE(observer.lentMap, nullptr) << "the local values' map is lent before the file is applied";
    EXPECT_TRUE(KorpSettings::Flag(KorpSettings::kAutoSignIn));
}

TEST_F(KorpSignIn, FailuresGiveTheirResults)
{
    struct Case {
        const char* name;
        std::string url;
        const char* password;
        const char* settings;
        QStringList events;
    };
    const std::vector<Case> cases = {
        {"a wrong password, challenged again", server.SignInUrl(), "wrong", kSettings, {"basic 4"}},
        {"an invalid settings file", server.SignInUrl(), "Secret-1", "SET A 1\n  \nSET B 2\n", {"basic 2"}},
        {"no credentials over plain http", server.SignInUrl("http"), "Secret-1", kSettings, {"basic 4"}},
        {"a host that is not there", "https://nonexistent.invalid/korp", "Secret-1", kSettings, {"basic 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetSettings(c.settings);
        observer.events.clear();
        client->LoginToKORP("agent", c.password, Url(c.url));
        ASSERT_TRUE(WaitFor("basic"));
        EXPECT_EQ(observer.events, c.events);
    }
    EXPECT_FALSE(Logged("Secret-1"));
}

// A hostile server's sign-in reply of 256 MiB, announced in its
// Content-Length, and one without end in chunks: each is refused where its
// bytes are read (at 16 MiB), even while the GUI thread is held up, the
// sign-in fails and no settings are delivered.
TEST_F(KorpSignIn, AHugeReplyIsRefusedWhereItsBytesAreRead)
{
    const long long buffers = TestPeers::SocketReceiveBufferMax() + 1024 * 1024;
    const long long bound = 16 * 1024 * 1024;
    for (const auto& [answer, most] : {std::make_pair("huge", buffers), std::make_pair("endless", bound + buffers)}) {
        SCOPED_TRACE(answer);
        observer.events.clear();
        server.Script("korp/config", std::string(answer) + "\n");
        const size_t before = server.Requests().size();
        client->LoginToKORP("agent", "Secret-1", Url(server.SignInUrl()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() > before; }, kBoundMs));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the GUI thread held up, the HTTP thread not
        ASSERT_TRUE(WaitFor("basic"));
        EXPECT_EQ(observer.events, QStringList({"basic 14"}));
        EXPECT_TRUE(Logged("The server's reply is too large: " + server.SignInUrl()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.BodyBytesSent("korp/config") >= 0; }, kBoundMs));
        EXPECT_LT(server.BodyBytesSent("korp/config"), most) << "bytes sent";
    }
}

// The sign-in's 401 announces 512 MiB, to the credentials the request
// carries and to those given when challenged: the sign-in is refused as
// for a wrong password, the body never read (the server gets to send no
// more than the connection's buffers) and the heap stays small.
TEST_F(KorpSignIn, AHugeLoginChallengeIsRefusedAsAWrongPassword)
{
    server.Script("korp/config", "challenge-huge\nchallenge-huge\n");
    const size_t before = TestHeap::MallocHeld();
    size_t most = before;
    client->LoginToKORP("agent", "wrong", Url(server.SignInUrl()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            most = std::max(most, TestHeap::MallocHeld());
            return !observer.Named("basic").isEmpty();
        },
        kBoundMs));
    EXPECT_EQ(observer.events, QStringList({"basic 4"}));
    EXPECT_LT(qint64(most) - qint64(before), 32 * 1024 * 1024) << "the most the heap held meanwhile";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.BodyBytesSent("korp/config") >= 0; }, kBoundMs));
    EXPECT_LT(server.BodyBytesSent("korp/config"), TestPeers::SocketReceiveBufferMax() + 1024 * 1024) << "bytes sent";
}

TEST_F(KorpSignIn, PlainHttpCarriesNoCredentials)
{
    client->LoginToKORP("agent", "Secret-1", Url(server.SignInUrl("http")));
    ASSERT_TRUE(WaitFor("basic"));
    EXPECT_EQ(observer.Named("settings"), QStringList());
    EXPECT_TRUE(Logged("The user name and password are not sent to a server without https"));
}

TEST(KorpSettingsText, Forms)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"", false},
        {"\n\n\n", true},
        {"SET A 1\nADD B 2\nGET C\nGOTO x\nIF y\n# note\n", true},
        {"SET A 1\n   \nSET B 2\n", false},
        {"  SET A 1  \n", true},
        {"set A 1\n", false},
        {"<html>\n", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(KorpClient::IsValidSettingsText(text), valid) << text.toStdString();
}

} // namespace
