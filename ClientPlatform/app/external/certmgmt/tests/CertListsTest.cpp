/*
 * Checks the in-memory certificate lists with real keys and certificates: which entry a search
 * returns, when an add is refused or ignored, and what the expiry texts, the dumps and the process
 * lock show. The fixture gives each test empty lists and its own data folder. Trusted certificates
 * go into a temporary list first, and lstFinalize_trustcerts then makes it the live one, so the
 * live count is read after that call. The size limit of the trusted list lasts beyond one test, so
 * the test that changes it also puts it back.
 */
#include "CertStoreTesting.h"
#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtDiagnostics.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using CertListsTest = CertStoreTest;

TEST_F(CertListsTest, PendingRequestsAreMatchedByTheirPublicKey)
{
    TestCerts::Key first = RsaKey();
    TestCerts::Key second = RsaKey();
    // A second request for the same URL and subject with a new key is a new
    // request: its key must not be dropped.
    ASSERT_EQ(lstAdd_pendreq("http://ca", nullptr, "/CN=a", nullptr, 2, EVP_PKEY_dup(first.get()), 0), 0);
    ASSERT_EQ(lstAdd_pendreq("http://ca", nullptr, "/CN=a", nullptr, 2, EVP_PKEY_dup(second.get()), 0), 0);
    EXPECT_EQ(lstCount_pendreqs(), 2);
    CMT_PENDREQ* found = nullptr;
    // Starts at index 0 and still gives 1: the first request has the same URL, subject and type,
    // but its key differs, so it is passed over.
    EXPECT_EQ(findPendReq(0, "http://ca", "/CN=a", 2, second.get(), &found), 1);
    EXPECT_TRUE(cmt_keys_match(found->key, second.get()));
    // A null or zero criterion does not restrict the search, and the last argument may be null
    // when only the index is wanted.
    EXPECT_EQ(findPendReq(0, nullptr, nullptr, 0, first.get(), nullptr), 0);
    // The criteria given must all match. The key is in the list, but under another URL, so nothing
    // is found.
    EXPECT_EQ(findPendReq(0, "http://other", nullptr, 0, first.get(), nullptr), -1);
    EXPECT_EQ(findPendReq(0, nullptr, "/CN=a", 0, nullptr, nullptr), -1);  // neither URL nor key

    // Removing index 1 leaves only the request with the first key, so the next add repeats an
    // entry that is still there.
    lstDel_pendreq(lstGet_pendreq(1));
    // The same request again is kept once; a full list refuses a third one.
    EXPECT_EQ(lstAdd_pendreq("http://ca", nullptr, "/CN=a", nullptr, 2, EVP_PKEY_dup(first.get()), 0), 0);
    EXPECT_EQ(lstCount_pendreqs(), 1);
    ASSERT_EQ(lstAdd_pendreq("http://ca2", nullptr, "/CN=b", nullptr, 2, EVP_PKEY_dup(second.get()), 0), 0);
    TestCerts::Key third = TestCerts::NewKey();
    EXPECT_EQ(lstAdd_pendreq("http://ca3", nullptr, "/CN=c", nullptr, 2, EVP_PKEY_dup(third.get()), 0), -1);
    EXPECT_EQ(lstCount_pendreqs(), 2);
}

TEST_F(CertListsTest, FindMyCertCriteria)
{
    TestCerts::Key first = RsaKey();
    TestCerts::Key second = RsaKey();
    // Both certificates have the same subject and the default serial 1, so only the key or the
    // type can tell the two entries apart.
    TestCerts::Cert a = Cert(first.get(), "same");
    TestCerts::Cert b = Cert(second.get(), "same");
    lstAdd_mycert(EVP_PKEY_dup(first.get()), X509_dup(a.get()), nullptr, CMT_TYPE_SIP, "u", nullptr);
    lstAdd_mycert(EVP_PKEY_dup(second.get()), X509_dup(b.get()), nullptr, CMT_TYPE_IKE, "u", nullptr);
    struct Case {
        const char* name;
        // Index at which the search begins; a match before it is not seen.
        int start;
        EVP_PKEY* key;
        X509* cert;
        const char* subject;
        uint32_t type;
        // Expected index, or -1 when nothing matches.
        int want;
    };
    // "certificate names" passes the second certificate yet expects 0: the names in the
    // certificate are compared, not its key, so the first entry called "same" wins. In "subject
    // and kind" the subject fits both entries and the type leaves only index 1. A search without a
    // criterion finds nothing rather than everything.
    const Case cases[] = {
        {"key of the second", 0, second.get(), nullptr, nullptr, 0, 1},
        {"key of the first", 0, first.get(), nullptr, nullptr, 0, 0},
        {"certificate names", 0, nullptr, b.get(), nullptr, 0, 0},
        {"subject and kind", 0, nullptr, nullptr, "/CN=same", CMT_TYPE_IKE, 1},
        {"start after the match", 1, first.get(), nullptr, nullptr, 0, -1},
        {"start past the end", 2, first.get(), nullptr, nullptr, 0, -1},
        {"no criterion", 0, nullptr, nullptr, nullptr, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findMyCert(c.start, c.key, c.cert, c.subject, nullptr, c.type, nullptr), c.want) << c.name;
}

TEST_F(CertListsTest, TrustedListLimitAndDuplicates)
{
    TestCerts::Key key = TestCerts::NewKey();
    // The limit accepts 3 and refuses 0 and 21, and a refused value leaves the earlier one in
    // force.
    ASSERT_EQ(cmt_SetMaxTrustCerts(3), 0);
    EXPECT_EQ(cmt_SetMaxTrustCerts(0), -1);
    EXPECT_EQ(cmt_SetMaxTrustCerts(21), -1);
    EXPECT_EQ(cmt_GetMaxTrustCerts(), 3);
    std::vector<TestCerts::Cert> certs;
    // Four certificates for a limit of three. They share a key but differ in name and serial, so
    // none of them is taken for a duplicate of another.
    for (long i = 1; i <= 4; ++i)
        certs.push_back(Cert(key.get(), "c" + std::to_string(i), 30L * 86400, i));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lstAdd_trustcert(certs[static_cast<size_t>(i)].get()), 0);
    // The list already holds 3 of 3, so a duplicate returns 0 even when there is no room, while a
    // new certificate gets -1.
    EXPECT_EQ(lstAdd_trustcert(certs[0].get()), 0);  // already there
    EXPECT_EQ(lstAdd_trustcert(certs[3].get()), -1);  // full
    EXPECT_EQ(lstCount_tmp_trustcerts(), 3);
    ASSERT_EQ(lstFinalize_trustcerts(nullptr, nullptr), 0);
    EXPECT_EQ(lstCount_trustcerts(), 3);
    EXPECT_EQ(lstCount_tmp_trustcerts(), 0);

    // A copy keeps its certificates when the live list is swapped away.
    STACK_OF(X509)* copy = lstCopy_trustcerts();
    ASSERT_NE(copy, nullptr);
    // The first call emptied the temporary list, so this one replaces the live list with an empty
    // one.
    ASSERT_EQ(lstFinalize_trustcerts(nullptr, nullptr), 0);
    EXPECT_EQ(lstCount_trustcerts(), 0);
    EXPECT_EQ(cmt_oneline(X509_get_subject_name(sk_X509_value(copy, 2))), "/CN=c3");
    // The copy belongs to the caller, who frees the stack together with the certificates in it.
    sk_X509_pop_free(copy, X509_free);
    EXPECT_EQ(lstCopy_trustcerts(), nullptr);
    // The fixture does not set this limit, so a value left at 3 would reach later tests.
    cmt_SetMaxTrustCerts(CMT_MAX_TRUSTCERTS);
}

TEST_F(CertListsTest, ExpiryTextsOfTheTrustedList)
{
    config.numbers[Config::Param::CertExpNotifInterval] = 30;
    TestCerts::Key key = TestCerts::NewKey();
    const std::string longName(60, 'x');
    struct Entry {
        std::string name;
        long days;
    };
    // With an interval of 30 days, -5 and -1 count as expired, 12 and 3 as expiring soon, and 31
    // belongs in neither text.
    const Entry entries[] = {{"gone", -5}, {"soon", 12}, {"later", 31}, {longName, 3}, {"gone too", -1}};
    long serial = 1;
    // The extra hour keeps each end off a whole-day boundary: "gone too" ended 86400 - 3600 =
    // 82800 seconds ago, which is 23 hours. The certificate is a temporary that ends with this
    // statement, so the list cannot rely on the caller to keep it.
    for (const Entry& e : entries)
        ASSERT_EQ(lstAdd_trustcert(Cert(key.get(), e.name, e.days * 86400 + 3600, serial++).get()), 0);
    // Both texts start with old content to show that they are overwritten, not appended to.
    std::string expired = "old", soon = "old";
    ASSERT_EQ(lstFinalize_trustcerts(&expired, &soon), 0);
    EXPECT_EQ(expired, "\"gone\"\n\"gone too\"");
    // The name of 60 characters is cut to 47 before the quotes are added. Entries are joined by a
    // line feed, with none after the last.
    EXPECT_EQ(soon, "\"soon\"\n\"" + longName.substr(0, 47) + "\"");

    ASSERT_EQ(lstFinalize_trustcerts(&expired, &soon), 0);  // an empty list
    EXPECT_EQ(expired, "");
    EXPECT_EQ(soon, "");
}

namespace {

// Whether another process could take the lock file now.
bool OtherProcessCanLock(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        // The child opens the file itself because a flock belongs to the open file description: a
        // descriptor inherited through fork would share the parent's lock and the attempt would
        // succeed. LOCK_NB makes a held lock fail at once; without it the child would block while
        // the parent waits for it. A file that cannot be opened counts as not lockable.
        int fd = open(path.c_str(), O_RDWR);
        // _exit ends the child without running the exit handlers or flushing the stdio buffers
        // copied from the parent. A lock it took goes with it, so the probe leaves nothing held.
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(CertListsTest, LocksAreReentrantAndHeldAcrossProcesses)
{
    const std::string lockFile = CertsPath(".trustcert.lock");
    ASSERT_EQ(cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_LOCK), 0);
    ASSERT_EQ(cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_LOCK), 0);
    EXPECT_FALSE(OtherProcessCanLock(lockFile));
    int fromOtherThread = 0;
    // The lock belongs to the thread that took it. A release from another thread returns -1 and
    // must not lower the depth, which is still 2 afterwards.
    std::thread([&] { fromOtherThread = cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_RELEASE); }).join();
    EXPECT_EQ(fromOtherThread, -1);
    EXPECT_EQ(cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_RELEASE), 0);
    // One release of two leaves a depth of 1, so the file stays locked. The second release frees
    // it, and a third has nothing left to release.
    EXPECT_FALSE(OtherProcessCanLock(lockFile));
    EXPECT_EQ(cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_RELEASE), 0);
    EXPECT_TRUE(OtherProcessCanLock(lockFile));
    EXPECT_EQ(cmt_sync(CMT_LOCK_TRUSTCERT, CMT_SYNC_RELEASE), -1);
}

TEST_F(CertListsTest, DumpsShowNoPrivateKey)
{
    TestCerts::Key key = TestCerts::NewKey();
    TestCerts::Cert cert = Cert(key.get(), "dumped");
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(cert.get()), nullptr, CMT_TYPE_SIP, "http://ca", nullptr);
    ASSERT_EQ(lstAdd_trustcert(cert.get()), 0);
    ASSERT_EQ(lstFinalize_trustcerts(nullptr, nullptr), 0);
    testing::internal::CaptureStdout();
    print_mycerts();
    print_trust_certs();
    gcat((home.Path() + "/missing.txt").c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* line : {"MYCERT-1: Type SIP", "MYCERT-1: URL http://ca", "MYCERT-1: CAIdentifier NULL",
                             "MYCERT-1: Private Key present", "MYCERT-1: No CA Certificates", "TRUSTCERT-1 of 1",
                             "gcat:Unable to open file"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // The search is case-sensitive: the dump's own "Private Key present" is allowed, while the
    // header of a PEM key is not.
    EXPECT_EQ(out.find("PRIVATE KEY"), std::string::npos);
}
