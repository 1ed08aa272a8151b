/*
 * Exercises the XML class CMarkup as writer, in-place editor and reader, comparing its results
 * with exact text, with a second CMarkup and with expat. Writer tests build a document through
 * cursor calls and compare its text; several then parse that text afresh and compare the two index
 * dumps, since edits change text and index together. The cursor carries state between calls: a new
 * or found element becomes current, and IntoElem turns it into the parent, so the order of calls
 * decides where the next edit lands. Reader tests set a text and walk it the same way. Several
 * cases hold characters beyond U+FFFF in one wchar_t, so they need a 32-bit wchar_t.
 */
#include "core/xml/Markup.h"
#include "testing/LogCapture.h"
#include "testing/MarkupDump.h"
#include "testing/TestText.h"

#include "core/base/TextConversion.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using MarkupDump::Dump;
using TestText::Str;
using XML::CMarkup;

namespace {

// Copies the text into a std::wstring, so that comparisons go by content and a failure prints both
// sides. The copy is made from a null-terminated pointer and ends at the first null character.
std::wstring Doc(const CMarkup& xml)
{
    return xml.GetDoc().GetString();
}

// The index kept in step by the writer reads the same as a fresh parse.
void ExpectIndexInStep(const CMarkup& xml)
{
    CMarkup parsed;
    // The result of SetDoc is left unchecked on purpose of the comparison: an empty document makes
    // it return false, and the two dumps still have to agree. ASSERT_EQ leaves only this function,
    // so a caller that loops has to ask HasFatalFailure itself.
    parsed.SetDoc(xml.GetDoc());
    ASSERT_EQ(Dump(xml), Dump(parsed)) << Doc(xml);
}

// What expat, an independent parser, reads from a written document: each
// element as "<name attr=value ...>text</>", in UTF-8; or the parse error.
std::string ReadWithExpat(const CMarkup& xml)
{
    // Expat takes plain C function pointers, so the handlers are static and reach the output
    // string through the user data pointer, which is the address of this one object.
    struct Reader {
        std::string out;
        static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** attribs)
        {
            std::string& out = static_cast<Reader*>(data)->out;
            out += std::string("<") + name;
            // Expat passes the attributes as a null-terminated array that alternates name and
            // value, hence the step of two.
            for (; *attribs; attribs += 2)
                out += std::string(" ") + attribs[0] + "=" + attribs[1];
            out += ">";
        }
        static void XMLCALL End(void* data, const XML_Char*) { static_cast<Reader*>(data)->out += "</>"; }
        // Expat's text is not null-terminated and one run of text may arrive in several calls, so
        // the given length is used and the pieces are appended.
        static void XMLCALL Text(void* data, const XML_Char* text, int length)
        {
            static_cast<Reader*>(data)->out.append(text, static_cast<size_t>(length));
        }
    } reader;
    // Kept in a local variable because the parser reads straight from its buffer during XML_Parse.
    const Utils::CStringA utf8 = Utils::WideToUtf8(xml.GetDoc());
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, Reader::Start, Reader::End);
    XML_SetCharacterDataHandler(parser, Reader::Text);
    // The final argument 1 marks this as the last piece of input, so an element left open is an
    // error too. On failure the partial output is replaced by the reason, which then shows up in
    // the failed comparison.
    if (XML_Parse(parser, utf8.GetString(), utf8.GetLength(), 1) != XML_STATUS_OK)
        reader.out = std::string("not well-formed: ") + XML_ErrorString(XML_GetErrorCode(parser));
    // Freed only after the error code has been read from it.
    XML_ParserFree(parser);
    return reader.out;
}

} // namespace

// --- writer -------------------------------------------------------------------

TEST(Markup, WritesExactBytes)
{
    // One document: the calls that build it from an empty CMarkup and the exact text they must
    // give, line breaks included.
    struct Case {
        const char* what;
        std::function<void(CMarkup&)> build;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"empty root", [](CMarkup& x) { x.AddElem(L"a"); }, L"<a/>\r\n"},
        {"empty text is an empty-element tag", [](CMarkup& x) { x.AddElem(L"a", L""); }, L"<a/>\r\n"},
        {"attribute, text and empty child",
         [](CMarkup& x) {
             // AddElem makes the new element current, so GetMainPos names "a" here. After IntoElem
             // the next two calls add children of "a", the second one after the first.
             x.AddElem(L"a");
             x.SetElemAttrib(x.GetMainPos(), L"x", L"1&");
             x.IntoElem();
             x.AddElem(L"b", L"x<y");
             x.AddElem(L"c");
             x.OutOfElem();
         },
         L"<a x=\"1&amp;\">\r\n<b>x&lt;y</b>\r\n<c/>\r\n</a>\r\n"},
        {"text escapes three characters, attributes five",
         [](CMarkup& x) {
             // Quotes stay as they are in text, where they end nothing, but are escaped in an
             // attribute value.
             x.AddElem(L"a", L"<&>'\"");
             x.SetElemAttrib(L"v", L"<&>'\"");
         },
         L"<a v=\"&lt;&amp;&gt;&apos;&quot;\">&lt;&amp;&gt;'\"</a>\r\n"},
        {"nested elements",
         [](CMarkup& x) {
             x.AddElem(L"a");
             x.IntoElem();
             x.AddElem(L"b");
             x.IntoElem();
             x.AddElem(L"c", L"1");
             // Makes "b" current again, so "d" is written after it as a sibling and not inside it.
             x.OutOfElem();
             x.AddElem(L"d");
             x.OutOfElem();
         },
         L"<a>\r\n<b>\r\n<c>1</c>\r\n</b>\r\n<d/>\r\n</a>\r\n"},
        {"numbers at the 32-bit limits",
         [](CMarkup& x) {
             x.AddElem(L"n");
             x.IntoElem();
             // INT32_MIN has no positive counterpart in 32 bits, so digits made by negating the
             // value first would go wrong just here.
             x.AddElemInt(L"i", INT32_MIN);
             x.AddElemInt(L"j", INT32_MAX);
             x.AddElemUInt(L"u", UINT32_MAX);
             x.AddElemLong(L"l", INT32_MIN);
             x.AddElemULong(L"ul", UINT32_MAX);
             x.AddElemBool(L"t", true);
             x.AddElemBool(L"f", false);
         },
         L"<n>\r\n<i>-2147483648</i>\r\n<j>2147483647</j>\r\n<u>4294967295</u>\r\n"
         L"<l>-2147483648</l>\r\n<ul>4294967295</ul>\r\n<t>true</t>\r\n<f>false</f>\r\n</n>\r\n"},
        {"attributes replaced in place, integer forms",
         [](CMarkup& x) {
             x.AddElem(L"a", L"t");
             x.SetElemAttrib(x.GetMainPos(), L"x", L"long value");
             x.SetElemAttrib(x.GetMainPos(), L"y", INT32_MIN);
             // The new value is nine characters shorter than "long value", so "y" and the element
             // text move back by nine and their index entries must follow. The attribute keeps its
             // place in front of "y".
             x.SetElemAttrib(x.GetMainPos(), L"x", L"1");
             x.SetAttribUInt(L"z", UINT32_MAX);
         },
         L"<a x=\"1\" y=\"-2147483648\" z=\"4294967295\">t</a>\r\n"},
        {"before flag and child flag",
         [](CMarkup& x) {
             x.AddElem(L"r");
             x.AddElem(L"c2", nullptr, false, true);
             // Trace of the order: c2 is the only child, c1 goes before it and becomes the current
             // child, and c3 goes after c1, giving c1, c3, c2. IntoElem then makes c3 the current
             // element, so c0 lands in front of it: c1, c0, c3, c2.
             x.AddElem(L"c1", nullptr, true, true);
             x.AddElem(L"c3", L"3", false, true);  // after the current child c1
             x.IntoElem();
             x.AddElem(L"c0", nullptr, true);  // before the current element c3
         },
         L"<r>\r\n<c1/>\r\n<c0/>\r\n<c3>3</c3>\r\n<c2/>\r\n</r>\r\n"},
        {"insert after the current element between siblings",
         [](CMarkup& x) {
             x.SetDoc(L"<r>\r\n<a/>\r\n<c/>\r\n</r>\r\n");
             x.FindElem();
             x.IntoElem();
             // "a" is current, so the new element goes between it and "c", and the index entry of
             // "c" has to move along with its text.
             x.FindElem(L"a");
             x.AddElem(L"b", L"2");
         },
         L"<r>\r\n<a/>\r\n<b>2</b>\r\n<c/>\r\n</r>\r\n"},
        {"attribute replaced inside parsed quotes",
         [](CMarkup& x) {
             // The ">" inside the value of "y" must not be taken for the end of the tag. The
             // single quotes around "x" are kept, so the apostrophes in the new value have to be
             // escaped or they would end it early.
             x.SetDoc(L"<a y=\"a>b\" x='1'>t</a>");
             x.FindElem();
             x.SetElemAttrib(x.GetMainPos(), L"x", L"'2'");
         },
         L"<a y=\"a>b\" x='&apos;2&apos;'>t</a>"},
        {"children into parsed empty elements",
         [](CMarkup& x) {
             x.SetDoc(L"<r><e/><f></f></r>");
             x.FindElem();
             x.IntoElem();
             x.FindElem(L"e");
             // An empty-element tag has to be split into a start and an end tag before it can hold
             // a child. Here "<e/>" grows from 4 to 15 characters, so "f" moves from offset 7 to
             // 18 and the next FindElem must find it there. The line breaks surround only the new
             // child.
             x.AddElem(L"a", nullptr, false, true);
             x.FindElem(L"f");
             x.AddElem(L"b", nullptr, false, true);
         },
         L"<r><e>\r\n<a/>\r\n</e><f>\r\n<b/>\r\n</f></r>"},
    };
    for (const Case& c : cases) {
        CMarkup xml;
        c.build(xml);
        EXPECT_EQ(Doc(xml), c.expected) << c.what;
        ExpectIndexInStep(xml);
    }
}

// Characters that XML 1.0 forbids in every form (a control character, also
// one decoded from "&#1;", a lone surrogate, U+FFFE, beyond U+10FFFF) are
// written as U+FFFD and logged, so that other parsers accept the document.
TEST(Markup, WrittenDocumentsPassAnIndependentParser)
{
    CMarkup source;
    // The reader resolves "&#1;" and "&#x1F;" even though XML forbids these characters, so text
    // that was read can hold characters the writer must replace. The four are x, U+0001, y and
    // U+001F.
    ASSERT_TRUE(source.SetDoc(L"<s>x&#1;y&#x1F;</s>"));
    source.FindElem();
    const Utils::CStringW decoded = source.GetElemData();
    ASSERT_EQ(decoded.GetLength(), 4);

    // Ten forbidden characters between "a" and "z". None of them is a null, so c_str() hands over
    // the whole string.
    const std::wstring forbidden{L'a', 0x01, 0x08, 0x0B, 0x0C, 0x1F, static_cast<wchar_t>(0xD800),
                                 static_cast<wchar_t>(0xDFFF), 0xFFFE, 0xFFFF, static_cast<wchar_t>(0x110000), L'z'};
    // Permitted characters close to the forbidden ranges. U+FFFD itself is one of them: it is
    // written unchanged.
    const std::wstring allowed = L"\t\n\u00e9\ue000\ufffd\U0010FFFF<&>'\"";
    const std::string r = "\xef\xbf\xbd";  // U+FFFD in UTF-8
    const std::string replaced = "a" + r + r + r + r + r + r + r + r + r + r + "z";

    LogCapture log;
    CMarkup xml;
    xml.AddElem(L"r");
    // Has to come before IntoElem, while "r" is still the current element.
    xml.SetElemAttrib(L"v", forbidden.c_str());
    xml.IntoElem();
    xml.AddElem(L"f", forbidden.c_str());
    xml.AddElem(L"d", decoded.GetString());
    xml.AddElem(L"k", allowed.c_str());
    xml.OutOfElem();
    // The line break after each element reads as "\n".
    EXPECT_EQ(ReadWithExpat(xml), "<r v=" + replaced + ">\n<f>" + replaced + "</>\n<d>x" + r + "y" + r +
                                      "</>\n<k>\t\n\xc3\xa9\xee\x80\x80" + r + "\xf4\x8f\xbf\xbf<&>'\"</>\n</>")
        << Str(xml.GetDoc());
    // The count is that of the forbidden characters above. The message names the element for text
    // and the attribute for an attribute value.
    EXPECT_TRUE(log.Contains("10 characters that XML does not allow written as U+FFFD in the text of \"f\""))
        << log.Text();
    EXPECT_TRUE(log.Contains("in the attribute of \"v\"")) << log.Text();

    // The same in a document being edited.
    CMarkup edited;
    ASSERT_TRUE(edited.SetDoc(L"<r><a/></r>"));
    edited.FindElem();
    edited.SetElemAttrib(L"v", decoded.GetString());
    // No child is current yet, so the before flag puts "b" in front of "a", the first child.
    edited.AddElem(L"b", decoded.GetString(), true, true);
    EXPECT_EQ(ReadWithExpat(edited), "<r v=x" + r + "y" + r + "><b>x" + r + "y" + r + "</>\n<a></></>");

    // Names are checked the same way.
    EXPECT_FALSE(xml.AddElem(std::wstring{L'n', 0xFFFE}.c_str()));
    // A forbidden character in a value is replaced, but a name that holds one is refused and the
    // call returns false.
    EXPECT_FALSE(xml.SetElemAttrib(std::wstring{L'n', 0x01}.c_str(), L"v"));
}

// Each character that is escaped, replaced or written as it is after all,
// at every offset of short texts (around the four characters the writer
// checks at once), in content and in an attribute value.
TEST(Markup, EscapesEveryCharacterAtEveryOffset)
{
    // Values on both sides of each limit: U+001F and the space, U+D7FF and U+D800, U+10FFFF and
    // 0x110000. The tab lies below the space and is still allowed. The last value is negative
    // where wchar_t is a signed 32-bit type, so it would slip under a signed comparison with an
    // upper limit.
    const struct {
        uint32_t ch;
        const wchar_t* content;
        const wchar_t* attribute;
    } cases[] = {
        {'<', L"&lt;", L"&lt;"},
        {'>', L"&gt;", L"&gt;"},
        {'&', L"&amp;", L"&amp;"},
        {'\'', L"'", L"&apos;"},
        {'"', L"\"", L"&quot;"},
        {'\t', L"\t", L"\t"},
        {0x01, L"\ufffd", L"\ufffd"},
        {0x1F, L"\ufffd", L"\ufffd"},
        {' ', L" ", L" "},
        {0xD7FF, L"\ud7ff", L"\ud7ff"},
        {0xD800, L"\ufffd", L"\ufffd"},
        {0xE000, L"\ue000", L"\ue000"},
        {0xFFFE, L"\ufffd", L"\ufffd"},
        {0x10FFFF, L"\U0010FFFF", L"\U0010FFFF"},
        {0x110000, L"\ufffd", L"\ufffd"},
        {0x80000000u, L"\ufffd", L"\ufffd"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        // The text is length + 1 characters long, one to ten, so the special character falls on
        // each place in a group of four and also in the rest after the last full group. With
        // length 9 and at 8, for example, it is the first of two characters left after two groups.
        for (size_t length = 0; length <= 9; ++length) {
            for (size_t at = 0; at <= length; ++at) {
                std::wstring text(length, L'x');
                text.insert(at, 1, static_cast<wchar_t>(c.ch));
                const std::wstring before(at, L'x'), after(length - at, L'x');
                CMarkup xml;
                xml.AddElem(L"e", text.c_str());
                // Set after the text, so the attribute is inserted in front of text that was
                // already written.
                xml.SetElemAttrib(L"a", text.c_str());
                EXPECT_EQ(Doc(xml),
                          L"<e a=\"" + before + c.attribute + after + L"\">" + before + c.content + after + L"</e>\r\n")
                    << std::hex << c.ch << " at " << at << " of " << length;
            }
        }
    }
}

// A refused call returns false and must leave the document as it was, which the two comparisons of
// the full text check.
TEST(Markup, WriterRefusesSecondRootAndBadNames)
{
    CMarkup xml;
    ASSERT_TRUE(xml.AddElem(L"a"));
    EXPECT_FALSE(xml.AddElem(L"b"));
    EXPECT_FALSE(xml.AddElem(L"b", nullptr, true));
    // With nothing current the root is still there, so a second top-level element is refused in
    // this state too.
    xml.ResetPos();
    EXPECT_FALSE(xml.AddElem(L"b"));
    EXPECT_FALSE(xml.AddElem(L"c", nullptr, false, true)) << "no current element";
    EXPECT_EQ(Doc(xml), L"<a/>\r\n");

    // Makes "a" current again. Without this the calls below would fail for lack of a current
    // element and say nothing about the names.
    xml.FindElem();
    for (const wchar_t* bad : {L"", L"a b", L"a>", L"<a", L"a/", L"a=b", L"a\"", L"!x", L"?x", L"a&b"}) {
        EXPECT_FALSE(xml.AddElem(bad, nullptr, false, true)) << bad;
        EXPECT_FALSE(xml.SetElemAttrib(xml.GetMainPos(), bad, L"v")) << bad;
    }
    EXPECT_FALSE(xml.AddElem(nullptr, nullptr, false, true));
    EXPECT_FALSE(xml.SetElemAttrib(99, L"x", L"v")) << "no such element";
    EXPECT_EQ(Doc(xml), L"<a/>\r\n");
}

TEST(Markup, EmptyTextStartsNewDocument)
{
    CMarkup xml;
    // The cast picks the wide overload, as SetDoc also takes a const char pointer and a bare
    // nullptr would fit both.
    EXPECT_FALSE(xml.SetDoc(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(xml.SetDoc(L""));
    EXPECT_FALSE(xml.FindElem());
    // SetDoc returned false for the empty text, yet the object is ready for writing: the new
    // element becomes the root.
    EXPECT_TRUE(xml.AddElem(L"a", L"1"));
    EXPECT_EQ(Doc(xml), L"<a>1</a>\r\n");
}

TEST(Markup, ReadsBackWhatWasWritten)
{
    // Spaces at the ends and line breaks must survive unchanged. The last text holds a literal
    // "&amp;": the writer escapes its "&" once more and the reader resolves only one level, so it
    // comes back as it was.
    const std::wstring texts[] = {L"  lead and trail  ", L"<&>'\"]]>", L"line\r\nbreak", L"\u00e9\u20ac\U0001F600",
                                  L"&amp; stays escaped"};
    CMarkup xml;
    xml.AddElem(L"root");
    xml.SetElemAttrib(xml.GetMainPos(), L"x", L"'a' & \"b\" <c>");
    xml.IntoElem();
    for (const std::wstring& t : texts)
        xml.AddElem(L"t", t.c_str());
    xml.AddElemInt(L"min", INT32_MIN);
    xml.AddElemInt(L"max", INT32_MAX);
    xml.AddElemUInt(L"umax", UINT32_MAX);
    xml.AddElemBool(L"b", true);
    xml.AddElem(L"empty");
    xml.OutOfElem();

    CMarkup parsed;
    ASSERT_TRUE(parsed.SetDoc(xml.GetDoc())) << Str(parsed.GetError());
    // The same reads run on the index the writer built and on the one made by parsing, so both
    // have to answer alike.
    for (CMarkup* m : {&xml, &parsed}) {
        // The written document is left with "root" current, and a search continues after the
        // current element, so it would not find "root" without this.
        m->ResetPos();
        ASSERT_TRUE(m->FindElem(L"root"));
        EXPECT_EQ(Str(m->GetElemAttrib(L"x")), L"'a' & \"b\" <c>");
        m->IntoElem();
        for (const std::wstring& t : texts) {
            // The five elements share one name. Each search goes on after the element found
            // before, so they come in the order they were written.
            ASSERT_TRUE(m->FindElem(L"t"));
            EXPECT_EQ(Str(m->GetElemData()), t);
        }
        ASSERT_TRUE(m->FindElem(L"min"));
        EXPECT_EQ(m->GetDataInt(), INT32_MIN);
        ASSERT_TRUE(m->FindElem(L"max"));
        EXPECT_EQ(m->GetDataInt(), INT32_MAX);
        ASSERT_TRUE(m->FindElem(L"umax"));
        EXPECT_EQ(m->GetDataInt(), INT32_MAX) << "unsigned values read back clamped";
        ASSERT_TRUE(m->FindElem(L"b"));
        EXPECT_TRUE(m->GetDataBool());
        ASSERT_TRUE(m->FindElem(L"empty"));
        // An element without text reads as -1, not as 0.
        EXPECT_EQ(m->GetDataInt(), -1);
        EXPECT_FALSE(m->FindElem());
    }
}

// A document written past 4M characters, where the writer stops doubling its
// room and reserves room for the largest document at once, keeps its text
// and its index across that step; read back as wide text and as UTF-8, past
// the length from which a read text is reserved at once, it reads the same.
TEST(Markup, LargeWrittenDocumentKeepsTextAndIndex)
{
    CMarkup xml;
    xml.AddElem(L"root");
    xml.IntoElem();
    std::wstring expected = L"<root>\r\n";
    // The expected text is built by hand beside the document and also decides when to stop. An
    // entry with a six-digit id takes 41 characters, so passing 5,000,000 takes about 127,000
    // entries.
    for (int i = 0; expected.size() < 5000000; ++i) {
        const std::wstring n = std::to_wstring(i);
        xml.AddElem(L"entry", (L"value " + n).c_str());
        // The element was just written at the end with its text, so the attribute has to be
        // inserted in front of that text.
        xml.SetElemAttrib(L"id", n.c_str());
        expected += L"<entry id=\"" + n + L"\">value " + n + L"</entry>\r\n";
    }
    expected += L"</root>\r\n";
    // OutOfElem was never called for "root", and GetDoc still has to give its end tag.
    ASSERT_EQ(Doc(xml), expected);
    ExpectIndexInStep(xml);
    CMarkup utf8;
    ASSERT_TRUE(utf8.SetDoc(Utils::WideToUtf8(xml.GetDoc()).GetString())) << Str(utf8.GetError());
    EXPECT_EQ(Str(utf8.GetDoc()), expected);
    // Comes last because TakeDoc leaves the document empty.
    EXPECT_EQ(Str(xml.TakeDoc()), expected);
}

// Random edits keep the in-place index equal to a fresh parse of the text.
TEST(Markup, RandomEditsKeepIndexInStep)
{
    // The fixed seed makes a failure come back on the next run.
    std::mt19937 rng(12345);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const wchar_t* names[] = {L"a", L"bb", L"ns:c"};
    const wchar_t* values[] = {nullptr, L"", L"v", L"<&>", L"a longer text value"};
    for (int round = 0; round < 20; ++round) {
        CMarkup xml;
        // Odd rounds start from a parsed document with a declaration, indentation and single
        // quotes. Even rounds start from nothing, so early steps also call the cursor moves and
        // the attribute writer with no element at all.
        if (round % 2)
            xml.SetDoc(L"<?xml version=\"1.0\"?>\n<r a='1'>\n  <x>t</x><y/>\n</r>\n");
        for (int step = 0; step < 60; ++step) {
            // The values 5 and 6 both go to the default case, so two steps in seven add an
            // element.
            switch (pick(7)) {
            case 0: xml.FindElem(); break;
            case 1: xml.IntoElem(); break;
            case 2: xml.OutOfElem(); break;
            case 3: xml.ResetMainPos(); break;
            case 4:
                // With nothing current the position is 0. The call then has no element to write
                // to, and index and text must still agree afterwards.
                xml.SetElemAttrib(pick(2) ? xml.GetMainPos() : xml.GetChildPos(), pick(2) ? L"x" : L"y",
                                  values[pick(5)]);
                break;
            default: xml.AddElem(names[pick(3)], values[pick(5)], pick(4) == 0, pick(3) == 0); break;
            }
            ExpectIndexInStep(xml);
            // A failed assertion in the helper returns only from the helper, so without this the
            // remaining steps would go on with a document already known to be wrong.
            if (HasFatalFailure())
                return;
        }
    }
}

// A document built from nothing is written at its end until an edit falls
// elsewhere; a parsed one is edited in place. Both give the same bytes and
// the same index for the same calls, and the text can be taken at any time.
TEST(Markup, WritingAtTheEndMatchesEditingInPlace)
{
    std::mt19937 rng(4242);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const wchar_t* names[] = {L"a", L"bb", L"ns:c"};
    const wchar_t* values[] = {nullptr, L"", L"v", L"<&>", L"line\r\n"};
    for (int round = 0; round < 40; ++round) {
        CMarkup appended, inPlace;
        appended.AddElem(L"r");
        // Both documents start with the same bytes and with "r" current: AddElem makes it so in
        // the first, the FindElem below does it in the second.
        ASSERT_TRUE(inPlace.SetDoc(L"<r/>\r\n"));
        inPlace.FindElem();
        // Mostly writes at the end, as serializing does; now and then an
        // edit further back.
        for (int step = 0; step < 40; ++step) {
            // Of 20 values, 4 go in, 3 go out, 1 searches, 1 resets, 2 set an attribute and 9 add
            // an element.
            const int op = pick(20);
            const wchar_t* name = names[pick(3)];
            const wchar_t* value = values[pick(5)];
            // All random values of a step are drawn before the loop over the two documents, so
            // that both get the same call.
            const bool before = pick(12) == 0, child = pick(4) == 0;
            // Zero, one time in eight, sends the attribute to the parent element, whose start tag
            // lies further back than the end of the text.
            const int target = pick(8);
            for (CMarkup* m : {&appended, &inPlace}) {
                if (op < 4)
                    m->IntoElem();
                else if (op < 7)
                    m->OutOfElem();
                else if (op == 7)
                    m->FindElem();
                else if (op == 8)
                    m->ResetMainPos();
                else if (op < 11)
                    m->SetElemAttrib(target ? m->GetMainPos() : m->GetParentPos(), name, value);
                else
                    m->AddElem(name, value, before, child);
            }
            // Compared after each step, so a failure names the step that caused it. Asking for the
            // text here also checks that doing so in the middle of writing does not disturb the
            // calls that follow.
            ASSERT_EQ(Doc(appended), Doc(inPlace)) << "round " << round << " step " << step;
            ASSERT_EQ(Dump(appended), Dump(inPlace)) << Doc(appended);
            // The parent is the element being written into, so its content is read while elements
            // are still being added to it.
            ASSERT_EQ(Str(appended.GetElemContent(appended.GetParentPos())),
                      Str(inPlace.GetElemContent(inPlace.GetParentPos())));
        }
        const std::wstring text = Doc(inPlace);
        EXPECT_EQ(Str(appended.TakeDoc()), text);
        EXPECT_EQ(Doc(appended), L"") << "taken";
        // This would be refused as a second root if the taken document were still in the object.
        EXPECT_TRUE(appended.AddElem(L"next"));
        EXPECT_EQ(Doc(appended), L"<next/>\r\n");
    }
}

// --- reader -------------------------------------------------------------------

TEST(Markup, ElementDataRules)
{
    struct Case {
        const wchar_t* doc;
        const wchar_t* data;
    };
    // References that cannot be resolved stay as written, among them &#55296; (0xD800, a
    // surrogate) and &#1114112; (0x110000, past the last character). A CDATA section counts only
    // after nothing but white space: its inside is returned with "&amp;" unresolved and the text
    // behind it is dropped. With text in front, the section is returned as plain text, markers
    // included.
    const Case cases[] = {
        {L"<a/>", L""},
        {L"<a></a>", L""},
        {L"<a>  </a>", L"  "},
        {L"<a> x <b/> y</a>", L""}, // has a child element
        {L"<a>&lt;&amp;&gt;&apos;&quot;&#65;&#x42;</a>", L"<&>'\"AB"},
        {L"<a>&foo; & &#; &#0; &#55296; &#1114112; &#x;</a>", L"&foo; & &#; &#0; &#55296; &#1114112; &#x;"},
        // Resolved in place: text of every length between references, and
        // an unfinished one at the end.
        {L"<a>ab&lt;cd&amp;&amp;efgh&#x263A;M\u00fcller&quot;&</a>", L"ab<cd&&efgh\u263AM\u00fcller\"&"},
        {L"<a>S\u00f6hne &gt;3&lt;&#65</a>", L"S\u00f6hne >3<&#65"},
        {L"<a> \r\n\t<![CDATA[ x<y&amp; ]]>tail</a>", L" x<y&amp; "},
        {L"<a>x<![CDATA[y]]></a>", L"x<![CDATA[y]]>"},
    };
    // The getters into a string are given one that holds longer text from
    // the case before: nothing of it may be left.
    Utils::CStringW data = L"left over from before", name = data;
    for (const Case& c : cases) {
        CMarkup xml;
        ASSERT_TRUE(xml.SetDoc(c.doc)) << c.doc;
        ASSERT_TRUE(xml.FindElem());
        EXPECT_EQ(Str(xml.GetElemData()), c.data) << c.doc;
        xml.GetElemData(data);
        EXPECT_EQ(Str(data), c.data) << c.doc;
        xml.GetTagName(name);
        EXPECT_EQ(Str(name), L"a") << c.doc;
        // Refilled so that the next case again starts with strings longer than some of the
        // results.
        data = L"left over from before";
        name = data;
    }

    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(L"<a>t&amp;<b x='1'>&lt;</b></a>"));
    xml.FindElem();
    // The content keeps the tags of child elements but has its references resolved, so "&lt;"
    // inside "b" becomes a bare "<" and the result cannot be parsed again in general.
    EXPECT_EQ(Str(xml.GetElemContent()), L"t&<b x='1'><</b>");
    EXPECT_TRUE(xml.FindChildElem(L"b"));
    EXPECT_EQ(Str(xml.GetChildData()), L"<");
    EXPECT_EQ(Str(xml.GetChildAttrib(L"x")), L"1");
    // Positions that name no element give empty text.
    EXPECT_EQ(Str(xml.GetElemData(0)), L"");
    EXPECT_EQ(Str(xml.GetElemData(1000)), L"");
    xml.ResetPos();
    // Both strings still hold the long text from the last pass of the loop, so empty results show
    // that they are cleared even when no element is current.
    xml.GetElemData(data);
    xml.GetTagName(name);
    EXPECT_EQ(Str(data), L"") << "no current element";
    EXPECT_EQ(Str(name), L"");
}

// Names and data of every short length, so that each way the reader's
// searches and comparisons end (several characters at once, then the rest)
// is taken: an end tag that differs in any one character does not match,
// and a reference at any position is resolved.
TEST(Markup, ReadsNamesAndDataOfEveryShortLength)
{
    for (size_t length = 1; length <= 12; ++length) {
        for (const std::wstring& name : {std::wstring(length, L'n'), std::wstring(length, L'7')}) {
            CMarkup xml;
            // The child has the same name as its parent, and the end tag of the parent has a space
            // before its ">", which is allowed there.
            ASSERT_TRUE(xml.SetDoc((L"<" + name + L" a='1'><" + name + L"/></" + name + L" >").c_str())) << name;
            ASSERT_TRUE(xml.FindElem(name.c_str()));
            EXPECT_EQ(Str(xml.GetTagName()), name);
            EXPECT_EQ(Str(xml.GetElemAttrib(L"a")), L"1");
            // For k below length one character of the end tag differs, and "m" occurs in neither
            // name. For k equal to length the end tag begins with the whole name and goes on for
            // one more character.
            for (size_t k = 0; k <= length; ++k) {
                std::wstring other = name;
                if (k < length)
                    other[k] = L'm';
                else
                    other += L'n'; // one character longer
                EXPECT_FALSE(xml.SetDoc((L"<" + name + L"></" + other + L">").c_str())) << other;
                // The error gives the offset of the end tag, which follows "<", the name and ">".
                // For a name of three characters that is 5.
                EXPECT_EQ(Str(xml.GetError()),
                          L"end tag does not match the open element at offset " + std::to_wstring(length + 2));
            }
        }
    }
    // A character that is negative as a signed 32-bit value is a name character.
    const std::wstring odd = std::wstring(L"a") + static_cast<wchar_t>(0x80000000u) + L"bcdef";
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc((L"<" + odd + L"/>").c_str()));
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(Str(xml.GetTagName()), odd);

    for (size_t length = 1; length <= 20; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::wstring data(length, L'x'), expected(length, L'x');
            // One character becomes a reference of five, so the text read is four characters
            // longer than the data expected from it.
            data.replace(at, 1, L"&amp;");
            expected[at] = L'&';
            ASSERT_TRUE(xml.SetDoc((L"<a>" + data + L"</a>").c_str()));
            ASSERT_TRUE(xml.FindElem());
            EXPECT_EQ(Str(xml.GetElemData()), expected) << data;
        }
    }
}

TEST(Markup, NumberReaders)
{
    struct Case {
        const wchar_t* data;
        int32_t asInt, orZero;
        uint8_t byte;
    };
    // Values outside the 32-bit range are clamped, and reading stops at the first character that
    // is not a digit. The byte is the low eight bits of the clamped value: 300 is 0x12C and gives
    // 0x2C, which is 44, and -17 gives 239. Empty data is -1 for GetDataInt but 0 for the other
    // two, while data without a number, such as spaces or "- 5", is 0 for all three.
    const Case cases[] = {
        {L"", -1, 0, 0},
        {L"  ", 0, 0, 0},
        {L"abc", 0, 0, 0},
        {L" \t+42abc", 42, 42, 42},
        {L"-17", -17, -17, 239},
        {L"300", 300, 300, 44},
        {L"-1", -1, -1, 255},
        {L"2147483647", INT32_MAX, INT32_MAX, 255},
        {L"2147483648", INT32_MAX, INT32_MAX, 255},
        {L"4294967295", INT32_MAX, INT32_MAX, 255},
        {L"99999999999999999999999", INT32_MAX, INT32_MAX, 255},
        {L"-2147483648", INT32_MIN, INT32_MIN, 0},
        {L"-2147483649", INT32_MIN, INT32_MIN, 0},
        {L"- 5", 0, 0, 0},
    };
    for (const Case& c : cases) {
        CMarkup xml;
        xml.AddElem(L"n", c.data);
        EXPECT_EQ(xml.GetDataInt(), c.asInt) << c.data;
        EXPECT_EQ(xml.GetDataIntOrZero(), c.orZero) << c.data;
        EXPECT_EQ(xml.GetDataByte(), c.byte) << c.data;
    }

    // Only the exact text "true" counts: a trailing space or a capital letter makes it false.
    for (auto [data, value] : {std::pair{L"true", true}, {L"true ", false}, {L"True", false}, {L"", false}}) {
        CMarkup xml;
        xml.AddElem(L"b", data);
        EXPECT_EQ(xml.GetDataBool(), value) << data;
    }

    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(L"<a e='' n=\" 12\" s='&lt;&#49;' />"));
    xml.FindElem();
    // An empty attribute and a missing one both read as -1, so the number alone does not tell them
    // apart, nor from a real -1. GetAttribIntOrZero gives 0 for both.
    EXPECT_EQ(xml.GetAttribInt(L"e"), -1);
    EXPECT_EQ(xml.GetAttribIntOrZero(L"e"), 0);
    EXPECT_EQ(xml.GetAttribInt(L"missing"), -1);
    EXPECT_EQ(xml.GetAttribIntOrZero(L"missing"), 0);
    EXPECT_EQ(xml.GetAttribInt(L"n"), 12);
    EXPECT_EQ(Str(xml.GetElemAttrib(L"n")), L" 12") << "not trimmed";
    EXPECT_EQ(Str(xml.GetElemAttrib(L"s")), L"<1");
    EXPECT_EQ(Str(xml.GetElemAttrib(L"")), L"");
}

TEST(Markup, TagNamesMatchWholeAndCaseSensitive)
{
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(L"<r><ns:item/><Item/><item/><itemx/></r>"));
    ASSERT_TRUE(xml.FindElem(L"r"));
    xml.IntoElem();
    EXPECT_FALSE(xml.FindElem(L"ITEM"));
    EXPECT_FALSE(xml.FindElem(L"ite"));
    EXPECT_EQ(xml.GetMainPos(), 0) << "a failed search leaves the cursor unchanged";
    // The failed searches left the cursor before the first child, so this one passes "ns:item" and
    // "Item". The prefix is part of the name and case counts.
    ASSERT_TRUE(xml.FindElem(L"item"));
    EXPECT_EQ(Str(xml.GetTagName()), L"item");
    EXPECT_FALSE(xml.FindElem(L"ns:item")) << "the search continues after the current element";
    xml.ResetMainPos();
    ASSERT_TRUE(xml.FindElem(L"ns:item"));
    EXPECT_EQ(Str(xml.GetTagName()), L"ns:item");
    // An empty name matches any element, so the search stops at the next one after "ns:item".
    ASSERT_TRUE(xml.FindElem(L""));
    EXPECT_EQ(Str(xml.GetTagName()), L"Item");
}

TEST(Markup, CursorMoves)
{
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(L"<r><a><a1/><a2/></a><b/></r>"));
    EXPECT_FALSE(xml.IntoElem()) << "nothing current";
    EXPECT_FALSE(xml.OutOfElem()) << "at the top";
    EXPECT_EQ(Str(xml.GetTagName()), L"");

    // FindChildElem first makes the first top-level element current.
    ASSERT_TRUE(xml.FindChildElem());
    EXPECT_EQ(Str(xml.GetTagName()), L"r");
    ASSERT_TRUE(xml.FindChildElem(L"b"));
    EXPECT_FALSE(xml.FindChildElem()) << "children are found forward only";

    xml.ResetPos();
    ASSERT_TRUE(xml.FindElem());
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem(L"a"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem(L"a1"));
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(Str(xml.GetTagName()), L"a");
    // Going in again resumes after the element just left.
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(Str(xml.GetTagName()), L"a2");
    xml.OutOfElem();
    xml.OutOfElem();
    EXPECT_EQ(Str(xml.GetTagName()), L"r");
    // "r" is a top-level element, so there is no parent to go out to. The call returns false.
    EXPECT_FALSE(xml.OutOfElem());

    // The reset the read routines make: the next search starts at the first child.
    xml.IntoElem();
    xml.FindElem(L"b");
    // Clears only the current element. The parent is still "r", so the next search begins again at
    // "a" although "b" was found before.
    xml.ResetMainPos();
    EXPECT_EQ(xml.GetNodeType(), CMarkup::MNT_NONE);
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(Str(xml.GetTagName()), L"a");
}

TEST(Markup, SkipsPrologAndCommentsAndKeepsText)
{
    // Each part that is to be skipped holds something that looks like markup: a ">" in a quoted
    // entity value inside the brackets, and tags in the comment, the processing instruction and
    // the CDATA section. Taking one of them for an element would give a wrong first child or a
    // failed parse.
    const wchar_t* text =
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [ <!ENTITY e \"x>y\"> ]>\n"
        L"<!-- <fake/> --><r a=\"&amp;\"><?pi <no/>?><![CDATA[<no/>]]><k>v</k></r>\n";
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(text)) << Str(xml.GetError());
    // Parsing keeps the text character for character, with its "\n" line breaks and the reference
    // unresolved.
    EXPECT_EQ(Doc(xml), text);
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(Str(xml.GetTagName()), L"r");
    EXPECT_FALSE(xml.FindElem()) << "one top-level element";
    xml.IntoElem();
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(Str(xml.GetTagName()), L"k");
    EXPECT_EQ(Str(xml.GetElemData()), L"v");
}

TEST(Markup, Utf8Document)
{
    CMarkup xml;
    // The narrow overload converts from UTF-8. The document holds sequences of two, three and four
    // bytes, and the last becomes a single character beyond U+FFFF.
    ASSERT_TRUE(xml.SetDoc("<a n=\"\xC3\xA9\">\xE2\x82\xAC\xF0\x9F\x98\x80</a>"));
    xml.FindElem();
    EXPECT_EQ(Str(xml.GetElemData()), L"\u20ac\U0001F600");
    EXPECT_EQ(Str(xml.GetElemAttrib(L"n")), L"\u00e9");
}

// One bad byte in a UTF-8 document spoils only itself, and is logged; a
// document without any UTF-8 sequence is read as Latin-1.
TEST(Markup, Utf8DocumentWithBadBytes)
{
    const struct {
        const char* bytes;
        const wchar_t* data;
        const wchar_t* attrib;
        const char* logged;
    } cases[] = {
        {"<a n=\"\xC3\xA9\">caf\xE9 \xE2\x82\xAC</a>", L"caf\ufffd \u20ac", L"\u00e9", "1 bytes of the document are not UTF-8"},
        {"<a n=\"\xE9\">caf\xE9</a>", L"caf\u00e9", L"\u00e9", "read as Latin-1"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        CMarkup xml;
        ASSERT_TRUE(xml.SetDoc(c.bytes)) << c.bytes;
        xml.FindElem();
        EXPECT_EQ(Str(xml.GetElemData()), c.data) << c.bytes;
        EXPECT_EQ(Str(xml.GetElemAttrib(L"n")), c.attrib) << c.bytes;
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

// The UTF-8 text is the conversion of the wide one, byte for byte, whether
// end tags are still pending, the document was parsed or edited in place,
// or it holds a character UTF-8 cannot carry (then narrowed as a whole).
TEST(Markup, Utf8TextIsTheConvertedWideText)
{
    // Put on both sides of one accented letter, this gives runs of 70,000 plain characters before
    // and after a character that takes two bytes.
    const std::wstring longText(70000, L'x');
    const struct Case {
        const char* what;
        std::function<void(CMarkup&)> build;
        const char* utf8; // checked when given
    } cases[] = {
        {"empty", [](CMarkup&) {}, ""},
        {"pending end tags",
         [](CMarkup& x) {
             // There is no OutOfElem, so "a" is still open when the text is asked for and both
             // forms have to supply its end tag.
             x.AddElem(L"a");
             x.IntoElem();
             x.AddElem(L"b", L"\u00e9\u4e2d\U0001F600 <&>");
             x.SetElemAttrib(L"n", L"\u0001\"");
         },
         "<a>\r\n<b n=\"\xef\xbf\xbd&quot;\">\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80 &lt;&amp;&gt;</b>\r\n</a>\r\n"},
        {"long text",
         [&](CMarkup& x) {
             x.AddElem(L"a");
             x.IntoElem();
             x.AddElem(L"b", (longText + L"\u00e9" + longText).c_str());
         },
         nullptr},
        {"parsed and edited",
         [](CMarkup& x) {
             x.SetDoc(L"<a><b>\u00ff</b></a>");
             x.FindElem();
             // No child is current and the before flag is off, so "c" goes behind "b", the last
             // child. Only the new element gets a line break after it.
             x.AddElem(L"c", L"\U0010FFFF", false, true);
         },
         "<a><b>\xc3\xbf</b><c>\xf4\x8f\xbf\xbf</c>\r\n</a>"},
        {"lone surrogate", [](CMarkup& x) { x.SetDoc(L"<a>\u00e9\xD800</a>"); }, "<a>\xe9</a>"},
    };
    for (const Case& c : cases) {
        CMarkup xml;
        c.build(xml);
        const std::string utf8 = TestText::Str(xml.GetDocUtf8());
        EXPECT_EQ(utf8, TestText::Str(Utils::WideToUtf8(xml.GetDoc()))) << c.what;
        // The literal is a second check: the comparison above would also pass if both conversions
        // were wrong in the same way.
        if (c.utf8) {
            EXPECT_EQ(utf8, c.utf8) << c.what;
        }
    }
}

TEST(Markup, RefusesMalformedInputWithReason)
{
    // The offset is that of the construct at fault, not of the character where reading stopped: in
    // "<a x=1/>" it is 3, where the attribute begins. An element left open is reported at the
    // length of the text, 7 for "<a/><b>". A document without any element has no offset.
    const struct {
        const wchar_t* text;
        const wchar_t* error;
    } bad[] = {
        {L"text only", L"no element in the document"},
        {L"<a>", L"element not closed at the end of the document at offset 3"},
        {L"<a></b>", L"end tag does not match the open element at offset 3"},
        {L"</a>", L"end tag without start tag at offset 0"},
        {L"<a></a", L"malformed end tag at offset 3"},
        {L"<a x=1/>", L"attribute value without quotes at offset 3"},
        {L"<a x=\"1/>", L"unterminated attribute value at offset 3"},
        {L"<a x/>", L"attribute without value at offset 3"},
        {L"<a =1>", L"malformed attribute at offset 3"},
        {L"<a/ >", L"malformed start tag at offset 0"},
        {L"< a/>", L"malformed start tag at offset 0"},
        {L"<a", L"unterminated start tag at offset 0"},
        {L"<a><!-- x</a>", L"unterminated comment at offset 3"},
        {L"<a><![CDATA[x</a>", L"unterminated CDATA section at offset 3"},
        {L"<?xml", L"unterminated processing instruction at offset 0"},
        {L"<!DOCTYPE a [", L"unterminated declaration at offset 0"},
        {L"<a><b></a></b>", L"end tag does not match the open element at offset 6"},
        {L"<a></A>", L"end tag does not match the open element at offset 3"},
        {L"<a/><b>", L"element not closed at the end of the document at offset 7"},
    };
    for (const auto& c : bad) {
        CMarkup xml;
        EXPECT_FALSE(xml.SetDoc(c.text)) << c.text;
        EXPECT_EQ(Str(xml.GetError()), c.error) << c.text;
    }

    // Complete top-level elements before the problem stay readable.
    CMarkup xml;
    EXPECT_FALSE(xml.SetDoc(L"<a>1</a><b><c/>"));
    ASSERT_TRUE(xml.FindElem());
    EXPECT_EQ(xml.GetDataInt(), 1);
    // "b" was never closed, so neither it nor its child "c" can be found.
    EXPECT_FALSE(xml.FindElem());

    ASSERT_TRUE(xml.SetDoc(L"<a/>"));
    // A successful parse clears the error left by the one before.
    EXPECT_TRUE(xml.GetError().IsEmpty());
}

TEST(Markup, LimitsDepthAndSize)
{
    // Gives depth + 1 levels, as the leaf lies inside the innermost of the depth elements. So
    // kMaxDepth - 1 reaches exactly kMaxDepth levels and is accepted, and kMaxDepth is one too
    // many.
    auto nested = [](int depth) {
        std::wstring s;
        for (int i = 0; i < depth; ++i)
            s += L"<e>";
        s += L"<leaf/>";
        for (int i = 0; i < depth; ++i)
            s += L"</e>";
        return s;
    };
    CMarkup xml;
    EXPECT_TRUE(xml.SetDoc(nested(CMarkup::kMaxDepth - 1).c_str()));
    EXPECT_FALSE(xml.SetDoc(nested(CMarkup::kMaxDepth).c_str()));
    // A parser that calls itself for each level could run out of stack here. The text must be
    // refused like the one a single level too deep.
    EXPECT_FALSE(xml.SetDoc(nested(100000).c_str()));

    std::wstring huge(CMarkup::kMaxDocLength + 1, L' ');
    // The text is well-formed, an element followed by spaces, so its length is the only reason to
    // refuse it.
    huge.replace(0, 4, L"<a/>");
    EXPECT_FALSE(xml.SetDoc(huge.c_str()));
    // A text over the limit is not kept at all.
    EXPECT_EQ(xml.GetDoc().GetLength(), 0);
}

// Random and truncated outside input: never a crash, and whatever parses
// reads and extends without trouble. The fuzz target goes further.
TEST(Markup, SurvivesRandomAndTruncatedInput)
{
    const std::wstring sample =
        L"<?xml version=\"1.0\"?><!DOCTYPE r><r xmlns=\"u\" a='1&amp;'><!--c--><b>x&lt;<![CDATA[y]]></b>"
        L"<c n=\"2\"/><d>&#65;&#x42;</d><e><f>3</f></e></r>";
    std::vector<std::wstring> inputs;
    // Includes both ends: the empty text and the whole sample.
    for (size_t n = 0; n <= sample.size(); ++n)
        inputs.push_back(sample.substr(0, n));
    std::mt19937 rng(7);
    const wchar_t alphabet[] = L"<>/=\"'&;#x![]?-CDATA abr\r\n\x00e9";
    for (int i = 0; i < 3000; ++i) {
        std::wstring s = sample;
        for (int k = 0, edits = 1 + static_cast<int>(rng() % 4); k < edits; ++k) {
            // The added 1 lets an insertion fall at the very end and keeps the divisor from being
            // zero once deletions have emptied the string.
            size_t at = rng() % (s.size() + 1);
            // The subtracted 1 leaves out the terminating null of the literal, which would cut the
            // input short when it is passed on through c_str().
            wchar_t c = alphabet[rng() % (sizeof alphabet / sizeof alphabet[0] - 1)];
            if (rng() % 2 && at < s.size())
                s.erase(at, 1 + rng() % 8);
            else
                s.insert(at, 1, c);
        }
        inputs.push_back(s);
    }
    for (int i = 0; i < 500; ++i) {
        std::wstring s(rng() % 64, L' ');
        for (wchar_t& c : s)
            c = alphabet[rng() % (sizeof alphabet / sizeof alphabet[0] - 1)];
        inputs.push_back(s);
    }

    for (const std::wstring& input : inputs) {
        CMarkup xml;
        bool ok = xml.SetDoc(input.c_str());
        // Runs for refused inputs too, since the elements completed before the problem stay in the
        // index and must be readable.
        Dump(xml);
        if (!ok)
            continue;
        // A text without any element is refused, so an input that parsed has one to find here and
        // to edit below.
        xml.FindElem();
        xml.SetElemAttrib(xml.GetMainPos(), L"x", L"v");
        xml.AddElem(L"added", L"t", false, true);
        ExpectIndexInStep(xml);
        if (HasFatalFailure())
            return;
    }
}
