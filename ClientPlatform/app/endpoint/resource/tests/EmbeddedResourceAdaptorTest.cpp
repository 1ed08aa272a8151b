// The "pres://" adaptor: the texts the program registers, looked up by exact
// path, and the security texts taken from the deployment or made at start.
#include "ResourceTestSupport.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "endpoint/resource/EmbeddedResourceAdaptor.h"
#include "endpoint/resource/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <sstream>
#include <string_view>

using Control::CPlatformEmbeddedResourceAdaptor;
using Control::CResource;
using ResourceTest::Bytes;

namespace {

const char kDocumentText[] = "<document>embedded</document>\n";
const std::string_view kDocument(kDocumentText, sizeof kDocumentText - 1);

// Registered once for the whole run: the registry lives as long as the
// process.
void RegisterTestTexts()
{
    static const bool registered = Control::RegisterEmbeddedResource(L"test/embedded/document.xml", kDocument);
    ASSERT_TRUE(registered);
}

// Bits of the prime of PEM Diffie-Hellman parameters; 0 when they do not
// parse.
int DhBits(const std::string& pem)
{
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* parameters = PEM_read_bio_Parameters(in, nullptr);
    const int bits = parameters && EVP_PKEY_get_base_id(parameters) == EVP_PKEY_DH ? EVP_PKEY_get_bits(parameters) : 0;
    EVP_PKEY_free(parameters);
    BIO_free(in);
    return bits;
}

class EmbeddedResourceAdaptorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestTexts();
        std::filesystem::create_directory(m_home.Path() + "/security");
    }
    CResource* Get(const std::string& url) { return m_adaptor.GetResource(TestText::Wide(url), false); }
    void Deploy(const std::string& name, const std::string& content)
    {
        ResourceTest::WriteFile(m_home.Path() + "/security/" + name, content, 1700000000);
    }

    TempDir m_home;
    ScopedEnv m_env{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    CPlatformEmbeddedResourceAdaptor m_adaptor;
};

TEST_F(EmbeddedResourceAdaptorTest, RegisteredTextsByExactPathWithoutCopies)
{
    ASSERT_TRUE(m_adaptor.Initialize());
    const CResource* document = Get("pres://test/embedded/document.xml");
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(kDocument.data(), document->data);
    EXPECT_EQ(static_cast<int32_t>(kDocument.size()), document->length);
    EXPECT_TRUE(document->path == L"test/embedded/document.xml");
    EXPECT_EQ(document, Get("pres://test/embedded/document.xml"));

    for (const char* url : {"pres://test/embedded/Document.xml", "pres://test/embedded/document.xm", "pres://test/embedded",
                            "PRES://test/embedded/document.xml", "file://test/embedded/document.xml", "test/embedded/document.xml",
                            "pres://"})
        EXPECT_EQ(nullptr, Get(url)) << url;

    EXPECT_TRUE(m_adaptor.Terminate());
    EXPECT_EQ(nullptr, Get("pres://test/embedded/document.xml"));
}

TEST_F(EmbeddedResourceAdaptorTest, RegistrationRefusals)
{
    static const char kBytes[] = "x";
    EXPECT_FALSE(Control::RegisterEmbeddedResource(L"", std::string_view(kBytes, 1)));
    EXPECT_FALSE(Control::RegisterEmbeddedResource(L"test/embedded/none.txt", std::string_view()));
    EXPECT_FALSE(Control::RegisterEmbeddedResource(L"test/embedded/document.xml", std::string_view(kBytes, 1)));
    ASSERT_TRUE(m_adaptor.Initialize());
    EXPECT_EQ(kDocument.data(), Get("pres://test/embedded/document.xml")->data);
    EXPECT_EQ(nullptr, Get("pres://test/embedded/none.txt"));
}

TEST_F(EmbeddedResourceAdaptorTest, SecurityTextsWithoutADeployment)
{
    ASSERT_TRUE(m_adaptor.Initialize());
    // Nothing shared ships with the program.
    for (const char* name : {"QeltoWJDeskPhone_2_1_key.txt", "QeltoWJDeskPhone_2_1_pem.txt",
                             "qelto_call_server_cert.txt", "qelto_root_cert.txt", "sipca_pem.txt"})
        EXPECT_EQ(nullptr, Get(std::string("pres://security/") + name)) << name;

    const std::string dh = Bytes(Get("pres://security/dh1024_pem.txt"));
    EXPECT_EQ(0u, dh.find("-----BEGIN DH PARAMETERS-----\n"));
    EXPECT_EQ(2048, DhBits(dh));

    const std::string seed = Bytes(Get("pres://security/random_pem.txt"));
    std::istringstream lines(seed);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(64u, line.size());
    EXPECT_EQ(100, count);
    EXPECT_EQ(std::string::npos, seed.find("-----"));
    // Drawn anew at each start.
    ASSERT_TRUE(m_adaptor.Initialize());
    EXPECT_NE(seed, Bytes(Get("pres://security/random_pem.txt")));
}

TEST_F(EmbeddedResourceAdaptorTest, SecurityTextsFromTheDeployment)
{
    ASSERT_TRUE(m_adaptor.Initialize());
    const std::string generated = Bytes(Get("pres://security/dh1024_pem.txt"));
    Deploy("qelto_root_cert.txt", "root certificate");
    Deploy("sipca_pem.txt", "sip ca certificate");
    Deploy("qelto_call_server_cert.txt", "call server certificate");
    Deploy("dh1024_pem.txt", "deployed parameters");
    Deploy("QeltoWJDeskPhone_2_1_key.txt", "a private key");
    Deploy("random_pem.txt", "fixed seed");
    ASSERT_TRUE(m_adaptor.Initialize());
    EXPECT_EQ("root certificate", Bytes(Get("pres://security/qelto_root_cert.txt")));
    EXPECT_EQ("sip ca certificate", Bytes(Get("pres://security/sipca_pem.txt")));
    EXPECT_EQ("call server certificate", Bytes(Get("pres://security/qelto_call_server_cert.txt")));
    EXPECT_EQ("deployed parameters", Bytes(Get("pres://security/dh1024_pem.txt")));
    EXPECT_EQ(nullptr, Get("pres://security/QeltoWJDeskPhone_2_1_key.txt"));
    EXPECT_NE("fixed seed", Bytes(Get("pres://security/random_pem.txt")));

    // A file that is not usable counts as missing.
    Deploy("qelto_root_cert.txt", "");
    Deploy("dh1024_pem.txt", std::string(Control::kMaxDeploymentFileBytes + 1, 'x'));
    ASSERT_TRUE(m_adaptor.Initialize());
    EXPECT_EQ(nullptr, Get("pres://security/qelto_root_cert.txt"));
    EXPECT_EQ(generated, Bytes(Get("pres://security/dh1024_pem.txt")));
}

} // namespace
