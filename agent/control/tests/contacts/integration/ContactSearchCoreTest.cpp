// The directory search end to end: the contact controller over the real
// core, whose LDAP adaptor searches a slapd of the test's own. The
// controller switches the directory search on and hands the core the
// server's record; a search by name comes back in pages, a look-up by
// number names a history entry, and the bind password reaches no log.
#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ContactController.h"
#include "agent/main/logger/WEQLogger.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/TextConversion.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/contact/ContactManager.h"
#include "message/ContactCalendarMessages.h"
#include "message/UserProfileMessages.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SlapdPeer.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

constexpr int kSmiths = 60;
constexpr int kWaitMs = 30000;

// Sixty people "Smith" (two pages of the adaptor) and one "Jones" at 4001.
std::string Tree()
{
    std::string ldif;
    for (int i = 1; i <= kSmiths; ++i) {
        const std::string id = std::to_string(i);
        ldif += "dn: uid=s" + id + ",ou=people,dc=test\nobjectClass: inetOrgPerson\nuid: s" + id + "\ncn: Smith " + id +
                "\nsn: Smith\ngivenName: Sam" + id + "\ntelephoneNumber: 55" + id + "\n\n";
    }
    ldif += "dn: uid=j,ou=people,dc=test\nobjectClass: inetOrgPerson\nuid: j\ncn: Joe Jones\nsn: Jones\n"
            "givenName: Joe\ntelephoneNumber: 4001\n\n";
    return ldif;
}

void Set(int id, const std::string& value)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(id, Utils::MultiByteToWideString(value.c_str())), 0) << id;
}

TEST(ContactSearchCore, SearchesThroughTheCoreAndItsLdapAdaptor)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CSlapd slapd;
    std::string error;
    if (!slapd.Start(Tree(), error)) {
        if (slapd.Missing())
            QELTO_PEER_MISSING() << error;
        FAIL() << error;
    }

    trc::CWEQLogger::Instance()->SetAsynchronous(false);
    LogCapture coreLog;
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    QSignalSpy ended(hub, &WEQAUserInterfaceController::showFetchEnded);
    QSignalSpy errors(hub, &WEQAUserInterfaceController::searchContactsError);
    TestBus::BusCapture bus;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    {
        ContactController controller([] { return QString(TestPeers::CSlapd::kRootPassword); });
        adaptor->AddObserver(&controller);
        bool started = false;
        adaptor->Start(started);
        ASSERT_TRUE(started) << coreLog.Text();

        Set(757, "127.0.0.1");
        Set(758, TestPeers::CSlapd::kSuffix);
        Set(759, std::to_string(slapd.Port()));
        Set(760, TestPeers::CSlapd::kRootDn);
        Set(762, "0");
        ASSERT_EQ(WEQConfigurationModule::SetSetting(686, false), 0);
        controller.Init();
        controller.InitLDAP();
        // The adaptor manager adds the directory, the configuration stores
        // its record: each on a listener of its own.
        DIRDATA::CWinLDAPAdaptor* ldap = Control::CAdaptorManager::GetInstance().GetLDAPAdaptor();
        ASSERT_NE(ldap, nullptr);
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            return Contacts::CContactManager::GetInstance()->HasDirectoryDataSource(ldap) &&
                   !bus.Of<Msg::CChangeSearchDirectoryResponse>().empty();
        })) << coreLog.Text();
        EXPECT_EQ(bus.Of<Msg::CChangeSearchDirectoryResponse>().front()->statusCode, 0u);

        QAbstractItemModel* model = controller.GetModel(2);
        controller.SetModelDataMapping({{0, 0}, {1, 2}}, 0);
        bus.Clear();
        EXPECT_FALSE(controller.SearchRemoteContactsByName("S", true));
        EXPECT_TRUE(bus.Of<Msg::CSearchContactsRequest>().empty());

        // A search by name that the next one supersedes, then the paged one.
        EXPECT_TRUE(controller.SearchRemoteContactsByName("Jones", false));
        EXPECT_TRUE(controller.SearchRemoteContactsByName("Smith", true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, kWaitMs)) << coreLog.Text();
        EXPECT_EQ(model->rowCount(), kSmiths);
        EXPECT_EQ(errors.count(), 0) << "the last page's status 8 is no error";
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 0).data().toString();
        EXPECT_TRUE(names.contains("Sam1 Smith"));
        EXPECT_TRUE(names.contains("Sam60 Smith"));
        EXPECT_FALSE(names.contains("Joe Jones")) << "the superseded search is shown";
        EXPECT_EQ(ended.count(), 1);

        // A look-up by number names the history entry's remote user.
        MappedRecord entry{{"startTime", "1700000001"},
                           {"remoteUsers", QVariantList{QVariantHash{{"farEndAddress", "4001"}}}}};
        controller.AddContactListItem(entry, 1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QVariantList users = controller.GetContactListItem(0, 1).value("remoteUsers").toList();
                return !users.isEmpty() && users.first().toHash().value("contactId") == "Jones";
            },
            kWaitMs))
            << coreLog.Text();
        EXPECT_EQ(controller.GetContactListItem(0, 1).value("remoteUsers").toList().first().toHash().value("name"),
                  QVariant("Joe"));
        EXPECT_EQ(model->rowCount(), kSmiths) << "the look-up is not a search by name";
        adaptor->RemoveObserver(&controller);
        CClientPlatformAdaptor::Shutdown();
    }
    EXPECT_EQ(coreLog.Text().find(TestPeers::CSlapd::kRootPassword), std::string::npos);
    EXPECT_EQ(AppLogFolder::Text().find(TestPeers::CSlapd::kRootPassword), std::string::npos);
    WEQAUserInterfaceController::Destroy();
}

} // namespace
