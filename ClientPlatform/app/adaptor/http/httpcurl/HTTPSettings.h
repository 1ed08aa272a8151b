#pragma once
// IHTTPSettings: what the HTTP client reads from outside its own instance
// settings. It stands for the configuration manager (the identity
// certificate's type, path and password, the language in use, the data
// folder) and the security manager (the trusted certificates), which will
// implement it. Until one is installed the client uses CDefaultHTTPSettings,
// which answers with the configuration's defaults: no identity certificate,
// no language, no trusted certificates (servers are then checked against the
// system's CA certificates).
//
// Every getter may be called from any thread that runs a transfer, also
// during a TLS handshake.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>

class IHTTPSettings {
public:
    // Kinds of identity certificate (IdentityCertType).
    enum eIdentityCertType : int32_t {
        IDENTITY_NONE = 0,      // no client certificate
        IDENTITY_FILE = 1,      // a PKCS#12 file at IdentityCertPath
        // Any other kind: the PKCS#12 file certs/mycert-01.p12 in the data folder.
    };

    virtual ~IHTTPSettings() = default;

    // IdentityCertType; false when it cannot be read.
    virtual bool GetIdentityCertType(int32_t& type) = 0;
    // IdentityCertPath; false when it cannot be read.
    virtual bool GetIdentityCertPath(Utils::CStringW& path) = 0;
    // IdentityCertPassword in clear; false when it cannot be read. The
    // caller wipes it after use.
    virtual bool GetIdentityCertPassword(Utils::CStringW& password) = 0;
    // The application's data folder, ending with a separator.
    virtual Utils::CStringW GetDataDirectory() = 0;
    // LanguageInUse; empty when none.
    virtual Utils::CStringW GetLanguageInUse() = 0;
    // Empties the list, then appends every trusted certificate as PEM text.
    virtual void GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates) = 0;
};

// The defaults, used until the managers install their implementation.
class CDefaultHTTPSettings : public IHTTPSettings {
public:
    bool GetIdentityCertType(int32_t& type) override;
    bool GetIdentityCertPath(Utils::CStringW& path) override;
    bool GetIdentityCertPassword(Utils::CStringW& password) override;
    Utils::CStringW GetDataDirectory() override;
    Utils::CStringW GetLanguageInUse() override;
    void GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates) override;
};

// Installs the settings every HTTP client reads from (null restores the
// defaults). A request takes the settings in force when it starts and keeps
// them to its end.
void SetHTTPSettings(std::shared_ptr<IHTTPSettings> settings);
std::shared_ptr<IHTTPSettings> GetHTTPSettings();
