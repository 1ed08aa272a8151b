#include "endpoint/resource/SecurityResources.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/Random.h"
#include "endpoint/resource/LocalFile.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/pem.h>

#include <filesystem>
#include <iterator>
#include <memory>

namespace Control {

namespace {

const wchar_t kFolder[] = L"security/";
const wchar_t kDhParameters[] = L"dh1024_pem.txt";
const wchar_t kSeed[] = L"random_pem.txt";
// Certificates only a deployment provides, in serving order around the two
// generated texts.
const wchar_t* const kCertificatesBefore[] = {L"qelto_call_server_cert.txt", L"qelto_root_cert.txt"};
const wchar_t* const kCertificatesAfter[] = {L"sipca_pem.txt"};

// The seed: random bytes from the system, as base64 lines without markers.
constexpr size_t kSeedLines = 100;
constexpr size_t kSeedBytesPerLine = 48;  // 64 characters a line

using Utils::Log;

// The deployment's file of that name; false when it is missing (quietly),
// empty, too large or unreadable (logged).
bool ReadDeploymentFile(const wchar_t* name, std::string& bytes)
{
    const Utils::CStringW path = Utils::GetConfigRoot() + L"/" + kFolder + name;
    std::unique_ptr<char[]> content;
    int32_t count = 0;
    std::error_code error;
    if (!std::filesystem::exists(Utils::ToNativePath(path).GetString(), error) ||
        !ReadLocalFile(path, kMaxDeploymentFileBytes, content, count))
        return false;
    bytes.assign(content.get(), static_cast<size_t>(count));
    return true;
}

// The ffdhe2048 group as PEM "DH PARAMETERS"; empty when OpenSSL fails.
std::string NamedGroupParameters()
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "DH", nullptr), EVP_PKEY_CTX_free);
    char group[] = "ffdhe2048";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
                                 OSSL_PARAM_construct_end()};
    EVP_PKEY* key = nullptr;
    if (!context || EVP_PKEY_paramgen_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_params(context.get(), params) <= 0 || EVP_PKEY_paramgen(context.get(), &key) <= 0)
        return std::string();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> parameters(key, EVP_PKEY_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    if (!out || PEM_write_bio_Parameters(out.get(), parameters.get()) != 1)
        return std::string();
    char* text = nullptr;
    const long length = BIO_get_mem_data(out.get(), &text);
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// Fresh random bytes as base64 lines; empty when the system gives none.
std::string SeedText()
{
    unsigned char line[kSeedBytesPerLine];
    unsigned char encoded[4 * kSeedBytesPerLine / 3 + 1];
    std::string text;
    for (size_t i = 0; i < kSeedLines; ++i) {
        if (Utils::GetRandomBytes(line, sizeof line) != 0)
            return std::string();
        const int length = EVP_EncodeBlock(encoded, line, sizeof line);
        text.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
        text.push_back('\n');
    }
    return text;
}

void AddCertificates(const wchar_t* const* names, size_t count, std::vector<CSecurityText>& texts)
{
    for (size_t i = 0; i < count; ++i) {
        std::string bytes;
        if (ReadDeploymentFile(names[i], bytes)) {
            texts.push_back({Utils::CStringW(kFolder) + names[i], std::move(bytes)});
        } else {
            Log()->LogInfo(Utils::LOG_CAT_SECURITY, L"Security resources: no %s%s in the configuration folder",
                           kFolder, names[i]);
        }
    }
}

} // namespace

std::vector<CSecurityText> LoadSecurityResources()
{
    std::vector<CSecurityText> texts;
    AddCertificates(kCertificatesBefore, std::size(kCertificatesBefore), texts);

    std::string dh;
    if (!ReadDeploymentFile(kDhParameters, dh))
        dh = NamedGroupParameters();
    if (dh.empty())
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Security resources: no Diffie-Hellman parameters");
    else
        texts.push_back({Utils::CStringW(kFolder) + kDhParameters, std::move(dh)});

    std::string seed = SeedText();
    if (seed.empty())
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Security resources: the system gave no random bytes for the seed");
    else
        texts.push_back({Utils::CStringW(kFolder) + kSeed, std::move(seed)});

    AddCertificates(kCertificatesAfter, std::size(kCertificatesAfter), texts);
    return texts;
}

} // namespace Control
