// The bounds of what the server may send before the library parses it:
// markup that must not count as nesting, nesting whose bytes all count,
// the limit at its edges, refusals that stay, and the same verdict however
// the bytes are cut.
#include "adaptor/xmpp/Connection.h"
#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/InboundLimits.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Strophe::CInboundLimits;
using Refusal = CInboundLimits::etRefusal;

const std::string kHeader = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' version='1.0'>";

std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    return text;
}

// The verdict on the text fed whole and fed byte by byte, which must agree.
Refusal Verdict(const std::string& text, int* depth = nullptr)
{
    CInboundLimits whole;
    const Refusal verdict = whole.Scan(text.data(), text.size());
    CInboundLimits pieces;
    Refusal piecewise = Refusal::None;
    for (char byte : text)
        piecewise = pieces.Scan(&byte, 1);
    EXPECT_EQ(verdict, piecewise);
    EXPECT_EQ(whole.Depth(), pieces.Depth());
    if (depth)
        *depth = whole.Depth();
    return verdict;
}

TEST(InboundLimitsTest, MarkupThatOpensNothingLeavesTheDepthAlone)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty elements and quoted values with markup characters",
         "<presence from='a/b' to=\"c>d\"/><iq type='get'><query xmlns='x' v='/'/></iq>"},
        {"a comment holding tags and dashes", "<!-- <a> - -> <b> --><!----><!--->-->"},
        {"a CDATA section holding tags and brackets", "<message><body><![CDATA[<a><b> ]] ]>]]></body></message>"},
        {"processing instructions", "<?keep going?><message><?x a>?b?></message>"},
        {"keep-alive blanks and end tags of the stanzas", " \n <message><body>hi &amp; bye</body></message>\n "},
    };
    for (const auto& c : cases) {
        int depth = -1;
        EXPECT_EQ(Verdict(kHeader + c.text, &depth), Refusal::None) << c.what;
        EXPECT_EQ(depth, 1) << c.what;
    }
}

TEST(InboundLimitsTest, UnfinishedStanzasAreBoundedAtTheLimit)
{
    // The stream's own element is the first level; every byte of a stanza
    // nested however deep counts until it ends.
    int depth = 0;
    EXPECT_EQ(Verdict(kHeader + Nested(1000), &depth), Refusal::None);
    EXPECT_EQ(depth, 1001);
    EXPECT_EQ(Verdict(kHeader + Nested(CInboundLimits::kMaxPendingBytes / 3 + 1)), Refusal::TooLarge);

    const std::string open = "<message><body>";
    const std::string close = "</body></message>";
    const size_t fill = CInboundLimits::kMaxPendingBytes - open.size() - close.size();
    EXPECT_EQ(Verdict(kHeader + open + std::string(fill, 'x') + close + open + close), Refusal::None);
    EXPECT_EQ(Verdict(kHeader + open + std::string(fill + 1, 'x') + close), Refusal::TooLarge);
    EXPECT_EQ(Verdict("<stream:stream v='" + std::string(CInboundLimits::kMaxPendingBytes, 'x')), Refusal::TooLarge)
        << "the stream's own start tag";
    // A reference is markup, kept whole until it ends: between the stanzas too.
    EXPECT_EQ(Verdict(kHeader + "&" + std::string(CInboundLimits::kMaxPendingBytes, 'a')), Refusal::TooLarge);
    EXPECT_EQ(Verdict(kHeader + "&amp;" + std::string(CInboundLimits::kMaxPendingBytes, ' ') + "&lt;<a/>"),
              Refusal::None);
    // Blanks between stanzas are free, however many.
    EXPECT_EQ(Verdict(kHeader + std::string(CInboundLimits::kMaxPendingBytes + 1, ' ') + "<a/>"), Refusal::None);
}

TEST(InboundLimitsTest, ADocumentTypeIsRefusedAndARefusalStaysUntilReset)
{
    EXPECT_EQ(Verdict("<?xml version='1.0'?><!DOCTYPE s [<!ENTITY e 'x'>]><s>&e;</s>"), Refusal::DocumentType);
    EXPECT_EQ(Verdict(kHeader + "<message><!ENTITY e 'x'></message>"), Refusal::DocumentType);

    CInboundLimits limits;
    const std::string declared = kHeader + "<!DOCTYPE s>";
    ASSERT_EQ(limits.Scan(declared.data(), declared.size()), Refusal::DocumentType);
    EXPECT_EQ(limits.Scan(" ", 1), Refusal::DocumentType);
    limits.Reset();
    EXPECT_EQ(limits.Scan(kHeader.data(), kHeader.size()), Refusal::None);
    EXPECT_EQ(limits.Depth(), 1);
}

// The connection's limits start afresh with each stream (after TLS and
// after the sign-in): a session takes megabytes, though never 1 MiB in
// one stanza.
TEST(InboundLimitsTest, TheConnectionStartsItsLimitsAfreshWithEachStream)
{
    Strophe::CContext context;
    Strophe::CConnection connection(&context);
    const std::string stanza = "<message><body>" + std::string(200 * 1024, 'x') + "</body></message>";
    for (int stream = 0; stream < 3; ++stream) {
        connection.OnInboundRestart();
        ASSERT_TRUE(connection.AdmitInbound(kHeader.data(), kHeader.size())) << stream;
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(connection.AdmitInbound(stanza.data(), stanza.size())) << stream << " " << i;
    }
    EXPECT_FALSE(connection.InboundRefused());
}

} // namespace
