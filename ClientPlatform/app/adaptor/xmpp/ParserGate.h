#pragma once
// The gate between the bytes the server sent and the library's XML parser.
// While a Scope is open on a thread (the XMPP loop around each pass of the
// library), every input the library hands its parser on that thread, and
// every restart of the parser (a new stream after TLS or the sign-in), go
// to the scope's IInboundGate first. Input the gate refuses never reaches
// the parser: the first refusal is a parse error to the library, later
// input is dropped unread.
//
// The handlers the library gives the parser inside a scope (it sets them
// at each restart) are the gate's stanza buffer's (StanzaBuffer.h): the
// parser's events reach the library through it, and a stanza past its
// bounds goes to the gate's DropStanza; when that does not drop it, the
// parse stops there with an error, as for refused input.
//
// The gate takes the place of expat's XML_Parse, XML_ParserReset,
// XML_SetElementHandler and XML_SetCharacterDataHandler in the process (a
// program that links this library defines them, ahead of expat's); outside
// a scope, and for a parser used from inside another parse (a stanza
// handler's own document), they pass through to expat unchanged.
#include <cstddef>

namespace Strophe {

class CStanzaBuffer;

class IInboundGate {
public:
    virtual ~IInboundGate() = default;
    // True when the bytes may be parsed.
    virtual bool AdmitInbound(const char* data, size_t length) = 0;
    // True once the stream is refused: its input is then dropped.
    virtual bool InboundRefused() const = 0;
    // The parser found the admitted bytes not well-formed.
    virtual void OnInboundMalformed() = 0;
    // The parser starts a new stream.
    virtual void OnInboundRestart() = 0;
    // Where the parser's events of the stream go before the library.
    virtual CStanzaBuffer& InboundStanzas() = 0;
    // A stanza broke a bound (the reason): true when it is dropped and the
    // stream goes on, false when the stream is refused.
    virtual bool DropStanza(const char* reason) = 0;
};

class CParserGateScope {
public:
    explicit CParserGateScope(IInboundGate* gate);
    ~CParserGateScope();
    CParserGateScope(const CParserGateScope&) = delete;
    CParserGateScope& operator=(const CParserGateScope&) = delete;

private:
    IInboundGate* m_previous;
};

} // namespace Strophe
