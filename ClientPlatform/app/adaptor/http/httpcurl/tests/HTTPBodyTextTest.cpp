#include "adaptor/http/httpcurl/HTTPBodyText.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>

TEST(HTTPBodyText, Table)
{
    const struct {
        const char* label;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"UTF-16LE with the # mark", std::string("\xFF\xFE#\0a\0", 6), L"\xFEFF#a"},
        {"UTF-16LE odd last byte dropped", std::string("\xFF\xFE#\0a\0b", 7), L"\xFEFF#a"},
        {"UTF-16LE stops at NUL", std::string("\xFF\xFE#\0a\0\0\0b\0", 10), L"\xFEFF#a"},
        {"UTF-16LE surrogate pair joined", std::string("\xFF\xFE#\0\x3D\xD8\x00\xDE", 8), L"\xFEFF#\x1F600"},
        {"UTF-16LE lone surrogate replaced", std::string("\xFF\xFE#\0\x3D\xD8", 6), L"\xFEFF#\xFFFD"},
        {"FF FE without # goes the UTF-8 path", std::string("\xFF\xFE" "A\0", 4), L"\xFF\xFE" "A"},
        {"UTF-8", "gr\xC3\xBC\xC3\x9F", L"gr\xFC\xDF"},
        {"UTF-8 stops at NUL", std::string("ab\0cd", 5), L"ab"},
        {"empty", "", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Utils::CStringW text = DecodeBodyText(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(TestText::Str(text), c.text);
    }
}
