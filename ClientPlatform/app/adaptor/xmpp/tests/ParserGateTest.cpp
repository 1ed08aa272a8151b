// The parser gate: a stanza past the stanza buffer's bounds that the gate
// does not drop (a stanza refused before the sign-in) stops the parse
// where it broke the bound, so nothing after it in the same read is parsed.
#include "adaptor/xmpp/ParserGate.h"
#include "adaptor/xmpp/StanzaBuffer.h"

#include <expat.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Strophe::CStanzaBuffer;

std::vector<std::string> g_started;

void XMLCALL Started(void*, const XML_Char* name, const XML_Char**)
{
    g_started.push_back(name);
}
void XMLCALL Ended(void*, const XML_Char*) {}

class RefusingGate : public Strophe::IInboundGate {
public:
    bool AdmitInbound(const char*, size_t) override { return true; }
    bool InboundRefused() const override { return false; }
    void OnInboundMalformed() override { ++malformed; }
    void OnInboundRestart() override {}
    CStanzaBuffer& InboundStanzas() override { return stanzas; }
    bool DropStanza(const char* reason) override
    {
        reasons.push_back(reason);
        return false;
    }

    CStanzaBuffer stanzas;
    std::vector<std::string> reasons;
    int malformed = 0;
};

TEST(ParserGateTest, AStanzaRefusedBeforeTheSignInStopsTheRestOfTheRead)
{
    g_started.clear();
    RefusingGate gate;
    XML_Parser parser = XML_ParserCreate(nullptr);
    ASSERT_NE(parser, nullptr);
    std::string wide = "<x";
    for (size_t i = 0; i <= CStanzaBuffer::kMaxAttributes; ++i)
        wide += " a" + std::to_string(i) + "=''";
    const std::string read = "<stream><iq id='1'/><m>" + wide + "/></m><iq id='2'/><after/>";
    enum XML_Status status;
    {
        Strophe::CParserGateScope scope(&gate);
        XML_SetElementHandler(parser, &Started, &Ended);
        status = XML_Parse(parser, read.data(), static_cast<int>(read.size()), 0);
    }
    EXPECT_EQ(status, XML_STATUS_ERROR);
    EXPECT_EQ(gate.reasons.size(), 1u);
    EXPECT_EQ(gate.malformed, 1) << "the stopped parse is the stream's error";
    EXPECT_EQ(g_started, (std::vector<std::string>{"stream", "iq"})) << "nothing after the refused stanza";
    XML_ParserFree(parser);
}

} // namespace
