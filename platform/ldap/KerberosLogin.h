#pragma once
// qldap::CKerberosLogin: a Kerberos ticket got for a user with a password,
// kept in a memory credential cache of its own. While the object lives the
// GSS-API of the thread that made it uses that cache, so a Negotiate bind on
// that thread authenticates as the user; the cache goes with the object and
// the thread's former cache is in use again.
#include <string>

// The Kerberos library's own type names (krb5.h), declared so that this
// header need not include it.
struct _krb5_context; // NOLINT(bugprone-reserved-identifier)
struct _krb5_ccache;  // NOLINT(bugprone-reserved-identifier)

namespace qldap {

class CKerberosLogin {
public:
    CKerberosLogin() = default;
    ~CKerberosLogin();
    CKerberosLogin(const CKerberosLogin&) = delete;
    CKerberosLogin& operator=(const CKerberosLogin&) = delete;

    // Gets the ticket (once per object); false with the Kerberos library's reason in `error`.
    // A user without a realm is in the default realm.
    bool Login(const std::string& user, const std::string& password, std::string& error);

private:
    std::string Message(long code) const;

    _krb5_context* m_context = nullptr;
    _krb5_ccache* m_cache = nullptr;
    bool m_inUse = false;
    bool m_hadPrevious = false;
    std::string m_previous;
};

} // namespace qldap
