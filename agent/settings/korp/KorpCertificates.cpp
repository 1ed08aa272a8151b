#include "agent/settings/korp/KorpCertificates.h"

#include "agent/settings/byid/SettingsLog.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/korp/KorpParameters.h"
#include "core/base/TextConversion.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WEQConfigurationModule {

namespace {

IKorpCertificates* g_certificates = nullptr;
std::string g_certsFolder;

constexpr int32_t kFileServerHttpList = 243;
constexpr int32_t kFileServerTlsList = 245;
constexpr int32_t kHttpPort = 249;
constexpr int32_t kTlsPort = 250;
constexpr int32_t kTrustCerts = 396;
constexpr int32_t kTlsIdentificationRequired = 408;
constexpr int32_t kIdentityCertType = 704;
constexpr int32_t kIdentityCertPath = 705;
constexpr int32_t kTrustCertType = 708;
constexpr const char* kNamesFile = "tcfname.txt";
constexpr const char* kCertsFile = "trustcerts.txt";

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

void Log(const char* function, int level, const std::string& text)
{
    WriteSettingsLog(function, level, text);
}

// The file, made when missing, is the user's alone (0600).
void MakeOwnerOnly(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        fchmod(fd, 0600);
        close(fd);
    }
}

// The newest stored values: many of these settings wait for a restart, and
// the passes compare with what the server wrote last.
int32_t Integer(int32_t id)
{
    int32_t value = -1;
    GetSetting(id, value, false);
    return value;
}

Utils::CStringW Text(int32_t id)
{
    Utils::CStringW value;
    GetSetting(id, value, false);
    return value;
}

void RemoveListFiles()
{
    std::error_code ignored;
    std::filesystem::remove(g_certsFolder + "/" + kNamesFile, ignored);
    std::filesystem::remove(g_certsFolder + "/" + kCertsFile, ignored);
}

bool InUse(const Utils::CStringW& list)
{
    return !list.IsEmpty() && list != L"0.0.0.0";
}

// The DER forms of the PEM certificates in the text, in order.
std::vector<std::string> DecodePem(const std::string& text)
{
    std::vector<std::string> certificates;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                  BIO_free);
    while (bio) {
        X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr);
        if (!certificate)
            break;
        unsigned char* der = nullptr;
        const int length = i2d_X509(certificate, &der);
        if (length > 0)
            certificates.emplace_back(reinterpret_cast<char*>(der), static_cast<size_t>(length));
        OPENSSL_free(der);
        X509_free(certificate);
    }
    return certificates;
}

std::string PemOf(const std::string& der)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())),
                                                            X509_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!certificate || !bio || PEM_write_bio_X509(bio.get(), certificate.get()) != 1)
        return {};
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

// The names in use, the certificates now trusted and their records.
void CertsReplace(const std::vector<std::string>& names, const std::vector<std::string>& certificates,
                  const std::vector<std::pair<std::string, std::string>>& records)
{
    // Both files are the user's alone before they are opened for writing.
    for (const char* name : {kNamesFile, kCertsFile})
        MakeOwnerOnly(g_certsFolder + "/" + name);
    std::ofstream namesOut(g_certsFolder + "/" + kNamesFile, std::ios::binary | std::ios::trunc);
    if (!namesOut) {
        Log("WEQConfigurationModule::certsReplace", kLogError,
            std::string("Error during openning file: ") + kNamesFile);
        return;
    }
    std::ofstream certsOut(g_certsFolder + "/" + kCertsFile, std::ios::binary | std::ios::trunc);
    if (!certsOut) {
        Log("WEQConfigurationModule::certsReplace", kLogError,
            std::string("Error during openning file: ") + kCertsFile);
        return;
    }
    std::string trust;
    for (const std::string& name : names) {
        namesOut << name << "\r\n";
        trust += (trust.empty() ? "" : "\r\n") + name;
    }
    for (const std::string& certificate : certificates)
        certsOut << PemOf(certificate) << "\r\n";
    SetSetting(kTrustCerts, Utils::MultiByteToWideString(trust.c_str()));
    if (g_certificates) {
        g_certificates->ClearThirdPartyCertificates();
        for (const auto& [name, bytes] : records)
            g_certificates->AddCertificate(name, bytes);
    }
    SetRestartRequired();
    if (g_certificates)
        g_certificates->SaveCertificatesIfChanged();
}

void TrustedDownloaded(const std::vector<std::string>& names)
{
    SetSetting(kTlsIdentificationRequired, 0);
    std::string inUseText;
    if (!ReadWhole(g_certsFolder + "/" + kCertsFile, inUseText))
        Log("WEQConfigurationModule::onKORPCertFilesDownloaded", kLogInfo,
            std::string("File cannot be openned: ") + kCertsFile);
    const std::vector<std::string> inUse = DecodePem(inUseText);
    std::vector<std::string> fresh;
    std::vector<std::pair<std::string, std::string>> records;
    for (const std::string& name : names) {
        const std::string path = GetKorpCertsFolder() + "/" + name;
        std::string bytes;
        if (!ReadWhole(path, bytes)) {
            Log("WEQConfigurationModule::onKORPCertFilesDownloaded", kLogError, "Error during openning file: " + name);
            continue;
        }
        for (std::string& certificate : DecodePem(bytes))
            fresh.push_back(std::move(certificate));
        records.emplace_back(name, bytes);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const bool same = fresh.size() == inUse.size() &&
                      std::all_of(fresh.begin(), fresh.end(), [&inUse](const std::string& certificate) {
                          return std::find(inUse.begin(), inUse.end(), certificate) != inUse.end();
                      });
    if (!same)
        CertsReplace(names, fresh, records);
}

} // namespace

void SetKorpCertificates(IKorpCertificates* certificates)
{
    g_certificates = certificates;
}

void SetCertsFolder(const std::string& folder)
{
    g_certsFolder = folder;
}

std::string GetKorpCertsFolder()
{
    return g_certsFolder + "/KORP";
}

void SetCertsRemoteHostSettings(const std::map<int32_t, CParameter>& parameters)
{
    if (Integer(kTrustCertType) != 2 && Integer(kIdentityCertType) != 2)
        return;
    Utils::CStringW values[3];
    for (int32_t number = 125; number <= 127; ++number) {
        const auto found = parameters.find(number);
        if (found == parameters.end()) {
            Log("WEQConfigurationModule::SetCertsRemoteHostSettings", kLogError,
                "Some of the Certificate Remote Host settings are missed. Parameters will not be set");
            return;
        }
        values[number - 125] = found->second.value.stringValue.Get();
    }
    if (values[0].IsEmpty() || values[1].IsEmpty() || values[2].IsEmpty()) {
        Log("WEQConfigurationModule::SetCertsRemoteHostSettings", kLogError,
            "Some of the Certificate Remote Host settings are empty. Parameters will not be set");
        return;
    }
    const Utils::CStringW& protocol = values[0];
    const Utils::CStringW& address = values[1];
    int32_t port = 0;
    const bool addressUsable = std::wstring(address.GetString()).find_first_of(L" \t\r\n") == std::wstring::npos;
    if ((protocol != L"HTTPS" && protocol != L"HTTP") || !addressUsable || !ParseDecimal(values[2], port) || port < 1 ||
        port > 65534)
        return;
    const bool tls = InUse(Text(kFileServerTlsList));
    const bool http = !tls && InUse(Text(kFileServerHttpList));
    if ((tls && protocol == L"HTTPS" && Text(kFileServerTlsList) == address && Integer(kTlsPort) == port) ||
        (http && protocol == L"HTTP" && Text(kFileServerHttpList) == address && Integer(kHttpPort) == port))
        return;
    RemoveListFiles();
    if (protocol == L"HTTP") {
        SetSetting(kFileServerHttpList, address);
        SetSetting(kHttpPort, port);
        SetSetting(kFileServerTlsList, Utils::CStringW(L"0.0.0.0"));
        SetSetting(kTlsPort, 443);
    } else {
        SetSetting(kFileServerTlsList, address);
        SetSetting(kTlsPort, port);
        SetSetting(kFileServerHttpList, Utils::CStringW(L"0.0.0.0"));
        SetSetting(kHttpPort, 80);
    }
    SetSetting(kTlsIdentificationRequired, 0);
}

void SetIdentityCertParametersFromKORP(const std::map<int32_t, CParameter>& parameters)
{
    if (Integer(kIdentityCertType) != 1)
        return;
    if (const auto path = parameters.find(130); path != parameters.end()) {
        SetLocalIdentityCertificateFile(Utf8(path->second.value.stringValue.Get()));
        return;
    }
    const auto url = parameters.find(129);
    if (url == parameters.end())
        return;
    const std::string text = Utf8(url->second.value.stringValue.Get());
    if (text.rfind("file://", 0) == 0)
        SetLocalIdentityCertificateFile(text.substr(7));
    else if (g_certificates)
        g_certificates->DownloadFiles({ResolveKorpUrl(url->second.value.stringValue.Get())}, 1);
}

bool SetLocalIdentityCertificateFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Log("WEQConfigurationModule::SetLocalIdentityCertificateFile", kLogError, "File doesn't exists: " + path);
        return false;
    }
    if (!std::regex_match(path, std::regex(R"(.*\.p12$)"))) {
        Log("WEQConfigurationModule::SetLocalIdentityCertificateFile", kLogError,
            "Identity certificate must be a *.p12 file");
        return false;
    }
    SetSetting(kIdentityCertPath, Utils::MultiByteToWideString(path.c_str()));
    return true;
}

void SetTrustCertificatesFromKORP(const Utils::CStringW& text)
{
    if (Integer(kTrustCertType) != 1)
        return;
    if (text.IsEmpty()) {
        ClearTrustCertificates();
        return;
    }
    std::wstring compact(text.GetString());
    compact.erase(std::remove(compact.begin(), compact.end(), L' '), compact.end());
    std::vector<Utils::CStringW> urls;
    std::wstringstream parts(compact);
    for (std::wstring part; std::getline(parts, part, L',');) {
        if (!part.empty())
            urls.push_back(ResolveKorpUrl(part.c_str()));
    }
    if (g_certificates)
        g_certificates->DownloadFiles(urls, 0);
    else
        Log("WEQConfigurationModule::SetTrustCertificatesFromKORP", kLogWarning,
            "No device-services client to download from");
}

void ClearTrustCertificates()
{
    if (Text(kTrustCerts).IsEmpty())
        return;
    SetSetting(kTrustCerts, Utils::CStringW());
    SetRestartRequired();
    RemoveListFiles();
    if (g_certificates) {
        g_certificates->ClearThirdPartyCertificates();
        g_certificates->SaveCertificatesIfChanged();
    }
}

void onKORPCertFilesDownloaded(const std::vector<std::string>& names, int kind)
{
    // A name from the server never leaves the download folder.
    std::vector<std::string> baseNames;
    for (const std::string& name : names)
        baseNames.push_back(std::filesystem::path(name).filename().string());
    if (kind == 1) {
        if (!baseNames.empty() && !baseNames[0].empty() && baseNames[0] != "." && baseNames[0] != "..") {
            const std::string path = GetKorpCertsFolder() + "/" + baseNames[0];
            if (!SetLocalIdentityCertificateFile(path)) {
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
            }
        }
    } else if (kind == 0) {
        TrustedDownloaded(baseNames);
    } else {
        Log("WEQConfigurationModule::onKORPCertFilesDownloaded", kLogError, "Unknown certificate type");
    }
}

void ApplyTrustCertTypeChange(int32_t mode)
{
    if (mode == 0) {
        RemoveParameterFromCache(kTrustCerts);
        if (!Text(kTrustCerts).IsEmpty())
            SetSetting(kTrustCerts, Utils::CStringW());
        SetSetting(kTlsIdentificationRequired, 1);
        RemoveListFiles();
    } else if (mode == 2) {
        if (!Text(kTrustCerts).IsEmpty())
            SetSetting(kTrustCerts, Utils::CStringW());
        RemoveListFiles();
    }
    SetRestartRequired();
}

} // namespace WEQConfigurationModule
