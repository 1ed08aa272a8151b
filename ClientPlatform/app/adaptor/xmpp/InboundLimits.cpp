/*
 * Follows the stream with a state machine that takes one byte at a time. Scan feeds Step, which
 * counts the byte as pending before it looks at the state, and Settled closes a finished piece of
 * markup. The state lives in the members between calls, so a tag split over two inputs is read
 * like a whole one.
 */
#include "adaptor/xmpp/InboundLimits.h"

namespace Strophe {

static_assert(CInboundLimits::kMaxPendingBytes == 1048576, "the refusal's text names the limit");

CInboundLimits::etRefusal CInboundLimits::Scan(const char* data, size_t length)
{
    for (size_t i = 0; i < length && m_refusal == etRefusal::None; ++i)
        m_refusal = Step(data[i]);
    return m_refusal;
}

CInboundLimits::etRefusal CInboundLimits::Settled()
{
    // At depth 1 only the stream element is open, so a stanza has just ended and its bytes are
    // forgotten. After the stream's start tag, "<a><b/>" leaves depth 2 and 7 pending; "</a>"
    // brings both back to 1 and 0.
    m_state = etState::Text;
    if (m_depth <= 1)
        m_pending = 0;
    return etRefusal::None;
}

CInboundLimits::etRefusal CInboundLimits::Step(char byte)
{
    // Exactly 1048576 pending bytes pass; the next one refuses.
    if (++m_pending > kMaxPendingBytes)
        return etRefusal::TooLarge;
    switch (m_state) {
    case etState::Text:
        if (byte == '<')
            m_state = etState::Markup;
        else if (byte == '&')
            m_state = etState::Reference;
        else if (m_depth <= 1)
            m_pending = 0;
        break;
    case etState::Markup:
        // After "-->" the run is still 2; left so, it would make a following "<a>" count as an
        // empty element.
        m_run = 0;
        if (byte == '/')
            m_state = etState::EndTag;
        else if (byte == '!')
            m_state = etState::Declaration;
        else if (byte == '?')
            m_state = etState::Instruction;
        else
            m_state = etState::StartTag;
        break;
    case etState::StartTag:
        if (byte == '"' || byte == '\'') {
            m_quote = byte;
            m_state = etState::Quoted;
        } else if (byte == '>') {
            // "/>" closes an empty element, which nests nothing.
            if (m_run == 0)
                ++m_depth;
            return Settled();
        }
        // Only a "/" directly before the ">" counts, and quoted values never reach this line.
        m_run = byte == '/' ? 1 : 0;
        break;
    case etState::Quoted:
        if (byte == m_quote)
            m_state = etState::StartTag;
        break;
    case etState::EndTag:
        if (byte == '>') {
            if (m_depth > 0)
                --m_depth;
            return Settled();
        }
        break;
    case etState::Declaration:
        if (byte == '-')
            m_state = etState::CommentOpen;
        else if (byte == '[')
            m_state = etState::CDataOpen;
        else
            return etRefusal::DocumentType;
        break;
    // The second "-" is not added to the run, so "<!-->" leaves the comment open.
    case etState::CommentOpen:
        m_state = etState::Comment;
        break;
    case etState::Comment:
    case etState::CData:
    case etState::Instruction: {
        // "-->", "]]>" and "?>" end them.
        const char closing = m_state == etState::Comment ? '-' : m_state == etState::CData ? ']' : '?';
        const int needed = m_state == etState::Instruction ? 1 : 2;
        // The run may be longer than needed: "--->" ends a comment too.
        if (byte == '>' && m_run >= needed)
            return Settled();
        m_run = byte == closing ? m_run + 1 : 0;
        break;
    }
    case etState::Reference:
        if (byte == ';')
            return Settled();
        // An unfinished reference must not hide the tag after it from the depth count.
        if (byte == '<')
            m_state = etState::Markup;
        break;
    case etState::CDataOpen:
        if (byte == '[')
            m_state = etState::CData;
        break;
    }
    return etRefusal::None;
}

const char* CInboundLimits::Describe(etRefusal refusal)
{
    switch (refusal) {
    case etRefusal::None:
        break;
    case etRefusal::TooLarge:
        return "an unfinished stanza passed 1048576 bytes";
    case etRefusal::DocumentType:
        return "a document type declaration";
    }
    return "";
}

} // namespace Strophe
