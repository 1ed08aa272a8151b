#include "sipua/support/UriText.h"
#include "sipua/support/Str.h"

#include <gtest/gtest.h>

using namespace ZHSIP;

namespace {

const char* Shown(const char* text)
{
    return text != nullptr ? text : "(null)";
}

} // namespace

TEST(ZhsipUriText, SplitUri)
{
    struct Row {
        const char* text;
        int32_t scheme;
        const char* user;
        const char* host;
        int32_t port;
        const char* parameters;
    };
    const Row rows[] = {
        {"sip:Alice@HOST:5061;transport=tls", kSchemeSip, "Alice", "HOST", 5061, "transport=tls"},
        {"SIPS:bob@h", kSchemeSips, "bob", "h", 0, ""},
        // An unknown word before the colon: the whole text is a SIP address.
        {"1234@host:5060", kSchemeSip, "1234", "host", 5060, ""},
        {"host", kSchemeSip, "", "host", 0, ""},
        {"sip:user:secret@host", kSchemeSip, "user:secret", "host", 0, ""},
        // The parameters are cut off before the blank is looked for.
        {"sip:a@h x;y=1 z", kSchemeSip, "a", "h", 0, "y=1 z"},
        {"sip:h:abc", kSchemeSip, "", "h", 0, ""},
        // The port is read from its own text: digits behind the blank are not.
        {"sip:h: 5060", kSchemeSip, "", "h", 0, ""},
        {"sip:@h;", kSchemeSip, "", "h", 0, ""},
        {"tel:+123", kSchemeTel, "", "", 0, ""},
        {"http://x/y", kSchemeHttp, "", "", 0, ""},
        {"HTTPS://x", kSchemeHttps, "", "", 0, ""},
        {"vivad:x", kSchemeVivad, "", "", 0, ""},
        {"mailto:a@b", kSchemeMailto, "", "", 0, ""},
        {"   ", kSchemeNone, "", "", 0, ""},
        {nullptr, kSchemeNone, "", "", 0, ""},
    };
    for (const Row& row : rows) {
        CStr user("u");
        CStr host("h");
        CStr parameters("p");
        int32_t port = 9;
        EXPECT_EQ(SplitUri(row.text, user, host, port, parameters), row.scheme) << Shown(row.text);
        EXPECT_STREQ(user.GetText(), row.user) << Shown(row.text);
        EXPECT_STREQ(host.GetText(), row.host) << Shown(row.text);
        EXPECT_EQ(port, row.port) << Shown(row.text);
        EXPECT_STREQ(parameters.GetText(), row.parameters) << Shown(row.text);
        // An empty part holds no array, as after the assignment of an empty text.
        EXPECT_EQ(user.GetCapacity() == 0, *row.user == '\0') << Shown(row.text);
        EXPECT_EQ(parameters.GetCapacity() == 0, *row.parameters == '\0') << Shown(row.text);
    }
}

TEST(ZhsipUriText, CompareUris)
{
    struct Row {
        const char* first;
        const char* second;
        bool equal;
    };
    const Row rows[] = {
        {"sip:bob@Host", "sip:bob@host:5060", true},
        {"sip:Bob@host", "sip:bob@host", false},
        {"sips:bob@host", "sip:bob@host:5061", false},
        {"sips:bob@host", "sips:bob@HOST:5061", true},
        {"bob@host", "sip:bob@host;transport=tcp", true},
        {"sip:bob@host:5070", "sip:bob@host", false},
        {"sip:host", "sip:bob@host", false},
        {"tel:+1", "tel:+1", false},
        {"", "", false},
        {nullptr, "sip:bob@host", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CompareUris(row.first, row.second), row.equal) << Shown(row.first) << " / " << Shown(row.second);
}

TEST(ZhsipUriText, CompleteUri)
{
    struct Row {
        const char* text;
        const char* domain;
        int32_t port;
        int32_t result;
        const char* completed;
    };
    const Row rows[] = {
        {"1234", "Example.COM", 5060, 1, "sip:1234@example.com:5060"},
        // A colon among the first seven characters reads as a scheme.
        {"1234:5070", "example.com", 5060, 1, "1234:5070"},
        {"  sip:x@y", "example.com", 5060, 1, "  sip:x@y"},
        {"12345678:5070", "example.com", 5060, 1, "sip:12345678:5070"},
        {"1234;x=1", "example.com", 0, 1, "sip:1234@example.com"},
        {"1234", "", 5060, 1, "sip:1234:5060"},
        {"alice@Example.com", "dom", 5060, 1, "sip:alice@example.com:5060"},
        {"alice@host:5080;transport=tcp", "dom", 5060, 1, "sip:alice@host:5080;transport=tcp"},
        // Parameters are kept only with a default port.
        {"alice@host;transport=tcp", "dom", 0, 1, "sip:alice@host"},
        {"alice@", "dom", 5060, 0, "alice@"},
        {"   ", "dom", 5060, 0, "   "},
    };
    for (const Row& row : rows) {
        CStr text(row.text);
        EXPECT_EQ(CompleteUri(text, row.domain, row.port, "sip:"), row.result) << row.text;
        EXPECT_STREQ(text.GetText(), row.completed) << row.text;
    }
}

TEST(ZhsipUriText, IsIPv4Address)
{
    struct Row {
        const char* text;
        bool valid;
    };
    const Row rows[] = {
        {"10.0.0.1", true},
        // A port may follow.
        {"10.0.0.1:5060", true},
        {"255.255.255.255", true},
        // Every group is a number from 0 to 255, without leading zeros.
        {"999.1.1.1", false},
        {"256.1.1.1", false},
        {"010.1.1.1", false},
        // Exactly four groups, none empty.
        {"10.0.0", false},
        {"10..0.1", false},
        {"1.2.3.", false},
        {"1.2.3.4.5", false},
        {"a.b.c.d", false},
        {"1.2.3.4 ", false},
        {":5060", false},
        {"", false},
        {nullptr, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsIPv4Address(row.text), row.valid) << Shown(row.text);
}

TEST(ZhsipUriText, HostTextAndListCid)
{
    EXPECT_TRUE(IsHostText("Host.example.com:5060"));
    EXPECT_TRUE(IsHostText(""));
    EXPECT_FALSE(IsHostText("my-host"));
    EXPECT_FALSE(IsHostText("a b"));
    EXPECT_FALSE(IsHostText(nullptr));

    CStr cid("kept");
    GetListCid("list=cid:abc@host", cid);
    EXPECT_STREQ(cid.GetText(), ":abc@host");
    cid.Assign("kept");
    GetListCid("list=cid:", cid); // not longer than 9 characters
    EXPECT_STREQ(cid.GetText(), "kept");
    GetListCid("method=INVITE", cid);
    EXPECT_STREQ(cid.GetText(), "kept");
}
