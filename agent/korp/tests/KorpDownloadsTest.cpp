// Downloads the settings name: saved under their URL's last segment in
// their folder, names that would leave it refused, a time-out reported as
// an empty entry, the body asked for as it is, a file beyond the bound or
// compressed refused, the bound of a list's greetings together, and the
// sign-in held back until certificates are in.
#include "KorpTesting.h"
#include "agent/net/CurlTransfers.h"
#include "testing/MallocHeld.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <chrono>
#include <thread>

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
    static int ThreadCount()
    {
        return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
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
    // Six seconds a file: the slow one times out, the other one has time
    // for its TLS handshake on a loaded machine under the sanitizers.
    client->SetTimeScale(0.1);
    client->DownloadGreetingsFiles({FileUrl("hello.lbc"), FileUrl("slow.lbc")});
    ASSERT_TRUE(WaitFor("downloadFailed"));
    EXPECT_EQ(observer.Named("downloadFailed"), QStringList({"downloadFailed 0 slow.lbc"}));
    EXPECT_EQ(Saved(0, "hello.lbc"), "greeting");
}

// A download asks for its body as it is: Qt would otherwise ask for gzip
// and inflate it before its bound sees a byte (the request, echoed by the
// server, is what is saved).
TEST_F(KorpDownloads, ADownloadAsksForItsBodyAsItIs)
{
    client->DownloadGreetingsFiles({Url(server.Url("/echo", "https"))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Saved(0, "echo").isEmpty(); }, kBoundMs));
    EXPECT_TRUE(Saved(0, "echo").contains("\r\nAccept-Encoding: identity\r\n")) << Saved(0, "echo").toStdString();
}

// A hostile server's greeting of 256 MiB, announced in its Content-Length,
// and one without end in chunks: each is refused where its bytes are read,
// at its headers or at the bound, even while the GUI thread is held up (as
// on a loaded machine) and Qt's HTTP thread goes on; the server gets to
// send little beyond the bound (what the connection's buffers hold), the
// download is reported failed and nothing of it is written; the other
// greeting is saved.
TEST_F(KorpDownloads, AGreetingBeyondTheBoundIsRefusedWhereItsBytesAreRead)
{
    const long long buffers = TestPeers::SocketReceiveBufferMax() + 1024 * 1024;
    const long long bound = 32 * 1024 * 1024;
    const std::string tooLarge = "The file is larger than a download may be: ";
    // A gzip body, which Qt would inflate on its own thread (to 64 MiB for
    // each 64 KiB), is refused at its headers: none was asked for.
    const std::string compressed = "The file came compressed, which was not asked for: ";
    const struct {
        const char* answer;
        long long most;
        const std::string& log;
    } cases[] = {{"huge", buffers, tooLarge}, {"endless", bound + buffers, tooLarge}, {"gzip", buffers, compressed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        observer.events.clear();
        const std::string file = std::string(c.answer) + ".lbc";
        server.Script("files/" + file, std::string(c.answer) + "\n");
        const size_t before = server.Requests().size();
        client->DownloadGreetingsFiles({FileUrl("hello.lbc"), FileUrl(file)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() >= before + 2; }, kBoundMs));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the GUI thread held up, the HTTP thread not
        ASSERT_TRUE(WaitFor("downloadFailed"));
        EXPECT_EQ(observer.Named("downloadFailed"), QStringList({"downloadFailed 0 " + QString::fromStdString(file)}));
        EXPECT_TRUE(Logged(c.log + server.Url("/files/" + file, "https")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.BodyBytesSent("files/" + file) >= 0; }, kBoundMs));
        EXPECT_LT(server.BodyBytesSent("files/" + file), c.most) << "bytes sent";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads.Path()) + "/0/" + QString::fromStdString(file)));
        // The other file of the list is saved all the same (it may still be
        // on its way: the next list would cancel it).
        EXPECT_TRUE(QTest::qWaitFor([&] { return Saved(0, "hello.lbc") == "greeting"; }, kBoundMs));
    }
}

// The greetings of one list, each within the bound of a file, may hold
// 128 MiB together: of five of 30 MiB each, the fifth is refused (the list
// is done, and reported, without it) and nothing of it is written.
TEST_F(KorpDownloads, TheGreetingsOfAListAreBoundTogether)
{
    const std::string big(30 * 1024 * 1024, 'g');
    QStringList urls;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "big" + std::to_string(i) + ".lbc";
        server.PutFile(name, big);
        urls << FileUrl(name);
    }
    client->DownloadGreetingsFiles(urls);
    ASSERT_TRUE(WaitFor("downloadFailed"));
    const QStringList failed = observer.Named("downloadFailed");
    ASSERT_EQ(failed.size(), 1) << failed.join(", ").toStdString();
    EXPECT_TRUE(Logged("The files of the list are larger than a list may be: "));
    const QString refused = failed.front().section(' ', 2);
    const QString folder = QString::fromStdString(downloads.Path()) + "/0/";
    const auto saved = [&] {
        int count = 0;
        for (int i = 1; i <= 5; ++i) {
            const QString name = "big" + QString::number(i) + ".lbc";
            count += name != refused && QFileInfo(folder + name).size() == qint64(big.size()) ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved() == 4; }, kBoundMs)) << saved() << " saved";
    EXPECT_FALSE(QFile::exists(folder + refused));
}

// An error status, with a reason phrase or none, after blanks or none (a
// sloppy server's lines), is a failed download: the greeting, lock rules or
// certificate saved before stays as it was, never overwritten by the
// server's error page.
TEST_F(KorpDownloads, AnErrorStatusKeepsTheFileSavedBefore)
{
    const struct {
        int kind;
        const char* line;
    } cases[] = {
        {0, "HTTP/1.1 404"},
        {0, "HTTP/1.1 500"},
        {0, "HTTP/1.0 503"},
        {0, "HTTP/1.1 404 Not Found"},
        {0, "HTTP/1.1  404 Not Found"},
        {0, "HTTP/1.1 404\tNot Found"},
        {0, "HTTP/1.1 500Internal Server Error"},
        {1, "HTTP/1.1 404"},
        {1, "HTTP/1.1  404 Not Found"},
        {2, "HTTP/1.1 500"},
        {2, "HTTP/1.1 500Internal Server Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.line);
        observer.events.clear();
        const QString folder = QString::fromStdString(downloads.Path()) + "/" + QString::number(c.kind);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile before(folder + "/saved.lbc");
        ASSERT_TRUE(before.open(QIODevice::WriteOnly | QIODevice::Truncate) && before.write("saved before") > 0);
        before.close();
        server.PutFile("saved.lbc", "the new one");
        server.Script("files/saved.lbc", std::string(c.line) + "\n");
        if (c.kind == 0)
            client->DownloadGreetingsFiles({FileUrl("saved.lbc")});
        else if (c.kind == 1)
            client->DownloadCertFiles({FileUrl("saved.lbc")}, 0);
        else
            client->DownloadLockManagerFile(FileUrl("saved.lbc"));
        ASSERT_TRUE(WaitFor("downloadFailed"));
        EXPECT_EQ(observer.Named("downloadFailed"), QStringList({QString("downloadFailed %1 saved.lbc").arg(c.kind)}));
        EXPECT_EQ(Saved(c.kind, "saved.lbc"), "saved before");
    }
}

// A list of 1,500 greetings of 1 MiB each, while the GUI thread is busy
// for 1.5 s: the downloads run a few at a time (the process's threads stay
// few), the heap holds no more than the list's budget at any time, and the
// list ends with the greetings the budget took saved and the rest refused.
TEST_F(KorpDownloads, ThousandsOfGreetingsHoldTheirTurnsAndTheBudget)
{
    constexpr int kGreetings = 1500;
    constexpr qint64 kGreetingBytes = 1024 * 1024;
    server.PutFile("many.lbc", std::string(size_t(kGreetingBytes), 'm'));
    QStringList urls;
    for (int i = 0; i < kGreetings; ++i)
        urls << FileUrl("many.lbc?i=" + std::to_string(i));
    const std::string listDone = "Downloaded Greetings files: ";
    const size_t listsBefore = Count(listDone);
    const int threadsBefore = ThreadCount();
    const size_t heapBefore = TestHeap::MallocHeld();
    int threadsMost = 0;
    qint64 heapMost = 0;
    const auto sample = [&] {
        threadsMost = std::max(threadsMost, ThreadCount());
        heapMost = std::max(heapMost, qint64(TestHeap::MallocHeld()) - qint64(heapBefore));
    };
    // The list's time-outs far beyond a slow machine's time for all of it.
    client->SetTimeScale(5);
    client->DownloadGreetingsFiles(urls);
    sample();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the GUI thread busy, the transfers not
    sample();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sample();
            return Count(listDone) > listsBefore;
        },
        240000));
    sample();
    EXPECT_LE(threadsMost - threadsBefore, 2 * CurlTransfers::kAtOnce) << "threads at once";
    EXPECT_LT(heapMost, KorpSettings::kMaxGreetingsBytes) << "heap bytes at most";
    const std::string log = AppConfiguration::AppLogText();
    const size_t list = log.rfind(listDone);
    const std::string names = log.substr(list, log.find('\n', list) - list);
    size_t saved = 0;
    for (size_t at = names.find("many.lbc"); at != std::string::npos; at = names.find("many.lbc", at + 1))
        ++saved;
    // Replies in flight together may each be refused where one would have
    // fitted: a few fewer than the budget's share.
    const int share = int(KorpSettings::kMaxGreetingsBytes / kGreetingBytes);
    EXPECT_LE(int(saved), share) << "saved within the budget";
    EXPECT_GE(int(saved), share - CurlTransfers::kPerServer) << "saved within the budget";
    EXPECT_EQ(observer.Named("downloadFailed").size(), kGreetings - int(saved));
    EXPECT_EQ(QFileInfo(QString::fromStdString(downloads.Path()) + "/0/many.lbc").size(), kGreetingBytes);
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
