#include "ldap/KerberosLogin.h"

#include <gssapi/gssapi_krb5.h>
#include <krb5.h>

namespace qldap {

CKerberosLogin::~CKerberosLogin()
{
    OM_uint32 minor = 0;
    if (m_inUse)
        gss_krb5_ccache_name(&minor, m_hadPrevious ? m_previous.c_str() : nullptr, nullptr);
    if (m_cache)
        krb5_cc_destroy(m_context, m_cache);
    if (m_context)
        krb5_free_context(m_context);
}

std::string CKerberosLogin::Message(long code) const
{
    const char* text = krb5_get_error_message(m_context, static_cast<krb5_error_code>(code));
    std::string message = text ? text : "Kerberos error " + std::to_string(code);
    krb5_free_error_message(m_context, text);
    return message;
}

bool CKerberosLogin::Login(const std::string& user, const std::string& password, std::string& error)
{
    krb5_error_code rc = krb5_init_context(&m_context);
    if (rc != 0) {
        error = "Kerberos library not available (" + std::to_string(rc) + ")";
        return false;
    }
    krb5_principal principal = nullptr;
    rc = krb5_parse_name(m_context, user.c_str(), &principal);
    if (rc != 0) {
        error = Message(rc);
        return false;
    }
    krb5_creds credentials{};
    rc = krb5_get_init_creds_password(m_context, &credentials, principal, password.c_str(), nullptr, nullptr, 0,
                                      nullptr, nullptr);
    if (rc == 0)
        rc = krb5_cc_new_unique(m_context, "MEMORY", nullptr, &m_cache);
    if (rc == 0)
        rc = krb5_cc_initialize(m_context, m_cache, principal);
    if (rc == 0)
        rc = krb5_cc_store_cred(m_context, m_cache, &credentials);
    krb5_free_cred_contents(m_context, &credentials);
    krb5_free_principal(m_context, principal);
    if (rc != 0) {
        error = Message(rc);
        return false;
    }
    const std::string name =
        std::string(krb5_cc_get_type(m_context, m_cache)) + ":" + krb5_cc_get_name(m_context, m_cache);
    OM_uint32 minor = 0;
    const char* previous = nullptr;
    if (gss_krb5_ccache_name(&minor, name.c_str(), &previous) != GSS_S_COMPLETE) {
        error = "the credential cache could not be selected";
        return false;
    }
    m_hadPrevious = previous != nullptr;
    m_previous = previous ? previous : "";
    m_inUse = true;
    return true;
}

} // namespace qldap
