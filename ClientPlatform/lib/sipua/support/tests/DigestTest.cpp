#include "sipua/support/Digest.h"

#include "testing/RequirePeer.h"
#include "testing/TempDir.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Inputs of one challenge answer; null pointers stand for absent texts.
struct DigestCase {
    const char* algorithm;
    const char* user;
    const char* realm;
    const char* password;
    const char* nonce;
    const char* cnonce;
    const char* nonceCount;
    const char* qop;
    const char* method;
    const char* uri;
    const char* entityHash;
};

const DigestCase kDigestCases[] = {
    // RFC 2617 section 3.5.
    {nullptr, "Mufasa", "testrealm@host.com", "Circle Of Life", "dcd98b7102dd2f0e8b11d0f600bfb0c093", "0a4f113b",
     "00000001", "auth", "GET", "/dir/index.html", nullptr},
    // The session variant hashes the first value's bytes, not its text.
    {"MD5-sess", "alice", "example.com", "secret", "5f3a9c", "a1b2c3d4", "00000002", "auth", "REGISTER",
     "sip:example.com", nullptr},
    {"md5-sess", "alice", "example.com", "secret", "5f3a9c", "a1b2c3d4", "00000003", "auth-int", "INVITE",
     "sip:bob@example.com", "d41d8cd98f00b204e9800998ecf8427e"},
    {"MD5", "bob", "example.com", "pw", "abc", "def", "0000000a", "Auth-Int", "MESSAGE", "sip:carol@example.com",
     "0123456789abcdef0123456789abcdef"},
    // The entity hash counts only for auth-int.
    {"MD5", "bob", "example.com", "pw", "abc", "def", "0000000a", "auth", "MESSAGE", "sip:carol@example.com",
     "0123456789abcdef0123456789abcdef"},
    // Without qop the response leaves out nonce count, cnonce and qop.
    {nullptr, "bob", "example.com", nullptr, "abc", nullptr, nullptr, nullptr, "REGISTER", "sip:example.com", nullptr},
    // An empty qop still brings them in.
    {nullptr, "bob", "example.com", "", "abc", "def", "00000001", "", "REGISTER", "sip:example.com", nullptr},
    {nullptr, "j\xc3\xbcrgen", "r\xc3\xa9gion", "p\xc3\xa4ss", "n", "c", "00000001", "auth", "BYE", "sip:x", nullptr},
};

// Python's hashlib computes HA1 and the response for each input line
// (tab-separated fields, "<null>" for an absent text).
const char* const kPythonDigest = R"(
import hashlib, sys
def hexmd5(data): return hashlib.md5(data).hexdigest()
for line in open(sys.argv[1], encoding="latin-1"):
    fields = [None if v == "<null>" else v.encode("latin-1") for v in line.rstrip("\n").split("\t")]
    algorithm, user, realm, password, nonce, cnonce, nc, qop, method, uri, entity = fields
    a1 = user + b":" + realm + b":" + (password or b"")
    if algorithm is not None and algorithm.lower() == b"md5-sess":
        a1 = hashlib.md5(a1).digest() + b":" + nonce + b":" + cnonce
    ha1 = hexmd5(a1)
    a2 = method + b":" + uri
    if qop is not None and qop.lower() == b"auth-int":
        a2 += b":" + entity
    middle = nc + b":" + cnonce + b":" + qop + b":" if qop is not None else b""
    print(ha1, hexmd5(ha1.encode() + b":" + nonce + b":" + middle + hexmd5(a2).encode()))
)";

// "HA1 response" per case, as Python computes them; `missing` tells when
// python3 cannot be run.
std::vector<std::string> PythonDigests(const std::string& folder, bool& missing)
{
    const std::string input = folder + "/cases.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (const DigestCase& c : kDigestCases) {
            const char* fields[] = {c.algorithm,  c.user, c.realm,  c.password, c.nonce,     c.cnonce,
                                    c.nonceCount, c.qop,  c.method, c.uri,      c.entityHash};
            for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
                out << (i ? "\t" : "") << (fields[i] ? fields[i] : "<null>");
            out << "\n";
        }
    }
    std::vector<std::string> lines;
    const std::string command = std::string("python3 -B -c '") + kPythonDigest + "' '" + input + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    missing = !pipe;
    if (!pipe)
        return lines;
    char line[256];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(text);
    }
    const int status = pclose(pipe);
    missing = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    return lines;
}

TEST(DigestTest, ValuesMatchAnIndependentMd5)
{
    TempDir folder;
    bool missing = false;
    const std::vector<std::string> expected = PythonDigests(folder.Path(), missing);
    if (missing)
        QELTO_PEER_MISSING() << "python3 is not installed";
    ASSERT_EQ(expected.size(), sizeof kDigestCases / sizeof kDigestCases[0]);
    for (size_t i = 0; i < expected.size(); ++i) {
        const DigestCase& c = kDigestCases[i];
        DigestHex ha1;
        DigestHex response;
        ComputeDigestHA1(c.algorithm, c.user, c.realm, c.password, c.nonce, c.cnonce, ha1);
        ComputeDigestResponse(ha1, c.nonce, c.nonceCount, c.cnonce, c.qop, c.method, c.uri, c.entityHash, response);
        EXPECT_EQ(std::string(ha1) + " " + response, expected[i]) << "case " << i;
    }
}

TEST(DigestTest, RfcExampleGivesItsPublishedValues)
{
    DigestHex ha1;
    DigestHex response;
    const DigestCase& rfc = kDigestCases[0];
    ComputeDigestHA1(rfc.algorithm, rfc.user, rfc.realm, rfc.password, rfc.nonce, rfc.cnonce, ha1);
    ComputeDigestResponse(ha1, rfc.nonce, rfc.nonceCount, rfc.cnonce, rfc.qop, rfc.method, rfc.uri, nullptr, response);
    EXPECT_STREQ(ha1, "939e7578ed9e3c518a452acee763bce9");
    EXPECT_STREQ(response, "6629fae49393a05397450978507c4ef1");
}

} // namespace
