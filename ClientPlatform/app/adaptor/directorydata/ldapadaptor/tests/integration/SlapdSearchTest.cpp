// The LDAP adaptor against a real slapd on loopback: synchronous and paged
// searches, the size limit, binds (simple, and Negotiate with a Kerberos
// KDC or through NTLM), escaped user text, and a server that stalls or stops in the middle
// of a search.
#include "adaptor/directorydata/ldapadaptor/LdapAttributes.h"
#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"
#include "core/base/TextConversion.h"
#include "testing/KdcPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SlapdPeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "manager/config/LocalDataStore.h"
#include "manager/contact/ContactManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageManagerHook.h"
#include "message/ContactCalendarMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kPeople = 120;
constexpr int kTimeoutSeconds = 2;

std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// Person number n (three digits) with the last name; every person also
// carries the names only other directory servers know.
std::string Person(int n, const std::string& sn)
{
    const std::string id = std::to_string(1000 + n).substr(1);
    return "dn: uid=p" + id + ",ou=people,dc=test\n" + "objectClass: inetOrgPerson\nobjectClass: qeltoTestPerson\n" +
           "uid: p" + id + "\ncn: Person " + id + "\nsn: " + sn + "\ngivenName: Ann" + id + "\n" +
           "telephoneNumber: +1 303 555 0" + id + "\nmobile: +1 720 555 0" + id + "\n" + "sAMAccountName: person" + id +
           "\ncompany: Acme\n\n";
}

// 120 people "Smith", one "Paren(thesis)\Back".
std::string People()
{
    std::string ldif;
    for (int i = 1; i <= kPeople; ++i)
        ldif += Person(i, i == kPeople ? "Paren(thesis)\\Back" : "Smith");
    return ldif;
}

// The directory settings the local data adaptor would hold.
class CSettings : public Config::IDirServerSettingsStore {
public:
    int GetDirServerSettings(CSearchDirectory& directory) override
    {
        directory = settings;
        return 0;
    }
    int GetAllDirServerSettings(CSearchDirectorySettings&) override { return 5; }
    int AddDirServerSettings(CSearchDirectory&) override { return 5; }
    int ChangeDirServerSettings(CSearchDirectory&) override { return 5; }
    int DeleteDirServerSettings(int32_t) override { return 5; }
    CSearchDirectory settings;
};

// Keeps the search responses put on the bus; holds the posting thread at
// the first one until released, so a test can act between two pages.
class CResponses : public IMessageManagerHook {
public:
    CResponses() { GetMessageManager()->SetMessageManagerHook(this); }
    ~CResponses() override
    {
        Release();
        GetMessageManager()->ResetMessageManagerHook();
    }
    bool OnMessage(Msg::MessagePtr message) override
    {
        auto response = std::dynamic_pointer_cast<const Msg::CSearchContactsResponse>(message);
        if (!response)
            return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_responses.push_back(response);
        m_changed.notify_all();
        if (m_holdFirst && m_responses.size() == 1)
            m_changed.wait(lock, [this] { return !m_holdFirst; });
        return true;
    }
    void HoldFirst() { m_holdFirst = true; }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdFirst = false;
        m_changed.notify_all();
    }
    // Waits for the last response (status 8); false when none came in time.
    bool WaitLast(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] {
            return !m_responses.empty() && m_responses.back()->statusCode == DIRDATA::CWinLDAPAdaptor::kLastPageStatus;
        });
    }
    bool WaitFirst(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return !m_responses.empty(); });
    }
    // "status:pageId:count" per response.
    std::string Summary()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string out;
        for (const auto& r : m_responses)
            out += (out.empty() ? "" : " ") + std::to_string(r->statusCode) + ":" + std::to_string(r->pageId) + ":" +
                   std::to_string(r->results.GetCount());
        return out;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<const Msg::CSearchContactsResponse>> m_responses;
    bool m_holdFirst = false;
};

class SlapdSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!m_slapd.Start(People(), error)) {
            if (m_slapd.Missing())
                QELTO_PEER_MISSING() << "slapd: " << error;
            FAIL() << error;
        }
        CSearchDirectory& s = m_settings.settings;
        s.name = L"test directory";
        s.address = L"127.0.0.1";
        s.port = m_slapd.Port();
        s.userName.Set(Utils::MultiByteToWideString(TestPeers::CSlapd::kRootDn));
        s.userPassword.Set(Utils::MultiByteToWideString(TestPeers::CSlapd::kRootPassword));
        s.searchRoot = L"ou=people,dc=test";
        s.searchTimeout = kTimeoutSeconds;
        s.maxEntriesReturned = 500;
        s.type.Set(DIRDATA::SERVER_ACTIVE_DIRECTORY);
        s.imHandle.Set(2);
        m_adaptor.SetSettingsSource(&m_settings);
    }
    CDirectorySearchCriteria Named(const Utils::CStringW& name)
    {
        CDirectorySearchCriteria criteria;
        criteria.name = name;
        return criteria;
    }
    int Search(const Utils::CStringW& name, Utils::CArray<CContact>& results)
    {
        return m_adaptor.SearchDirectoryResults(results, Named(name), -1);
    }
    void StartPaged()
    {
        Msg::CSearchContactsRequest request;
        request.requestId = 77;
        ASSERT_EQ(0, m_adaptor.SearchDirectory(request, Named(L"Smith")));
    }

    TestPeers::CSlapd m_slapd;
    CSettings m_settings;
    CResponses m_responses;
    DIRDATA::CWinLDAPAdaptor m_adaptor;
};

TEST_F(SlapdSearch, SynchronousSearchMapsEveryEntry)
{
    Utils::CArray<CContact> results;
    // No version set: the root DSE decides (3).
    ASSERT_EQ(0, Search(L"Smith", results));
    ASSERT_EQ(static_cast<unsigned>(kPeople - 1), results.GetCount());
    const CContact& first = *results.GetAt(0);
    EXPECT_EQ("person001", Narrow(first.userId)); // sAMAccountName (uid also maps, first)
    EXPECT_EQ("Smith", Narrow(first.lastName));
    EXPECT_EQ("+1 303 555 0001", Narrow(first.primary));
    // The mobile number is also the messaging handle.
    EXPECT_EQ("+1 720 555 0001", Narrow(first.URI));
    EXPECT_TRUE(first.isBuddy);
}

TEST_F(SlapdSearch, SizeLimitGivesPartialResults)
{
    // The client's session sees the server's code with the entries.
    qldap::CLdapSession session;
    ASSERT_EQ(qldap::kSuccess, session.Open("127.0.0.1", m_slapd.Port()));
    session.SetVersion(3);
    session.SetTimeout(kTimeoutSeconds);
    ASSERT_EQ(qldap::kSuccess, session.Connect());
    ASSERT_EQ(qldap::kSuccess, session.SimpleBind(TestPeers::CSlapd::kRootDn, TestPeers::CSlapd::kRootPassword));
    std::vector<qldap::SEntry> entries;
    EXPECT_EQ(qldap::kSizeLimitExceeded,
              session.Search("ou=people,dc=test", qldap::kScopeSubtree, "(sn=Smith)", {"uid"}, 20, entries));
    EXPECT_EQ(20u, entries.size());

    // The adaptor keeps them and says so.
    m_settings.settings.maxEntriesReturned = 20;
    LogCapture log;
    Utils::CArray<CContact> results;
    ASSERT_EQ(0, Search(L"Smith", results));
    EXPECT_EQ(20u, results.GetCount());
    EXPECT_NE(std::string::npos, log.Text().find("size limit 20 reached"));
}

// Servers that send more entries than the client asked for: the client
// takes no more than its own limit.
TEST_F(SlapdSearch, ReferralsFollowedStopAtTheClientsLimit)
{
    // A branch server with 30 people and a referral to the main server, whose
    // server answers up to the limit again: 70 entries for a limit of 40.
    TestPeers::CSlapd branch;
    std::string ldif = "dn: ou=branch,ou=people,dc=test\nobjectClass: referral\nobjectClass: extensibleObject\n"
                       "ou: branch\nref: ldap://127.0.0.1:" +
                       std::to_string(m_slapd.Port()) + "/ou=people,dc=test\n\n";
    for (int i = 1; i <= 30; ++i)
        ldif += Person(500 + i, "Smith");
    std::string error;
    ASSERT_TRUE(branch.Start(ldif, error)) << error;
    m_settings.settings.port = branch.Port();
    m_settings.settings.maxEntriesReturned = 40;
    LogCapture log;
    Utils::CArray<CContact> results;
    ASSERT_EQ(0, Search(L"Smith", results));
    EXPECT_EQ(40u, results.GetCount());
    EXPECT_NE(std::string::npos, log.Text().find("size limit 40 reached"));
}

TEST_F(SlapdSearch, PagedSearchStopsAPageBeyondItsSize)
{
    // This server ignores the paged-results control and sends all 120
    // entries at once.
    TestPeers::CSlapd ignoring;
    ignoring.UseLdifBackend();
    std::string error;
    ASSERT_TRUE(ignoring.Start(People(), error)) << error;
    CSearchDirectory& s = m_settings.settings;
    s.port = ignoring.Port();
    s.version.Set(3);
    LogCapture log;
    Msg::CSearchContactsRequest request;
    ASSERT_EQ(0, m_adaptor.SearchDirectory(request, Named(L"Person")));
    ASSERT_TRUE(m_responses.WaitLast(std::chrono::seconds(30)));
    EXPECT_EQ("0:0:50 8:1:0", m_responses.Summary());
    EXPECT_NE(std::string::npos, log.Text().find("size limit reached on page 0"));
}

TEST_F(SlapdSearch, PagedSearchSendsEveryPage)
{
    m_settings.settings.version.Set(3);
    Msg::CSearchContactsRequest request;
    request.requestId = 77;
    CDirectorySearchCriteria all = Named(L"Person");
    ASSERT_EQ(0, m_adaptor.SearchDirectory(request, all));
    ASSERT_TRUE(m_responses.WaitLast(std::chrono::seconds(30)));
    EXPECT_EQ("0:0:50 0:1:50 0:2:20 8:3:0", m_responses.Summary());
}

TEST_F(SlapdSearch, CancelEndsAfterTheCurrentPage)
{
    m_responses.HoldFirst();
    StartPaged();
    ASSERT_TRUE(m_responses.WaitFirst(std::chrono::seconds(30)));
    // A second search while one runs starts nothing.
    Msg::CSearchContactsRequest second;
    EXPECT_EQ(0, m_adaptor.SearchDirectory(second, Named(L"Smith")));
    m_adaptor.CancelSearch();
    m_responses.Release();
    ASSERT_TRUE(m_responses.WaitLast(std::chrono::seconds(30)));
    EXPECT_EQ("0:0:50 8:1:0", m_responses.Summary());
}

TEST_F(SlapdSearch, WrongPasswordFailsCleanly)
{
    m_settings.settings.userPassword.Set(Utils::CStringW(L"not-the-password"));
    LogCapture log;
    Utils::CArray<CContact> results;
    EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, Search(L"Smith", results));
    EXPECT_EQ(0u, results.GetCount());
    EXPECT_NE(std::string::npos, log.Text().find("Error cannot bind to LDAP Server. Error: Invalid credentials"));
    EXPECT_EQ(std::string::npos, log.Text().find("not-the-password"));
    Msg::CSearchContactsRequest request;
    EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, m_adaptor.SearchDirectory(request, Named(L"Smith")));
    EXPECT_FALSE(m_adaptor.IsSearching());
}

// User text with filter characters matches as text: it neither widens the
// search nor breaks the filter.
TEST_F(SlapdSearch, SpecialCharactersCannotWidenTheSearch)
{
    const wchar_t withNul[] = {L'S', L'\0', L'*'};
    const struct {
        Utils::CStringW name;
        unsigned hits;
    } cases[] = {
        {L"*", 0},
        {L"x*)(|(uid=*", 0},
        {L"Smith)(uid=*", 0},
        {Utils::CStringW(withNul, 3), 0},
        {L"Paren(thesis)\\Back", 1},
    };
    LogCapture log;
    for (const auto& c : cases) {
        Utils::CArray<CContact> results;
        EXPECT_EQ(0, Search(c.name, results));
        EXPECT_EQ(c.hits, results.GetCount()) << Narrow(c.name);
    }
    EXPECT_EQ(std::string::npos, log.Text().find("Error on ldap_search_s")) << log.Text().substr(0, 3000);
}

TEST_F(SlapdSearch, StalledServerEndsTheSearchWithinItsTimeout)
{
    m_settings.settings.version.Set(3);
    m_responses.HoldFirst();
    StartPaged();
    ASSERT_TRUE(m_responses.WaitFirst(std::chrono::seconds(30)));
    m_slapd.Stall();
    LogCapture log;
    m_responses.Release();
    ASSERT_TRUE(m_responses.WaitLast(std::chrono::seconds(4 * kTimeoutSeconds)));
    // The adaptor asks for the next page as soon as a page arrives, so the
    // server may have answered that request before it stalled.
    const std::string summary = m_responses.Summary();
    EXPECT_TRUE(summary == "0:0:50 8:1:0" || summary == "0:0:50 0:1:50 8:2:0") << summary;
    EXPECT_NE(std::string::npos, log.Text().find("paged search ended with -5"));

    // A synchronous search against the stalled server fails as well.
    const auto start = std::chrono::steady_clock::now();
    Utils::CArray<CContact> results;
    EXPECT_NE(0, Search(L"Smith", results));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4 * kTimeoutSeconds));
    m_slapd.Resume();
}

TEST_F(SlapdSearch, StoppedServerEndsTheSearch)
{
    m_settings.settings.version.Set(3);
    m_responses.HoldFirst();
    StartPaged();
    ASSERT_TRUE(m_responses.WaitFirst(std::chrono::seconds(30)));
    m_slapd.Stop();
    m_responses.Release();
    ASSERT_TRUE(m_responses.WaitLast(std::chrono::seconds(4 * kTimeoutSeconds)));
    EXPECT_EQ("0:0:50 8:1:0", m_responses.Summary());
    Utils::CArray<CContact> results;
    EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, Search(L"Smith", results));
}

// The adaptor goes while its paged search waits on a stalled server with a
// long time-out: the end does not wait for the time-out.
TEST_F(SlapdSearch, DestructionDuringAStalledSearchEndsAtOnce)
{
    m_settings.settings.version.Set(3);
    m_settings.settings.searchTimeout = 60;
    auto adaptor = std::make_unique<DIRDATA::CWinLDAPAdaptor>();
    adaptor->SetSettingsSource(&m_settings);
    m_responses.HoldFirst();
    Msg::CSearchContactsRequest request;
    ASSERT_EQ(0, adaptor->SearchDirectory(request, Named(L"Smith")));
    ASSERT_TRUE(m_responses.WaitFirst(std::chrono::seconds(30)));
    m_slapd.Stall();
    m_responses.Release();
    const auto start = std::chrono::steady_clock::now();
    adaptor.reset();
    // Well below the 5 s the end would wait for a thread it cannot wake.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(m_responses.WaitLast(std::chrono::seconds(1)));
    m_slapd.Resume();
}

// The contact manager's search requests reach the directory: the
// synchronous search fills the manager's answer, the find-all search pages
// through the adaptor.
TEST_F(SlapdSearch, ContactManagerSearchesTheDirectory)
{
    m_settings.settings.version.Set(3);
    m_settings.settings.maxEntriesReturned = 30;
    Contacts::CContactManager manager;
    manager.AddDirectoryDataSource(&m_adaptor);
    auto request = std::make_shared<Msg::CSearchContactsRequest>();
    request->directoryType = L"ldap";
    request->sendContacts = true;
    request->lastName.Set(L"Smith");
    request->count.Set(10);
    manager.OnMessageReceived(request);
    EXPECT_EQ("0:-1:30", m_responses.Summary());

    auto all = std::make_shared<Msg::CSearchContactsRequest>();
    all->directoryType = L"ldap";
    all->findAllContacts = true;
    all->lastName.Set(L"Smith");
    manager.OnMessageReceived(all);
    ASSERT_TRUE(m_responses.WaitLast(std::chrono::seconds(30)));
    // The manager's own answer (status 0, no page) meets the pages in either
    // order.
    std::string pages = m_responses.Summary();
    const size_t own = pages.find(" 0:-1:0");
    ASSERT_NE(std::string::npos, own) << pages;
    pages.erase(own, 7);
    EXPECT_EQ("0:-1:30 0:0:50 0:1:50 0:2:19 8:3:0", pages);
}

// Negotiate binds: slapd takes SASL GSS-SPNEGO and GSSAPI and maps the
// authenticated user (Kerberos or NTLM, with or without a realm or domain)
// to a DN (an NTLM domain, "\5c" in the DN, is dropped); only "ann"'s DN may read the people, so a search that finds them
// ran as "ann". The settings bind with option 1.
void StartNegotiateSlapd(TestPeers::CSlapd& slapd, CSettings& settings, const std::string& globalLines)
{
    slapd.SetGlobalConfig("sasl-host 127.0.0.1\n" + globalLines +
                          "authz-regexp \"^uid=([^,]+.5c)?([^,]+)(,cn=[^,]+)?,cn=(gssapi|gss-spnego),cn=auth$\" "
                          "\"uid=$2,ou=people,dc=test\"\n");
    slapd.SetDatabaseConfig("access to dn.subtree=\"ou=people,dc=test\" "
                            "by dn.exact=\"uid=ann,ou=people,dc=test\" read by * none\n"
                            "access to * by * read\n");
    slapd.SetDebugLevel("stats");
    std::string error;
    if (!slapd.Start(People(), error)) {
        if (slapd.Missing())
            QELTO_PEER_MISSING() << "slapd: " << error;
        FAIL() << error;
    }
    CSearchDirectory& s = settings.settings;
    s.name = L"negotiate directory";
    s.address = L"127.0.0.1";
    s.port = slapd.Port();
    s.searchRoot = L"ou=people,dc=test";
    s.searchTimeout = kTimeoutSeconds;
    s.maxEntriesReturned = 500;
    s.version.Set(3);
    s.bindOption.Set(1);
}

// Kerberos Negotiate binds: slapd has the realm's "ldap/127.0.0.1" in its
// keytab.
class SlapdNegotiate : public ::testing::Test {
protected:
    static constexpr const char* kUser = "ann";
    static constexpr const char* kPassword = "ann-secret";

    void SetUp() override
    {
        std::string error;
        if (!m_kdc.Start(error)) {
            if (m_kdc.Missing())
                QELTO_PEER_MISSING() << "Kerberos KDC: " << error;
            FAIL() << error;
        }
        const std::string keytab = m_kdc.Path("ldap.keytab");
        ASSERT_TRUE(m_kdc.AddService("ldap/127.0.0.1", keytab, error)) << error;
        ASSERT_TRUE(m_kdc.AddUser(kUser, kPassword, error)) << error;
        // The client and slapd (which inherits them) use the realm; the
        // logged-on user's cache holds no ticket until a test asks for one.
        m_config = std::make_unique<ScopedEnv>("KRB5_CONFIG", m_kdc.ConfigPath().c_str());
        m_keytab = std::make_unique<ScopedEnv>("KRB5_KTNAME", ("FILE:" + keytab).c_str());
        m_cache = std::make_unique<ScopedEnv>("KRB5CCNAME", ("FILE:" + UserCache()).c_str());
        StartNegotiateSlapd(m_slapd, m_settings, std::string("sasl-realm ") + TestPeers::CKdc::kRealm + "\n");
        if (HasFatalFailure() || IsSkipped())
            return;
        m_adaptor.SetSettingsSource(&m_settings);
    }
    std::string UserCache() const { return m_kdc.Path("user.ccache"); }
    void Credentials(const char* user, const char* password)
    {
        m_settings.settings.userName.Set(Utils::MultiByteToWideString(user));
        m_settings.settings.userPassword.Set(Utils::MultiByteToWideString(password));
    }
    int Search(Utils::CArray<CContact>& results)
    {
        CDirectorySearchCriteria criteria;
        criteria.name = L"Smith";
        return m_adaptor.SearchDirectoryResults(results, criteria, -1);
    }

    TestPeers::CKdc m_kdc;
    std::unique_ptr<ScopedEnv> m_config;
    std::unique_ptr<ScopedEnv> m_keytab;
    std::unique_ptr<ScopedEnv> m_cache;
    TestPeers::CSlapd m_slapd;
    CSettings m_settings;
    DIRDATA::CWinLDAPAdaptor m_adaptor;
};

TEST_F(SlapdNegotiate, LoggedOnUsersTicketBinds)
{
    std::string error;
    ASSERT_TRUE(m_kdc.Kinit(kUser, UserCache(), error)) << error;
    Credentials("", "");
    LogCapture log;
    Utils::CArray<CContact> results;
    ASSERT_EQ(0, Search(results));
    EXPECT_EQ(static_cast<unsigned>(kPeople - 1), results.GetCount()) << log.Text().substr(0, 3000);
    EXPECT_NE(std::string::npos, log.Text().find("successfully connect to LDAP server"));
}

TEST_F(SlapdNegotiate, UserAndPasswordBindForThatBindOnly)
{
    Credentials(kUser, kPassword);
    LogCapture log;
    Utils::CArray<CContact> results;
    ASSERT_EQ(0, Search(results));
    EXPECT_EQ(static_cast<unsigned>(kPeople - 1), results.GetCount()) << log.Text().substr(0, 3000);

    // The ticket went with the bind: without credentials the thread has
    // none (the logged-on user's cache is empty).
    Credentials("", "");
    Utils::CArray<CContact> again;
    EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, Search(again));
    EXPECT_EQ(0u, again.GetCount());
    // And the thread is back on the logged-on user's cache.
    std::string error;
    ASSERT_TRUE(m_kdc.Kinit(kUser, UserCache(), error)) << error;
    EXPECT_EQ(0, Search(again));
    EXPECT_EQ(static_cast<unsigned>(kPeople - 1), again.GetCount());
}

TEST_F(SlapdNegotiate, StalledServerEndsTheBindWithinItsTimeout)
{
    Credentials(kUser, kPassword);
    m_slapd.Stall();
    const auto start = std::chrono::steady_clock::now();
    Utils::CArray<CContact> results;
    EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, Search(results));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4 * kTimeoutSeconds));
    m_slapd.Resume();
}

TEST_F(SlapdNegotiate, FailedBindsAreLoggedWithoutThePassword)
{
    const struct {
        const char* user;
        const char* password;
        const char* reason;
    } cases[] = {
        {kUser, "not-the-password", "Invalid credentials"},
        {"nobody", "nobody-secret", "Invalid credentials"},
        {"", "", "Negotiate bind failed: "},
    };
    for (const auto& c : cases) {
        Credentials(c.user, c.password);
        LogCapture log;
        Utils::CArray<CContact> results;
        EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, Search(results)) << c.user;
        EXPECT_EQ(0u, results.GetCount());
        EXPECT_NE(std::string::npos, log.Text().find("Error cannot bind to LDAP Server. Error: ")) << c.user;
        EXPECT_NE(std::string::npos, log.Text().find(c.reason)) << c.user << log.Text().substr(0, 3000);
        if (*c.password) {
            EXPECT_EQ(std::string::npos, log.Text().find(c.password)) << c.user;
        }
    }
}

// The NTLM fallback: no Kerberos realm answers (the client's configuration
// names none), so the Negotiate bind with a user and a password goes
// through NTLM; slapd checks the password against its NTLM user file.
class SlapdNtlm : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFiles::WriteFileText(m_dir.Path() + "/krb5.conf", "[libdefaults]\n");
        TestFiles::WriteFileText(m_dir.Path() + "/ntlm-users", "TEST:ann:ann-secret\n");
        m_config = std::make_unique<ScopedEnv>("KRB5_CONFIG", (m_dir.Path() + "/krb5.conf").c_str());
        {
            // slapd alone knows the file: the client has only the settings'
            // password.
            ScopedEnv users("NTLM_USER_FILE", (m_dir.Path() + "/ntlm-users").c_str());
            StartNegotiateSlapd(m_slapd, m_settings, "");
        }
        if (HasFatalFailure() || IsSkipped())
            return;
        m_adaptor.SetSettingsSource(&m_settings);
    }
    int Search(const char* user, const char* password, Utils::CArray<CContact>& results)
    {
        m_settings.settings.userName.Set(Utils::MultiByteToWideString(user));
        m_settings.settings.userPassword.Set(Utils::MultiByteToWideString(password));
        CDirectorySearchCriteria criteria;
        criteria.name = L"Smith";
        return m_adaptor.SearchDirectoryResults(results, criteria, -1);
    }

    TempDir m_dir;
    std::unique_ptr<ScopedEnv> m_config;
    TestPeers::CSlapd m_slapd;
    CSettings m_settings;
    DIRDATA::CWinLDAPAdaptor m_adaptor;
};

TEST_F(SlapdNtlm, UserAndPasswordBindThroughNtlm)
{
    LogCapture log;
    Utils::CArray<CContact> results;
    ASSERT_EQ(0, Search("TEST\\ann", "ann-secret", results)) << log.Text().substr(0, 3000);
    EXPECT_EQ(static_cast<unsigned>(kPeople - 1), results.GetCount()) << m_slapd.Log().substr(0, 6000);
    EXPECT_NE(std::string::npos, m_slapd.Log().find("mech=GSS-SPNEGO"));
}

TEST_F(SlapdNtlm, WrongPasswordFailsCleanly)
{
    LogCapture log;
    Utils::CArray<CContact> results;
    EXPECT_EQ(DIRDATA::CWinLDAPAdaptor::kConnectFailed, Search("TEST\\ann", "not-the-password", results));
    EXPECT_EQ(0u, results.GetCount());
    EXPECT_NE(std::string::npos, log.Text().find("Error cannot bind to LDAP Server. Error: "));
    EXPECT_EQ(std::string::npos, log.Text().find("not-the-password"));
}

} // namespace
