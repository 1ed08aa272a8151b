#include "security/digcert/DcLog.h"

#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/x509err.h>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, std::string>> g_lines;

void Collect(int level, const char* text)
{
    g_lines.emplace_back(level, text);
}

TEST(DcLog, LinesGoToTheSinkOrElseTheCoreLogger)
{
    g_lines.clear();
    dc_set_log_callback(Collect);
    dc_log(3, "Unable to load %s %d", "cert", 7);
    dc_log(9, "%s", std::string(5000, 'x').c_str());
    ERR_raise(ERR_LIB_X509, X509_R_CERT_ALREADY_IN_HASH_TABLE);
    logOpenSSLErrors(5);
    EXPECT_EQ(ERR_peek_error(), 0u);
    dc_set_log_callback(nullptr);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0], std::make_pair(3, std::string("Unable to load cert 7")));
    EXPECT_EQ(g_lines[1].second.size(), 2047u);
    EXPECT_EQ(g_lines[2].first, 5);
    EXPECT_NE(g_lines[2].second.find("cert already in hash table"), std::string::npos);

    LogCapture log;
    dc_log(3, "to the core logger");
    EXPECT_TRUE(log.Contains("CERTMGMT"));
    EXPECT_TRUE(log.Contains("to the core logger"));
    EXPECT_EQ(g_lines.size(), 3u);
}

} // namespace
