#include "external/certmgmt/CmtStationData.h"

#include "FakeConfig.h"
#include "core/params/ParameterNumbers.h"
#include "security/digcert/DcLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> g_lines;

void Collect(int, const char* text)
{
    g_lines.emplace_back(text);
}

const std::string kStationPassword = "Pa55-word-of-thirty-chars-long";  // 30 characters

class StationDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cmt_clear_station_data();
        cmt_set_ChallengeTemplate(nullptr);
        config.texts[Config::Param::OwnMacAddress] = "00:11:22:33:44:AA";
        config.texts[Config::Param::PhoneSerialNumber] = "SN123";
        config.texts[Config::Param::IdentityCertPassword] = kStationPassword;
        g_lines.clear();
        dc_set_log_callback(Collect);
    }
    void TearDown() override
    {
        dc_set_log_callback(nullptr);
        cmt_clear_station_data();
    }

    bool Logged(const std::string& part) const
    {
        for (const std::string& line : g_lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    FakeConfig config;
};

TEST_F(StationDataTest, ValuesAreReadOnceAndCut)
{
    EXPECT_STREQ(cmt_get_PhoneMAC(), "0011223344AA");
    EXPECT_STREQ(cmt_get_PhoneSN(), "SN123");
    EXPECT_EQ(std::string(cmt_get_MyCertPassword()), kStationPassword.substr(0, 23));

    const int reads = config.reads;
    config.texts[Config::Param::PhoneSerialNumber] = "changed";
    EXPECT_STREQ(cmt_get_PhoneSN(), "SN123");
    EXPECT_EQ(config.reads, reads);
}

TEST_F(StationDataTest, EmptyValuesAreReadAgainAndFailuresLogged)
{
    config.texts[Config::Param::PhoneSerialNumber] = "";
    EXPECT_STREQ(cmt_get_PhoneSN(), "");
    config.texts[Config::Param::PhoneSerialNumber] = "SN9";
    EXPECT_STREQ(cmt_get_PhoneSN(), "SN9");

    config.failing = {Config::Param::OwnMacAddress, Config::Param::IdentityCertPassword};
    EXPECT_EQ(cmt_get_PhoneMAC(), nullptr);
    EXPECT_EQ(cmt_get_MyCertPassword(), nullptr);
    EXPECT_TRUE(Logged("cmt_get_PhoneMAC:Unable to get phone MAC address"));
    EXPECT_TRUE(Logged("cmt_get_MyCertPassword:Unable to get identity cert password"));
}

TEST_F(StationDataTest, DefaultConfigurationGivesEmptyValues)
{
    cmt_set_config(nullptr);
    EXPECT_STREQ(cmt_get_PhoneMAC(), "");
    cmt_set_config(&config);
}

TEST_F(StationDataTest, ChallengePassword)
{
    const std::pair<const char*, std::string> cases[] = {
        {nullptr, "SN123"},
        {"", "SN123"},
        {"$SERIALNO", "SN123"},
        {"$MACADDR", "0011223344AA"},
        {"$PASSWD", kStationPassword.substr(0, 23)},
        {"abc$MACADDR", "abc$MACADDR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first ? c.first : "(none)");
        cmt_set_ChallengeTemplate(c.first);
        EXPECT_EQ(cmt_get_ChallengeTemplate() != nullptr, c.first && *c.first);
        EXPECT_EQ(std::string(cmt_get_ChallengePassword()), c.second);
    }
}

TEST_F(StationDataTest, TranslateKeywords)
{
    const std::string password = kStationPassword.substr(0, 23);
    struct Case {
        std::string text;
        size_t size;
        int rc;
        std::string result;
    };
    const std::string mac = "/CN=0011223344AA";  // 16 characters
    const Case cases[] = {
        {"/CN=$MACADDR", 256, 0, mac},
        {"/CN=none", 256, 0, "/CN=none"},
        {"/CN=$SERIALNO/OU=$MACADDR/O=$MACADDR", 256, 0, "/CN=SN123/OU=0011223344AA/O=0011223344AA"},
        {"/CN=$PASSWD$SERIALNO", 256, 0, "/CN=" + password + "SN123"},
        // The result and its terminator must fit.
        {"/CN=$MACADDR", 17, 0, mac},
        {"/CN=$MACADDR", 16, -1, "/CN=$MACADDR"},
        // A text not ended within the buffer.
        {"/CN=$MACADDR", 12, -1, "/CN=$MACADDR"},
        // Partly translated when the second value does not fit.
        {"$MACADDR$PASSWD", 20, -1, "0011223344AA$PASSWD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.size));
        std::vector<char> buffer(std::max(c.size, c.text.size() + 1), 'X');
        memcpy(buffer.data(), c.text.c_str(), c.text.size() + 1);
        EXPECT_EQ(cmt_translate_keywords(buffer.data(), c.size), c.rc);
        EXPECT_EQ(std::string(buffer.data()), c.result);
    }
    EXPECT_TRUE(Logged("Xlated string too long to fit buffer"));
    EXPECT_EQ(cmt_translate_keywords(nullptr, 10), -1);
    char empty[1] = "";
    EXPECT_EQ(cmt_translate_keywords(empty, 0), -1);
}

TEST_F(StationDataTest, MacAddressIsReplacedFirstAndPasswordsNeverLogged)
{
    char text[256] = "/CN=$SERIALNO/OU=$MACADDR/O=$PASSWD";
    ASSERT_EQ(cmt_translate_keywords(text, sizeof text), 0);
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "Converted value: /CN=$SERIALNO/OU=0011223344AA/O=$PASSWD");
    EXPECT_EQ(g_lines[1], "Converted value: /CN=SN123/OU=0011223344AA/O=$PASSWD");
    EXPECT_FALSE(Logged("Pa55"));
}

TEST_F(StationDataTest, InsertedValuesAreNotSearchedAgain)
{
    // A password holding a keyword is neither translated nor logged, and a
    // value that is its own keyword cannot loop.
    config.texts[Config::Param::IdentityCertPassword] = "pw$MACADDRx";
    char text[256] = "/CN=$PASSWD";
    EXPECT_EQ(cmt_translate_keywords(text, sizeof text), 0);
    EXPECT_STREQ(text, "/CN=pw$MACADDRx");
    EXPECT_TRUE(g_lines.empty());

    config.texts[Config::Param::OwnMacAddress] = "$MACADDR";
    EXPECT_EXIT(
        {
            alarm(10);
            char loop[64] = "/CN=$MACADDR$MACADDR";
            int rc = cmt_translate_keywords(loop, sizeof loop);
            _exit(rc == 0 && strcmp(loop, "/CN=$MACADDR$MACADDR") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StationDataTest, UnreadableValueFailsTheTranslation)
{
    config.failing = {Config::Param::PhoneSerialNumber};
    char text[64] = "/CN=$SERIALNO";
    EXPECT_EQ(cmt_translate_keywords(text, sizeof text), -1);
    EXPECT_TRUE(Logged("cmt_get_PhoneSN:Unable to get phone serial number"));
}

} // namespace
