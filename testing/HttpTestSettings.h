#pragma once
// Settings of the HTTP client chosen by a test (identity certificate, data
// folder, language, trusted certificates from PEM files), installed for
// every client while a CScopedSettings lives.
#include "adaptor/http/httpcurl/HTTPSettings.h"
#include "testing/TestFiles.h"

#include <memory>
#include <string>
#include <vector>

namespace TestHttp {

class CTestSettings : public IHTTPSettings {
public:
    bool GetIdentityCertType(int32_t& type) override
    {
        type = identityType;
        return true;
    }
    bool GetIdentityCertPath(Utils::CStringW& path) override
    {
        path = identityPath;
        return true;
    }
    bool GetIdentityCertPassword(Utils::CStringW& password) override
    {
        password = identityPassword;
        return true;
    }
    Utils::CStringW GetDataDirectory() override { return dataDirectory; }
    Utils::CStringW GetLanguageInUse() override { return languageInUse; }
    void GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates) override
    {
        certificates.DeleteAll();
        for (const std::string& file : trustedPemFiles)
            certificates.Add(Utils::CStringA(TestFiles::ReadFileText(file).c_str()));
    }

    int32_t identityType = IDENTITY_NONE;
    Utils::CStringW identityPath;
    Utils::CStringW identityPassword;
    Utils::CStringW dataDirectory;
    Utils::CStringW languageInUse;
    std::vector<std::string> trustedPemFiles;
};

class CScopedSettings {
public:
    CScopedSettings() : m_settings(std::make_shared<CTestSettings>()) { SetHTTPSettings(m_settings); }
    ~CScopedSettings() { SetHTTPSettings(nullptr); }
    CScopedSettings(const CScopedSettings&) = delete;
    CScopedSettings& operator=(const CScopedSettings&) = delete;
    CTestSettings* operator->() { return m_settings.get(); }

private:
    std::shared_ptr<CTestSettings> m_settings;
};

} // namespace TestHttp
