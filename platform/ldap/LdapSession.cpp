#include "ldap/LdapSession.h"

#include "ldap/KerberosLogin.h"
#include "ldap/NegotiateCredentials.h"

#include <ldap.h>
#include <sasl/sasl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>

namespace qldap {

namespace {

// A NULL-terminated list of the names, valid while `names` lives.
std::vector<char*> NameList(const std::vector<std::string>& names)
{
    std::vector<char*> list;
    list.reserve(names.size() + 1);
    for (const std::string& name : names)
        list.push_back(const_cast<char*>(name.c_str()));
    list.push_back(nullptr);
    return list;
}

void ReadEntry(LDAP* ld, LDAPMessage* message, SEntry& entry)
{
    if (char* dn = ldap_get_dn(ld, message)) {
        entry.dn = dn;
        ldap_memfree(dn);
    }
    BerElement* ber = nullptr;
    for (char* name = ldap_first_attribute(ld, message, &ber); name; name = ldap_next_attribute(ld, message, ber)) {
        std::vector<std::string> values;
        if (berval** raw = ldap_get_values_len(ld, message, name)) {
            for (berval** v = raw; *v; ++v)
                values.emplace_back((*v)->bv_val, (*v)->bv_len);
            ldap_value_free_len(raw);
        }
        entry.attributes.emplace_back(name, std::move(values));
        ldap_memfree(name);
    }
    if (ber)
        ber_free(ber, 0);
}

// The SASL library's questions during a Negotiate bind: the identity to
// act as and the realm take their defaults, the credentials' own. When the
// bind has credentials of its own (`credentials`, a GSS-API handle) they go
// to the SASL context here, once it exists: set before the bind, libldap
// would refuse them.
int AnswerSasl(LDAP* ld, unsigned, void* credentials, void* questions)
{
    if (credentials)
        ldap_set_option(ld, LDAP_OPT_X_SASL_GSS_CREDS, credentials);
    for (auto* q = static_cast<sasl_interact_t*>(questions); q->id != SASL_CB_LIST_END; ++q) {
        const char* answer = q->defresult ? q->defresult : "";
        q->result = answer;
        q->len = static_cast<unsigned>(strlen(answer));
    }
    return LDAP_SUCCESS;
}

} // namespace

CLdapSession::~CLdapSession()
{
    Unbind();
}

int CLdapSession::Open(const std::string& host, int port)
{
    Unbind();
    const std::string url = "ldap://" + host + ":" + std::to_string(port);
    return ldap_initialize(&m_ld, url.c_str());
}

void CLdapSession::SetVersion(int version)
{
    if (m_ld)
        ldap_set_option(m_ld, LDAP_OPT_PROTOCOL_VERSION, &version);
}

void CLdapSession::SetReferrals(bool follow)
{
    if (m_ld)
        ldap_set_option(m_ld, LDAP_OPT_REFERRALS, follow ? LDAP_OPT_ON : LDAP_OPT_OFF);
}

void CLdapSession::SetTimeLimit(int seconds)
{
    if (m_ld)
        ldap_set_option(m_ld, LDAP_OPT_TIMELIMIT, &seconds);
}

void CLdapSession::SetTimeout(int seconds)
{
    m_timeoutSeconds = seconds > 0 ? seconds : 1;
    if (!m_ld)
        return;
    timeval limit{m_timeoutSeconds, 0};
    ldap_set_option(m_ld, LDAP_OPT_NETWORK_TIMEOUT, &limit);
    ldap_set_option(m_ld, LDAP_OPT_TIMEOUT, &limit);
}

int CLdapSession::Connect()
{
    if (!m_ld)
        return LDAP_SERVER_DOWN;
    const int rc = ldap_connect(m_ld);
    int socket = -1;
    if (rc == LDAP_SUCCESS && ldap_get_option(m_ld, LDAP_OPT_DESC, &socket) == LDAP_OPT_SUCCESS) {
        std::lock_guard<std::mutex> lock(m_socketMutex);
        m_socket = socket;
    }
    return rc;
}

void CLdapSession::Interrupt()
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RD);
}

int CLdapSession::SimpleBind(const std::string& dn, const std::string& password)
{
    if (!m_ld)
        return LDAP_SERVER_DOWN;
    berval credentials;
    credentials.bv_val = const_cast<char*>(password.c_str());
    credentials.bv_len = password.size();
    return ldap_sasl_bind_s(m_ld, dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                            nullptr);
}

bool CLdapSession::OffersNegotiate(int& rc)
{
    std::vector<SEntry> entries;
    rc = Search("", LDAP_SCOPE_BASE, "(objectClass=*)", {"supportedSASLMechanisms"}, 0, entries);
    if (rc != LDAP_SUCCESS || entries.empty())
        return false;
    for (const auto& attribute : entries.front().attributes) {
        for (const std::string& mechanism : attribute.second) {
            if (mechanism == "GSS-SPNEGO")
                return true;
        }
    }
    return false;
}

int CLdapSession::GssBind(const std::string& user, const std::string& password, std::string& detail)
{
    detail.clear();
    if (!m_ld)
        return LDAP_SERVER_DOWN;
    // A server offering SPNEGO negotiates Kerberos or NTLM; one offering
    // only GSSAPI is bound with Kerberos alone. A server that cannot
    // answer the question cannot take the bind either.
    int asked = LDAP_SUCCESS;
    const bool negotiate = OffersNegotiate(asked);
    if (asked == LDAP_SERVER_DOWN || asked == LDAP_TIMEOUT)
        return asked;
    ldap_set_option(m_ld, LDAP_OPT_X_SASL_NOCANON, LDAP_OPT_ON);
    CNegotiateCredentials negotiateCredentials;
    CKerberosLogin login;
    if (!user.empty() && !password.empty()) {
        const bool got = negotiate ? negotiateCredentials.Acquire(user, password, detail)
                                   : login.Login(user, password, detail);
        if (!got)
            return LDAP_INVALID_CREDENTIALS;
    }
    const int rc = ldap_sasl_interactive_bind_s(m_ld, nullptr, negotiate ? "GSS-SPNEGO" : "GSSAPI", nullptr, nullptr,
                                                LDAP_SASL_QUIET, AnswerSasl, negotiateCredentials.Handle());
    if (rc != LDAP_SUCCESS) {
        char* message = nullptr;
        if (ldap_get_option(m_ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &message) == LDAP_OPT_SUCCESS && message) {
            detail = message;
            ldap_memfree(message);
        }
    }
    return rc;
}

int CLdapSession::Search(const std::string& base, int scope, const std::string& filter,
                         const std::vector<std::string>& attributes, int sizeLimit, std::vector<SEntry>& entries)
{
    return Run(base, scope, filter, attributes, sizeLimit, 0, nullptr, entries, nullptr);
}

int CLdapSession::SearchPage(const std::string& base, int scope, const std::string& filter,
                             const std::vector<std::string>& attributes, int pageSize, std::string& cookie,
                             std::vector<SEntry>& entries, bool& more)
{
    return Run(base, scope, filter, attributes, 0, pageSize, &cookie, entries, &more);
}

int CLdapSession::Run(const std::string& base, int scope, const std::string& filter,
                      const std::vector<std::string>& attributes, int sizeLimit, int pageSize, std::string* cookie,
                      std::vector<SEntry>& entries, bool* more)
{
    if (!m_ld)
        return LDAP_SERVER_DOWN;
    if (more)
        *more = false;
    LDAPControl* page = nullptr;
    if (cookie) {
        berval value;
        value.bv_val = const_cast<char*>(cookie->data());
        value.bv_len = cookie->size();
        const int rc = ldap_create_page_control(m_ld, static_cast<ber_int_t>(pageSize), &value, 0, &page);
        if (rc != LDAP_SUCCESS)
            return rc;
    }
    LDAPControl* controls[] = {page, nullptr};
    std::vector<char*> names = NameList(attributes);
    timeval limit{m_timeoutSeconds, 0};
    int id = 0;
    int rc = ldap_search_ext(m_ld, base.c_str(), scope, filter.c_str(), names.data(), 0, page ? controls : nullptr,
                             nullptr, &limit, sizeLimit, &id);
    if (page)
        ldap_control_free(page);
    if (rc != LDAP_SUCCESS)
        return rc;

    // Entries are read one at a time, so that a server sending more than
    // was asked for is cut off at the caller's limit instead of being read
    // to its end: the surplus is abandoned.
    const int most = cookie ? pageSize : sizeLimit;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds);
    int taken = 0;
    LDAPMessage* result = nullptr;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
        timeval wait{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
        LDAPMessage* message = nullptr;
        const int got = ldap_result(m_ld, id, LDAP_MSG_ONE, &wait, &message);
        if (got <= 0) {
            if (message)
                ldap_msgfree(message);
            int error = LDAP_TIMEOUT;
            if (got < 0)
                ldap_get_option(m_ld, LDAP_OPT_RESULT_CODE, &error);
            else
                ldap_abandon_ext(m_ld, id, nullptr, nullptr);
            return error;
        }
        if (got == LDAP_RES_SEARCH_RESULT) {
            result = message;
            break;
        }
        if (got == LDAP_RES_SEARCH_ENTRY && most > 0 && taken == most) {
            ldap_msgfree(message);
            ldap_abandon_ext(m_ld, id, nullptr, nullptr);
            if (cookie)
                cookie->clear();
            return LDAP_SIZELIMIT_EXCEEDED;
        }
        if (got == LDAP_RES_SEARCH_ENTRY) {
            entries.emplace_back();
            ReadEntry(m_ld, message, entries.back());
            ++taken;
        }
        ldap_msgfree(message);
    }
    int code = LDAP_SUCCESS;
    LDAPControl** answered = nullptr;
    rc = ldap_parse_result(m_ld, result, &code, nullptr, nullptr, nullptr, cookie ? &answered : nullptr, 1);
    if (rc != LDAP_SUCCESS)
        return rc;
    if (cookie) {
        cookie->clear();
        if (LDAPControl* response = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, answered, nullptr)) {
            ber_int_t estimate = 0;
            berval next{0, nullptr};
            if (ldap_parse_pageresponse_control(m_ld, response, &estimate, &next) == LDAP_SUCCESS && next.bv_val) {
                cookie->assign(next.bv_val, next.bv_len);
                ber_memfree(next.bv_val);
            }
        }
        if (answered)
            ldap_controls_free(answered);
        *more = !cookie->empty();
    }
    return code;
}

int CLdapSession::Unbind()
{
    if (!m_ld)
        return LDAP_SUCCESS;
    {
        // The socket closes below: Interrupt must not reach its number.
        std::lock_guard<std::mutex> lock(m_socketMutex);
        m_socket = -1;
    }
    // libldap frees the handle whatever the unbind answers.
    const int rc = ldap_unbind_ext_s(m_ld, nullptr, nullptr);
    m_ld = nullptr;
    return rc;
}

std::string CLdapSession::ErrorText(int result)
{
    return ldap_err2string(result);
}

} // namespace qldap
