// The shared store of a request's own trust list: the same list (and
// flags) share one store, another list gets a store of its own that trusts
// that list alone.
#include "adaptor/http/httpcurl/HTTPOwnTrust.h"

#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <string>
#include <vector>

namespace {

// OpenSSL's chain check of the certificate file against the store.
bool Verifies(X509_STORE* store, const std::string& path)
{
    const std::string pem = TestFiles::ReadFileText(path);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, store, cert, nullptr);
    const bool verified = X509_verify_cert(context) == 1;
    X509_STORE_CTX_free(context);
    X509_free(cert);
    return verified;
}

struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
using Store = std::unique_ptr<X509_STORE, StoreFree>;

TEST(HTTPOwnTrustTest, TheSameListSharesAStoreAndAnotherListTrustsOnlyItsOwn)
{
    TempDir dir;
    TestCa::CFolder certs(dir.Path());
    // Two CAs of the same name: only the key tells them apart.
    certs.Ca("caA", "Test CA");
    certs.Leaf("leafA", {"a.test"}, "caA");
    certs.Ca("caB", "Test CA");
    certs.Leaf("leafB", {"b.test"}, "caB");
    ASSERT_TRUE(certs.Ok()) << certs.Error();
    const std::vector<std::string> listA {TestFiles::ReadFileText(certs.Path("caA.pem"))};
    const std::vector<std::string> listB {TestFiles::ReadFileText(certs.Path("caB.pem"))};

    Store first(OwnTrustStore(listA, 0));
    Store again(OwnTrustStore(listA, 0));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_TRUE(Verifies(first.get(), certs.Path("leafA.pem")));
    EXPECT_FALSE(Verifies(first.get(), certs.Path("leafB.pem")));

    Store other(OwnTrustStore(listB, 0));
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), first.get());
    EXPECT_TRUE(Verifies(other.get(), certs.Path("leafB.pem")));
    EXPECT_FALSE(Verifies(other.get(), certs.Path("leafA.pem")));
    // The store a request already holds stays as it was.
    EXPECT_TRUE(Verifies(first.get(), certs.Path("leafA.pem")));

    // Other verification flags, another store, with those flags.
    Store partial(OwnTrustStore(listB, X509_V_FLAG_PARTIAL_CHAIN));
    ASSERT_TRUE(partial);
    EXPECT_NE(partial.get(), other.get());
    EXPECT_EQ(X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(partial.get())) & X509_V_FLAG_PARTIAL_CHAIN,
              static_cast<unsigned long>(X509_V_FLAG_PARTIAL_CHAIN));

    Store back(OwnTrustStore(listA, 0));
    ASSERT_TRUE(back);
    EXPECT_TRUE(Verifies(back.get(), certs.Path("leafA.pem")));
    EXPECT_FALSE(Verifies(back.get(), certs.Path("leafB.pem")));
}

} // namespace
