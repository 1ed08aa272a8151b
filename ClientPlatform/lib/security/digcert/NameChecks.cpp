/*
 * Decides whether a certificate names a given host or SIP domain. The host checks walk the
 * subjectAltName entries or the subject's common names and pass each name to NameNamesHost, which
 * compares addresses for an address host and whole labels otherwise. The SIP check has its own
 * walk, because "sip:" URIs outrank DNS entries there. cmt_check_server_identity applies the host
 * checks to a live connection when the settings ask for it. Names are all that is compared here:
 * neither the certificate's chain nor its dates are looked at.
 */
#include "security/digcert/NameChecks.h"

#include "security/digcert/NameCheckSettings.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <arpa/inet.h>
#include <cstring>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>
#include <strings.h>

namespace {

// A host or name text read as an address: 4 bytes for dotted IPv4, 16 for
// IPv6, 0 when it is a name.
struct Address {
    unsigned char bytes[16] = {};
    int length = 0;
};

Address ReadAddress(const char* text)
{
    Address address;
    if (inet_pton(AF_INET, text, address.bytes) == 1)
        address.length = 4;
    else if (inet_pton(AF_INET6, text, address.bytes) == 1)
        address.length = 16;
    return address;
}

bool SameAddress(const Address& a, const unsigned char* bytes, int length)
{
    // The first test keeps two plain names, both of length 0, from counting as equal addresses.
    // Equal lengths keep IPv4 and IPv6 apart and memcmp within the 16 bytes, whatever length the
    // certificate's entry has.
    return a.length > 0 && a.length == length && memcmp(a.bytes, bytes, static_cast<size_t>(length)) == 0;
}

// The text of an IA5 or other string, refused (empty) when it holds a NUL:
// "good.test\0.evil.test" must not read as "good.test".
std::string StringText(const ASN1_STRING* value)
{
    const char* data = reinterpret_cast<const char*>(ASN1_STRING_get0_data(value));
    int length = ASN1_STRING_length(value);
    if (!data || length <= 0 || memchr(data, '\0', static_cast<size_t>(length)))
        return std::string();
    return std::string(data, static_cast<size_t>(length));
}

// A certificate name (DNS entry or common name) naming the host.
bool NameNamesHost(const char* host, const Address& hostAddress, const std::string& name, int tail)
{
    if (name.empty())
        return false;
    if (hostAddress.length > 0) {
        Address nameAddress = ReadAddress(name.c_str());
        return SameAddress(hostAddress, nameAddress.bytes, nameAddress.length);
    }
    return cmt_name_matches(host, name.c_str(), tail) == 1;
}

GENERAL_NAMES* AltNames(X509* cert)
{
    // The caller owns the decoded list and frees it with GENERAL_NAMES_free. Null also stands for
    // an extension that cannot be decoded or occurs more than once.
    return static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
}

void LogSecurity(const char* text)
{
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SECURITY, "isSipDomainMatchingSubjectAltName: %s\n", text);
}

} // namespace

int cmt_name_matches(const char* host, const char* name, int tail)
{
    if (!host || !name || !*host || !*name)
        return 0;
    const size_t hostLength = strlen(host);
    const size_t nameLength = strlen(name);
    if (nameLength > hostLength)
        return 0;
    if (nameLength == hostLength)
        return strcasecmp(host, name) == 0 ? 1 : 0;
    // Whole labels only: the character before the name must be a dot.
    const size_t start = hostLength - nameLength;
    // For "sip.example.com" (15) and "example.com" (11) start is 4 and host[3] is the dot. The
    // name is shorter here, so start is at least 1 and the index stays valid.
    return tail && host[start - 1] == '.' && strcasecmp(host + start, name) == 0 ? 1 : 0;
}

int cmt_san_matches_host(X509* cert, const char* host, int tail)
{
    if (!cert || !host || !*host)
        return 0;
    GENERAL_NAMES* names = AltNames(cert);
    if (!names)
        return 0;
    const Address hostAddress = ReadAddress(host);
    int match = 0;
    // The entry's value is a union, so its type decides which member may be read. For a host that
    // is a name, hostAddress has length 0 and no IP entry can match.
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && !match; ++i) {
        const GENERAL_NAME* entry = sk_GENERAL_NAME_value(names, i);
        if (entry->type == GEN_DNS)
            match = NameNamesHost(host, hostAddress, StringText(entry->d.dNSName), tail);
        else if (entry->type == GEN_IPADD)
            match = SameAddress(hostAddress, ASN1_STRING_get0_data(entry->d.iPAddress),
                                ASN1_STRING_length(entry->d.iPAddress));
    }
    GENERAL_NAMES_free(names);
    return match;
}

int cmt_cn_matches_host(X509* cert, const char* host, int tail)
{
    if (!cert || !host || !*host)
        return 0;
    const X509_NAME* subject = X509_get_subject_name(cert);
    const Address hostAddress = ReadAddress(host);
    // A subject may hold several common names. The search begins after the index it is given, so
    // -1 starts at the front and i moves on to the next.
    for (int i = X509_NAME_get_index_by_NID(subject, NID_commonName, -1); i >= 0;
         i = X509_NAME_get_index_by_NID(subject, NID_commonName, i)) {
        unsigned char* utf8 = nullptr;
        int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, i)));
        std::string name;
        // The conversion makes every string type comparable as UTF-8. A failed conversion or an
        // embedded NUL leaves the name empty, which NameNamesHost refuses.
        if (length > 0 && !memchr(utf8, '\0', static_cast<size_t>(length)))
            name.assign(reinterpret_cast<char*>(utf8), static_cast<size_t>(length));
        OPENSSL_free(utf8);
        if (NameNamesHost(host, hostAddress, name, tail))
            return 1;
    }
    return 0;
}

int cmt_cert_matches_host(X509* cert, const char* host)
{
    if (!cert || !host || !*host)
        return 0;
    return cmt_san_matches_host(cert, host, 1) || cmt_cn_matches_host(cert, host, 1) ? 1 : 0;
}

int isSipDomainMatchingSubjectAltName(X509* cert, const char* domain)
{
    if (!cert || !domain || !*domain)
        return -1;
    GENERAL_NAMES* names = AltNames(cert);
    if (!names)
        return -3;
    bool dnsMatched = false;
    bool sipUriSeen = false;
    bool uriMatched = false;
    // Only a URI match ends the walk early. A DNS match is provisional, since a later "sip:" URI
    // can still overrule it.
    for (int i = 0; i < sk_GENERAL_NAME_num(names) && !uriMatched; ++i) {
        const GENERAL_NAME* entry = sk_GENERAL_NAME_value(names, i);
        if (entry->type == GEN_DNS) {
            if (cmt_name_matches(domain, StringText(entry->d.dNSName).c_str(), 1)) {
                LogSecurity("SAN DNS field matched SIP Domain");
                dnsMatched = true;
            }
        } else if (entry->type == GEN_URI) {
            const std::string uri = StringText(entry->d.uniformResourceIdentifier);
            if (uri.size() < 4 || strncasecmp(uri.c_str(), "sip:", 4) != 0)
                continue;
            // Set for a "sip:" URI of another domain too; URIs with other schemes are skipped and
            // do not weaken a DNS match.
            sipUriSeen = true;
            uriMatched = strcasecmp(uri.c_str() + 4, domain) == 0;
        }
    }
    GENERAL_NAMES_free(names);
    if (uriMatched) {
        LogSecurity("SAN URI field matched SIP Domain");
        return 1;
    }
    // For the domain "example.com", a DNS entry "example.com" alone gives 1; with "sip:other.test"
    // beside it the result is 0.
    if (dnsMatched && !sipUriSeen)
        return 1;
    LogSecurity("SIP Domain was not found in SAN");
    return 0;
}

int cmt_cert_matches_sip_domain(X509* cert, const char* domain)
{
    if (!cert || !domain || !*domain)
        return 0;
    int result = isSipDomainMatchingSubjectAltName(cert, domain);
    // Only a missing subjectAltName leads to the common names; one that is present but does not
    // match is final.
    if (result == -3)
        return cmt_cn_matches_host(cert, domain, 1);
    return result == 1 ? 1 : 0;
}

int cmt_check_server_identity(SSL* connection, const char* name, int tail)
{
    if (!connection || !name || !*name)
        return 0;
    // Asked before the certificate is fetched, so when identity is not required even a connection
    // without one gives 1.
    if (!cmt_get_TlsServerIdRequired(0))
        return 1;
    // This call takes a reference of its own, which X509_free gives back after the comparison.
    X509* cert = SSL_get1_peer_certificate(connection);
    if (!cert)
        return 0;
    int match = cmt_cn_matches_host(cert, name, tail) || cmt_san_matches_host(cert, name, tail) ? 1 : 0;
    X509_free(cert);
    return match;
}
