#pragma once
// qldap::CLdapSession: the directory client the LDAP adaptor uses, over
// OpenLDAP's libldap. One session is one connection; texts are UTF-8.
// Every operation waits at most the session's time-out, so a server that
// stalls or goes away ends the call with an error instead of hanging it.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct ldap;

namespace qldap {

// Result codes are LDAP's: 0 success, 4 size limit exceeded (entries
// still delivered), 49 invalid credentials, ...; client errors are negative
// (kServerDown -1, kTimeout -5).
constexpr int kSuccess = 0;
constexpr int kSizeLimitExceeded = 4;
constexpr int kServerDown = -1;
constexpr int kTimeout = -5;

constexpr int kScopeBase = 0;
constexpr int kScopeSubtree = 2;

// An entry: its attributes in the server's order, each with its values.
struct SEntry {
    std::string dn;
    std::vector<std::pair<std::string, std::vector<std::string>>> attributes;
};

class CLdapSession {
public:
    CLdapSession() = default;
    ~CLdapSession();
    CLdapSession(const CLdapSession&) = delete;
    CLdapSession& operator=(const CLdapSession&) = delete;

    // Makes the session for ldap://host:port; nothing is sent yet.
    int Open(const std::string& host, int port);
    bool IsOpen() const { return m_ld != nullptr; }
    void SetVersion(int version);
    void SetReferrals(bool follow);
    // The server-side time limit of searches, seconds.
    void SetTimeLimit(int seconds);
    // The client's limit for connecting and for each answer, seconds.
    void SetTimeout(int seconds);
    int Connect();
    int SimpleBind(const std::string& dn, const std::string& password);
    // A Negotiate bind to the service "ldap" of the host as given to Open
    // (no reverse lookup): SASL GSS-SPNEGO (Kerberos, else NTLM) when the
    // server offers it, else SASL GSSAPI (Kerberos). With a user and a
    // password the credentials are got for that user, for this bind only;
    // otherwise the caller's own are used (the default credential cache,
    // NTLM's default credentials). A failure's reason, when the libraries
    // give one, is in `detail`.
    int GssBind(const std::string& user, const std::string& password, std::string& detail);

    // A search; entries are appended. sizeLimit 0 is no limit; otherwise at
    // most sizeLimit entries are taken, and a server sending more (one that
    // ignores the limit, or referrals followed) gives kSizeLimitExceeded.
    int Search(const std::string& base, int scope, const std::string& filter,
               const std::vector<std::string>& attributes, int sizeLimit, std::vector<SEntry>& entries);
    // One page of a paged search (RFC 2696): `cookie` is empty for the first
    // page and holds the server's cookie afterwards; `more` tells whether a
    // further page exists. At most pageSize entries are taken: a server that
    // sends more ends the search with kSizeLimitExceeded (cookie empty).
    int SearchPage(const std::string& base, int scope, const std::string& filter,
                   const std::vector<std::string>& attributes, int pageSize, std::string& cookie,
                   std::vector<SEntry>& entries, bool& more);

    // Ends the session; the handle is gone whatever the result.
    int Unbind();
    // From another thread: shuts the connection down, so that a call
    // waiting on the server ends at once with an error.
    void Interrupt();

    static std::string ErrorText(int result);

private:
    // Whether the root DSE lists GSS-SPNEGO; `rc` is the search's result.
    bool OffersNegotiate(int& rc);
    int Run(const std::string& base, int scope, const std::string& filter, const std::vector<std::string>& attributes,
            int sizeLimit, int pageSize, std::string* cookie, std::vector<SEntry>& entries, bool* more);

    struct ldap* m_ld = nullptr;
    int m_timeoutSeconds = 10;
    // The connection's socket while connected, for Interrupt.
    std::mutex m_socketMutex;
    int m_socket = -1;
};

} // namespace qldap
