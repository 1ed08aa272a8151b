// Downloads the settings name: saved under their URL's last segment in
// their folder, names that would leave it refused, a time-out reported as
// an empty entry, a file beyond the bound refused, and the sign-in held
// back until certificates are in.
#include "KorpTesting.h"

namespace {

using namespace KorpTesting;

class KorpDownloads : public KorpTest {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        server.AddUser("agent", "Secret-1");
        server.SetSettings("SET A 1\n");
        server.PutFile("hello.lbc", "greeting");
        server.PutFile("ca.pem", "certificate");
    }
    QString Saved(int kind, const QString& name) const
    {
        QFile file(QString::fromStdString(downloads.Path()) + "/" + QString::number(kind) + "/" + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static size_t Count(const std::string& text)
    {
        const std::string log = AppConfiguration::AppLogText();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    QString FileUrl(const std::string& name) const { return Url(server.Url("/files/" + name, "https")); }
};

TEST_F(KorpDownloads, NamesThatLeaveTheFolderAreNotWritten)
{
    // The server serves both; the names decode to "../escape.lbc" and "a\b.lbc".
    server.PutFile("../escape.lbc", "outside");
    server.PutFile("a\\b.lbc", "backslash");
    for (const char* name : {"..%2Fescape.lbc", "a%5Cb.lbc"}) {
        SCOPED_TRACE(name);
        const size_t refused = Count("Cannot save greetings file from KORP ");
        client->DownloadGreetingsFiles({FileUrl(name)});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Count("Cannot save greetings file from KORP ") > refused; }, kBoundMs));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads.Path()) + "/escape.lbc"));
    EXPECT_TRUE(QDir(QString::fromStdString(downloads.Path()) + "/0").isEmpty());
}

TEST_F(KorpDownloads, GreetingsWithOneTimeOut)
{
    server.Script("files/slow.lbc", "stall\n");
    client->SetTimeScale(0.02);
    client->DownloadGreetingsFiles({FileUrl("hello.lbc"), FileUrl("slow.lbc")});
    ASSERT_TRUE(WaitFor("downloadFailed"));
    EXPECT_EQ(observer.Named("downloadFailed"), QStringList({"downloadFailed 0 slow.lbc"}));
    EXPECT_EQ(Saved(0, "hello.lbc"), "greeting");
}

// A greeting that never ends is cut off at the bound, reported failed and
// never written; the other one is saved.
TEST_F(KorpDownloads, AGreetingBeyondTheBoundIsNotTaken)
{
    server.Script("files/endless.lbc", "endless\n");
    client->DownloadGreetingsFiles({FileUrl("hello.lbc"), FileUrl("endless.lbc")});
    ASSERT_TRUE(WaitFor("downloadFailed"));
    EXPECT_EQ(observer.Named("downloadFailed"), QStringList({"downloadFailed 0 endless.lbc"}));
    EXPECT_TRUE(Logged("The file is larger than a download may be: " + server.Url("/files/endless.lbc", "https")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads.Path()) + "/0/endless.lbc"));
    EXPECT_EQ(Saved(0, "hello.lbc"), "greeting");
}

TEST_F(KorpDownloads, CertificatesHoldBackTheSignIn)
{
    // The settings module asks for the certificates while it applies the
    // file; the sign-in ends when they are saved.
    observer.onSettings = [&] { client->DownloadCertFiles({FileUrl("ca.pem")}, 0); };
    client->LoginToKORP("agent", "Secret-1", Url(server.SignInUrl()));
    ASSERT_TRUE(WaitFor("settings"));
    EXPECT_EQ(observer.Named("basic"), QStringList());
    ASSERT_TRUE(WaitFor("basic"));
    EXPECT_EQ(observer.events, QStringList({"settings 8", "basic 0"}));
    EXPECT_EQ(Saved(1, "ca.pem"), "certificate");
}

} // namespace
