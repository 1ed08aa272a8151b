/*
 * Answers the TLS code's questions about certificates by combining the certificate management
 * library with PEM texts built into the application. InstallCertificateLibraryProvider runs first:
 * it reads the built-in texts, parses them into X509 objects and hands these to a provider
 * registered with the core hooks. From then on a request goes to the provider, which asks the
 * library and the configuration afresh, so a changed setting takes effect at the next request.
 * Certificates and keys leave as counted OpenSSL references that the receiver frees.
 */
#include "endpoint/CertificateLibraryProvider.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/CoreHooks.h"
#include "core/params/ParameterNumbers.h"
#include "endpoint/resource/Resource.h"
#include "endpoint/resource/ResourceManager.h"
#include "external/certmgmt/CmtLibrary.h"
#include "external/certmgmt/CmtMyCertList.h"
#include "external/certmgmt/CmtSync.h"
#include "manager/config/IConfigurationManager.h"
#include "security/digcert/NameCheckSettings.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace SecurityUtils {

namespace {

// New references to the record's key and certificate; false when it lacks one.
bool TakeReferences(const CMT_MYCERT& record, EVP_PKEY** key, X509** certificate)
{
    // Both parts are checked before either count is raised, so a false return leaves nothing to
    // release.
    if (!record.key || !record.cert)
        return false;
    EVP_PKEY_up_ref(record.key);
    X509_up_ref(record.cert);
    *key = record.key;
    *certificate = record.cert;
    return true;
}

// The built-in trusted certificates, in the order the core loads them.
const wchar_t* const kBuiltInCertificates[] = {
    L"pres://security/qelto_root_cert.txt",
    L"pres://security/sipca_pem.txt",
    L"pres://security/qelto_call_server_cert.txt",
};

} // namespace

CCertificateLibraryProvider::CCertificateLibraryProvider(Config::IConfigurationManager& configuration,
                                                         std::vector<X509*> builtIn)
    : m_configuration(configuration), m_builtIn(std::move(builtIn))
{
}

CCertificateLibraryProvider::~CCertificateLibraryProvider()
{
    // Drops only the provider's own reference; certificates handed out earlier by GetTrustedCerts
    // carry their own and stay valid.
    for (X509* certificate : m_builtIn)
        X509_free(certificate);
}

bool CCertificateLibraryProvider::GetMyCert(EVP_PKEY** key, X509** certificate)
{
    // After this check both outputs are cleared, so a later false return leaves them null instead
    // of holding stale pointers.
    if (!key || !certificate)
        return false;
    *key = nullptr;
    *certificate = nullptr;
    const int32_t type = m_configuration.GetIntValue(Config::Param::IdentityCertType, 0);
    if (type == 1) {
        const Utils::CStringW path = m_configuration.GetStringValue(Config::Param::IdentityCertPath, Utils::CStringW());
        // The record read from the file belongs to this call and is deleted on return, so the
        // caller can rely only on the references taken from it.
        std::unique_ptr<CMT_MYCERT> record(cmt_load_mycert_file(Utils::WideToUtf8(path).GetString()));
        return record && TakeReferences(*record, key, certificate);
    }
    if (type != 2 && type != 3)
        return false;
    // The record stays in the list: hold it while taking the references.
    CCmtSyncGuard guard(CMT_LOCK_MYCERT);
    const CMT_MYCERT* record = cmt_get_mycert_by_type(CMT_TYPE_ANY);
    if (!record)
        return false;
    // Types 2 and 3 read the same stored record; type 3 adds the condition that its URL equals the
    // configured one exactly, so changing MyCertURL makes the old certificate unavailable.
    if (type == 3) {
        const Utils::CStringW url = m_configuration.GetStringValue(Config::Param::MyCertURL, Utils::CStringW());
        if (record->url != Utils::WideToUtf8(url).GetString())
            return false;
    }
    return TakeReferences(*record, key, certificate);
}

int CCertificateLibraryProvider::GetMyCertCount()
{
    return lstCount_mycerts();
}

std::vector<X509*> CCertificateLibraryProvider::GetTrustedCerts()
{
    std::vector<X509*> certificates = TrustedListCertificates();
    // Adds the built-ins the library does not list yet, compared by content and not by pointer.
    // With A, B listed and B, C built in, the result is A, B, C.
    for (X509* builtIn : m_builtIn) {
        bool listed = false;
        for (X509* certificate : certificates)
            listed = listed || X509_cmp(certificate, builtIn) == 0;
        if (!listed) {
            // The caller frees the whole vector, so a built-in needs an extra reference; without
            // it the provider's own would be released.
            X509_up_ref(builtIn);
            certificates.push_back(builtIn);
        }
    }
    return certificates;
}

uint32_t CCertificateLibraryProvider::GetValidationFlags()
{
    return cmt_get_validationFlags();
}

Utils::CStringA CCertificateLibraryProvider::GetSipDomain()
{
    std::string domain;
    if (!cmt_get_SIPDomain(domain))
        return Utils::CStringA();
    return Utils::CStringA(domain.c_str());
}

bool CCertificateLibraryProvider::IsServerIdentityRequired()
{
    return cmt_get_TlsServerIdRequired(0);
}

std::vector<X509*> TrustedListCertificates()
{
    std::vector<X509*> certificates;
    // Freeing the stack later releases only the container. Popping and freeing its elements as
    // well would leave dangling pointers in the returned vector.
    STACK_OF(X509)* copy = cmt_get_trustcerts_list(1);
    if (!copy)
        return certificates;
    for (int i = 0; i < sk_X509_num(copy); ++i)
        certificates.push_back(sk_X509_value(copy, i));
    // The copy's references now belong to the vector.
    sk_X509_free(copy);
    return certificates;
}

std::vector<X509*> ReadPemCertificates(const std::vector<std::string>& texts)
{
    std::vector<X509*> certificates;
    for (const std::string& text : texts) {
        // The memory BIO reads the text in place without copying it, so the string must stay
        // unchanged until the BIO is freed.
        BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
        size_t before = certificates.size();
        // Reads until no further certificate is found. A null BIO ends the loop at once, and the
        // text is then logged as holding none.
        while (X509* certificate = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr)
            certificates.push_back(certificate);
        // The read that ends the loop leaves an error in this thread's OpenSSL queue; left there,
        // it could be taken for the failure of a later, unrelated call.
        ERR_clear_error();
        BIO_free(bio);
        if (certificates.size() == before)
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SECURITY,
                                                    "A built-in trusted certificate text holds no certificate\n");
    }
    return certificates;
}

void InstallCertificateLibraryProvider(Config::IConfigurationManager& configuration)
{
    std::vector<std::string> texts;
    for (const wchar_t* url : kBuiltInCertificates) {
        Control::CResource* resource = Control::CResourceManager::GetInstance()->GetResource(url, false);
        // A resource that is absent or empty is skipped without a log entry, so the provider may
        // start with fewer built-ins.
        if (resource && resource->data && resource->length > 0)
            texts.emplace_back(resource->data, static_cast<size_t>(resource->length));
    }
    Utils::CCoreHooks::SetCertificateProvider(
        std::make_shared<CCertificateLibraryProvider>(configuration, ReadPemCertificates(texts)));
}

} // namespace SecurityUtils
