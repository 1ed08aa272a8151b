// The contacts window over the program's control layer and the real core,
// whose LDAP adaptor searches a slapd of the test's own. The test carries
// the window's requests to the control layer as the UI manager does. Typing
// "ab" sends one search after the pause; its matches are directory rows
// whose deletion takes no local contact; clearing the text removes them; a
// text with LDAP filter characters reaches slapd escaped; a contact saved in
// the editor is in the settings database when the controller starts again.
#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/ContactController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/ContactListDlg.h"
#include "agent/ui/callviews/UpdateContact.h"
#include "agent/widgets/CustomLineEdit.h"
#include "agent/widgets/PlaceHolderLineEdit.h"
#include "core/base/TextConversion.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/contact/ContactManager.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/SlapdPeer.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Runs the window, the control layer and the core against a live slapd. Typed text leaves the
// window as a signal, Wire passes it to the control layer, the LDAP adaptor searches, and the
// matches return as rows of the model the hub handed to the window. Order matters: slapd starts
// first, the components are set before the control layer is built, the directory settings are
// stored before initLDAP, and the wiring is in place before the window asks for its model. Answers
// arrive later, so the test waits on conditions.
testing::Environment* const g_contactsLog = testing::AddGlobalTestEnvironment(new AppLogFolder);

// An upper limit in milliseconds, not a delay: the waits end as soon as their condition holds.
constexpr int kCoreWaitMs = 30000;

// Three people in LDIF, where a blank line ends each entry. "ab" occurs in Abby Stone and in Gabe
// Abrams but nowhere in Zoe Young's entry, so a search for it must give two rows and not three.
std::string DirectoryTree()
{
    return "dn: uid=ab1,ou=people,dc=test\nobjectClass: inetOrgPerson\nuid: ab1\ncn: Abby Stone\nsn: Stone\n"
           "givenName: Abby\ntelephoneNumber: 5001\n\n"
           "dn: uid=ab2,ou=people,dc=test\nobjectClass: inetOrgPerson\nuid: ab2\ncn: Gabe Abrams\nsn: Abrams\n"
           "givenName: Gabe\ntelephoneNumber: 5002\n\n"
           "dn: uid=z,ou=people,dc=test\nobjectClass: inetOrgPerson\nuid: z\ncn: Zoe Young\nsn: Young\n"
           "givenName: Zoe\ntelephoneNumber: 5003\n\n";
}

// The components of the program, with the directory's bind password given
// to the contact controller.
class DirectoryComponents : public ApplicationComponents {
public:
    using ApplicationComponents::ApplicationComponents;
    // The password is handed over as a callable. It belongs to the root DN that the test stores
    // among the directory settings; the two must match for the bind to succeed.
    std::unique_ptr<IContactController> createContactController() override
    {
        return std::make_unique<ContactController>([] { return QString(TestPeers::CSlapd::kRootPassword); });
    }
};

// A fatal assertion in a helper leaves only the helper, so the test itself would go on; the id in
// the message tells which setting failed.
void Set(int id, const std::string& value)
{
    ASSERT_EQ(WEQConfigurationModule::SetSetting(id, Utils::MultiByteToWideString(value.c_str())), 0) << id;
}

// The searches slapd logged whose filter holds the text.
int SearchesFor(const TestPeers::CSlapd& slapd, const std::string& text)
{
    int count = 0;
    std::string log = slapd.Log();
    size_t at = 0;
    // Each "SRCH base=" begins one logged search. The text is then looked for in the whole line,
    // base included, so callers need a text that the base does not contain.
    while ((at = log.find("SRCH base=", at)) != std::string::npos) {
        // If the last line has no newline yet, end is npos: substr takes the rest of the log, and
        // the next find starts at npos and ends the loop.
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (line.find("filter=") != std::string::npos && line.find(text) != std::string::npos)
            ++count;
        at = end;
    }
    return count;
}

// Carries the window's requests to the control layer, as the UI manager does.
void Wire(ContactListDlg& window, WEQAControlLayer& control, WEQAUserInterfaceController* hub)
{
    // The lambdas hold the control layer by reference, so it must outlive the window. In the test
    // it is declared first and therefore destroyed last.
    QObject::connect(&window, &ContactListDlg::raiseSetContactsModelMapping,
                     [&control](const IndexTypeMap& columns, ContactListMode mode) {
                         control.setContactListModelMapping(columns, mode);
                     });
    QObject::connect(&window, &ContactListDlg::raiseSetContactsHeaderData,
                     [&control](const QStringList& labels, ContactListMode mode) {
                         control.setContactListHeaderData(labels, mode);
                     });
    QObject::connect(&window, &ContactListDlg::raiseSearchLDAPContact,
                     [&control](const QString& text, bool all) { control.searchContact(text, all); });
    QObject::connect(&window, &ContactListDlg::raiseRemoveRemoteContacts, [&control] { control.removeRemotes(); });
    // The record, like the row list below, travels as a non-const reference. A lambda connected
    // without a context object runs directly inside the emit, while the sender's variable still
    // exists.
    QObject::connect(
        &window, &ContactListDlg::raiseAddContactListItem,
        [&control](MappedRecord& record, ContactListMode mode) { control.addContactListItem(record, mode); });
    QObject::connect(&window, &ContactListDlg::raiseRemoveContactListItem,
                     [&control](QList<int>& rows, ContactListMode mode) { control.removeContactListItem(rows, mode); });
    // The hub outlives the window, so the window is given as context: the connection ends with it
    // and the lambda cannot run on a destroyed window.
    QObject::connect(hub, &WEQAUserInterfaceController::setTableModel, &window,
                     [&window](int listId, QAbstractItemModel* model) {
                         // List 0 is the contact list, the same number the test passes to
                         // callSetContactListModel.
                         if (listId == 0)
                             window.setListModel(model);
                     });
    QObject::connect(hub, &WEQAUserInterfaceController::showFetchEnded, &window, &ContactListDlg::fetchEnded);
}

TEST(ContactsDirectoryCore, TheWindowSearchesTheDirectoryAndKeepsItsRowsApart)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CSlapd slapd;
    // At this level slapd logs each search with its filter, which SearchesFor reads; it is set
    // before the start.
    slapd.SetDebugLevel("stats");
    std::string error;
    if (!slapd.Start(DirectoryTree(), error)) {
        // A slapd that is missing altogether is reported differently from one that failed to
        // start.
        if (slapd.Missing())
            QELTO_PEER_MISSING() << error;
        FAIL() << error;
    }

    LogCapture coreLog;
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    {
        // Declared before the control layer and the window, so it is destroyed after both. The
        // block ends all three before the controller is started again below.
        DirectoryComponents components(hub, CWEQAdaptor::Instance());
        WEQAControlLayer::SetComponents(&components);
        WEQAControlLayer control;
        ASSERT_EQ(control.init(hub), 0) << coreLog.Text();
        Set(757, "127.0.0.1");
        Set(758, TestPeers::CSlapd::kSuffix);
        // The port comes from the running slapd, so it can be stored only after Start has
        // succeeded.
        Set(759, std::to_string(slapd.Port()));
        Set(760, TestPeers::CSlapd::kRootDn);
        Set(762, "0");
        ASSERT_EQ(WEQConfigurationModule::SetSetting(686, false), 0);
        control.initLDAP();
        DIRDATA::CWinLDAPAdaptor* ldap = Control::CAdaptorManager::GetInstance().GetLDAPAdaptor();
        ASSERT_NE(ldap, nullptr);
        // The directory joins the contact manager some time after initLDAP returns; a search sent
        // earlier would have no directory to ask.
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            return Contacts::CContactManager::GetInstance()->HasDirectoryDataSource(ldap);
        })) << coreLog.Text();
        // The one local contact. Its name does not contain "ab", and its empty mobile number
        // matters for the last check of the test.
        MappedRecord local{{"firstName", "Lou"},   {"lastName", "Local"}, {"work", "4001"},
                           {"mobile", ""},         {"favorite_w", false}, {"favorite_m", false},
                           {"speedDial_w", false}, {"speedDial_m", false}};
        control.addContactListItem(local, 0);

        ContactListDlg window(nullptr);
        Wire(window, control, hub);
        // Raises signals that need Wire's connections, as does the model request after it: the
        // hub's answer reaches the window through setTableModel.
        window.setupModelMapping();
        control.callSetContactListModel(0);
        window.resize(462, 300);
        window.show();
        QTableView* table = window.tableView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 1; }, kCoreWaitMs));

        // "ab": one search after the pause; two directory rows below Lou.
        QTest::keyClicks(window.searchBox(), "ab");
        // Read straight after typing, before the event loop runs again: the local filter works at
        // once, while the directory's answer is still to come.
        EXPECT_EQ(table->model()->rowCount(), 0) << "Lou does not match";
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 2; }, kCoreWaitMs))
            << slapd.Log() << coreLog.Text();
        EXPECT_EQ(SearchesFor(slapd, "ab"), 1) << slapd.Log();
        // The remote role is 1 for a directory row and 0 for a local contact.
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(table->model()->index(row, 0).data(ContactField::kRemoteRole), QVariant(1)) << row;
        QStringList names;
        for (int row = 0; row < 2; ++row)
            names << table->model()->index(row, 0).data().toString();
        // The directory's order of results is not fixed, so the names are sorted before comparing.
        names.sort();
        EXPECT_EQ(names, QStringList({"Abby Stone", "Gabe Abrams"}));

        // Deleting directory rows (editable by default) takes no local
        // contact with them.
        table->selectAll();
        int removals = 0;
        QObject::connect(&window, &ContactListDlg::raiseRemoveContactListItem, [&] { ++removals; });
        window.deleteContact();
        // 1 is the answer that confirms the deletion. The window does send its request, but the
        // control layer has no local contact to remove for these rows.
        window.onDeleteConfirmClosed(1);
        EXPECT_EQ(removals, 1);
        EXPECT_EQ(table->model()->rowCount(), 2);
        // The control layer's own list counts local contacts only, so it still holds Lou, whom the
        // filter hides from the table.
        EXPECT_EQ(control.getContactListModel()->size(), 1);
        // Not editable: the window asks nothing.
        window.setRemoteContactsEditable(false);
        table->selectAll();
        window.deleteContact();
        window.onDeleteConfirmClosed(1);
        // The count stays at 1: with remote editing off, even a confirmed deletion sends no
        // request.
        EXPECT_EQ(removals, 1);

        // Clearing the text drops the directory rows.
        window.searchBox()->clearText();
        // Lou returns as the local filter is lifted, so one row means that both directory rows are
        // gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 1; }, kCoreWaitMs));
        EXPECT_EQ(table->model()->index(0, 0).data(ContactField::kRemoteRole), QVariant(0));
        EXPECT_EQ(table->model()->index(0, 0).data().toString(), "Lou Local");

        // Filter characters reach the directory escaped.
        window.searchBox()->setText("a*()\\b");
        QTest::keyClick(window.searchBox(), Qt::Key_Return);
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            std::string log = slapd.Log();
            // Lower case makes the comparison accept hex digits in either case, such as \2A and
            // \2a.
            std::transform(log.begin(), log.end(), log.begin(), ::tolower);
            // In an LDAP filter * is written \2a, the brackets \28 and \29, and the backslash \5c,
            // so a*()\b becomes a\2a\28\29\5cb. Unescaped, the star would be a wildcard and the
            // brackets would break the filter.
            return log.find("a\\2a\\28\\29\\5cb") != std::string::npos;
        })) << slapd.Log();
        window.searchBox()->clearText();

        // A contact saved in the editor goes to the settings database.
        window.addContact();
        UpdateContact* editor = window.updateContactDialog();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(
            editor->findChild<CCustomLineEdit*>("UpdateContactDialog_ContactFirstNameLineEdit")->lineEdit(), "Nina");
        // The number is typed with a space, which the phone field drops; the stored number is
        // therefore expected without it.
        QTest::keyClicks(
            editor->findChild<CCustomLineEdit*>("UpdateContactDialog_ContactMobilePhoneLineEdit")->lineEdit(),
            "07700 900123");
        editor->save();
        EXPECT_EQ(control.getContactListModel()->size(), 2);
        // The control layer keeps only a pointer to the local components object, so it is cleared
        // before that object goes out of scope.
        WEQAControlLayer::SetComponents(nullptr);
    }
    // The controller started again reads it back.
    ContactController restarted([] { return QString(); });
    restarted.Init();
    restarted.LoadContactList();
    QStringList mobiles;
    for (const MappedRecord& contact : restarted.GetContactList())
        mobiles << contact.value("firstName").toString() + " " + contact.value("mobile").toString();
    EXPECT_TRUE(mobiles.contains("Nina 07700900123")) << mobiles.join(", ").toStdString();
    // The space at the end is the separator before Lou's empty mobile number.
    EXPECT_TRUE(mobiles.contains("Lou ")) << mobiles.join(", ").toStdString();
    // The two shared instances go last, after the control layer and the window that used them.
    CWEQAdaptor::Destroy();
    WEQAUserInterfaceController::Destroy();
}

} // namespace
