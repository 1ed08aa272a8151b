/*
 * Checks the files of the certificate store by writing them, emptying the lists and reading them
 * back. Identity files are also opened with the openssl command line tool, so a second reader
 * judges the format. The trusted list's tests damage the main file or its backup and check what
 * recovery leaves, and the pending-request tests cover the key lines, the encryption of stored
 * keys and CR LF files. Lists are emptied between a store and the read that follows, or old
 * records would pass for ones read from disk.
 */
#include "CertStoreTesting.h"

#include "core/params/ParameterNumbers.h"
#include "external/certmgmt/CmtMyCertFiles.h"
#include "external/certmgmt/CmtPendingFile.h"
#include "external/certmgmt/CmtTrustFiles.h"

#include <array>
#include <filesystem>
#include <sys/stat.h>

namespace {

std::string RunCommand(const std::string& command)
{
    std::string output;
    // Error output is joined in, because the wrong-password message looked for below may come on
    // that stream. When the command cannot be started the text is empty, which fails the searches.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 512> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

unsigned Mode(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    // Keeps the permission bits alone. A file that stat cannot find leaves info zeroed and gives
    // 0, which matches none of the expected modes.
    return info.st_mode & 0777;
}

} // namespace

using IdentityFileTest = CertStoreTest;

TEST_F(IdentityFileTest, StoredIdentityReadsBackAndOpensWithOpenssl)
{
    config.texts[Config::Param::IdentityCertPassword] = "s3cret pass";
    TestCerts::Key key = TestCerts::NewKey();
    TestCerts::Cert cert = Cert(key.get(), "station-1");
    // The list is given duplicates, so the test's own key and certificate stay valid for the
    // comparison after the list was emptied.
    ASSERT_EQ(lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(cert.get()), nullptr, CMT_TYPE_ANY,
                            "http://ca.test/scep", "My CA"),
              0);
    ASSERT_EQ(store_mycerts(), 0);

    const std::string file = CertsPath("mycert-01.p12");
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Mode(home.Path() + "/certs"), 0700u);
    // The password has a space, hence the quotes round the whole pass argument. The searches below
    // depend on the wording and spacing of the tool's output, such as "CN = station-1".
    const std::string info = RunCommand("openssl pkcs12 -info -nodes -in '" + file + "' -passin 'pass:s3cret pass'");
    // The friendly name carries the URL and the CA id joined by a comma; the next two checks want
    // the key and the certificate each encrypted with triple DES.
    EXPECT_NE(info.find("friendlyName: http://ca.test/scep,My CA"), std::string::npos) << info;
    EXPECT_NE(info.find("Shrouded Keybag: pbeWithSHA1And3-KeyTripleDES-CBC"), std::string::npos) << info;
    EXPECT_NE(info.find("PKCS7 Encrypted data: pbeWithSHA1And3-KeyTripleDES-CBC"), std::string::npos) << info;
    EXPECT_NE(info.find("subject=CN = station-1"), std::string::npos) << info;
    EXPECT_NE(RunCommand("openssl pkcs12 -info -noout -in '" + file + "' -passin pass:wrong").find("invalid password"),
              std::string::npos);

    lstCleanup_mycert(0);
    ASSERT_EQ(retrieve_mycerts(), 0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    CMT_MYCERT* record = lstGet_mycert(0);
    EXPECT_EQ(record->url, "http://ca.test/scep");
    EXPECT_EQ(record->caId, "My CA");
    EXPECT_EQ(record->type, CMT_TYPE_ANY);
    EXPECT_TRUE(cmt_keys_match(record->key, key.get()));
    EXPECT_EQ(X509_cmp(record->cert, cert.get()), 0);
}

TEST_F(IdentityFileTest, FriendlyNameForms)
{
    struct Case {
        const char* url;
        const char* caId;
        const char* wantUrl;
        const char* wantCaId;
    };
    // The name is stored as URL, comma, CA id, so a URL followed by ",id,2" comes back as that URL
    // and "id,2". Without a URL no name is stored, so the CA id does not come back either.
    const Case cases[] = {
        {"http://a.test/x", "", "http://a.test/x", ""},    // URL alone
        {"http://a.test/x", "id,2", "http://a.test/x", "id,2"},  // the first comma splits
        {"", "lost", "", ""},                              // no URL: no friendly name
    };
    TestCerts::Key key = TestCerts::NewKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        lstCleanup_mycert(0);
        TestCerts::Cert cert = Cert(key.get(), "station");
        ASSERT_EQ(lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(cert.get()), nullptr, CMT_TYPE_SIP, c.url, c.caId), 0);
        ASSERT_EQ(store_mycerts(), 0);
        EXPECT_TRUE(std::filesystem::exists(CertsPath("SIP/mycert-01.p12")));
        lstCleanup_mycert(0);
        ASSERT_EQ(retrieve_mycerts(), 0);
        ASSERT_EQ(lstCount_mycerts(), 1);
        EXPECT_EQ(lstGet_mycert(0)->url, c.wantUrl);
        EXPECT_EQ(lstGet_mycert(0)->caId, c.wantCaId);
        EXPECT_EQ(lstGet_mycert(0)->type, CMT_TYPE_SIP);
    }
}

TEST_F(IdentityFileTest, SecondIdentityIsNotWritten)
{
    TestCerts::Key key = TestCerts::NewKey();
    TestCerts::Cert first = Cert(key.get(), "first");
    TestCerts::Cert second = Cert(key.get(), "second");
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(first.get()), nullptr, CMT_TYPE_ANY, "u", nullptr);
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(second.get()), nullptr, CMT_TYPE_ANY, "u", nullptr);
    // Both records have the same type, and just one is stored; the call reports -1, yet the first
    // has been written, as the read back shows.
    EXPECT_EQ(store_mycerts(), -1);
    lstCleanup_mycert(0);
    retrieve_mycerts();
    ASSERT_EQ(lstCount_mycerts(), 1);
    EXPECT_EQ(cmt_oneline(X509_get_subject_name(lstGet_mycert(0)->cert)), "/CN=first");
}

TEST_F(IdentityFileTest, UnreadableFileIsSkipped)
{
    TestFiles::WriteFileText(CertsPath("mycert-01.p12"), "not a PKCS#12 file");
    ASSERT_EQ(cmt_mkdir(home.Path() + "/certs/IKE"), 0);
    TestCerts::Key key = TestCerts::NewKey();
    TestCerts::Cert cert = Cert(key.get(), "ike");
    lstAdd_mycert(EVP_PKEY_dup(key.get()), X509_dup(cert.get()), nullptr, CMT_TYPE_IKE, "u", nullptr);
    ASSERT_EQ(store_mycerts(), 0);
    // Written again after the store, so the bad file is in place for the reading whatever
    // store_mycerts did to it.
    TestFiles::WriteFileText(CertsPath("mycert-01.p12"), "not a PKCS#12 file");
    lstCleanup_mycert(0);
    // The bad file neither fails the call nor stops the search: the IKE identity is still found.
    EXPECT_EQ(retrieve_mycerts(), 0);
    ASSERT_EQ(lstCount_mycerts(), 1);
    EXPECT_EQ(lstGet_mycert(0)->type, CMT_TYPE_IKE);
}

// The trusted list's files at start: "trustcerts.txt" and its backup.
class TrustRecoveryTest : public CertStoreTest {
protected:
    void SetUp() override
    {
        CertStoreTest::SetUp();
        config.numbers[Config::Param::TrustCertType] = 1;
        config.texts[Config::Param::TrustCerts] = "a.pem\nb.pem\n";
        key = TestCerts::NewKey();
        // Two certificates with different names and serials; equal ones would be kept once and
        // fall short of the two names set above.
        for (long serial = 1; serial <= 2; ++serial)
            good += TestCerts::ToPem(Cert(key.get(), "root-" + std::to_string(serial), 30L * 86400, serial).get());
    }

    TestCerts::Key key;
    std::string good;
};

TEST_F(TrustRecoveryTest, Matrix)
{
    // The cut falls in the last block, so the first certificate is read but the reading does not
    // get to the end of the file.
    const std::string truncated = good.substr(0, good.size() - 100);
    // A decodable first block, then a block that does not decode, then one
    // more good one: the reading stops in the middle.
    const std::string broken = good.substr(0, good.size() / 2) + "-----BEGIN CERTIFICATE-----\nAAAA\n"
                               "-----END CERTIFICATE-----\n" + good.substr(good.size() / 2);
    struct Case {
        const char* name;
        std::string main;     // empty: no file
        std::string backup;
        bool mainAfter;       // what each file holds afterwards: the good list, or nothing
        bool backupAfter;
        bool lost;
    };
    // The good list passes with 2 certificates and the end reached. The truncated and broken texts
    // fail because the reading stops early, the half list falls short of the count, and "garbage"
    // holds no certificate at all.
    const Case cases[] = {
        {"main good", good, "", true, true, false},
        {"main truncated, backup good", truncated, good, true, true, false},
        {"main with a bad block, backup good", broken, good, true, true, false},
        {"main short of names, backup good", good.substr(0, good.size() / 2), good, true, true, false},
        {"both bad", truncated, "garbage", false, false, true},
        {"neither there", "", "", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remove(CertsPath(CMT_TRUSTCERTS_FILE).c_str());
        remove(CertsPath(CMT_TRUSTCERTS_BAK_FILE).c_str());
        std::string dir;
        ASSERT_TRUE(cmt_certs_dir(dir));
        if (!c.main.empty())
            TestFiles::WriteFileText(CertsPath(CMT_TRUSTCERTS_FILE), c.main);
        if (!c.backup.empty())
            TestFiles::WriteFileText(CertsPath(CMT_TRUSTCERTS_BAK_FILE), c.backup);
        // Reset for each case, since the check below wants the number of marks made by this one
        // call.
        config.lost = 0;
        recover_trustcerts_if_needed();
        EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_FILE)), c.mainAfter ? good : "");
        EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_BAK_FILE)), c.backupAfter ? good : "");
        EXPECT_EQ(config.lost, c.lost ? 1 : 0);
        // Loading after the recovery ties both together: 2 certificates after a repair, an empty
        // list after a loss, with nothing left over from the case before.
        ASSERT_EQ(retrieve_trustcerts(nullptr, nullptr), 0);
        EXPECT_EQ(lstCount_trustcerts(), c.mainAfter ? 2 : 0);
    }
}

TEST_F(TrustRecoveryTest, OnlyForTrustCertTypeOneWithNames)
{
    // For types 0 and 2 recovery returns before it looks at the files, so even garbage stays.
    for (int type : {0, 2}) {
        config.numbers[Config::Param::TrustCertType] = type;
        TestFiles::WriteFileText(CertsPath(CMT_TRUSTCERTS_FILE), "garbage");
        recover_trustcerts_if_needed();
        EXPECT_TRUE(std::filesystem::exists(CertsPath(CMT_TRUSTCERTS_FILE)));
    }
    config.numbers[Config::Param::TrustCertType] = 1;
    config.texts[Config::Param::TrustCerts] = "a.pem,b.pem";  // commas do not separate this count
    // The names still count as more than none, so the garbage is checked, fails and is deleted,
    // and the loss is marked.
    recover_trustcerts_if_needed();
    EXPECT_FALSE(std::filesystem::exists(CertsPath(CMT_TRUSTCERTS_FILE)));
    config.texts[Config::Param::TrustCerts] = "";
    TestFiles::WriteFileText(CertsPath(CMT_TRUSTCERTS_FILE), "garbage");
    recover_trustcerts_if_needed();
    EXPECT_TRUE(std::filesystem::exists(CertsPath(CMT_TRUSTCERTS_FILE)));
    EXPECT_EQ(config.lost, 1);
}

TEST_F(TrustRecoveryTest, StoreReplacesTheWholeFileAndEmptyListKeepsIt)
{
    std::string dir;
    ASSERT_TRUE(cmt_certs_dir(dir));
    TestFiles::WriteFileText(CertsPath(CMT_TRUSTCERTS_FILE), good);
    ASSERT_EQ(retrieve_trustcerts(nullptr, nullptr), 0);
    ASSERT_EQ(lstCount_trustcerts(), 2);
    // Empties the live list but keeps it in place; with the list released, store_trustcerts would
    // return -1 instead of 0.
    lstCleanup_trustcert(0);
    EXPECT_EQ(store_trustcerts(), 0);  // an empty list writes nothing
    EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_FILE)), good);

    TestCerts::Cert other = Cert(key.get(), "other", 30L * 86400, 9);
    // Goes to the fresh temporary list that the earlier swap left, and becomes live with the next
    // swap.
    ASSERT_EQ(lstAdd_trustcert(other.get()), 0);
    ASSERT_EQ(lstFinalize_trustcerts(nullptr, nullptr), 0);
    ASSERT_EQ(store_trustcerts(), 0);
    EXPECT_EQ(TestFiles::ReadFileText(CertsPath(CMT_TRUSTCERTS_FILE)), TestCerts::ToPem(other.get()));
    EXPECT_EQ(Mode(CertsPath(CMT_TRUSTCERTS_FILE)), 0600u);
}

using PendingFileTest = CertStoreTest;

TEST_F(PendingFileTest, KeyLineParser)
{
    const char* const keys[] = {"URL", "PROXY", "SUBJECT"};
    struct Case {
        const char* text;
        std::vector<std::string> pairs;  // key=value as read, in order
    };
    // In "URL==x" the first "=" separates and the value is "=x"; joined with "=" again it prints
    // as "URL==x". The PROXY case shows that a tab separates as well.
    const Case cases[] = {
        {"URL = http://x\nSUBJECT=/CN=a\n", {"URL=http://x", "SUBJECT=/CN=a"}},
        {"URL = http://x\r\nSUBJECT=/CN=a\r\n", {"URL=http://x", "SUBJECT=/CN=a"}},
        {"URL=\nURL= \nURL=http://y\n", {"URL=http://y"}},          // empty values are ignored
        {"URL==x\n", {"URL==x"}},                                     // only one "=" is skipped
        {"OTHER=1\nurl=2\nPROXY\tp:8080\n", {"PROXY=p:8080"}},       // unknown and lower-case keys skipped
        {"URL=a\n\nSUBJECT=b\n", {"URL=a"}},                          // a blank line ends the block
        {"URL=a\r\n\r\nSUBJECT=b\r\n", {"URL=a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CCmtLineReader reader(c.text);
        std::vector<std::string> pairs;
        std::string key, value;
        while (get_pendreq_values(reader, keys, 3, key, value) == 0)
            pairs.push_back(key + "=" + value);
        EXPECT_EQ(pairs, c.pairs);
    }
}

TEST_F(PendingFileTest, RoundTripNeverWritesAKeyInClear)
{
    for (const char* password : {"", "identity pw"}) {
        SCOPED_TRACE(password);
        cmt_clear_station_data();
        config.texts[Config::Param::IdentityCertPassword] = password;
        lstCleanup_pendreq(0);
        TestCerts::Key first = RsaKey();
        TestCerts::Key second = TestCerts::NewKey();
        ASSERT_EQ(lstAdd_pendreq("http://ca/a", "proxy:3128", "/CN=$MACADDR", "CA 1", 2, EVP_PKEY_dup(first.get()), 1), 0);
        ASSERT_EQ(lstAdd_pendreq("http://ca/b", nullptr, "/CN=b", nullptr, 0, EVP_PKEY_dup(second.get()), 0), 0);
        ASSERT_EQ(store_pendreqs(), 0);
        const std::string text = TestFiles::ReadFileText(CertsPath(CMT_PENDING_FILE));
        EXPECT_EQ(text.find("BEGIN PRIVATE KEY"), std::string::npos);
        EXPECT_EQ(text.find("BEGIN RSA PRIVATE KEY"), std::string::npos);
        EXPECT_NE(text.find("BEGIN ENCRYPTED PRIVATE KEY"), std::string::npos);
        // A SEAL line is wanted exactly in the round without an identity password; in both rounds
        // the keys must be encrypted.
        EXPECT_EQ(text.find("SEAL=") != std::string::npos, *password == '\0');
        // Fixes the order of the lines and the blank lines after the block; the subject is stored
        // with $MACADDR unexpanded.
        EXPECT_NE(text.find("URL=http://ca/a\nPROXY=proxy:3128\nSUBJECT=/CN=$MACADDR\nTYPE=2\nRENEW=1\nCA_ID=CA 1\n\n\n"),
                  std::string::npos) << text;
        EXPECT_EQ(Mode(CertsPath(CMT_PENDING_FILE)), 0600u);

        lstCleanup_pendreq(0);
        ASSERT_EQ(retrieve_pendreqs(), 0);
        ASSERT_EQ(lstCount_pendreqs(), 2);
        const CMT_PENDREQ* a = lstGet_pendreq(0);
        EXPECT_EQ(a->url, "http://ca/a");
        EXPECT_EQ(a->proxy, "proxy:3128");
        EXPECT_EQ(a->subject, "/CN=$MACADDR");
        EXPECT_EQ(a->caId, "CA 1");
        EXPECT_EQ(a->type, 2u);
        EXPECT_EQ(a->renew, 1);
        EXPECT_TRUE(cmt_keys_match(a->key, first.get()));
        const CMT_PENDREQ* b = lstGet_pendreq(1);
        EXPECT_EQ(b->proxy, "");
        EXPECT_EQ(b->caId, "");
        EXPECT_TRUE(cmt_keys_match(b->key, second.get()));
    }
    lstCleanup_pendreq(0);
    // An empty pending list deletes its file, unlike the trusted list, whose file stays.
    ASSERT_EQ(store_pendreqs(), 0);
    EXPECT_FALSE(std::filesystem::exists(CertsPath(CMT_PENDING_FILE)));
}

TEST_F(PendingFileTest, CrLfFileAndUnencryptedKeyAreRead)
{
    TestCerts::Key key = TestCerts::NewKey();
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written in clear, a form that the reader must accept
    // although store_pendreqs does not write it.
    PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    const std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    std::string text;
    // Turns each line end into CR LF, those inside the key block too, so both the key and the
    // lines after it are read in that form.
    for (char ch : pem + "URL = http://ca/x\nTYPE=4\n\n")
        text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string dir;
    ASSERT_TRUE(cmt_certs_dir(dir));
    TestFiles::WriteFileText(CertsPath(CMT_PENDING_FILE), text);
    ASSERT_EQ(retrieve_pendreqs(), 0);
    ASSERT_EQ(lstCount_pendreqs(), 1);
    EXPECT_EQ(lstGet_pendreq(0)->url, "http://ca/x");
    EXPECT_EQ(lstGet_pendreq(0)->type, 4u);
    EXPECT_TRUE(cmt_keys_match(lstGet_pendreq(0)->key, key.get()));
}
