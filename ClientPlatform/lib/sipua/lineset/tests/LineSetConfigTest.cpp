// The settings of a line set: initialisation, default proxy, login and
// alternate names; and the REFER payload's pair splitter.
#include "sipua/lineset/LineSet.h"

#include <gtest/gtest.h>

namespace ZHSIP {
namespace {

TEST(LineSetConfig, TransportsOtherThanTcpAndTlsBecomeUdp)
{
    const int32_t rows[][2] = {
        {kTransportTcp, kTransportTcp}, {kTransportTls, kTransportTls},
        {kTransportUdp, kTransportUdp}, {0, kTransportUdp},
        {999, kTransportUdp},
    };
    for (const auto& row : rows) {
        CLineSet lineSet(1);
        EXPECT_EQ(lineSet.Initialize("10.1.1.1", "sip:a@example.test", row[0], "ua", 7, nullptr, 5060, 0, 0),
                  kSuccessCode);
        EXPECT_EQ(lineSet.mTransport, row[1]) << row[0];
    }
}

TEST(LineSetConfig, DefaultProxyHostAndPort)
{
    struct Row {
        const char* address;
        const char* host;
        int32_t port;
    } const rows[] = {
        {nullptr, "", 0},
        {"", "", 0},
        {"   ", "", 0},
        {"proxy.test", "proxy.test", 5060},
        {"proxy.test:5070", "proxy.test", 5070},
        {"proxy.test:0", "proxy.test", 5060},
        {"10.0.0.1:-3", "10.0.0.1", 5060},
        {"sip:proxy.test:5080", "proxy.test", 5080},
    };
    CLineSet lineSet(1);
    for (const Row& row : rows) {
        lineSet.SetDefaultProxy("proxy.test", "old.test:6000");
        EXPECT_EQ(lineSet.SetDefaultProxy("example.test", row.address), kSuccessCode);
        EXPECT_STREQ(lineSet.mProxyHost.GetText(), row.host) << (row.address ? row.address : "(null)");
        EXPECT_EQ(lineSet.mProxyPort, row.port) << (row.address ? row.address : "(null)");
    }
}

TEST(LineSetConfig, LoginWithoutUserIsAnonymous)
{
    CLineSet lineSet(1);
    EXPECT_EQ(lineSet.SetLoginInfo(nullptr, "secret", nullptr), kSuccessCode);
    EXPECT_STREQ(lineSet.mLoginName.GetText(), "anonymous");
    EXPECT_STREQ(lineSet.mPassword.GetText(), "secret");
    EXPECT_TRUE(lineSet.mPasswordHash.IsEmpty());

    EXPECT_EQ(lineSet.SetLoginInfo("agent", nullptr, "0123abcd"), kSuccessCode);
    EXPECT_STREQ(lineSet.mLoginName.GetText(), "agent");
    EXPECT_TRUE(lineSet.mPassword.IsEmpty());
    EXPECT_STREQ(lineSet.mPasswordHash.GetText(), "0123abcd");
}

TEST(LineSetConfig, AlternateNamesAreKeptOnceEach)
{
    CLineSet lineSet(1);
    EXPECT_EQ(lineSet.AddAlternateLineSetName("sip:one@example.test"), 1);
    EXPECT_EQ(lineSet.AddAlternateLineSetName("sip:two@example.test"), 1);
    EXPECT_EQ(lineSet.AddAlternateLineSetName("sip:one@example.test"), 0);
    EXPECT_EQ(lineSet.AddAlternateLineSetName("SIP:one@example.test"), 1);
    EXPECT_EQ(lineSet.AddAlternateLineSetName(" "), 0);
    EXPECT_EQ(lineSet.AddAlternateLineSetName(nullptr), 0);
    ASSERT_EQ(lineSet.mAlternateNames.GetCount(), 3);
    EXPECT_STREQ(static_cast<CStr*>(lineSet.mAlternateNames.GetAt(1))->GetText(), "sip:two@example.test");
}

TEST(LineSetConfig, SplitParameterTakesTheFirstPair)
{
    struct Row {
        const char* text;
        const char* name;
        const char* value;
        const char* rest;
    } const rows[] = {
        {"a=1&b=2&c=3", "a", "1", "b=2&c=3"}, {"a=1", "a", "1", ""},
        {"a=&b=2", "a", "", "b=2"},           {"a=x=y&", "a", "x=y", ""},
        {"noequals", "kept", "kept", ""},     {"", "kept", "kept", ""},
        {nullptr, "kept", "kept", ""},
    };
    for (const Row& row : rows) {
        CStr name("kept");
        CStr value("kept");
        const CStr rest = CLineSet::SplitParameter(row.text, name, value);
        const char* text = row.text != nullptr ? row.text : "(null)";
        EXPECT_STREQ(name.GetText(), row.name) << text;
        EXPECT_STREQ(value.GetText(), row.value) << text;
        EXPECT_STREQ(rest.GetText(), row.rest) << text;
    }
}

} // namespace
} // namespace ZHSIP
