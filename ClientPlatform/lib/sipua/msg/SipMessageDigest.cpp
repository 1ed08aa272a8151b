// Digest credentials (RFC 2617 with MD5): reading a 401 or 407 challenge
// into the authentication record, answering it with an Authorization or
// Proxy-Authorization header, and removing credentials from a request.
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Random.h"
#include "core/base/StringW.h"
#include "sip/core/Builder.h"
#include "sip/msg/AuthHeaders.h"
#include "sip/msg/Content.h"
#include "sipua/msg/SipLogMask.h"
#include "sipua/msg/SipMessageLog.h"
#include "sipua/support/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace ZHSIP {

using com::qelto::sip::_Message;
using com::qelto::sip::AuthenticationHeader;
using com::qelto::sip::Header;

namespace {

// The nonce count of every credential this process computes: shared by all
// lines, realms and nonces, never reset.
std::atomic<uint32_t> g_digestNonceCounter{1};

// Room of the printed digest-uri.
constexpr int32_t kUriSize = 512;

// The qop the answer uses: "auth" when the challenge offers it, else
// "auth-int" when offered, else the challenge's text as it is.
std::string ChooseQop(const char* offered)
{
    const std::string text = offered != nullptr ? offered : "";
    bool authInt = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        size_t first = text.find_first_not_of(" \t", start);
        size_t last = text.find_last_not_of(" \t", end - 1);
        if (first != std::string::npos && first < end && last >= first) {
            const std::string option = text.substr(first, last - first + 1);
            if (strcasecmp(option.c_str(), "auth") == 0)
                return "auth";
            authInt = authInt || strcasecmp(option.c_str(), "auth-int") == 0;
        }
        start = end + 1;
    }
    return authInt ? "auth-int" : text;
}

// A fresh client nonce: 32 random bits as 8 lower-case hexadecimal digits,
// from the kernel's generator (OpenSSL's would first set up a generator of
// its own in each thread that asks, on the way of the first challenge).
bool NewClientNonce(CStr& cnonce)
{
    unsigned char bytes[4];
    if (Utils::GetRandomBytes(bytes, sizeof bytes) != 0)
        return false;
    char text[9];
    snprintf(text, sizeof text, "%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    cnonce.Assign(text);
    return true;
}

// HA1 from the line set's scrambled password. Every plain-text copy of the
// password is wiped as soon as it has served.
void PasswordHA1(const char* scrambled, const char* user, const char* realm, DigestHex ha1)
{
    const size_t length = scrambled != nullptr ? strlen(scrambled) : 0;
    std::vector<wchar_t> widened(length);
    for (size_t i = 0; i < length; ++i)
        widened[i] = static_cast<unsigned char>(scrambled[i]);
    Utils::CStringW wide(widened.data(), static_cast<int>(length));
    Utils::DescrambleText(wide);
    std::vector<char> plain(length + 1, '\0');
    for (size_t i = 0; i < length; ++i)
        plain[i] = static_cast<char>(wide.GetAt(static_cast<int>(i)));
    wide.SecureWipe();
    ComputeDigestHA1(nullptr, user, realm, plain.data(), nullptr, nullptr, ha1);
    OPENSSL_cleanse(plain.data(), plain.size());
}

// hex(MD5(body)) of the message's body (of no body: of the empty text),
// for the qop auth-int.
void BodyHash(const _Message& message, DigestHex hash)
{
    std::string body;
    if (const com::qelto::sip::Content* content = message.getContent()) {
        com::qelto::sip::Builder builder;
        content->Build(builder);
        for (const com::qelto::sip::Builder* segment = &builder; segment != nullptr;
             segment = segment->getNextBuilder()) {
            if (segment->getSegmentBuffer() != nullptr)
                body.append(segment->getSegmentBuffer(), static_cast<size_t>(segment->getSegmentLength()));
        }
    }
    unsigned char md5[16];
    unsigned int size = 0;
    if (EVP_Digest(body.data(), body.size(), md5, &size, EVP_md5(), nullptr) != 1 || size != sizeof md5) {
        hash[0] = '\0';
        return;
    }
    ToHex(md5, hash);
}

// The digest-uri as logged: without an agent password parameter, cut before
// the character that precedes its name.
std::string UriForLog(const char* uri)
{
    std::string text = uri;
    const size_t at = FindAgentPassword(text.data(), text.size());
    if (at < text.size())
        text.resize(at > 0 ? at - 1 : 0);
    return text;
}

} // namespace

int32_t CSipMessage::GetAuthInfoFromChallenge(AuthInfo* info, int32_t isWww)
{
    const _Message* message = GetSipMessage();
    if (message == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSIPMESSAGE::GetAuthInfoFromChallenge No mSipMessage\n");
        return 0;
    }
    if (info == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSIPMESSAGE::GetAuthInfoFromChallenge NULL AuthInfo passed\n");
        return 0;
    }
    info->isWwwChallenge = isWww;
    const auto* challenge = static_cast<const AuthenticationHeader*>(
        message->getHeader(isWww != 0 ? Header::WWW_AUTHENTICATE : Header::PROXY_AUTHENTICATE));
    if (challenge == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              isWww != 0 ? "CSIPMESSAGE::GetAuthInfoFromChallenge No WWWAuthenticate header\n"
                                         : "CSIPMESSAGE::GetAuthInfoFromChallenge No ProxyAuthenticate header\n");
        return 0;
    }
    info->realm.Assign(challenge->getRealm());
    info->qop.Assign(ChooseQop(challenge->getQop()).c_str());
    info->nonce.Assign(challenge->getNonce());
    info->opaque.Assign(challenge->getOpaque());
    info->stale.Assign(challenge->getStale() != 0 ? "true" : nullptr);
    if (!NewClientNonce(info->cnonce)) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP,
                              "CSIPMESSAGE::GetAuthInfoFromChallenge no random bytes for the client nonce\n");
        return 0;
    }
    info->algorithm.Assign("MD5");
    return 1;
}

void CSipMessage::SetAuthenticateInfo(AuthInfo* info, const char* uri, const char* user, const char* password,
                                      const char* method, const char* ha1)
{
    _Message* message = GetSipMessage();
    if (message == nullptr || info == nullptr) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetAuthenticateInfo no Sipmessage or AuthInfo\n");
        return;
    }
    info->uri.Assign(uri);
    // Only a leading scheme is taken off the user name.
    const bool withScheme = user != nullptr && strncmp(user, "sip:", 4) == 0;
    info->user.Assign(withScheme ? user + 4 : user);

    com::qelto::sip::URI digestUri(message->getStore());
    if (digestUri.setURI(info->uri.GetText()) != 1) {
        MessageLog().LogError(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetAuthenticateInfo cannot read the digest uri\n");
        return;
    }
    char printedUri[kUriSize];
    digestUri.toString(printedUri, sizeof printedUri);

    const uint32_t count = g_digestNonceCounter.fetch_add(1);
    info->nonceCount = static_cast<int32_t>(count);
    char nc[9];
    snprintf(nc, sizeof nc, "%08x", count);
    info->nc.Assign(nc);

    DigestHex secret;
    if (ha1 != nullptr && ha1[0] != '\0')
        snprintf(secret, sizeof secret, "%s", ha1);
    else
        PasswordHA1(password, info->user.GetText(), info->realm.GetText(), secret);
    // An empty qop is none: the answer then has the RFC 2069 form.
    const char* qop = info->qop.IsEmpty() ? nullptr : info->qop.GetText();
    DigestHex entityHash = "";
    if (qop != nullptr && strcasecmp(qop, "auth-int") == 0)
        BodyHash(*message, entityHash);
    DigestHex response;
    ComputeDigestResponse(secret, info->nonce.GetText(), nc, info->cnonce.GetText(), qop, method, printedUri,
                          entityHash, response);
    OPENSSL_cleanse(secret, sizeof secret);
    info->response.Assign(response);

    // The inputs of the answer, at debug level; the computed response is a
    // credential for this nonce and never reaches the log.
    Utils::CLogger& log = MessageLog();
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "CSipMessage::SetAuthenticateInfo:\n");
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "user = %s\n", info->user.GetText());
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "realm = %s\n", info->realm.GetText());
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "uri = %s\n", UriForLog(printedUri).c_str());
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "algorithm = %s\n", info->algorithm.GetText());
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "qop = %s\n", info->qop.GetText());
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "nonce = %s\n", info->nonce.GetText());
    log.LogDebug(Utils::LOG_CAT_ZHSIP, "cnonce = %s\n", info->cnonce.GetText());

    const Header::Type type = info->isWwwChallenge != 0 ? Header::AUTHORIZATION : Header::PROXY_AUTHORIZATION;
    auto* header = static_cast<AuthenticationHeader*>(message->getHeader(type));
    if (header == nullptr)
        header = info->isWwwChallenge != 0 ? static_cast<AuthenticationHeader*>(message->createAuthorizationHeader())
                                           : message->createProxyAuthorizationHeader();
    if (header == nullptr) {
        MessageLog().LogError(
            Utils::LOG_CAT_ZHSIP,
            "CSipMessage::SetAuthenticateInfo \t\t\t\t\t\t\t\t\tcannot create Authorization Header\n");
        return;
    }
    header->setIsDigest(1);
    header->setScheme("Digest");
    header->setUsername(info->user.GetText());
    header->setRealm(info->realm.GetText());
    header->setNonce(info->nonce.GetText());
    header->setResponse(info->response.GetText());
    header->setURI(digestUri);
    // A reused header keeps nothing of an earlier answer.
    header->setOpaque(info->opaque.IsEmpty() ? nullptr : info->opaque.GetText());
    header->setCNonce(qop != nullptr ? info->cnonce.GetText() : nullptr);
    header->setQop(qop);
    header->setNonceCount(qop != nullptr ? info->nonceCount : 0);
    if (type == Header::AUTHORIZATION)
        mAuthAdded = true;
    else
        mProxyAuthAdded = true;
}

void CSipMessage::RemoveAuthorizationInfo()
{
    MessageLog().LogInfo(Utils::LOG_CAT_ZHSIP, "CSipMessage::RemoveAuthorizationInfo\n");
    _Message* message = GetSipMessage();
    if (message == nullptr)
        return;
    message->removeHeader(Header::AUTHORIZATION, -1);
    message->removeHeader(Header::PROXY_AUTHORIZATION, -1);
}

} // namespace ZHSIP
