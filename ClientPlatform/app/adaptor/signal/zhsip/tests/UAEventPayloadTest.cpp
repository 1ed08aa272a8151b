// The UA event handler's payload readers: the pair grammar with counted
// values and its strict refusals, the flag rules of the records, and the
// value formats inside a payload (comma and braced lists, address lists,
// addresses, display texts, attachment charsets, media item lists).
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "sipua/events/LMEvents.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns wide text back into UTF-8 so that expected values can be written as byte strings. The
// result is copied into the returned string before the temporary conversion is destroyed.
std::string PayloadUtf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

bool ParseInto(CLMEvent& record, const std::string& payload)
{
    // The length includes the terminating NUL, the same way the event fixture hands payloads over.
    // A NUL inside the payload would end it early.
    return CUAEventHandler::ParseRecord(record, payload.c_str(), static_cast<int32_t>(payload.size() + 1));
}

std::vector<std::string> PayloadTexts(const Utils::CArray<Utils::CStringW>& list)
{
    std::vector<std::string> texts;
    // Keeps the order and any empty entry, so a comparison with the expected vector also notices
    // an item that should have been skipped.
    for (unsigned i = 0; i < list.GetCount(); ++i)
        texts.push_back(PayloadUtf8(*list.GetAt(static_cast<int>(i))));
    return texts;
}

// One address element as the user agent writes it into a list.
std::string AddressElement(const char* displayText, const char* url, const char* headerParams, const char* parameters)
{
    // The counted form lets a value hold characters that would otherwise end it or start a new
    // pair, such as the "=" in "isfocus=1" or the "&" in "x=1&x=2". The text is copied into the
    // returned string before the local buffer goes away.
    ZHSIP::CStr text;
    ZHSIP::AppendCountedPair(text, "displayText", displayText);
    ZHSIP::AppendCountedPair(text, "url", url);
    ZHSIP::AppendCountedPair(text, "headerParams", headerParams);
    ZHSIP::AppendCountedPair(text, "parameters", parameters);
    ZHSIP::AppendCountedPair(text, "headers", "");
    return text.GetText();
}

std::string BracedList(const std::vector<std::string>& elements)
{
    ZHSIP::CStr list;
    // Each element is preceded by its length in braces, "abc" as "{3}abc", so the elements
    // themselves may contain braces, brackets and separators.
    for (const std::string& element : elements)
        ZHSIP::AppendCountedText(list, element.c_str());
    return list.GetText();
}

TEST(UAEventPayload, PairGrammarReadsCountedValuesBareKeysAndNumbers)
{
    // A count covers the text as it is written, before "%26" is replaced: in "uuiInfo[7]x%26y&z"
    // the seven characters are "x%26y&z", and only then do they become "x&y&z". An absent number
    // reads as -1, whereas a key without digits, like "lineNumber=-" or a bare "replacesLineID",
    // reads as 0.
    struct {
        const char* payload;
        const char* lineSetName;
        int32_t lineNumber;
        const char* from;
        const char* to;
        const char* uuiInfo;
        int32_t replacesLineID;
    } cases[] = {
        {"lineSetName=agent@example.com&lineNumber=3&from=sip:a@b", "agent@example.com", 3, "sip:a@b", "", "", -1},
        // A last bare key: empty text, number 0; no lineNumber: -1.
        {"lineSetName=ls&from", "ls", -1, "", "", "", -1},
        {"lineSetName=ls&replacesLineID", "ls", -1, "", "", "", 0},
        // Seven counted characters holding "&", "=" and "]"; the byte after
        // them is the separator whatever it is.
        {"lineSetName=ls&from[7]a&b=c]dXto=x", "ls", -1, "a&b=c]d", "x", "", -1},
        {"lineSetName=ls&from[0]&to=y", "ls", -1, "", "y", "", -1},
        // The end of the payload ends a counted value early.
        {"lineSetName=ls&from[10]abc", "ls", -1, "abc", "", "", -1},
        // "%26" becomes "&" under uuiInfo only.
        {"lineSetName=ls&uuiInfo=a%26b%26c&from=a%26b", "ls", -1, "a%26b", "", "a&b&c", -1},
        {"lineSetName=ls&uuiInfo[7]x%26y&z&to=t", "ls", -1, "", "t", "x&y&z", -1},
        // Numbers: blanks and tabs skipped, "-", digits up to the first other.
        {"lineSetName=ls&replacesLineID=  -12ab", "ls", -1, "", "", "", -12},
        {"lineSetName=ls&replacesLineID=\t7", "ls", -1, "", "", "", 7},
        {"lineSetName=ls&replacesLineID=x12", "ls", -1, "", "", "", 0},
        {"lineSetName=ls&lineNumber=-", "ls", 0, "", "", "", -1},
        // Keys are compared with their case.
        {"lineSetName=ls&From=x&lineNumber=2", "ls", 2, "", "", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // A new record for every case, so that a value left by the case before can't pass for one
        // that was read.
        CIncomingCallEvent record;
        ASSERT_TRUE(ParseInto(record, c.payload));
        EXPECT_STREQ(record.lineSetName.GetText(), c.lineSetName);
        EXPECT_EQ(record.lineNumber, c.lineNumber);
        EXPECT_STREQ(record.from.GetText(), c.from);
        EXPECT_STREQ(record.to.GetText(), c.to);
        EXPECT_STREQ(record.uuiInfo.GetText(), c.uuiInfo);
        EXPECT_EQ(record.replacesLineID, c.replacesLineID);
    }
}

// The pairs are checked as a whole before any is stored. In
// "lineSetName=ls&lineNumber=4&from=a&from=b" the fault comes last, yet the line set name and
// number in front of it aren't taken over either.
TEST(UAEventPayload, BlankOrRepeatedKeysRejectTheWholePayload)
{
    const char* const payloads[] = {
        "",
        "   ",
        "lineSetName=ls&lineNumber=4&from=a&from=b", // a key given twice
        "lineSetName=ls&lineNumber=4&&from=a",       // two "&" in a row
        "lineSetName=ls&lineNumber=4&=a",            // "&" followed by "="
        "lineSetName=ls&lineNumber=4&",              // a trailing "&"
        "=x&lineSetName=ls",
    };
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        CIncomingCallEvent record;
        EXPECT_FALSE(ParseInto(record, payload));
        // Nothing read: the record keeps its constructed values.
        EXPECT_STREQ(record.lineSetName.GetText(), "");
        // The constructed line number is 0, while a successful parse without that key gives -1.
        // Seeing 0 here therefore means that the record wasn't written at all.
        EXPECT_EQ(record.lineNumber, 0);
        EXPECT_EQ(record.mediaRetrieval, -1);
    }
    CIncomingCallEvent record;
    // A null payload with length 0 is refused in the same way as an empty text.
    EXPECT_FALSE(CUAEventHandler::ParseRecord(record, nullptr, 0));
}

TEST(UAEventPayload, PayloadEndsAtItsLengthOrFirstNul)
{
    const char bytes[] = "lineSetName=ls&from=abcdef";
    CIncomingCallEvent record;
    // "lineSetName=ls&" takes 15 bytes and "from=" five more, so a length of 23 leaves three for
    // the value: "abc" out of "abcdef". No NUL lies within that length, so the reader has to stop
    // at the count.
    ASSERT_TRUE(CUAEventHandler::ParseRecord(record, bytes, 23));
    EXPECT_STREQ(record.from.GetText(), "abc");

    const char withNul[] = "lineSetName=ls&from=ab\0&to=x";
    CIncomingCallEvent other;
    // The size covers the bytes behind the embedded NUL as well, so it is the NUL that ends the
    // payload here, and the "to" pair after it isn't seen.
    ASSERT_TRUE(CUAEventHandler::ParseRecord(other, withNul, sizeof(withNul)));
    EXPECT_STREQ(other.from.GetText(), "ab");
    EXPECT_STREQ(other.to.GetText(), "");
}

TEST(UAEventPayload, FlagRulesCompareExactly)
{
    // isSAVPInSDP and keepMpro start out true and are switched off by exactly "0" and "no"; "2"
    // and "No" leave them on. autoAnswer looks for "auto" inside the value, while autoAnswerSo
    // needs the whole value to be "auto-so": "x-auto-so" sets the first but not the second.
    // privacy and privAutoAnswer compare the whole value too, so "id;x" and "auto-required" don't
    // count.
    struct {
        const char* keys;
        bool privacy, autoAnswer, autoAnswerSo, privAutoAnswer, isSAVPInSDP, keepMpro;
    } cases[] = {
        {"", false, false, false, false, true, true},
        {"&privacy=id&isSAVPInSDP=0&keepMpro=no", true, false, false, false, false, false},
        {"&privacy=Id&keepMpro=No&isSAVPInSDP=2", false, false, false, false, true, true},
        {"&privacy=id;x", false, false, false, false, true, true},
        {"&autoAnswer=auto-so", false, true, true, false, true, true},
        {"&autoAnswer=auto", false, true, false, false, true, true},
        {"&autoAnswer=x-auto-so", false, true, false, false, true, true},
        {"&autoAnswer=Auto-so", false, false, false, false, true, true},
        {"&privAutoAnswer=auto-require", false, false, false, true, true, true},
        {"&privAutoAnswer=auto-required", false, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        CIncomingCallEvent record;
        ASSERT_TRUE(ParseInto(record, std::string("lineSetName=ls") + c.keys));
        EXPECT_EQ(record.privacy, c.privacy);
        EXPECT_EQ(record.autoAnswer, c.autoAnswer);
        EXPECT_EQ(record.autoAnswerSo, c.autoAnswerSo);
        EXPECT_EQ(record.privAutoAnswer, c.privAutoAnswer);
        EXPECT_EQ(record.isSAVPInSDP, c.isSAVPInSDP);
        EXPECT_EQ(record.keepMpro, c.keepMpro);
    }
    // The same exactness in another record: "true" sets the flag and "True" doesn't. A missing
    // retry-after is -1, which keeps it apart from a delay of 0.
    CRemoteErrorEvent error;
    ASSERT_TRUE(ParseInto(error, "lineSetName=ls&HasInviteXferInvolvement=true&retry-after=30"));
    EXPECT_TRUE(error.HasInviteXferInvolvement);
    EXPECT_EQ(error.retryAfter, 30);
    CRemoteErrorEvent capital;
    ASSERT_TRUE(ParseInto(capital, "lineSetName=ls&HasInviteXferInvolvement=True"));
    EXPECT_FALSE(capital.HasInviteXferInvolvement);
    EXPECT_EQ(capital.retryAfter, -1);
}

TEST(UAEventPayload, CommaListsSkipEmptyItems)
{
    Utils::CArray<Utils::CStringW> list;
    // An empty or null value returns false and adds nothing, so a caller can tell a list without
    // text from one that was read.
    EXPECT_FALSE(CUAEventHandler::GetCommaList("", list));
    EXPECT_FALSE(CUAEventHandler::GetCommaList(nullptr, list));
    EXPECT_EQ(list.GetCount(), 0u);
    // The leading, doubled and trailing commas must not produce empty entries: six commas, three
    // items.
    EXPECT_TRUE(CUAEventHandler::GetCommaList(",INVITE,,ACK,conference,", list));
    EXPECT_EQ(PayloadTexts(list), (std::vector<std::string>{"INVITE", "ACK", "conference"}));
}

TEST(UAEventPayload, BracedListsReadCountedElementsWithinTheValue)
{
    // Text between elements is passed over, and braces inside an element are data. "x{1}{y {2}{}"
    // skips "x", takes one character "{", skips "y " and takes the two characters "{}". A length
    // of zero or below adds no element and isn't a fault: "{0}" leaves no empty string behind, and
    // after "{-2}" the "ab" is skipped as loose text.
    struct {
        const char* value;
        bool valid;
        std::vector<std::string> elements;
    } cases[] = {
        {"{3}abc{0}{2}d}", true, {"abc", "d}"}},
        {"x{1}{y {2}{}", true, {"{", "{}"}},
        {"", true, {}},
        {"{-2}ab", true, {}},
        {"{5}abc", false, {}},           // runs past the end
        {"{3abc", false, {}},            // no end of the length
        {"{99999999999}abc", false, {}}, // a length beyond any value
        {"{2}ab{4}cd", false, {"ab"}},   // elements before the fault stay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> elements;
        EXPECT_EQ(CUAEventHandler::SplitBracedList(c.value, elements), c.valid);
        // Checked for the refused values as well: a false result doesn't mean an empty vector,
        // because "{2}ab{4}cd" fails at its second element and keeps the "ab" of the first.
        EXPECT_EQ(elements, c.elements);
    }
    Utils::CArray<Utils::CStringW> texts;
    // "feature=a&b=c" is exactly 13 characters, so the "&" and "=" stay inside the first element
    // instead of splitting it.
    EXPECT_TRUE(CUAEventHandler::GetTextList("{13}feature=a&b=c{4}last", texts));
    EXPECT_EQ(PayloadTexts(texts), (std::vector<std::string>{"feature=a&b=c", "last"}));
    // Nine characters are announced and five follow, which fails the call.
    EXPECT_FALSE(CUAEventHandler::GetTextList("{9}short", texts));
}

TEST(UAEventPayload, AddressListsFormatEachElementAndSkipUnreadableOnes)
{
    // Five elements go in and three come out. The third names its url twice, and the header
    // parameters of the fourth repeat "x", which is enough to drop the whole address. The others
    // keep their order, so Bob is at 0, Jürgen at 1 and Carol at 2.
    const std::string value = BracedList({
        AddressElement("Bob", "sip:bob@example.com:5060", "isfocus=1", "transport=tcp;isfocus"),
        AddressElement("J\xc3\xbcrgen", "sip:juergen@example.com", "", ""),
        "lineSetName=x&url=a&url=b",
        AddressElement("Eve", "sip:eve@example.com", "x=1&x=2", ""),
        AddressElement("", "sip:carol@example.com", "isfocus=0&other=1", "user=phone"),
    });
    Utils::CArray<Msg::CURLData> list;
    ASSERT_TRUE(CUAEventHandler::GetURLDataList(value.c_str(), list));
    ASSERT_EQ(list.GetCount(), 3u);
    const Msg::CURLData& bob = *list.GetAt(0);
    // List addresses lose both the scheme and the port, and the parameters are kept in a field of
    // their own rather than appended to the url.
    EXPECT_EQ(PayloadUtf8(bob.url), "bob@example.com");
    EXPECT_EQ(PayloadUtf8(bob.displayText), "Bob");
    EXPECT_EQ(PayloadUtf8(bob.parameters), "transport=tcp;isfocus");
    EXPECT_TRUE(bob.isfocus);
    EXPECT_EQ(PayloadUtf8(list.GetAt(1)->displayText), "J\xc3\xbcrgen");
    EXPECT_FALSE(list.GetAt(1)->isfocus);
    EXPECT_EQ(PayloadUtf8(list.GetAt(2)->url), "carol@example.com");
    // The flag follows the value in the header parameters, not the mere presence of the key:
    // "isfocus=0" is false.
    EXPECT_FALSE(list.GetAt(2)->isfocus);

    Utils::CArray<Msg::CURLData> none;
    // An unreadable element is skipped, but a length that runs past the end makes the list itself
    // unreadable, so the call fails.
    EXPECT_FALSE(CUAEventHandler::GetURLDataList("{40}too short", none));
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST(UAEventPayload, AddressesKeepPortAndTransportAsAsked)
{
    // The cases below hold pointers to this text, so it must be complete before the table is built
    // and must outlive the loop.
    ZHSIP::CStr nested;
    ZHSIP::AppendCountedPair(nested, "displayText", "Alice");
    ZHSIP::AppendCountedPair(nested, "url", "sip:alice@example.com:5061");
    ZHSIP::AppendCountedPair(nested, "parameters", "transport=tls;lr");
    // With keepTransport the complete parameter text is appended, "lr" included, but only if it
    // names a transport: Dave's "lr" alone leaves the url bare. dropPort works independently of it
    // and removes ":5061" in front of the parameters.
    struct {
        const char* value;
        bool keepTransport, dropPort;
        const char* url;
        const char* displayText;
    } cases[] = {
        {nested.GetText(), true, false, "alice@example.com:5061;transport=tls;lr", "Alice"},
        {nested.GetText(), true, true, "alice@example.com;transport=tls;lr", "Alice"},
        {nested.GetText(), false, false, "alice@example.com:5061", "Alice"},
        // A bare address is the url itself.
        {"sip:carol@example.com:5070", true, true, "carol@example.com", ""},
        {"url=sip:dave@example.com&parameters=lr", true, false, "dave@example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Msg::CURLData target;
        // Set beforehand so that the check at the end of the loop proves GetAddress clears the
        // flag; a new CURLData could hold false anyway.
        target.isfocus = true;
        ASSERT_TRUE(CUAEventHandler::GetAddress(c.value, c.keepTransport, c.dropPort, target));
        EXPECT_EQ(PayloadUtf8(target.url), c.url);
        EXPECT_EQ(PayloadUtf8(target.displayText), c.displayText);
        EXPECT_FALSE(target.isfocus);
    }
    Msg::CURLData untouched;
    // Gives the target a recognisable value, because a refused address, whether through a repeated
    // key or an empty text, must leave the caller's data as it was.
    untouched.url = L"kept";
    EXPECT_FALSE(CUAEventHandler::GetAddress("url=a&url=b", true, false, untouched));
    EXPECT_FALSE(CUAEventHandler::GetAddress("", true, false, untouched));
    EXPECT_EQ(PayloadUtf8(untouched.url), "kept");
}

TEST(UAEventPayload, DisplayTextsAreDecodedAsUtf8OnlyWhenNotPlainAscii)
{
    EXPECT_EQ(PayloadUtf8(CUAEventHandler::DecodeDisplayText("Alice Smith")), "Alice Smith");
    EXPECT_EQ(PayloadUtf8(CUAEventHandler::DecodeDisplayText("Ren\xc3\xa9")), "Ren\xc3\xa9");
    // Bytes that are no UTF-8 keep one character per byte.
    const Utils::CStringW latin = CUAEventHandler::DecodeDisplayText("Ren\xe9");
    // Asserted rather than expected, since the next check reads the fourth character.
    ASSERT_EQ(latin.GetLength(), 4);
    EXPECT_EQ(latin.GetAt(3), static_cast<wchar_t>(0xe9));
    EXPECT_EQ(CUAEventHandler::DecodeDisplayText(nullptr).GetLength(), 0);
}

TEST(UAEventPayload, AttachmentsAreDecodedByTheirCharset)
{
    // The body comes in with one wide character per byte, six here, and decoding joins them into
    // the four characters of "grüß".
    const Utils::CStringW body = CStrToWide("gr\xc3\xbc\xc3\x9f");
    // No charset means UTF-8. Everything after "charset=" to the end is its value, with blanks and
    // line ends around it ignored and case not regarded, so "utf-8; format=flowed" is a different
    // charset and is refused. The differently written name "Charset" isn't found, and its body is
    // decoded as if none were given.
    struct {
        const wchar_t* contentType;
        const char* decoded;
        bool refused;
    } cases[] = {
        {L"", "gr\xc3\xbc\xc3\x9f", false},
        {L"text/plain", "gr\xc3\xbc\xc3\x9f", false},
        {L"text/plain;charset=UTF-8", "gr\xc3\xbc\xc3\x9f", false},
        {L"text/plain; charset= utf-8 \r\n", "gr\xc3\xbc\xc3\x9f", false},
        {L"text/plain; Charset=iso-8859-1", "gr\xc3\xbc\xc3\x9f", false}, // the name is matched with its case
        {L"text/plain; charset=iso-8859-1", "", true},
        {L"text/plain; charset=utf-8; format=flowed", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PayloadUtf8(c.contentType));
        // One capture per case, so the message of a refused charset isn't counted for the next
        // one.
        LogCapture log;
        EXPECT_EQ(PayloadUtf8(CUAEventHandler::DecodeAttachment(c.contentType, body)), c.decoded);
        // The empty result alone wouldn't tell a refusal from an empty body; the log line has to
        // appear for the refused types and for no other.
        EXPECT_EQ(log.Contains("UAEventHandler::DecodeAttachment : Incorrect Encoding requested - "), c.refused);
    }
}

TEST(UAEventPayload, ConferenceTokenNeedsTokenParameter)
{
    // Starts with a value so that the first call can show it leaves the target alone when the
    // address has no token parameter. On success the target receives the complete address, scheme
    // included, not just the token.
    Utils::CStringW target = L"kept";
    EXPECT_FALSE(CUAEventHandler::GetConferenceToken("sip:conf@example.com;id=3", target));
    EXPECT_EQ(PayloadUtf8(target), "kept");
    EXPECT_TRUE(CUAEventHandler::GetConferenceToken("sip:conf@example.com;token=ab12", target));
    EXPECT_EQ(PayloadUtf8(target), "sip:conf@example.com;token=ab12");
}

TEST(UAEventPayload, MediaItemListsGiveTypeAndFormatCount)
{
    EXPECT_EQ(CUAEventHandler::GetListCount(""), 0);
    EXPECT_EQ(CUAEventHandler::GetListCount("  "), 0);
    EXPECT_EQ(CUAEventHandler::GetListCount(nullptr), 0);
    EXPECT_EQ(CUAEventHandler::GetListCount("audio:3"), 1);
    // The count goes by commas, so the trailing one adds a third, empty entry; GetCommaList, in
    // contrast, skips empty items.
    EXPECT_EQ(CUAEventHandler::GetListCount("audio:3,video:2,"), 3);

    // Type and number each have to stay below 64 characters: 64 of either refuse the entry, while
    // the 63 left after cutting one "t" are accepted. One case points into this string for its
    // expected type, so it has to outlive the loop.
    const std::string longType(64, 't');
    struct {
        std::string value;
        int32_t index;
        bool valid;
        const char* type;
        int32_t count;
    } cases[] = {
        {"audio:3,video:2", 0, true, "audio", 3},
        {"audio:3,video:2", 1, true, "video", 2},
        {"audio:3,video:2", 2, false, "", 0},
        {"audio:3,:2", 1, false, "", 0},
        {"application", 0, true, "application", 0},
        {"  ", 0, false, "", 0},
        {"", 0, false, "", 0},
        {longType + ":1", 0, false, "", 0},
        {longType.substr(1) + ":1", 0, true, longType.c_str() + 1, 1},
        {"audio:" + std::string(64, '1'), 0, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string type;
        // A value no case expects, so that the 0 for "application", which has no number, must have
        // been written by the call.
        int32_t count = -5;
        EXPECT_EQ(CUAEventHandler::GetListEntry(c.value.c_str(), c.index, type, count), c.valid);
        // For a refused entry just the result is checked; what type and count hold then is left
        // open.
        if (c.valid) {
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(count, c.count);
        }
    }
}

} // namespace
