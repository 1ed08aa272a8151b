#pragma once
// The XMPP stanza fuzz rules, shared by the libFuzzer target
// (StanzaFuzz.cpp) and the tests' short replay. The input is one stanza as
// the server sends it, after the stream's start tag. It passes the
// stream's limits first, which must give the same verdict fed whole and
// byte by byte; only what they admit is parsed by the library, as on a
// connection: through the parser gate with its stanza buffer, which must
// build the same element as the library's parser alone, or none when the
// stanza is past the buffer's bounds. The element is read as the stanza its name makes it
// (message with its chat state, XHTML-IM body, delay and addresses;
// presence with its PIDF body; IQ with its error; any other as a plain
// stanza), its addresses as JIDs, then written again, and what is written
// must parse and read again. Nothing may crash, hang or leak.
#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/InboundLimits.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/JID.h"
#include "adaptor/xmpp/MessageStanza.h"
#include "adaptor/xmpp/ParserGate.h"
#include "adaptor/xmpp/PresenceStanza.h"
#include "adaptor/xmpp/StanzaBuffer.h"
#include "adaptor/xmpp/XMLElement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace XmppStanzaFuzz {

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "xmpp_stanza_fuzz: %s\n", what);
        std::abort();
    }
}

// The limits' verdict on the stanza after the stream's start tag.
inline Strophe::CInboundLimits::etRefusal Admitted(const std::string& text)
{
    static const std::string kStreamStart = "<stream:stream xmlns='jabber:client'>";
    Strophe::CInboundLimits whole;
    whole.Scan(kStreamStart.data(), kStreamStart.size());
    Strophe::CInboundLimits pieces = whole;
    const Strophe::CInboundLimits::etRefusal verdict = whole.Scan(text.data(), text.size());
    Strophe::CInboundLimits::etRefusal piecewise = Strophe::CInboundLimits::etRefusal::None;
    for (char byte : text)
        piecewise = pieces.Scan(&byte, 1);
    Check(verdict == piecewise, "the limits' verdict depends on how the bytes are cut");
    return verdict;
}

// The gate of a connection after the sign-in: the limits, and the stanza
// buffer, whose stanzas past its bounds are dropped.
class CGate : public Strophe::IInboundGate {
public:
    bool AdmitInbound(const char* data, size_t length) override
    {
        return m_limits.Scan(data, length) == Strophe::CInboundLimits::etRefusal::None;
    }
    bool InboundRefused() const override { return false; }
    void OnInboundMalformed() override {}
    void OnInboundRestart() override
    {
        m_limits.Reset();
        m_stanzas.Reset();
    }
    Strophe::CStanzaBuffer& InboundStanzas() override { return m_stanzas; }
    bool DropStanza(const char*) override
    {
        m_dropped = true;
        return true;
    }
    bool Dropped() const { return m_dropped; }

private:
    Strophe::CInboundLimits m_limits;
    Strophe::CStanzaBuffer m_stanzas;
    bool m_dropped = false;
};

// The element the library's parser builds through the gate, which must be
// the one it builds alone; null when there is none, or the gate dropped it.
inline std::unique_ptr<Strophe::CXMLElement> Parsed(const Strophe::CContext& context, const std::string& text)
{
    CGate gate;
    std::unique_ptr<Strophe::CXMLElement> gated;
    {
        const Strophe::CParserGateScope scope(&gate);
        gated = Strophe::ParseElement(&context, text.c_str());
    }
    std::unique_ptr<Strophe::CXMLElement> alone = Strophe::ParseElement(&context, text.c_str());
    if (gate.Dropped()) {
        Check(gated == nullptr, "the gate built a stanza it dropped");
        return nullptr;
    }
    Check((gated == nullptr) == (alone == nullptr), "the gate and the parser disagree on a stanza");
    if (gated)
        Check(gated->ToText() == alone->ToText(), "the gate built another stanza than the parser");
    return gated;
}

inline std::unique_ptr<Strophe::CStanza> Read(const Strophe::CXMLElement& element)
{
    const Utils::CStringA name = element.GetName();
    if (name == "message")
        return std::make_unique<Strophe::CMessageStanza>(element);
    if (name == "presence")
        return std::make_unique<Strophe::CPresenceStanza>(element);
    if (name == "iq")
        return std::make_unique<Strophe::CIqStanza>(element);
    return std::make_unique<Strophe::CStanza>(element);
}

inline int RunInput(const uint8_t* data, size_t size)
{
    static const Strophe::CContext context;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Admitted(text) != Strophe::CInboundLimits::etRefusal::None)
        return 0;
    const std::unique_ptr<Strophe::CXMLElement> element = Parsed(context, text);
    if (!element)
        return 0;
    const std::unique_ptr<Strophe::CStanza> stanza = Read(*element);
    for (const Utils::CStringA& address : {stanza->GetFrom(), stanza->GetTo()}) {
        const Strophe::CJID jid(address);
        static_cast<void>(jid.GetFullJID());
        static_cast<void>(jid.GetBareJID());
    }
    const std::unique_ptr<Strophe::CXMLElement> written = stanza->CreateXMLElement(&context);
    if (!written)
        return 0;
    const Utils::CStringA again = written->ToText();
    const std::unique_ptr<Strophe::CXMLElement> reparsed = Strophe::ParseElement(&context, again);
    Check(reparsed != nullptr, "a written stanza does not parse");
    Read(*reparsed);
    return 0;
}

} // namespace XmppStanzaFuzz
