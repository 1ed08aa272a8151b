#include "ldap/NegotiateCredentials.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_ext.h>

namespace qldap {

namespace {

// SPNEGO (1.3.6.1.5.5.2): its credentials hold those of every mechanism it
// negotiates (Kerberos, NTLM).
gss_OID_desc g_negotiateSpnegoOid = {6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};

void NegotiateAppendStatus(OM_uint32 status, int type, std::string& text)
{
    OM_uint32 context = 0;
    do {
        OM_uint32 minor = 0;
        gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
        if (GSS_ERROR(gss_display_status(&minor, status, type, GSS_C_NO_OID, &context, &message)))
            return;
        if (!text.empty())
            text += ": ";
        text.append(static_cast<const char*>(message.value), message.length);
        gss_release_buffer(&minor, &message);
    } while (context != 0);
}

} // namespace

std::string GssStatusText(unsigned major, unsigned minor)
{
    std::string text;
    NegotiateAppendStatus(major, GSS_C_GSS_CODE, text);
    if (minor != 0)
        NegotiateAppendStatus(minor, GSS_C_MECH_CODE, text);
    return text;
}

CNegotiateCredentials::~CNegotiateCredentials()
{
    OM_uint32 minor = 0;
    if (m_credentials)
        gss_release_cred(&minor, &m_credentials);
}

bool CNegotiateCredentials::Acquire(const std::string& user, const std::string& password, std::string& error)
{
    OM_uint32 minor = 0;
    gss_buffer_desc nameText{user.size(), const_cast<char*>(user.data())};
    gss_name_t name = GSS_C_NO_NAME;
    OM_uint32 major = gss_import_name(&minor, &nameText, GSS_C_NT_USER_NAME, &name);
    if (GSS_ERROR(major)) {
        error = GssStatusText(major, minor);
        return false;
    }
    gss_buffer_desc secret{password.size(), const_cast<char*>(password.data())};
    gss_OID_set_desc mechanisms{1, &g_negotiateSpnegoOid};
    major = gss_acquire_cred_with_password(&minor, name, &secret, GSS_C_INDEFINITE, &mechanisms, GSS_C_INITIATE,
                                           &m_credentials, nullptr, nullptr);
    OM_uint32 ignored = 0;
    gss_release_name(&ignored, &name);
    if (GSS_ERROR(major)) {
        m_credentials = nullptr;
        error = GssStatusText(major, minor);
        return false;
    }
    return true;
}

} // namespace qldap
