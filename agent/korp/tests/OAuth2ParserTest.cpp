// The OAuth 2 text work: URLs built for the endpoints, callback query
// items, token replies read as JSON (values with ":" and "," intact).
#include "agent/korp/OAuth2Parser.h"

#include <gtest/gtest.h>

namespace {

class OAuth2ParserTest : public testing::Test {
protected:
    void SetUp() override { parser.Init(); }
    COauth2Parser parser;
};

TEST(OAuth2ParserUninitialised, RefusesEverything)
{
    COauth2Parser parser;
    EXPECT_TRUE(parser.ParseToken(R"({"access_token":"a"})").isEmpty());
    EXPECT_TRUE(parser.ParseUrl("https://h/x?code=1").isEmpty());
    ASSERT_TRUE(parser.SetUrl("https://h/x"));
    EXPECT_FALSE(parser.AddTag(COauth2Parser::kCode, "1"));
}

TEST_F(OAuth2ParserTest, TokenReplyKeepsValuesWithSeparators)
{
    const QMap<int, QString> values =
        parser.ParseToken(R"({"access_token":"a.b","expires_in":300,"refresh_token":"r","scope":"urn:x:y, openid",)"
                          R"("error_description":"Token is not active: expired","unknown":"z"})");
    EXPECT_EQ(values.value(COauth2Parser::kAccessToken), "a.b");
    EXPECT_EQ(values.value(COauth2Parser::kExpiresIn), "300");
    EXPECT_EQ(values.value(COauth2Parser::kRefreshToken), "r");
    EXPECT_EQ(values.value(COauth2Parser::kScope), "urn:x:y, openid");
    EXPECT_EQ(values.value(COauth2Parser::kErrorDescription), "Token is not active: expired");
    EXPECT_EQ(values.size(), 5);
    EXPECT_TRUE(parser.ParseToken("not json").isEmpty());
}

TEST_F(OAuth2ParserTest, BuildsEndpointUrls)
{
    ASSERT_TRUE(parser.SetUrl("https://h:8443/auth/realms/r/protocol/openid-connect/authorize?x=1"));
    parser.AddCmdHeader(COauth2Parser::kToken);
    EXPECT_EQ(parser.Url(), "https://h:8443/auth/realms/r/protocol/openid-connect/token?x=1");
    parser.AddCmdHeader(COauth2Parser::kNoCommand);
    EXPECT_EQ(parser.Url(), "https://h:8443/auth/realms/r/protocol/openid-connect/token?x=1");
    EXPECT_TRUE(parser.AddTag(COauth2Parser::kCode, "first"));
    EXPECT_TRUE(parser.AddTag(COauth2Parser::kCode, "a&b=c"));
    EXPECT_FALSE(parser.AddTag(COauth2Parser::kClientId, ""));
    EXPECT_EQ(parser.ParseUrl(parser.Url()).value(COauth2Parser::kCode), "a&b=c");
    EXPECT_EQ(parser.Url().count("code="), 1);
    ASSERT_TRUE(parser.SetUrl("https://h/base/"));
    parser.AddCmdHeader(COauth2Parser::kAuthorize);
    EXPECT_EQ(parser.Url(), "https://h/base/authorize");
}

TEST_F(OAuth2ParserTest, ReadsCallbacksAndCommands)
{
    const QMap<int, QString> tags =
        parser.ParseUrl("custom://127.0.0.1/callback/korpReqID_42/token?code=c1&session_state=s1&other=o");
    EXPECT_EQ(tags.value(COauth2Parser::kCode), "c1");
    EXPECT_EQ(tags.value(COauth2Parser::kTagSessionState), "s1");
    EXPECT_EQ(tags.size(), 2);
    EXPECT_EQ(parser.GetCommand("https://h/a/token"), COauth2Parser::kToken);
    EXPECT_EQ(parser.GetCommand("https://h/a/"), COauth2Parser::kNoCommand);
    EXPECT_EQ(parser.GetCommand("https://h/a/authorize?redirect_uri=x"), COauth2Parser::kAuthorize);
}

} // namespace
