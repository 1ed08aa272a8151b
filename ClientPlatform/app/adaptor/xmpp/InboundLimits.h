#pragma once
// Strophe::CInboundLimits: what the client takes of the server's stream
// before the library's XML parser builds anything of it. An unfinished
// stanza (the stream's own start tag too) may hold at most
// kMaxPendingBytes; a document type declaration, where entities would be
// declared and which XMPP has none of, is refused outright. (How deep a
// stanza may nest is the stanza buffer's bound, StanzaBuffer.h: a stanza
// too deep can be dropped alone.)
//
// The scanner follows the markup byte by byte and keeps none of it: start
// tags with their quoted values, end tags, empty elements, comments, CDATA
// sections, processing instructions and references ("&amp;", which the
// parser keeps whole until its ";", reading it anew with each input), and
// the elements open, the stream's counted. Text between the stanzas (the
// server's keep-alive blanks) costs nothing. Once it refuses, it refuses
// every later byte for the same reason until Reset.
#include <cstddef>
#include <cstdint>

namespace Strophe {

class CInboundLimits {
public:
    static constexpr size_t kMaxPendingBytes = 1024 * 1024;

    enum class etRefusal { None, TooLarge, DocumentType };

    // Follows the next bytes of the stream; None while they stay within
    // the limits.
    etRefusal Scan(const char* data, size_t length);
    // A new stream begins (the library starts its parser again).
    void Reset() { *this = CInboundLimits(); }
    int Depth() const { return m_depth; }

    // The refusal as a log text.
    static const char* Describe(etRefusal refusal);

private:
    enum class etState : uint8_t {
        Text,
        Markup,      // after "<"
        StartTag,    // inside a start tag, outside its quoted values
        Quoted,      // inside a quoted attribute value
        EndTag,      // inside an end tag
        Declaration, // after "<!"
        CommentOpen, // after "<!-"
        Comment,
        CDataOpen, // after "<![", up to the "[" that opens the section
        CData,
        Instruction, // after "<?"
        Reference    // after "&"
    };

    etRefusal Step(char byte);
    // Back in text after the markup: text outside every stanza is free.
    etRefusal Settled();

    etState m_state = etState::Text;
    char m_quote = 0;
    // The run of the characters that close the markup being read ("-" of
    // "-->", "]" of "]]>", "?" of "?>", "/" of "/>").
    int m_run = 0;
    int m_depth = 0;
    size_t m_pending = 0;
    etRefusal m_refusal = etRefusal::None;
};

} // namespace Strophe
