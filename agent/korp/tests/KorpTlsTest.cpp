// The server's certificate accepted by the user: that certificate is then
// taken for its host, another one still fails there, the same one at
// another host fails too, and neither trusted
// certificates nor the lock rules are downloaded on the acceptance alone.
#include "KorpTesting.h"

namespace {

using namespace KorpTesting;

class KorpTls : public KorpTest {
protected:
    void SetUp() override
    {
        KorpTest::SetUp();
        for (const char* name : {"self", "other"}) {
            certs.SelfSigned(name, {"127.0.0.1", "IP:127.0.0.1"});
            ASSERT_TRUE(certs.Ok()) << certs.Error();
        }
        std::string error;
        for (auto* peer : {&selfSigned, &otherSelfSigned}) {
            const std::string name = peer == &selfSigned ? "self" : "other";
            ASSERT_TRUE(peer->Start(error, certs.Path(name + ".pem"), certs.Path(name + ".key"))) << error;
            peer->AddUser("agent", "Secret-1");
            peer->SetSettings("SET A 1\n");
            peer->PutFile("trusted.pem", "certificate");
            peer->PutFile("LockManager.xml", "<rules/>");
        }
    }
    // Signs in at the peer, by another name of its host when one is given.
    QString SignIn(TestPeers::CKorpServer& peer, const QString& host = QString())
    {
        const int from = observer.events.size();
        QString url = Url(peer.SignInUrl());
        if (!host.isEmpty())
            url.replace("127.0.0.1", host);
        client->LoginToKORP("agent", "Secret-1", url);
        return WaitFor("basic", from) ? observer.events.last() : "none";
    }

    TestPeers::CKorpServer selfSigned;
    TestPeers::CKorpServer otherSelfSigned;
};

TEST_F(KorpTls, AcceptedCertificateOnly)
{
    EXPECT_EQ(SignIn(selfSigned), "basic 6");
    client->SetIgnoreSslErrors(true);
    client->ContinueKORPLogin();
    ASSERT_TRUE(WaitFor("basic 0"));
    EXPECT_EQ(SignIn(selfSigned), "basic 0") << "accepted for the adaptor's life";
    EXPECT_EQ(SignIn(otherSelfSigned), "basic 6") << "another certificate of the same host";
    EXPECT_EQ(SignIn(selfSigned, "localhost"), "basic 6") << "the same certificate at another host";
}

TEST_F(KorpTls, DownloadsOfTrustDoNotRideOnTheAcceptance)
{
    EXPECT_EQ(SignIn(selfSigned), "basic 6");
    client->SetIgnoreSslErrors(true);
    client->ContinueKORPLogin();
    ASSERT_TRUE(WaitFor("basic 0"));
    const int from = observer.events.size();
    client->DownloadCertFiles({Url(selfSigned.Url("/files/trusted.pem", "https"))}, 0);
    client->DownloadLockManagerFile(Url(selfSigned.Url("/files/LockManager.xml", "https")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return observer.Named("downloadFailed").size() == 2; }, kBoundMs));
    EXPECT_EQ(observer.events.mid(from).filter("downloadFailed").size(), 2);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads.Path()) + "/1/trusted.pem"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(downloads.Path()) + "/2/LockManager.xml"));
}

} // namespace
