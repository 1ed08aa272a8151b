#pragma once
// The settings of the server-certificate name checks, read through a small
// interface until the configuration manager provides them: how strictly the
// host-name and SIP-domain checks apply, the SIP domain, and whether file
// servers must prove their identity.
#include <cstdint>
#include <memory>
#include <string>

// Bits of the validation flags.
enum eCertValidationFlag : uint32_t {
    CMT_VALIDATE_HOST_FAILS = 1,      // HostnameValidation 2: a mismatch fails the connection
    CMT_VALIDATE_DOMAIN_FAILS = 2,    // DomainValidation 2
    CMT_VALIDATE_HOST_RECORDS = 4,    // HostnameValidation 1: a mismatch is recorded
    CMT_VALIDATE_DOMAIN_RECORDS = 8,  // DomainValidation 1
};

class ICertCheckSettings {
public:
    virtual ~ICertCheckSettings() = default;
    // The parameter's value; false when it cannot be read.
    virtual bool GetInteger(int parameter, int& value) = 0;
    virtual bool GetText(int parameter, std::string& value) = 0;
};

// Installs the settings source (null: none, every read fails) and forgets
// the cached FileServerTlsIdentificationRequired.
void cmt_set_settings(std::shared_ptr<ICertCheckSettings> settings);

// The validation flags from HostnameValidation and DomainValidation; a
// failed read logs and gives the bits gathered so far.
uint32_t cmt_get_validationFlags();
// The whole SIP domain; false (logged) when it cannot be read.
bool cmt_get_SIPDomain(std::string& domain);
// FileServerTlsIdentificationRequired as a boolean (not 0), read once and
// cached; read again when refresh is set. Unreadable counts as required.
bool cmt_get_TlsServerIdRequired(int refresh);
