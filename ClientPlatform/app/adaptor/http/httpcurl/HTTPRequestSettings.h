#pragma once
// The settings one request runs with: a copy of the client's settings taken
// when the request starts, so that the transfer never reads the client
// object again (it may be destroyed by another thread meanwhile). The
// secrets it holds are wiped when it goes.
#include "core/base/StringW.h"

#include <cstdint>

struct CHTTPRequestSettings {
    CHTTPRequestSettings() = default;
    CHTTPRequestSettings(const CHTTPRequestSettings&) = delete;
    CHTTPRequestSettings& operator=(const CHTTPRequestSettings&) = delete;
    ~CHTTPRequestSettings()
    {
        authPassword.SecureWipe();
        authHA1Password.SecureWipe();
        proxyPassword.SecureWipe();
    }

    Utils::CStringW localInterface;
    Utils::CStringW userAgent;
    int32_t connectTimeout = 0;
    int32_t timeout = 0;
    int32_t authScheme = 0;
    Utils::CStringW authUserName;
    Utils::CStringW authPassword;     // scrambled
    Utils::CStringW authHA1Password;
    bool useProxy = false;
    Utils::CStringW proxyAddress;
    int32_t proxyAuthScheme = 0;
    Utils::CStringW proxyUserName;
    Utils::CStringW proxyPassword;
    int32_t authMode = 0;
    bool verifyServer = true;
    bool allowEmptyTrustStore = true;
};
