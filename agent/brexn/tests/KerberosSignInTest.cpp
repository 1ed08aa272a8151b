// The single sign-on with the program's token source over GSS-API: a
// Kerberos realm of the test's own, the user's ticket in its credential
// cache, and the kit's control-manager server accepting for its service
// key.
#include "agent/brexn/tests/BrexnTesting.h"
#include "testing/KdcPeer.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"

namespace {

using namespace BrexnTest;

class KerberosSignIn : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!kdc.Start(error)) {
            // A KDC that is missing goes through its own macro, apart from one that is there but
            // does not start, which fails the test.
            if (kdc.Missing())
                QELTO_PEER_MISSING() << "Kerberos KDC: " << error;
            FAIL() << error;
        }
        const std::string keytab = kdc.Path("http.keytab");
        ASSERT_TRUE(kdc.AddService("HTTP/127.0.0.1", keytab, error)) << error;
        ASSERT_TRUE(kdc.AddUser("ann", "Ann-pw-1", error)) << error;
        // KRB5_CONFIG leads the Kerberos library to the test's realm, KRB5_KTNAME the accepting
        // server to its key, KRB5CCNAME the client to the user's tickets. They are members because
        // the values must last through the test's body.
        config = std::make_unique<ScopedEnv>("KRB5_CONFIG", kdc.ConfigPath().c_str());
        serviceKey = std::make_unique<ScopedEnv>("KRB5_KTNAME", ("FILE:" + keytab).c_str());
        // This names the cache without filling it: a ticket gets there when a test calls Kinit
        // with the same path.
        cache = std::make_unique<ScopedEnv>("KRB5CCNAME", ("FILE:" + kdc.Path("ann.ccache")).c_str());
        ASSERT_TRUE(server.StartTrusted(error)) << error;
        server.AcceptKerberos();
        server.SetProfiles("Profile: A&profile=a\n");
        ASSERT_EQ(adaptor.Init(&accessor, &observer, QString::fromStdString(folder.Path())), 0);
        ASSERT_EQ(adaptor.SetServerAddress(QString::fromStdString(server.BaseUrl())), 0);
    }
    std::string Run()
    {
        observer.events.clear();
        adaptor.DownloadConfiguration();
        // The mode is set after the start here, and the sign-on still runs. The wait ends at the
        // first event of whatever name; a timeout gives an empty string, which matches neither
        // test's expectation.
        adaptor.SetAuthenticationMode(1);
        (void)QTest::qWaitFor([&] { return !observer.events.isEmpty(); }, kBoundMs);
        return observer.events.join(", ").toStdString();
    }

    AppConfiguration settings;
    TestPeers::CKdc kdc;
    // Declared before the server and the accessor, so destroyed after them: both are gone when the
    // environment is put back.
    std::unique_ptr<ScopedEnv> config;
    std::unique_ptr<ScopedEnv> serviceKey;
    std::unique_ptr<ScopedEnv> cache;
    TestPeers::CTrustedServer<TestPeers::CBrexnServer> server;
    TempDir folder;
    RecordingBrexnObserver observer;
    Brexn::BREXNAccessor accessor;
    Brexn::BREXNAdaptor adaptor;
};

TEST_F(KerberosSignIn, TheUsersTicketSignsIn)
{
    std::string error;
    ASSERT_TRUE(kdc.Kinit("ann", kdc.Path("ann.ccache"), error)) << error;
    EXPECT_EQ(Run(), "profiles a");
    EXPECT_EQ(server.KerberosUser(), "ann@" + std::string(TestPeers::CKdc::kRealm));
}

TEST_F(KerberosSignIn, WithoutATicketSingleSignOnFails)
{
    // No Kinit came before, so the cache file does not exist and no token can be made.
    EXPECT_EQ(Run(), "finished 204");
    EXPECT_TRUE(Logged("Single sign-on token failed")) << "the GSS-API's reason is logged";
}

} // namespace
