/*
 * Tests the certificate helpers (trust check, key usage, comparison, PKCS#7 extraction, list
 * search, DER encoding and printing) against a small PKI made at run time. The suite builds the
 * keys and certificates once and shares them through a static pointer, so tests must not change
 * them. Lists, stacks and buffers are made and freed within each test. Failures are told apart by
 * their log lines, captured by the fixture, besides the return values.
 */
#include "security/digcert/CertCompare.h"
#include "security/digcert/CertList.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/Pkcs7Certs.h"
#include "security/digcert/TrustCheck.h"

#include "TestCerts.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace TestCerts;

namespace {

// A root CA, an intermediate CA below it, leaves below the intermediate
// (valid and expired), an RA certificate and a CA nobody trusts.
class CertChecksTest : public ::testing::Test {
protected:
    // Certificates are made from the top down, because each issuer must exist before its
    // subordinates refer to it. The field sets are reused from one certificate to the next, so
    // whatever is not reassigned carries over.
    static void SetUpTestSuite()
    {
        s = new Pki();
        CertFields fields;
        fields.subject = {{"O", "Test"}, {"CN", "Root CA"}};
        fields.ca = true;
        fields.keyUsage = "critical,keyCertSign,cRLSign";
        s->root = MakeCert(s->rootKey.get(), fields);

        fields.subject = {{"O", "Test"}, {"CN", "Issuing CA"}};
        fields.issuer = s->root.get();
        fields.issuerKey = s->rootKey.get();
        fields.serial = 2;
        s->intermediate = MakeCert(s->intermediateKey.get(), fields);

        fields.subject = {{"CN", "Other CA"}};
        // Cleared so that this CA does not end up below the root like the intermediate before it.
        fields.issuer = nullptr;
        fields.issuerKey = nullptr;
        s->otherRoot = MakeCert(s->otherKey.get(), fields);

        CertFields leaf;
        leaf.subject = {{"CN", "phone1"}};
        leaf.issuer = s->intermediate.get();
        leaf.issuerKey = s->intermediateKey.get();
        leaf.keyUsage = "digitalSignature,keyEncipherment,decipherOnly";
        leaf.serial = 3;
        s->leaf = MakeCert(s->leafKey.get(), leaf);
        // Valid from ten days ago until one day ago. Key, subject and issuer stay those of the
        // valid leaf, which Comparisons relies on; only the serial and the period differ.
        leaf.notBeforeSeconds = -10 * 86400;
        leaf.notAfterSeconds = -86400;
        leaf.serial = 4;
        s->expired = MakeCert(s->leafKey.get(), leaf);
        leaf.subject = {{"CN", "RA"}};
        leaf.keyUsage = "keyEncipherment";
        // Puts the validity back around the present, from an hour ago to a day ahead, after the
        // expired leaf.
        leaf.notBeforeSeconds = -3600;
        leaf.notAfterSeconds = 86400;
        leaf.serial = 5;
        s->ra = MakeCert(s->raKey.get(), leaf);
    }
    static void TearDownTestSuite() { delete s; }

    // A list of the certificates' PEM texts.
    static DC_CERT* List(const std::vector<X509*>& certs)
    {
        // The slots are filled by hand below, with OpenSSL's allocator because freeDCCert releases
        // them later.
        DC_CERT* list = allocDCCert(static_cast<uint32_t>(certs.size()), 0);
        for (size_t i = 0; i < certs.size(); ++i)
            list->certs[i] = OPENSSL_strdup(ToPem(certs[i]).c_str());
        return list;
    }

    struct Pki {
        // The leaf and the expired leaf share leafKey, so a search by that key would match either
        // of them.
        Key rootKey = NewKey(), intermediateKey = NewKey(), otherKey = NewKey(), leafKey = NewKey(),
            raKey = NewKey();
        Cert root, intermediate, otherRoot, leaf, expired, ra;
    };
    // Valid between SetUpTestSuite and TearDownTestSuite, for all tests of the suite.
    static Pki* s;
    // Not static: gtest makes a new fixture object for each test, so a test sees its own log lines
    // and not those of an earlier one.
    LogCapture log;
};
CertChecksTest::Pki* CertChecksTest::s = nullptr;

// Forgives validity-period errors, as the core does while its clock is unset.
int ForgiveTime(int preverified, X509_STORE_CTX* context)
{
    // Returning 1 for the two time errors lets the verification go on, while any other error keeps
    // the 0 of preverified. An expired leaf below a trusted root thus passes, and one below an
    // unknown CA still fails.
    int error = X509_STORE_CTX_get_error(context);
    return preverified || error == X509_V_ERR_CERT_HAS_EXPIRED || error == X509_V_ERR_CERT_NOT_YET_VALID;
}

TEST_F(CertChecksTest, TrustCheck)
{
    DC_CERT* trustRoot = List({s->root.get()});
    DC_CERT* trustOther = List({s->otherRoot.get()});
    // The root is listed next to the intermediate because OpenSSL by default wants the path to end
    // at a self-signed certificate of the store.
    DC_CERT* trustBoth = List({s->otherRoot.get(), s->intermediate.get(), s->root.get()});
    DC_CERT* empty = allocDCCert(0, 0);
    STACK_OF(X509)* chain = sk_X509_new_null();
    // Pushing takes no reference: the stacks borrow the suite's certificates, which is why they
    // are later freed with sk_X509_free and not with sk_X509_pop_free.
    sk_X509_push(chain, s->intermediate.get());
    STACK_OF(X509)* leafFirst = sk_X509_new_null();
    sk_X509_push(leafFirst, s->leaf.get());
    sk_X509_push(leafFirst, s->intermediate.get());
    // The rows vary one thing at a time: the target, the helpers, the trusted list or the
    // callback. Two pairs show that forgiving time rescues an expired leaf but not one from an
    // untrusted CA.
    struct Case {
        const char* what;
        X509* cert;
        STACK_OF(X509) * chain;
        DC_CERT* trusted;
        dc_verify_callback callback;
        int expected;
    } cases[] = {
        {"leaf with intermediate, root trusted", s->leaf.get(), chain, trustRoot, nullptr, 1},
        {"chain alone, first entry verified", nullptr, leafFirst, trustRoot, nullptr, 1},
        {"no intermediate", s->leaf.get(), nullptr, trustRoot, nullptr, 0},
        {"intermediate trusted itself", s->leaf.get(), nullptr, trustBoth, nullptr, 1},
        {"another CA trusted", s->leaf.get(), chain, trustOther, nullptr, 0},
        {"expired", s->expired.get(), chain, trustRoot, nullptr, 0},
        {"expired, time forgiven", s->expired.get(), chain, trustRoot, ForgiveTime, 1},
        {"untrusted, time forgiven", s->leaf.get(), chain, trustOther, ForgiveTime, 0},
        {"the root itself", s->root.get(), nullptr, trustRoot, nullptr, 1},
        {"empty trusted list", s->leaf.get(), chain, empty, nullptr, 0},
        {"no trusted list", s->leaf.get(), chain, nullptr, nullptr, 0},
        {"nothing to verify", nullptr, nullptr, trustRoot, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iscertTrustable(c.cert, c.chain, c.trusted, c.callback), c.expected) << c.what;
    // These lines come from the last rows of the table, where the inputs are refused before a
    // verification starts.
    EXPECT_TRUE(log.Contains("iscertTrustable:No certs in the trusted cert list"));
    EXPECT_TRUE(log.Contains("iscertTrustable:null cert and chain or no trust certs"));

    // An unreadable entry of the trusted list is skipped, the rest count.
    DC_CERT* withBad = List({s->root.get(), s->otherRoot.get()});
    // The entry is replaced within the list, so the old text is freed first and the new one must
    // come from the same allocator. The root stays at index 0, and it alone makes the leaf
    // trusted.
    OPENSSL_free(withBad->certs[1]);
    withBad->certs[1] = OPENSSL_strdup("not a certificate");
    EXPECT_EQ(iscertTrustable(s->leaf.get(), chain, withBad, nullptr), 1);
    EXPECT_TRUE(log.Contains("Trusted certificate 1 is unreadable, skipped"));

    // freeDCCert clears the loop's copy of the pointer, so the outer variables must not be used
    // after this.
    for (DC_CERT* list : {trustRoot, trustOther, trustBoth, empty, withBad})
        freeDCCert(&list);
    sk_X509_free(chain);
    sk_X509_free(leafFirst);
}

TEST_F(CertChecksTest, KeyUsageBits)
{
    // digitalSignature, keyEncipherment and decipherOnly (bit 8, in a second
    // byte).
    struct Case {
        // The bit numbers are those of the X.509 KeyUsage extension: digitalSignature is 0,
        // keyEncipherment 2, keyCertSign 5 and decipherOnly 8. The rows with 7 and 9 guard the
        // neighbours of the bit in the second byte, and 64 and -1 lie outside the extension and
        // must give false.
        X509* cert;
        int bit;
        bool set;
    } cases[] = {
        {s->leaf.get(), 0, true},  {s->leaf.get(), 1, false}, {s->leaf.get(), 2, true},
        {s->leaf.get(), 7, false}, {s->leaf.get(), 8, true},  {s->leaf.get(), 9, false},
        {s->leaf.get(), 64, false}, {s->leaf.get(), -1, false}, {s->ra.get(), 0, false},
        {s->ra.get(), 2, true},    {s->otherRoot.get(), 5, true}, {nullptr, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasKeyUsage(c.cert, c.bit), c.set) << c.bit;
    // No key usage is requested here, and its absence must read as a bit that is not set, not as
    // permission for everything.
    CertFields plain;
    plain.subject = {{"CN", "no usage"}};
    Cert noUsage = MakeCert(s->leafKey.get(), plain);
    EXPECT_FALSE(hasKeyUsage(noUsage.get(), 0));
}

TEST_F(CertChecksTest, Comparisons)
{
    X509* copy = nullptr;
    // The round trip through PEM gives a separate object, so equality has to come from the content
    // and not from the pointer.
    ASSERT_EQ(pemToCert(ToPem(s->leaf.get()).c_str(), -1, &copy), 0);
    EXPECT_TRUE(sameCert(s->leaf.get(), copy));
    EXPECT_TRUE(sameSubjectAndIssuer(s->leaf.get(), copy));
    // The expired leaf has the same names but is another certificate.
    EXPECT_FALSE(sameCert(s->leaf.get(), s->expired.get()));
    EXPECT_TRUE(sameSubjectAndIssuer(s->leaf.get(), s->expired.get()));
    // Both are issued by the intermediate, so here it is the subject alone that differs.
    EXPECT_FALSE(sameSubjectAndIssuer(s->leaf.get(), s->ra.get()));
    EXPECT_FALSE(sameCert(nullptr, copy));
    EXPECT_FALSE(sameSubjectAndIssuer(copy, nullptr));
    X509_free(copy);
}

TEST_F(CertChecksTest, Pkcs7Extraction)
{
    auto der = Pkcs7Der({s->intermediate.get(), s->ra.get()});
    DC_CERT* list = nullptr;
    // The order of the certificates in the message must survive in the list, as the two
    // comparisons below check by index.
    ASSERT_EQ(extractCertsFromPKCS7(der.data(), static_cast<int>(der.size()), &list, EVP_sha256()), 0);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->certs[0], ToPem(s->intermediate.get()));
    EXPECT_EQ(list->certs[1], ToPem(s->ra.get()));
    freeDCCert(&list);
    // The pointer is reset by freeDCCert. The failure cases below depend on it, since they expect
    // list to be still null after each call.
    EXPECT_EQ(list, nullptr);

    // Each row fails at a different stage, and the log line proves which: the type of the message,
    // the search for certificates, or the parsing itself.
    struct Case {
        std::vector<unsigned char> der;
        const char* logLine;
    } failures[] = {
        {Pkcs7Der({}, NID_pkcs7_data), "wrong PKCS#7 type"},
        {Pkcs7Der({}), "cannot find certificates"},
        {{0x30, 0x03, 0x02, 0x01, 0x00}, "d2i_PKCS7_bio failed"},
    };
    for (const Case& c : failures) {
        EXPECT_EQ(extractCertsFromPKCS7(c.der.data(), static_cast<int>(c.der.size()), &list, nullptr), -1);
        EXPECT_EQ(list, nullptr);
        EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
    }
    // Cut short.
    EXPECT_EQ(extractCertsFromPKCS7(der.data(), static_cast<int>(der.size()) - 10, &list, nullptr), -1);

    auto certDer = ToDer(s->root.get());
    ASSERT_EQ(extractCACert(certDer.data(), static_cast<int>(certDer.size()), &list), 0);
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->certs[0], ToPem(s->root.get()));
    freeDCCert(&list);
    // Half of the DER must be refused as a whole.
    EXPECT_EQ(extractCACert(certDer.data(), static_cast<int>(certDer.size()) / 2, &list), -1);
    EXPECT_TRUE(log.Contains("Unable to read payload as X.509 object"));
}

TEST_F(CertChecksTest, ListSearch)
{
    // The leaf comes last, so finding it by key means that two entries with other keys were passed
    // over.
    DC_CERT* list = List({s->intermediate.get(), s->ra.get(), s->leaf.get()});
    char* found = nullptr;
    // By the key alone: the issued certificate among CA and RA certificates.
    ASSERT_EQ(retrieveDCCert(list, nullptr, nullptr, s->leafKey.get(), &found), 0);
    EXPECT_EQ(found, ToPem(s->leaf.get()));
    OPENSSL_free(found);
    found = nullptr;
    // The first text is matched with the issuer and the second with the subject. The intermediate
    // issued both the RA and the leaf, so the subject is what singles out the RA.
    ASSERT_EQ(retrieveDCCert(list, "/O=Test/CN=Issuing CA", "/CN=RA", nullptr, &found), 0);
    EXPECT_EQ(found, ToPem(s->ra.get()));
    OPENSSL_free(found);
    found = nullptr;
    // A null result pointer just asks whether a match exists; the intermediate, issued by the
    // root, is one.
    EXPECT_EQ(retrieveDCCert(list, "/O=Test/CN=Root CA", nullptr, nullptr, nullptr), 0);
    // All given criteria must hold for the same entry: the RA's subject and the leaf's key each
    // occur in the list, but not together.
    EXPECT_EQ(retrieveDCCert(list, nullptr, "/CN=RA", s->leafKey.get(), &found), -1);
    EXPECT_EQ(retrieveDCCert(list, nullptr, nullptr, s->otherKey.get(), &found), -1);
    // A search without any criterion fails instead of returning the first entry.
    EXPECT_EQ(retrieveDCCert(list, nullptr, nullptr, nullptr, &found), -1);
    EXPECT_EQ(found, nullptr);
    // An unreadable entry ends the search.
    OPENSSL_free(list->certs[0]);
    // The leaf at index 2 would still match, but the search reads entry 0 first and gives up
    // there. This differs from the trust check, which skips unreadable entries.
    list->certs[0] = OPENSSL_strdup("junk");
    EXPECT_EQ(retrieveDCCert(list, nullptr, nullptr, s->leafKey.get(), &found), -1);
    EXPECT_TRUE(log.Contains("findDCCert:Unable to load certificate 0"));
    freeDCCert(&list);

    DC_CERT* empty = allocDCCert(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0u);
    EXPECT_EQ(retrieveDCCert(empty, nullptr, nullptr, s->leafKey.get(), &found), -1);
    freeDCCert(&empty);
    EXPECT_EQ(empty, nullptr);
    DC_CERT* prefilled = allocDCCert(3, 1);
    ASSERT_EQ(prefilled->count, 3u);
    for (uint32_t i = 0; i < prefilled->count; ++i)
        EXPECT_STREQ(prefilled->certs[i], "");
    freeDCCert(&prefilled);
    // The first call left the pointer null, so this one checks that freeing a null list is
    // harmless.
    freeDCCert(&prefilled);
}

TEST_F(CertChecksTest, DerEncoders)
{
    unsigned char* der = nullptr;
    int length = 0;
    ASSERT_EQ(encodeIssuerAndSerial(s->leaf.get(), &der, &length), 0);
    // A second pointer, because d2i moves the one it is given and der is still needed for the
    // free.
    const unsigned char* p = der;
    PKCS7_ISSUER_AND_SERIAL* decoded = d2i_PKCS7_ISSUER_AND_SERIAL(nullptr, &p, length);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(X509_NAME_cmp(decoded->issuer, X509_get_issuer_name(s->leaf.get())), 0);
    // The serial set for the leaf in SetUpTestSuite.
    EXPECT_EQ(ASN1_INTEGER_get(decoded->serial), 3);
    PKCS7_ISSUER_AND_SERIAL_free(decoded);
    OPENSSL_free(der);

    ASSERT_EQ(encodeIssuerAndSubject(X509_get_issuer_name(s->leaf.get()), X509_get_subject_name(s->leaf.get()), &der,
                                     &length),
              0);
    // SEQUENCE { issuer Name, subject Name }.
    p = der;
    long contentLength = 0;
    int tag = 0, cls = 0;
    // The return value holds flag bits, so equality with V_ASN1_CONSTRUCTED also rules out the
    // error flag and an indefinite length. Afterwards p stands on the first byte of the content.
    ASSERT_EQ(ASN1_get_object(&p, &contentLength, &tag, &cls, length), V_ASN1_CONSTRUCTED);
    EXPECT_EQ(tag, V_ASN1_SEQUENCE);
    const unsigned char* end = p + contentLength;
    // Each call moves p past the name it has read, so the two calls must run in the order of the
    // encoding.
    X509_NAME* issuer = d2i_X509_NAME(nullptr, &p, end - p);
    X509_NAME* subject = d2i_X509_NAME(nullptr, &p, end - p);
    ASSERT_NE(issuer, nullptr);
    ASSERT_NE(subject, nullptr);
    // Nothing may follow the subject within the sequence.
    EXPECT_EQ(p, end);
    EXPECT_EQ(X509_NAME_cmp(issuer, X509_get_issuer_name(s->leaf.get())), 0);
    EXPECT_EQ(X509_NAME_cmp(subject, X509_get_subject_name(s->leaf.get())), 0);
    X509_NAME_free(issuer);
    X509_NAME_free(subject);
    OPENSSL_free(der);
    EXPECT_EQ(encodeIssuerAndSubject(nullptr, X509_get_subject_name(s->leaf.get()), &der, &length), -1);
}

TEST_F(CertChecksTest, PrintedListHasBlockHeaders)
{
    DC_CERT* list = List({s->root.get(), s->ra.get()});
    ::testing::internal::CaptureStdout();
    printDCCert(list);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so 0 means that the output begins with
    // this block and nothing is printed before it.
    EXPECT_EQ(out.rfind("===== CERT 1/2 =====\n" + ToPem(s->root.get()) + "\n", 0), 0u);
    EXPECT_NE(out.find("===== CERT 2/2 =====\n" + ToPem(s->ra.get())), std::string::npos);
    freeDCCert(&list);
}

} // namespace
