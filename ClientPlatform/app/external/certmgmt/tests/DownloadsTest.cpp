/*
 * Downloads trusted certificates and the identity certificate from a local HTTP server and
 * compares the lists in memory with the files on disk afterwards. A test first sets the names,
 * with cmt_process_trust_certs or cmt_set_IdentityCertURL, and then calls the matching download,
 * which uses them up, so each new attempt sets them again. Before each test the certificate ca-1
 * is in force, both in the list and in its file, and a failed download must leave exactly that.
 * The wait unit, the task flags and the names outlive a test, so the fixture sets them at the
 * start or clears them at the end.
 */
#include "CertStoreTesting.h"

#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtDownloads.h"
#include "external/certmgmt/CmtHttpTransport.h"
#include "external/certmgmt/CmtMyCertFiles.h"
#include "external/certmgmt/CmtTaskFlags.h"
#include "external/certmgmt/CmtTrustFiles.h"
#include "security/digcert/tests/ScepResponder.h"
#include "testing/HttpPeers.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <chrono>
#include <thread>

class DownloadsTest : public CertStoreTest {
protected:
    void SetUp() override
    {
        // Has to come first, because the list loaded at the end of this method is one that the
        // base initialises.
        CertStoreTest::SetUp();
        cmt_set_wait_unit(std::chrono::milliseconds(5));
        cmt_assign_task_flags(0);
        std::string error;
        ASSERT_TRUE(server.Start(error)) << error;
        // Names without a host are fetched relative to this URL, so they reach the test server.
        config.urlInUse = server.Url("/");
        // One key serves for three certificates, ca-1 to ca-3, that differ in name and serial;
        // pems[0] is ca-1.
        key = TestCerts::NewKey();
        for (long serial = 1; serial <= 3; ++serial)
            pems.push_back(TestCerts::ToPem(Cert(key.get(), "ca-" + std::to_string(serial), 30L * 86400, serial).get()));
        // The list in force before each download.
        std::string dir;
        ASSERT_TRUE(cmt_certs_dir(dir));
        TestFiles::WriteFileText(CertsPath(CMT_TRUSTCERTS_FILE), pems[0]);
        // Loads the file just written, so that the list and the file agree on ca-1 before the test
        // begins.
        ASSERT_EQ(retrieve_trustcerts(nullptr, nullptr), 0);
    }
    void TearDown() override
    {
        cmt_process_trust_certs("\n");  // no names: the list stays as it was
        // Drops an identity name that a test may have set without downloading it, before the next
        // test starts.
        cmt_set_IdentityCertURL(nullptr);
        cmt_set_wait_unit(std::chrono::milliseconds(0));
        CertStoreTest::TearDown();
    }

    TestPeers::CHttpServer server;
    TestCerts::Key key;
    std::vector<std::string> pems;
};

TEST_F(DownloadsTest, NameLists)
{
    struct Case {
        std::string text;
        std::vector<std::string> names;  // empty: refused
    };
    // 250 letters, a comma and 10 more letters make 261 characters. A cut at 255 leaves 250 + 1 +
    // 4, so the second name comes out as "bbbb".
    const std::string longText = std::string(250, 'a') + ",bbbbbbbbbb";
    // Commas, carriage returns and line feeds all separate names, and empty pieces are dropped. A
    // path is reduced to what follows its last slash or backslash, while a full URL is kept whole.
    // One ".." refuses the whole text, even with a usable name before it.
    const Case cases[] = {
        {"a.pem,b.pem", {"a.pem", "b.pem"}},
        {"a.pem\r\nb.pem\n", {"a.pem", "b.pem"}},
        {",a.pem,,", {"a.pem"}},
        {"../../etc/x.pem,dir\\y.pem", {"x.pem", "y.pem"}},
        {"http://h/x/c.pem", {"http://h/x/c.pem"}},
        {longText, {std::string(250, 'a'), "bbbb"}},  // only the first 255 characters
        {"a.pem,..", {}},
        {",\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // A refused text must return false and also leave the output empty, so the one expected
        // list serves for both checks.
        EXPECT_EQ(tc_fname_str2list(c.text.c_str(), names), !c.names.empty()) << c.text;
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST_F(DownloadsTest, TrustedFilesReplaceTheList)
{
    server.Put("one.pem", pems[1]);
    // This file starts with text that is no certificate and repeats ca-2 from one.pem. The text is
    // skipped and the duplicate kept once, so the stored file holds ca-2 and then ca-3, in the
    // order in which they first appeared, and ca-1 is gone.
    server.Put("two.pem", "comment line\n" + pems[2] + pems[1]);
    ASSERT_EQ(cmt_process_trust_certs(("one.pem," + server.Url("/") + "two.pem").c_str()), 0);
    ASSERT_EQ(cmt_dnload_trustcerts(), 0);
    EXPECT_EQ(lstCount_trustcerts(), 2);
    EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_FILE)), pems[1] + pems[2]);
    // The names are stored as they were given, one to a line: the relative name is not expanded to
    // a URL.
    EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TC_FNAMES_FILE)), "one.pem\n" + server.Url("/") + "two.pem\n");
    EXPECT_TRUE(cmt_get_tc_fnames().empty());
    EXPECT_EQ(cmt_dnload_trustcerts(), -1);  // a second request without new names
}

TEST_F(DownloadsTest, FailureKeepsTheOldListAndFile)
{
    server.Put("one.pem", pems[1]);
    server.Put("text.pem", "no certificate here\n");
    // The usable file comes first in both lists, so ca-2 has already been offered when the second
    // name fails. The download must be all or nothing, and a part of it must not reach the live
    // list.
    const char* lists[] = {"one.pem,missing.pem", "one.pem,text.pem"};
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        ASSERT_EQ(cmt_process_trust_certs(list), 0);
        EXPECT_EQ(cmt_dnload_trustcerts(), -1);
        ASSERT_EQ(lstCount_trustcerts(), 1);
        EXPECT_EQ(cmt_oneline(X509_get_subject_name(lstGet_trustcert(0))), "/CN=ca-1");
        EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_FILE)), pems[0]);
        EXPECT_TRUE(cmt_get_tc_fnames().empty());
    }
    // A relative name while no file server has been used yet.
    config.urlInUse.clear();
    ASSERT_EQ(cmt_process_trust_certs("one.pem"), 0);
    EXPECT_EQ(cmt_dnload_trustcerts(), -1);
    EXPECT_EQ(lstCount_trustcerts(), 1);
}

TEST_F(DownloadsTest, TooManyNamesGiveNoListAndAnEmptyTextCleansUp)
{
    // Twenty-one names, f0 to f20. The text itself is accepted with 0, but no name is kept, so the
    // download finds nothing to fetch and ca-1 stays in force.
    std::string names;
    for (int i = 0; i < 21; ++i)
        names += "f" + std::to_string(i) + ",";
    EXPECT_EQ(cmt_process_trust_certs(names.c_str()), 0);
    EXPECT_TRUE(cmt_get_tc_fnames().empty());
    EXPECT_EQ(cmt_dnload_trustcerts(), -1);
    EXPECT_EQ(lstCount_trustcerts(), 1);

    // Puts a name file in place, so that the clean-up has both files to remove.
    TestFiles::WriteFileText(CertsPath(CMT_TC_FNAMES_FILE), "x\n");
    // A text without any character removes the trusted list and its files. This differs from a
    // text of separators only, such as the line feed in TearDown, which leaves the list alone.
    EXPECT_EQ(cmt_process_trust_certs(""), 0);
    EXPECT_EQ(lstCount_trustcerts(), 0);
    EXPECT_FALSE(std::filesystem::exists(CertsPath(CMT_TRUSTCERTS_FILE)));
    EXPECT_FALSE(std::filesystem::exists(CertsPath(CMT_TC_FNAMES_FILE)));
}

TEST_F(DownloadsTest, ShutdownEndsTheWaitBeforeAFile)
{
    server.Put("one.pem", pems[1]);
    ASSERT_EQ(cmt_process_trust_certs("one.pem"), 0);
    // With a unit of one second, a wait that ignored the shutdown flag would show in the elapsed
    // time. The file is on the server, so the -1 comes from the shutdown and not from a missing
    // file.
    cmt_set_wait_unit(std::chrono::milliseconds(1000));
    cmt_assign_task_flags(CMT_SHUTDOWN);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cmt_dnload_trustcerts(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(lstCount_trustcerts(), 1);
}

TEST_F(DownloadsTest, IdentityCertificate)
{
    config.texts[Config::Param::IdentityCertPassword] = "pw";
    TestCerts::Key oldKey = TestCerts::NewKey();
    TestCerts::Cert oldCert = Cert(oldKey.get(), "old");
    lstAdd_mycert(EVP_PKEY_dup(oldKey.get()), X509_dup(oldCert.get()), nullptr, CMT_TYPE_SIP, "u", nullptr);
    // Stored as type SIP, the old identity gets its file in the SIP folder. The later checks tell
    // by that path whether it is still there or has been replaced.
    ASSERT_EQ(store_mycerts(), 0);

    // The file is fetched but cannot be decoded. The name is used up all the same, while the old
    // identity stays in memory and on disk.
    server.Put("bad.p12", "not PKCS#12");
    cmt_set_IdentityCertURL("bad.p12");
    EXPECT_EQ(cmt_dnload_identitycert(), -1);
    EXPECT_EQ(cmt_get_IdentityCertURL(), "");
    ASSERT_EQ(lstCount_mycerts(), 1);
    EXPECT_EQ(lstGet_mycert(0)->type, CMT_TYPE_SIP);
    EXPECT_TRUE(std::filesystem::exists(CertsPath("SIP/mycert-01.p12")));

    TestCerts::Key newKey = TestCerts::NewKey();
    TestCerts::Cert newCert = Cert(newKey.get(), "new");
    CMT_MYCERT record;
    record.key = EVP_PKEY_dup(newKey.get());
    record.cert = X509_dup(newCert.get());
    record.url = "http://ca";
    // Protected with the same password as the configuration holds, since the download has only
    // that one to open it with.
    server.Put("id.p12", cmt_mycert_to_p12(record, "pw"));
    cmt_set_IdentityCertURL("../../id.p12");  // fetched as id.p12 from the server in use
    ASSERT_EQ(cmt_dnload_identitycert(), 0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    // A downloaded identity gets the type ANY, whose file lies directly in the certs folder. The
    // old file in the SIP folder therefore has to be removed, as the new one does not overwrite
    // it.
    EXPECT_EQ(lstGet_mycert(0)->type, CMT_TYPE_ANY);
    EXPECT_EQ(lstGet_mycert(0)->url, "http://ca");
    EXPECT_TRUE(cmt_keys_match(lstGet_mycert(0)->key, newKey.get()));
    EXPECT_FALSE(std::filesystem::exists(CertsPath("SIP/mycert-01.p12")));
    EXPECT_TRUE(std::filesystem::exists(CertsPath("mycert-01.p12")));
}

// A file beyond the bound of the certificate downloads is refused at once,
// whether its length is declared (a certificate followed by more than the
// bound) or it never ends (the SCEP responder's endless reply): the trusted
// list with its file, and the identity with its file, stay as they were.
TEST_F(DownloadsTest, OversizedFilesAreRefused)
{
    // The responder is needed only for its endless reply. Missing packages and a failed start both
    // leave their reason in skip, which is then reported in one place.
    std::string skip = ScepTesting::MissingResponderPackages();
    ScepTesting::Responder responder;
    if (skip.empty()) {
        ScopedEnv sources("QELTO_TEST_SOURCE_DIR",
                          TestTree::SourcePath("ClientPlatform/lib/security/digcert/tests").c_str());
        responder.Start(skip);
    }
    if (!skip.empty())
        QELTO_PEER_MISSING() << skip;
    config.texts[Config::Param::IdentityCertPassword] = "pw";
    TestCerts::Key oldKey = TestCerts::NewKey();
    lstAdd_mycert(EVP_PKEY_dup(oldKey.get()), X509_dup(Cert(oldKey.get(), "old").get()), nullptr, CMT_TYPE_SIP, "u",
                  nullptr);
    ASSERT_EQ(store_mycerts(), 0);
    // The bytes are kept to compare the whole file later. PKCS#12 encryption is salted, so even
    // storing the same identity again would show as a difference.
    const std::string identityFile = TestFiles::ReadFileText(CertsPath("SIP/mycert-01.p12"));

    // The part in front is a usable certificate, so only the size can be the reason to refuse the
    // file: it exceeds the bound by the length of that certificate.
    server.Put("huge.pem", pems[1] + std::string(CMT_HTTP_MAX_BODY, '\n'));
    CMT_MYCERT record;
    record.key = EVP_PKEY_dup(key.get());
    record.cert = X509_dup(Cert(key.get(), "new").get());
    server.Put("huge.p12", cmt_mycert_to_p12(record, "pw") + std::string(CMT_HTTP_MAX_BODY, '\0'));
    const std::string endless = "http://127.0.0.1:" + std::to_string(responder.Port()) + "/endless/file";
    const struct {
        std::string trusted;
        std::string identity;
    } cases[] = {{"huge.pem", "huge.p12"}, {endless + ".pem", endless + ".p12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trusted);
        // A new capture for each case, so that both log lines have to come from this case's own
        // downloads.
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(cmt_process_trust_certs(c.trusted.c_str()), 0);
        EXPECT_EQ(cmt_dnload_trustcerts(), -1);
        cmt_set_IdentityCertURL(c.identity.c_str());
        EXPECT_EQ(cmt_dnload_identitycert(), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        // The two downloads log under different names, so a refusal of one cannot pass for a
        // refusal of the other.
        EXPECT_TRUE(log.Contains("frolt_dnload_file: reply refused: larger than 1048576 bytes")) << log.Text();
        EXPECT_TRUE(log.Contains("frolt_dnload_ic_file: reply refused: larger than 1048576 bytes"));

        ASSERT_EQ(lstCount_trustcerts(), 1);
        EXPECT_EQ(cmt_oneline(X509_get_subject_name(lstGet_trustcert(0))), "/CN=ca-1");
        EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_FILE)), pems[0]);
        ASSERT_EQ(lstCount_mycerts(), 1);
        EXPECT_TRUE(cmt_keys_match(lstGet_mycert(0)->key, oldKey.get()));
        EXPECT_TRUE(TestFiles::ReadFileText(CertsPath("SIP/mycert-01.p12")) == identityFile); // bytes: not printed
    }
}
