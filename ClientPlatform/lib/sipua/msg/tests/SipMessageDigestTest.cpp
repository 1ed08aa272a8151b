// Digest credentials: challenges read into the record, the credentials
// header and its response checked against Python's hashlib, the nonce
// count, what the log shows, and removal.
#include "SipMessageTesting.h"

#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TempDir.h"
#include "sip/msg/AuthHeaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace ZHSIP {
namespace {

using com::qelto::sip::AuthenticationHeader;
using com::qelto::sip::Header;
using SipMessageTesting::Lines;
using SipMessageTesting::Parsed;

// A REGISTER with an optional text/plain body.
std::unique_ptr<CSipMessage> DigestRequest(const std::string& body = "")
{
    std::string text = "REGISTER sip:127.0.0.1 SIP/2.0\n"
                       "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK5\n"
                       "From: <sip:alice@127.0.0.1>;tag=5\nTo: <sip:alice@127.0.0.1>\n"
                       "Call-ID: digest-1\nCSeq: 1 REGISTER\n";
    if (!body.empty())
        text += "Content-Type: text/plain\n";
    return Parsed(text + "Content-Length: " + std::to_string(body.size()) + "\n\n" + body);
}

// A 401 or 407 answering it with the challenge line.
std::unique_ptr<CSipMessage> DigestChallenge(const std::string& challengeLine)
{
    const bool proxy = challengeLine.compare(0, 5, "Proxy") == 0;
    return Parsed(std::string("SIP/2.0 ") + (proxy ? "407 Proxy Authentication Required" : "401 Unauthorized") +
                  "\nVia: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK5\n"
                  "From: <sip:alice@127.0.0.1>;tag=5\nTo: <sip:alice@127.0.0.1>;tag=6\n"
                  "Call-ID: digest-1\nCSeq: 1 REGISTER\n" +
                  challengeLine + "\nContent-Length: 0\n\n");
}

// The password as the line set holds it.
std::string ScrambledPassword(const char* password)
{
    Utils::CStringW text(Utils::MultiByteToWideString(password));
    Utils::ScrambleText(text);
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i)
        narrow += static_cast<char>(text.GetAt(i));
    return narrow;
}

const AuthenticationHeader* DigestCredentials(CSipMessage& request, bool www)
{
    return static_cast<const AuthenticationHeader*>(
        request.GetSipMessage()->getHeader(www ? Header::AUTHORIZATION : Header::PROXY_AUTHORIZATION));
}

std::string DigestText(const char* text)
{
    return text != nullptr ? text : "";
}

// Python's hashlib computes the response for each tab-separated input line:
// HA1 or "-", user, realm, password, nonce, nc, cnonce, qop or "-", method,
// digest-uri, body. It prints HA1 and the response.
const char* const kDigestOracle = R"(
import hashlib, sys
md5 = lambda text: hashlib.md5(text.encode("latin-1")).hexdigest()
for line in open(sys.argv[1], encoding="latin-1"):
    ha1, user, realm, password, nonce, nc, cnonce, qop, method, uri, body = line.rstrip("\n").split("\t")
    if ha1 == "-":
        ha1 = md5(user + ":" + realm + ":" + password)
    a2 = method + ":" + uri + (":" + md5(body) if qop == "auth-int" else "")
    middle = nc + ":" + cnonce + ":" + qop + ":" if qop != "-" else ""
    print(ha1, md5(ha1 + ":" + nonce + ":" + middle + md5(a2)))
)";

// "HA1 response" per input line; `missing` when python3 cannot be run.
std::vector<std::string> OracleAnswers(const std::vector<std::string>& lines, bool& missing)
{
    TempDir folder;
    const std::string input = folder.Path() + "/digest.txt";
    {
        std::ofstream out(input, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\n";
    }
    std::vector<std::string> answers;
    FILE* pipe = popen((std::string("python3 -B -c '") + kDigestOracle + "' '" + input + "' 2>&1").c_str(), "r");
    missing = pipe == nullptr;
    if (pipe == nullptr)
        return answers;
    char line[256];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        answers.push_back(text);
    }
    const int status = pclose(pipe);
    missing = WIFEXITED(status) && WEXITSTATUS(status) == 127;
    return answers;
}

TEST(SipMessageDigestTest, CredentialsAnswerTheChallengeAsHashlibComputesThem)
{
    const struct {
        const char* name;
        const char* challenge;
        const char* user;
        const char* password;
        const char* ha1;
        const char* body;
        const char* qop;      // chosen, "" for none
        const char* userName; // written
    } cases[] = {
        {"qop auth", "WWW-Authenticate: Digest realm=\"127.0.0.1\", nonce=\"n0nce-1\", qop=\"auth\"", "alice",
         "Pa55-word", nullptr, "", "auth", "alice"},
        {"no qop, opaque, proxy", "Proxy-Authenticate: Digest realm=\"proxy.test\", nonce=\"n2\", opaque=\"0paque\"",
         "sip:alice", "Pa55-word", nullptr, "", "", "alice"},
        {"md5-sess named, stale",
         "WWW-Authenticate: Digest realm=\"r3\", nonce=\"n3\", algorithm=md5-sess, "
         "qop=\"auth\", stale=true",
         "xsip:alice", "Pa55-word", nullptr, "", "auth", "xsip:alice"},
        {"qop list", "WWW-Authenticate: Digest realm=\"r4\", nonce=\"n4\", qop=\"auth,auth-int\"", "alice", "Pa55-word",
         nullptr, "hello", "auth", "alice"},
        {"auth-int only", "WWW-Authenticate: Digest realm=\"r5\", nonce=\"n5\", qop=\"auth-int\"", "alice", "Pa55-word",
         nullptr, "hello", "auth-int", "alice"},
        {"HA1 given", "WWW-Authenticate: Digest realm=\"r6\", nonce=\"n6\", qop=\"auth\"", "alice", "not-read",
         "0123456789abcdef0123456789abcdef", "", "auth", "alice"},
    };
    LogCapture log;
    std::vector<std::string> oracleLines;
    std::vector<std::string> responses;
    int32_t lastCount = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool www = c.challenge[0] == 'W';
        AuthInfo info;
        ASSERT_EQ(DigestChallenge(c.challenge)->GetAuthInfoFromChallenge(&info, www ? 1 : 0), 1);
        EXPECT_EQ(info.isWwwChallenge, www ? 1 : 0);
        EXPECT_STREQ(info.algorithm.GetText(), "MD5");
        EXPECT_STREQ(info.qop.GetText(), c.qop);
        EXPECT_STREQ(info.stale.GetText(), strstr(c.challenge, "stale") != nullptr ? "true" : "");
        ASSERT_EQ(info.cnonce.GetLength(), 8);
        EXPECT_EQ(std::string(info.cnonce.GetText()).find_first_not_of("0123456789abcdef"), std::string::npos);

        auto request = DigestRequest(c.body);
        const std::string password = ScrambledPassword(c.password);
        request->SetAuthenticateInfo(&info, "sip:127.0.0.1", c.user, password.c_str(), "REGISTER", c.ha1);
        EXPECT_EQ(request->GetAuthAdded(), www);
        EXPECT_EQ(request->GetProxyAuthAdded(), !www);
        // One process-wide count, one up per answer.
        if (lastCount != 0) {
            EXPECT_EQ(info.nonceCount, lastCount + 1);
        }
        lastCount = info.nonceCount;
        char nc[9];
        snprintf(nc, sizeof nc, "%08x", static_cast<unsigned>(info.nonceCount));
        EXPECT_STREQ(info.nc.GetText(), nc);

        const AuthenticationHeader* header = DigestCredentials(*request, www);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(DigestText(header->getUsername()), c.userName);
        EXPECT_EQ(DigestText(header->getRealm()), info.realm.GetText());
        EXPECT_EQ(DigestText(header->getNonce()), info.nonce.GetText());
        EXPECT_EQ(DigestText(header->getOpaque()), info.opaque.GetText());
        EXPECT_EQ(DigestText(header->getResponse()), info.response.GetText());
        EXPECT_EQ(DigestText(header->getQop()), c.qop);
        EXPECT_EQ(DigestText(header->getCNonce()), *c.qop != '\0' ? info.cnonce.GetText() : "");
        EXPECT_EQ(header->getNonceCount(), *c.qop != '\0' ? info.nonceCount : 0);
        EXPECT_TRUE(DigestText(header->getAlgorithm()).empty());
        const std::vector<std::string> line = Lines(*request, www ? "Authorization" : "Proxy-Authorization");
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].compare(0, 7, "Digest "), 0) << line[0];
        EXPECT_NE(line[0].find("uri=\"sip:127.0.0.1\""), std::string::npos) << line[0];
        EXPECT_EQ(line[0].find("nc=") != std::string::npos, *c.qop != '\0') << line[0];

        oracleLines.push_back(std::string(c.ha1 != nullptr ? c.ha1 : "-") + "\t" + info.user.GetText() + "\t" +
                              info.realm.GetText() + "\t" + c.password + "\t" + info.nonce.GetText() + "\t" +
                              info.nc.GetText() + "\t" + info.cnonce.GetText() + "\t" + (*c.qop ? c.qop : "-") +
                              "\tREGISTER\tsip:127.0.0.1\t" + c.body);
        responses.push_back(info.response.GetText());
    }
    bool missing = false;
    const std::vector<std::string> answers = OracleAnswers(oracleLines, missing);
    if (missing)
        QELTO_PEER_MISSING() << "python3 is not installed";
    ASSERT_EQ(answers.size(), responses.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        const std::string ha1 = answers[i].substr(0, 32);
        EXPECT_EQ(answers[i].substr(33), responses[i]) << cases[i].name;
        // Neither the password, HA1 nor the computed response reach the log.
        EXPECT_FALSE(log.Contains(ha1)) << cases[i].name;
        EXPECT_FALSE(log.Contains(responses[i])) << cases[i].name;
    }
    EXPECT_FALSE(log.Contains("Pa55-word"));
    // The inputs are logged, at debug level.
    for (const char* input :
         {"CSipMessage::SetAuthenticateInfo:", "user = alice", "realm = 127.0.0.1", "nonce = n0nce-1", "cnonce = "}) {
        const std::string text = log.Text();
        const size_t at = text.find(std::string("| ") + input);
        ASSERT_NE(at, std::string::npos) << input;
        const size_t lineStart = text.rfind('\n', at) + 1;
        EXPECT_NE(text.substr(lineStart, at - lineStart).find(" DBG ["), std::string::npos) << input;
    }
}

TEST(SipMessageDigestTest, TheLoggedUriLeavesOutTheAgentPassword)
{
    AuthInfo info;
    ASSERT_EQ(DigestChallenge("WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"")->GetAuthInfoFromChallenge(&info, 1),
              1);
    auto request = DigestRequest();
    LogCapture log;
    request->SetAuthenticateInfo(&info, "sip:agent@127.0.0.1;qelto-zq-agent-password=S3cr3t;transport=udp", "agent",
                                 ScrambledPassword("pw").c_str(), "REGISTER", nullptr);
    // The stack writes known URI parameters first; the cut is just before
    // the agent password's separator.
    EXPECT_TRUE(log.Contains("uri = sip:agent@127.0.0.1;transport=udp\n")) << log.Text();
    EXPECT_FALSE(log.Contains("S3cr3t")) << log.Text();
    // The header and the hash keep the whole URI.
    EXPECT_NE(Lines(*request, "Authorization")[0].find("qelto-zq-agent-password=S3cr3t"), std::string::npos);
}

TEST(SipMessageDigestTest, CredentialsAreReplacedAndRemoved)
{
    AuthInfo info;
    auto challenge = DigestChallenge("WWW-Authenticate: Digest realm=\"r\", nonce=\"n\", qop=\"auth\"");
    ASSERT_EQ(challenge->GetAuthInfoFromChallenge(&info, 1), 1);
    const std::string password = ScrambledPassword("pw");
    auto request = DigestRequest();
    request->SetAuthenticateInfo(&info, "sip:127.0.0.1", "alice", password.c_str(), "REGISTER", nullptr);
    // A challenge without qop answered on the same header: nothing of the
    // earlier answer stays.
    ASSERT_EQ(DigestChallenge("WWW-Authenticate: Digest realm=\"r\", nonce=\"m\"")->GetAuthInfoFromChallenge(&info, 1),
              1);
    request->SetAuthenticateInfo(&info, "sip:127.0.0.1", "alice", password.c_str(), "REGISTER", nullptr);
    const std::vector<std::string> lines = Lines(*request, "Authorization");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("qop"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("cnonce"), std::string::npos) << lines[0];

    info.isWwwChallenge = 0;
    request->SetAuthenticateInfo(&info, "sip:127.0.0.1", "alice", password.c_str(), "REGISTER", nullptr);
    EXPECT_EQ(Lines(*request, "Proxy-Authorization").size(), 1u);
    request->RemoveAuthorizationInfo();
    EXPECT_TRUE(Lines(*request, "Authorization").empty());
    EXPECT_TRUE(Lines(*request, "Proxy-Authorization").empty());

    // Challenges that are not there, and no record or message.
    EXPECT_EQ(challenge->GetAuthInfoFromChallenge(&info, 0), 0);
    EXPECT_EQ(challenge->GetAuthInfoFromChallenge(nullptr, 1), 0);
    CSipMessage empty;
    EXPECT_EQ(empty.GetAuthInfoFromChallenge(&info, 1), 0);
}

// The count starts at 1 in a new process: the check runs in a child that
// runs this test alone.
TEST(SipMessageDigestDeathTest, AFreshProcessCountsFromOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string counts;
            for (const char* realm : {"realm-1", "realm-2"}) {
                AuthInfo info;
                info.realm.Assign(realm);
                info.nonce.Assign("n");
                info.isWwwChallenge = 1;
                DigestRequest()->SetAuthenticateInfo(&info, "sip:127.0.0.1", "alice", "pw", "REGISTER", nullptr);
                counts += std::string(info.nc.GetText()) + " ";
            }
            std::exit(counts == "00000001 00000002 " ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace ZHSIP
