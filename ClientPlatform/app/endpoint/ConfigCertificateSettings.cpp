#include "endpoint/ConfigCertificateSettings.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "endpoint/CertificateLibraryProvider.h"
#include "manager/config/ConfigurationManager.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>
#include <vector>

namespace SecurityUtils {

namespace {

bool ReadText(Config::IConfigurationManager& configuration, int32_t id, std::string& value)
{
    Utils::CStringW text;
    if (configuration.GetParameter(id, text, false) != Config::CONFIG_SUCCESS)
        return false;
    Utils::CStringA narrow = Utils::WideToUtf8(text);
    value.assign(narrow.GetString(), static_cast<size_t>(narrow.GetLength()));
    // The text may be a password.
    narrow.SecureWipe();
    text.SecureWipe();
    return true;
}

bool ReadInt(Config::IConfigurationManager& configuration, int32_t id, int32_t& value)
{
    return configuration.GetParameter(id, value, false) == Config::CONFIG_SUCCESS;
}

} // namespace

bool CConfigCmtSettings::GetText(uint32_t id, std::string& value)
{
    return ReadText(m_configuration, static_cast<int32_t>(id), value);
}

bool CConfigCmtSettings::GetInt(uint32_t id, int32_t& value)
{
    return ReadInt(m_configuration, static_cast<int32_t>(id), value);
}

void CConfigCmtSettings::SetConfigurationLost()
{
    ICmtConfig::SetConfigurationLost();
    if (auto* manager = dynamic_cast<Config::CConfigurationManager*>(&m_configuration))
        manager->SetConfigurationLost();
}

bool CConfigCertCheckSettings::GetInteger(int parameter, int& value)
{
    int32_t number = 0;
    if (!ReadInt(m_configuration, parameter, number))
        return false;
    value = number;
    return true;
}

bool CConfigCertCheckSettings::GetText(int parameter, std::string& value)
{
    return ReadText(m_configuration, parameter, value);
}

bool CConfigHTTPSettings::GetIdentityCertType(int32_t& type)
{
    return ReadInt(m_configuration, Config::Param::IdentityCertType, type);
}

bool CConfigHTTPSettings::GetIdentityCertPath(Utils::CStringW& path)
{
    return m_configuration.GetParameter(Config::Param::IdentityCertPath, path, false) == Config::CONFIG_SUCCESS;
}

bool CConfigHTTPSettings::GetIdentityCertPassword(Utils::CStringW& password)
{
    return m_configuration.GetParameter(Config::Param::IdentityCertPassword, password, false) == Config::CONFIG_SUCCESS;
}

Utils::CStringW CConfigHTTPSettings::GetLanguageInUse()
{
    return m_configuration.GetStringValue(Config::Param::LanguageInUse, Utils::CStringW());
}

void CConfigHTTPSettings::GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates)
{
    certificates.DeleteAll();
    for (X509* certificate : TrustedListCertificates()) {
        BIO* bio = BIO_new(BIO_s_mem());
        char* data = nullptr;
        if (bio && PEM_write_bio_X509(bio, certificate) == 1) {
            const long length = BIO_get_mem_data(bio, &data);
            if (length > 0)
                certificates.Add(Utils::CStringA(data, static_cast<int>(length)));
        }
        BIO_free(bio);
        X509_free(certificate);
    }
}

void InstallCertificateSettings(Config::IConfigurationManager& configuration)
{
    // The library keeps a plain pointer, which a thread may still use after
    // another install: every object installed stays alive.
    static std::mutex lock;
    static std::vector<std::unique_ptr<CConfigCmtSettings>> installed;
    {
        std::lock_guard<std::mutex> guard(lock);
        installed.push_back(std::make_unique<CConfigCmtSettings>(configuration));
        cmt_set_config(installed.back().get());
    }
    cmt_set_settings(std::make_shared<CConfigCertCheckSettings>(configuration));
    SetHTTPSettings(std::make_shared<CConfigHTTPSettings>(configuration));
}

} // namespace SecurityUtils
