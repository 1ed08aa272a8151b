#pragma once
// Test helper: the real core's TLS connections trust one test CA too (a TLS
// peer's, such as CKamailioPeer::TlsCaFile()), besides the program's
// certificate store. Made once the core has started and before its first
// TLS connection: the core's provider gives way to one that trusts the
// file, and the core's TLS context takes the CA into its store (a store
// only ever grows).
#include "core/net/CoreHooks.h"
#include "core/security/SecureNetIf.h"
#include "endpoint/SecurityManager.h"
#include "testing/TestCaTrust.h"

#include <memory>
#include <string>

namespace AppTestKit {

class AppTlsTrust {
public:
    explicit AppTlsTrust(const std::string& caFile)
    {
        // The security manager installs its provider when it is first made.
        SecurityUtils::CSecurityManager::GetInstance();
        Utils::CCoreHooks::SetCertificateProvider(std::make_shared<TestCa::CTrust>(caFile));
        m_ok = CSecureNetIf::GetInstance()->SslInitialize();
    }
    AppTlsTrust(const AppTlsTrust&) = delete;
    AppTlsTrust& operator=(const AppTlsTrust&) = delete;

    // False when the core's TLS context did not take the CA.
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace AppTestKit
