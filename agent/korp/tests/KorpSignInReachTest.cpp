// The basic sign-in and the greetings it downloads against a device-services
// server whose sign-in reaches beyond the sign-in request: its realm over
// the files too, or a session cookie the sign-in sets. The greetings go
// over the sign-in's manager, with its login and its cookie.
#include "KorpTesting.h"

#include <QFile>

namespace {

using namespace KorpTesting;
using TestPeers::SignInReach;

class KorpSignInReaches : public KorpTest, public testing::WithParamInterface<SignInReach> {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        server.SetSignInReach(GetParam());
        server.AddUser("agent", "Secret-1");
        server.SetSettings("SET A 1\n");
        server.PutFile("hello.lbc", "greeting");
        server.PutFile("bye.lbc", "farewell");
    }
    QString Saved(const QString& name) const
    {
        QFile file(QString::fromStdString(downloads.Path()) + "/0/" + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_P(KorpSignInReaches, TheGreetingsGoWithTheSignIn)
{
    client->LoginToKORP("agent", "Secret-1", Url(server.SignInUrl()));
    ASSERT_TRUE(WaitFor("basic"));
    ASSERT_EQ(observer.Named("basic"), QStringList{"basic 0"});
    client->DownloadGreetingsFiles(
        {Url(server.Url("/files/hello.lbc", "https")), Url(server.Url("/files/bye.lbc", "https"))});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (!Saved("hello.lbc").isEmpty() && !Saved("bye.lbc").isEmpty()) ||
                   !observer.Named("downloadFailed").isEmpty();
        },
        kBoundMs));
    EXPECT_EQ(Saved("hello.lbc"), "greeting");
    EXPECT_EQ(Saved("bye.lbc"), "farewell");
    EXPECT_EQ(observer.Named("downloadFailed"), QStringList());
    EXPECT_EQ(observer.Named("basic"), QStringList{"basic 0"}) << "the sign-in ended once";
}

INSTANTIATE_TEST_SUITE_P(Servers, KorpSignInReaches,
                         testing::Values(SignInReach::Login, SignInReach::RealmWide, SignInReach::CookieSession),
                         [](const testing::TestParamInfo<SignInReach>& info) { return SignInReachName(info.param); });

} // namespace
