// The basic sign-in's runs against a control-manager server whose login
// reaches beyond the login request: its realm over every path (as a web
// server's protected folder), or a session cookie the login sets. The login
// is answered once; the profiles, the package and the upload ride on it.
#include "agent/brexn/tests/BrexnTesting.h"
#include "testing/TestFiles.h"

#include <QHostInfo>


namespace {

using namespace BrexnTest;
using TestPeers::SignInReach;

class SignInReaches : public BrexnClientTest, public testing::WithParamInterface<SignInReach> {
protected:
    void SetUp() override
    {
        BrexnClientTest::SetUp();
        server.SetSignInReach(GetParam());
        server.AddUser("agent", "Secret-1");
        adaptor.SetLoginParameters("agent", "Secret-1");
    }
};

// The package that comes is no archive: its end at the unpacking (101)
// shows that the configuration request got it.
TEST_P(SignInReaches, TheDownloadRunSignsInOnce)
{
    server.SetProfiles("Profile: Sales&profile=sales\n");
    server.ServeConfiguration("not a zip archive");
    ASSERT_EQ(adaptor.DownloadConfiguration(), 0);
    ASSERT_TRUE(WaitFor("profiles|finished"));
    ASSERT_EQ(observer.events, QStringList{"profiles sales"});
    accessor->startConfigurationDownload("sales");
    EXPECT_EQ(Finished(), 101);
    EXPECT_EQ(server.Received("GET", "/cm/login?version=2&protocol=2.5&host=" +
                                         (QHostInfo::localHostName() + '.' + QHostInfo::localDomainName()).toStdString()),
              2)
        << "challenged once, answered once";
}

TEST_P(SignInReaches, TheUploadRunSignsInOnce)
{
    TestFiles::WriteFileText(Folder().toStdString() + "/settings/Settings.xml", "<Settings/>");
    accessor->invokeUpload();
    ASSERT_TRUE(WaitFor("upload"));
    EXPECT_EQ(observer.events, QStringList{"upload 0"});
}

INSTANTIATE_TEST_SUITE_P(Servers, SignInReaches,
                         testing::Values(SignInReach::Login, SignInReach::RealmWide, SignInReach::CookieSession),
                         [](const testing::TestParamInfo<SignInReach>& info) { return SignInReachName(info.param); });

} // namespace
