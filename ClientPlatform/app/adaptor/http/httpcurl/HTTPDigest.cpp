#include "adaptor/http/httpcurl/HTTPDigest.h"

#include <cctype>
#include <cstdio>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

void SkipBlanks(const std::string& text, size_t& pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ','))
        ++pos;
}

// One auth-param: a token, "=", and a token or a quoted text (backslash
// escapes the next character). False at the end of the text or on a
// malformed parameter.
bool NextParam(const std::string& text, size_t& pos, std::string& name, std::string& value)
{
    SkipBlanks(text, pos);
    size_t start = pos;
    while (pos < text.size() && text[pos] != '=' && text[pos] != ' ' && text[pos] != ',')
        ++pos;
    name = text.substr(start, pos - start);
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (name.empty() || pos >= text.size() || text[pos] != '=')
        return false;
    ++pos;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    value.clear();
    if (pos < text.size() && text[pos] == '"') {
        for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
            if (text[pos] == '\\' && pos + 1 < text.size())
                ++pos;
            value.push_back(text[pos]);
        }
        if (pos >= text.size())
            return false;  // unterminated quoted text
        ++pos;
    } else {
        start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != ' ')
            ++pos;
        value = text.substr(start, pos - start);
    }
    return true;
}

bool ListHasToken(const std::string& list, const char* token)
{
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(',', pos);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(pos, end - pos);
        const size_t first = item.find_first_not_of(" \t");
        const size_t last = item.find_last_not_of(" \t");
        if (first != std::string::npos && EqualsNoCase(item.substr(first, last - first + 1), token))
            return true;
        pos = end + 1;
    }
    return false;
}

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0F]);
    }
    return hex;
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

} // namespace

bool ParseDigestChallenge(const std::string& value, CDigestChallenge& challenge)
{
    challenge = CDigestChallenge();
    size_t pos = value.find_first_not_of(" \t");
    if (pos == std::string::npos || !EqualsNoCase(value.substr(pos, 6), "Digest") ||
        (pos + 6 < value.size() && value[pos + 6] != ' '))
        return false;
    pos += 6;
    std::string name;
    std::string param;
    std::string qop;
    bool hasQop = false;
    while (NextParam(value, pos, name, param)) {
        if (EqualsNoCase(name, "realm"))
            challenge.realm = param;
        else if (EqualsNoCase(name, "nonce"))
            challenge.nonce = param;
        else if (EqualsNoCase(name, "opaque")) {
            challenge.opaque = param;
            challenge.hasOpaque = true;
        } else if (EqualsNoCase(name, "algorithm"))
            challenge.algorithm = param;
        else if (EqualsNoCase(name, "qop")) {
            qop = param;
            hasQop = true;
        } else if (EqualsNoCase(name, "stale"))
            challenge.stale = EqualsNoCase(param, "true");
        else if (EqualsNoCase(name, "userhash"))
            challenge.userhash = EqualsNoCase(param, "true");
    }
    if (challenge.nonce.empty())
        return false;
    if (challenge.algorithm.empty() || EqualsNoCase(challenge.algorithm, "MD5"))
        challenge.sess = false;
    else if (EqualsNoCase(challenge.algorithm, "MD5-sess"))
        challenge.sess = true;
    else
        return false;
    challenge.qopAuth = hasQop && ListHasToken(qop, "auth");
    return !hasQop || challenge.qopAuth;
}

bool IsDigestHA1(const std::string& ha1)
{
    if (ha1.size() < 32)
        return false;
    for (size_t i = 0; i < 32; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(ha1[i])))
            return false;
    }
    return true;
}

std::string BuildDigestAuthorization(const CDigestChallenge& challenge, const std::string& user,
                                     const std::string& ha1, const std::string& method,
                                     const std::string& uri, uint32_t nc, const std::string& cnonce)
{
    if (!IsDigestHA1(ha1))
        return std::string();
    std::string key = ha1.substr(0, 32);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (challenge.sess)
        key = Md5Hex(key + ":" + challenge.nonce + ":" + cnonce);
    const std::string ha2 = Md5Hex(method + ":" + uri);
    char count[9];
    std::snprintf(count, sizeof count, "%08x", nc);
    const std::string response = challenge.qopAuth
        ? Md5Hex(key + ":" + challenge.nonce + ":" + count + ":" + cnonce + ":auth:" + ha2)
        : Md5Hex(key + ":" + challenge.nonce + ":" + ha2);
    const std::string userField = challenge.userhash ? Md5Hex(user + ":" + challenge.realm) : user;
    const bool computed = !key.empty() && !ha2.empty() && !response.empty() && !userField.empty();
    if (!key.empty())
        OPENSSL_cleanse(&key[0], key.size());
    if (!computed)
        return std::string();

    std::string header = "Digest username=" + Quoted(userField) + ", realm=" + Quoted(challenge.realm) +
                         ", nonce=" + Quoted(challenge.nonce) + ", uri=" + Quoted(uri);
    if (!challenge.algorithm.empty())
        header += ", algorithm=" + challenge.algorithm;
    header += ", response=" + Quoted(response);
    if (challenge.hasOpaque)
        header += ", opaque=" + Quoted(challenge.opaque);
    if (challenge.qopAuth)
        header += std::string(", qop=auth, nc=") + count + ", cnonce=" + Quoted(cnonce);
    if (challenge.userhash)
        header += ", userhash=true";
    return header;
}
