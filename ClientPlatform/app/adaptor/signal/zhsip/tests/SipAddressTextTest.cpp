// The address texts of the signal events: formatting with and without port
// and parameters, percent-decoding and scheme tests.
#include "adaptor/signal/zhsip/SipAddressText.h"

#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Utf8(const Utils::CStringW& text)
{
    // The result ends at the first character 0, so texts that may contain one are compared by
    // their length instead, as in the percent-decoding test.
    return Utils::WideToUtf8(text).GetString();
}

struct SFormatCase {
    const char* address;
    const char* keptPort;    // FormatAddress, port kept
    const char* droppedPort; // FormatAddress, port dropped
    const char* withParams;  // FormatAddressWithParams, parameters asked for
    const char* noParams;    // FormatAddressWithParams, parameters not asked for
};

// In all rows keptPort and noParams are the same: without parameters, FormatAddressWithParams
// gives what FormatAddress gives with the port kept.
const SFormatCase kFormatCases[] = {
    {"sip:alice@example.com:5061;transport=tls", "alice@example.com:5061", "alice@example.com",
     "alice@example.com:5061;transport=tls", "alice@example.com:5061"},
    {"sips:bob@10.0.0.1", "bob@10.0.0.1", "bob@10.0.0.1", "bob@10.0.0.1", "bob@10.0.0.1"},
    {"sip:bob@10.0.0.1;user=phone", "bob@10.0.0.1", "bob@10.0.0.1", "bob@10.0.0.1;user=phone", "bob@10.0.0.1"},
    {"sip:proxy.example.com:5080", "proxy.example.com:5080", "proxy.example.com", "proxy.example.com:5080",
     "proxy.example.com:5080"},
    {"sip:proxy.example.com;lr", "proxy.example.com", "proxy.example.com", "proxy.example.com;lr", "proxy.example.com"},
    // No scheme: read as a SIP address.
    {"carol@example.org:5070", "carol@example.org:5070", "carol@example.org", "carol@example.org:5070",
     "carol@example.org:5070"},
    // Schemes that give no address, and an address without a host.
    {"tel:+15551234", "", "", "", ""},
    {"mailto:alice@example.com", "", "", "", ""},
    {"http://example.com/x", "", "", "", ""},
    {"sip:alice@", "", "", "", ""},
    {"", "", "", "", ""},
};

TEST(SipAddressText, FormatsUserHostPortAndParametersAsAsked)
{
    for (const SFormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(Utf8(FormatAddress(c.address, false)), c.keptPort);
        // The flags point in opposite directions: true drops the port here, while true below keeps
        // the parameters.
        EXPECT_EQ(Utf8(FormatAddress(c.address, true)), c.droppedPort);
        EXPECT_EQ(Utf8(FormatAddressWithParams(CStrToWide(c.address), true)), c.withParams);
        EXPECT_EQ(Utf8(FormatAddressWithParams(CStrToWide(c.address), false)), c.noParams);
    }
}

TEST(SipAddressText, LongAddressesAreCutTo2047Characters)
{
    // Without the scheme the text would have 3012 characters. The cut at 2047 falls within the
    // user part, so "@" and the host are lost and only "u" remains.
    const std::string address = "sip:" + std::string(3000, 'u') + "@example.com";
    const Utils::CStringW formatted = FormatAddress(address.c_str(), true);
    EXPECT_EQ(formatted.GetLength(), 2047);
    EXPECT_EQ(Utf8(formatted), std::string(2047, 'u'));
}

TEST(SipAddressText, WideningTakesEachByteAsOneCharacter)
{
    // The two UTF-8 bytes of the second letter become two characters, 0xc3 and 0xbc, which makes
    // seven characters out of a six-letter name. Nothing is decoded, and a null pointer gives an
    // empty text.
    const Utils::CStringW wide = CStrToWide("J\xc3\xbcrgen");
    ASSERT_EQ(wide.GetLength(), 7);
    EXPECT_EQ(wide.GetAt(1), static_cast<wchar_t>(0xc3));
    EXPECT_EQ(CStrToWide(nullptr).GetLength(), 0);
}

TEST(SipAddressText, PercentDecodeReadsTwoHexDigitsAfterEachPercent)
{
    // A percent sign takes the next two characters whatever they are. In "%%41" the first one
    // takes "%4", which starts with no digit and gives the character 0, and the "1" is left over
    // as plain text.
    struct {
        const wchar_t* text;
        std::wstring decoded;
    } cases[] = {
        {L"%41lice", L"Alice"},
        {L"a%2fb%2Fc", L"a/b/c"},
        {L"100%", L"100%"},
        {L"x%4", L"x%4"},                         // a "%" among the last two characters stays
        {L"%zz!", std::wstring(1, L'\0') + L"!"}, // no hexadecimal digit: the character 0
        {L"%4g", std::wstring(1, L'\x04')},       // reading stops at the first non-digit
        {L"%%41", std::wstring(1, L'\0') + L"1"},
        {L"plain", L"plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        const Utils::CStringW decoded = PercentDecode(c.text);
        // Some results contain the character 0, so the string is built with its length. From the
        // pointer alone it would end there.
        EXPECT_EQ(std::wstring(decoded.GetString(), static_cast<size_t>(decoded.GetLength())), c.decoded);
    }
}

TEST(SipAddressText, SchemesAreRecognisedInAnyCaseOnlyWithTheirColon)
{
    // The scheme comes back in lower case without its colon. A longer word such as "sipx:", a
    // missing colon or a leading space gives an empty text.
    struct {
        const wchar_t* uri;
        const char* scheme;
    } cases[] = {
        {L"sip:a@b", "sip"},
        {L"SIPS:a@b", "sips"},
        {L"Tel:+1", "tel"},
        {L"HTTPS://x", "https"},
        {L"http://x", "http"},
        {L"sipx:a@b", ""},
        {L"sip", ""},
        {L" sip:a@b", ""},
        {L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.uri));
        EXPECT_EQ(Utf8(UriScheme(c.uri)), c.scheme);
    }
}

TEST(SipAddressText, SchemeOfPrefixTrimsTheTextAndDropsTheColon)
{
    EXPECT_EQ(Utf8(SchemeOfPrefix(L"  sip:alice@example.com\t", L"sip:")), "sip");
    EXPECT_EQ(Utf8(SchemeOfPrefix(L"sips:alice@example.com", L"sips:")), "sips");
    EXPECT_EQ(Utf8(SchemeOfPrefix(L"alice sip:x", L"sip:")), "");
    // Unlike UriScheme, the comparison with the prefix depends on case.
    EXPECT_EQ(Utf8(SchemeOfPrefix(L"SIP:alice", L"sip:")), "");
}

} // namespace
