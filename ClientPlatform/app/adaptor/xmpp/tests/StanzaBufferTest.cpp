// The stanza buffer between the parser and the library's handlers: a
// stanza reaches them whole at its end, with its text pieces joined; one
// past a bound never reaches them, and the next one does.
#include "adaptor/xmpp/StanzaBuffer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Strophe::CStanzaBuffer;
using StanzaRefusal = CStanzaBuffer::etRefusal;

// What the library's handlers were handed, one line an event.
std::vector<std::string> g_heard;

// Expat hands attributes as one flat array of names and values ended by a null, so the loop steps
// by two: {"id", "s1", null} is recorded as "<stream id=s1". An element without attributes is
// recorded as its bare name after "<".
void XMLCALL HeardStart(void*, const XML_Char* name, const XML_Char** attributes)
{
    std::string line = std::string("<") + name;
    for (size_t i = 0; attributes[i]; i += 2)
        line += std::string(" ") + attributes[i] + "=" + attributes[i + 1];
    g_heard.push_back(line);
}
void XMLCALL HeardEnd(void*, const XML_Char* name)
{
    g_heard.push_back(std::string("/") + name);
}
void XMLCALL HeardText(void*, const XML_Char* text, int length)
{
    // Expat text is not null-terminated, so the given length decides where it ends. One entry is
    // pushed per call, which lets a test tell joined text from text handed over in pieces.
    g_heard.push_back("'" + std::string(text, static_cast<size_t>(length)));
}

// Plays the parser's part: Open, Say and Close call the buffer directly, with no expat parser, so
// a test sees the refusal that an event returns and reads in g_heard what got through to the
// handlers.
class StanzaBufferTest : public ::testing::Test {
protected:
    // g_heard is shared by the whole file and would otherwise carry events over from the test
    // before. The handlers must be set before the first event is fed, or there is nothing to hear
    // it.
    void SetUp() override
    {
        g_heard.clear();
        m_buffer.SetElementHandlers(&HeardStart, &HeardEnd);
        m_buffer.SetTextHandler(&HeardText);
    }
    StanzaRefusal Open(const char* name, std::vector<const XML_Char*> attributes = {})
    {
        // The list is taken by value so that the closing null can be added here. Even an empty
        // list becomes a valid array holding just that null.
        attributes.push_back(nullptr);
        return m_buffer.OnStart(nullptr, name, attributes.data());
    }
    void Close(const char* name) { m_buffer.OnEnd(nullptr, name); }
    void Say(const std::string& text) { m_buffer.OnText(nullptr, text.data(), static_cast<int>(text.size())); }
    // A stanza <m> holding `children` empty elements <c> (with a line
    // after each: as many children of text), and its refusals.
    std::vector<StanzaRefusal> Wide(size_t children, bool lines = false)
    {
        std::vector<StanzaRefusal> refusals;
        Open("m");
        for (size_t i = 0; i < children; ++i) {
            const StanzaRefusal refusal = Open("c");
            if (refusal != StanzaRefusal::None)
                refusals.push_back(refusal);
            Close("c");
            if (!lines)
                continue;
            // The line stands after </c>, so it is a child of <m> and counts beside the element:
            // with lines, 10 elements make 20 children.
            const StanzaRefusal text = m_buffer.OnText(nullptr, "\n", 1);
            if (text != StanzaRefusal::None)
                refusals.push_back(text);
        }
        Close("m");
        return refusals;
    }

    CStanzaBuffer m_buffer;
};

TEST_F(StanzaBufferTest, AStanzaReachesTheLibraryWholeAtItsEndWithItsTextJoined)
{
    EXPECT_EQ(Open("stream", {"id", "s1"}), StanzaRefusal::None);
    EXPECT_EQ(g_heard, std::vector<std::string>{"<stream id=s1"}) << "the stream's element passes at once";
    Say("\n");
    Open("message", {"to", "a@b", "type", "chat"});
    Open("body");
    // Expat may split one run of text into several calls, typically at line ends and entities. The
    // four pieces fed here must come out as the single entry "'one\n&two".
    for (const char* piece : {"one", "\n", "&", "two"})
        Say(piece);
    Close("body");
    // The two entries are the stream's start tag and the line break after it, which stands outside
    // a stanza and is passed on without waiting.
    EXPECT_EQ(g_heard.size(), 2u) << "nothing of the stanza before its end";
    Close("message");
    const std::vector<std::string> heard = {"<stream id=s1", "'\n",      "<message to=a@b type=chat", "<body",
                                            "'one\n&two",    "/body",    "/message"};
    EXPECT_EQ(g_heard, heard);
    Close("stream");
    EXPECT_EQ(g_heard.back(), "/stream");
}

TEST_F(StanzaBufferTest, AStanzaPastABoundNeverReachesTheLibraryAndTheNextOneDoes)
{
    Open("stream");
    EXPECT_TRUE(Wide(CStanzaBuffer::kMaxChildren).empty());
    // One event for the stream, two for the start and end of <m>, and two for each <c>. A stanza
    // with exactly kMaxChildren children is still accepted.
    EXPECT_EQ(g_heard.size(), 1 + 2 + 2 * CStanzaBuffer::kMaxChildren);
    EXPECT_TRUE(Wide(CStanzaBuffer::kMaxChildren / 2, true).empty());
    // Adds the second stanza: two events for <m> and three for each <c> with its line. Half as
    // many elements reach the same bound, since the lines count as children too.
    EXPECT_EQ(g_heard.size(), 1 + 2 + 2 * CStanzaBuffer::kMaxChildren + 2 + 3 * CStanzaBuffer::kMaxChildren / 2);
    // Nested as deep as it may.
    for (size_t i = 1; i < CStanzaBuffer::kMaxDepth; ++i)
        EXPECT_EQ(Open("d"), StanzaRefusal::None);
    for (size_t i = 1; i < CStanzaBuffer::kMaxDepth; ++i)
        Close("d");
    EXPECT_EQ(g_heard.back(), "/d");

    // The refusals are gathered while this array is built. Braced initializers run in order, so
    // the stanzas go through the one buffer one after another, inside the stream opened above.
    const struct {
        const char* what;
        std::vector<StanzaRefusal> refusals;
    } cases[] = {
        {"children", Wide(CStanzaBuffer::kMaxChildren + 5)},
        {"children with text between them", Wide(CStanzaBuffer::kMaxChildren / 2 + 1, true)},
        {"attributes", [&] {
             std::vector<std::string> names;
             // The "<=" gives one attribute more than the bound allows.
             for (size_t i = 0; i <= CStanzaBuffer::kMaxAttributes; ++i)
                 names.push_back("a" + std::to_string(i));
             // The names must be complete before their pointers are taken, because a growing
             // vector moves its strings and would leave earlier pointers dangling.
             std::vector<const XML_Char*> attributes;
             for (const std::string& name : names)
                 attributes.insert(attributes.end(), {name.c_str(), ""});
             Open("m");
             Open("x");
             // Puts a nested element and text in front of the refused child, so the refusal comes
             // when part of the stanza has already been taken in.
             Say("text");
             std::vector<StanzaRefusal> refusals{Open("c", attributes)};
             Close("c");
             Close("x");
             Close("m");
             return refusals;
         }()},
        {"depth", [&] {
             // The stream's element is the first level.
             std::vector<StanzaRefusal> refusals;
             // The stream is level 1, so the i-th <d> is level i + 1. With a bound of 10, the
             // tenth <d> is level 11 and is refused; the three deeper ones must return None, as a
             // stanza tells its refusal once.
             for (size_t i = 1; i <= CStanzaBuffer::kMaxDepth + 3; ++i)
                 if (const StanzaRefusal refusal = Open("d"); refusal != StanzaRefusal::None)
                     refusals.push_back(refusal);
             // Closes as many elements as were opened, the refused ones included, to bring the
             // buffer back to the stream's level for the next stanza.
             for (size_t i = 1; i <= CStanzaBuffer::kMaxDepth + 3; ++i)
                 Close("d");
             return refusals;
         }()},
    };
    const std::vector<std::string> before = g_heard;
    for (const auto& c : cases)
        EXPECT_EQ(c.refusals.size(), 1u) << c.what << ": the refusal is told once";
    EXPECT_EQ(cases[0].refusals.front(), StanzaRefusal::TooManyChildren);
    EXPECT_EQ(cases[1].refusals.front(), StanzaRefusal::TooManyChildren);
    EXPECT_EQ(cases[2].refusals.front(), StanzaRefusal::TooManyAttributes);
    EXPECT_EQ(cases[3].refusals.front(), StanzaRefusal::TooDeep);
    EXPECT_EQ(g_heard, before);

    // The stream is still open after four refused stanzas, and an ordinary stanza must pass whole.
    Open("iq", {"id", "1"});
    Close("iq");
    EXPECT_EQ(g_heard.back(), "/iq");
    EXPECT_EQ(g_heard[g_heard.size() - 2], "<iq id=1");
}

TEST_F(StanzaBufferTest, TheFirstLevelPastTheDepthBoundIsRefused)
{
    // The stream's element is the first level: kMaxDepth - 1 inside it
    // reach the bound, and the next one is past it.
    Open("stream");
    // The loop asserts rather than expects, because a refusal at one level would make the level
    // numbers after it meaningless.
    for (size_t level = 2; level <= CStanzaBuffer::kMaxDepth; ++level)
        ASSERT_EQ(Open("d"), StanzaRefusal::None) << "level " << level;
    // Pins the exact level of the refusal. The depth case of the test above just counts refusals
    // and would not notice a bound that is off by one.
    EXPECT_EQ(Open("d"), StanzaRefusal::TooDeep) << "level " << CStanzaBuffer::kMaxDepth + 1;
}

} // namespace
