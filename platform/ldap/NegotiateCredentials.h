#pragma once
// qldap::CNegotiateCredentials: a user's Negotiate (SPNEGO) credentials got
// with a password: a Kerberos ticket where the user's realm answers, and
// NTLM credentials (through the GSS-API's NTLM mechanism, gss-ntlmssp)
// either way, so the negotiation falls back to NTLM when Kerberos cannot
// be used. They are held in memory for one bind and go with the object.
#include <string>

// The GSS-API's credential handle type (gssapi.h), declared so that this
// header need not include it.
struct gss_cred_id_struct; // NOLINT(bugprone-reserved-identifier)

namespace qldap {

class CNegotiateCredentials {
public:
    CNegotiateCredentials() = default;
    ~CNegotiateCredentials();
    CNegotiateCredentials(const CNegotiateCredentials&) = delete;
    CNegotiateCredentials& operator=(const CNegotiateCredentials&) = delete;

    // Gets the credentials of `user` (a Kerberos principal, "user@realm",
    // or "DOMAIN\user"; a bare name has no NTLM domain). False, with the
    // GSS-API's reason in `error`, when no mechanism took the password.
    bool Acquire(const std::string& user, const std::string& password, std::string& error);
    gss_cred_id_struct* Handle() const { return m_credentials; }

private:
    gss_cred_id_struct* m_credentials = nullptr;
};

// The GSS-API's text for a major and minor status.
std::string GssStatusText(unsigned major, unsigned minor);

} // namespace qldap
