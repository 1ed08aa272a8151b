#include "core/base/URI.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

using Utils::CURI;
using Utils::CStringW;

TEST(URI, PartsOfAddressTexts)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* scheme;
        const wchar_t* user;
        const wchar_t* host;
        const wchar_t* hostNoParams;
        const wchar_t* noScheme;
        bool ipv4;
    } cases[] = {
        {L"sip:alice@example.com", L"sip", L"alice", L"example.com", L"example.com", L"alice@example.com", false},
        {L"SIPS:bob@10.0.0.1:5061;transport=tls", L"SIPS", L"bob", L"10.0.0.1:5061;transport=tls",
         L"10.0.0.1:5061", L"bob@10.0.0.1:5061;transport=tls", true},
        {L"tel:+4930123", L"tel", L"+4930123", L"", L"", L"+4930123", false},
        {L"https://u@h/path/x", L"https", L"//u", L"h", L"h", L"//u@h/path/x", false},
        {L"http:carol@h", L"http", L"carol", L"h", L"h", L"carol@h", false},
        {L"mailto:dave@h", L"", L"mailto:dave", L"h", L"h", L"mailto:dave@h", false},
        {L"erin", L"", L"erin", L"", L"", L"erin", false},
        {L"frank@192.168.1.300", L"", L"frank", L"192.168.1.300", L"192.168.1.300", L"frank@192.168.1.300", false},
        {L"a@b@c", L"", L"a", L"b@c", L"b@c", L"a@b@c", false},
        {L"", L"", L"", L"", L"", L"", false},
        {L"sip:", L"sip", L"", L"", L"", L"", false},
    };
    for (const Case& c : cases) {
        CURI uri(c.text);
        std::string label = Utils::WideToUtf8(c.text).GetString();
        EXPECT_EQ(uri.GetScheme(), c.scheme) << label;
        EXPECT_EQ(uri.GetUser(), c.user) << label;
        EXPECT_EQ(uri.GetHost(), c.host) << label;
        EXPECT_EQ(uri.GetHostNoParams(), c.hostNoParams) << label;
        EXPECT_EQ(uri.GetAddressNoScheme(), c.noScheme) << label;
        EXPECT_EQ(uri.HasUser(), CStringW(c.text).Find(L'@') >= 0) << label;
        EXPECT_EQ(uri.IsHostIPv4(), c.ipv4) << label;
    }
}

TEST(URI, BuiltFromUserAndHostAndDisplayForms)
{
    EXPECT_EQ(CURI(L"Alice", L"Example.COM").ToString(), L"Alice@example.com");
    EXPECT_EQ(CURI(L"Alice", L"").ToString(), L"Alice");

    EXPECT_EQ(CURI(L"\"Alice\" <sip:alice@h;x=1>;tag=9").GetUriNoDisplay(), L"sip:alice@h;x=1");
    EXPECT_EQ(CURI(L"  sip:alice@h ").GetUriNoDisplay(), L"sip:alice@h");
    EXPECT_EQ(CURI(L"sip:alice@h:5060;lr").GetHostPortParams(), L"h:5060;lr");
    EXPECT_EQ(CURI(L"sip:h:5060;lr").GetHostPortParams(), L"h:5060;lr");
}
