#include "adaptor/xmpp/StanzaBuffer.h"

#include <algorithm>
#include <cstring>

namespace Strophe {
namespace {

size_t CountAttributes(const XML_Char** attributes)
{
    size_t count = 0;
    while (attributes && attributes[2 * count])
        ++count;
    return count;
}

// Memory kept for the next stanza after a large one is let go.
constexpr size_t kKeptCapacity = 64 * 1024;

} // namespace

static_assert(CStanzaBuffer::kMaxChildren == 1024 && CStanzaBuffer::kMaxAttributes == 64 &&
                  CStanzaBuffer::kMaxDepth == 256,
              "the refusals' texts name the bounds");

void CStanzaBuffer::SetElementHandlers(XML_StartElementHandler start, XML_EndElementHandler end)
{
    m_start = start;
    m_end = end;
}

void CStanzaBuffer::SetTextHandler(XML_CharacterDataHandler text)
{
    m_text = text;
}

CStanzaBuffer::etRefusal CStanzaBuffer::OnStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    const size_t depth = m_depth++;
    const size_t count = CountAttributes(attributes);
    if (depth == 0) {
        // The stream's own element: passed at once, with no more
        // attributes than any other element may hold.
        std::vector<const XML_Char*> kept(attributes, attributes + 2 * std::min(count, kMaxAttributes));
        kept.push_back(nullptr);
        if (m_start)
            m_start(userData, name, kept.data());
        return count > kMaxAttributes ? etRefusal::TooManyAttributes : etRefusal::None;
    }
    if (m_cut)
        return etRefusal::None;
    etRefusal refusal = etRefusal::None;
    if (m_depth > kMaxDepth)
        refusal = etRefusal::TooDeep;
    else if (count > kMaxAttributes)
        refusal = etRefusal::TooManyAttributes;
    else if (!m_children.empty() && ++m_children.back() > kMaxChildren)
        refusal = etRefusal::TooManyChildren;
    if (refusal != etRefusal::None)
        return Cut(refusal);
    m_events.push_back({etKind::Start, m_texts.size(), count});
    Keep(name);
    for (size_t i = 0; i < 2 * count; ++i)
        Keep(attributes[i]);
    m_children.push_back(0);
    return etRefusal::None;
}

void CStanzaBuffer::OnEnd(void* userData, const XML_Char* name)
{
    if (m_depth == 0)
        return;
    const size_t depth = --m_depth;
    if (depth == 0) {
        if (m_end)
            m_end(userData, name);
        return;
    }
    if (!m_cut) {
        m_events.push_back({etKind::End, m_texts.size(), 0});
        Keep(name);
        m_children.pop_back();
    }
    if (depth > 1)
        return;
    // The stanza is complete.
    if (!m_cut)
        Replay(userData);
    Drop();
    m_cut = false;
}

CStanzaBuffer::etRefusal CStanzaBuffer::OnText(void* userData, const XML_Char* text, int length)
{
    if (!Reading()) {
        if (m_text)
            m_text(userData, text, length);
        return etRefusal::None;
    }
    if (m_cut || length <= 0)
        return etRefusal::None;
    // A piece that follows a piece is joined to it; one that follows an
    // element starts a child of text.
    if (m_events.empty() || m_events.back().kind != etKind::Text) {
        if (++m_children.back() > kMaxChildren)
            return Cut(etRefusal::TooManyChildren);
        m_events.push_back({etKind::Text, m_texts.size(), 0});
    }
    m_texts.append(text, static_cast<size_t>(length));
    m_events.back().count += static_cast<size_t>(length);
    return etRefusal::None;
}

CStanzaBuffer::etRefusal CStanzaBuffer::Cut(etRefusal refusal)
{
    Drop();
    m_cut = true;
    return refusal;
}

void CStanzaBuffer::Keep(const XML_Char* text)
{
    m_texts.append(text, std::strlen(text) + 1);
}

void CStanzaBuffer::Drop()
{
    m_events.clear();
    m_texts.clear();
    m_children.clear();
    if (m_texts.capacity() > kKeptCapacity)
        std::string().swap(m_texts);
    if (m_events.capacity() * sizeof(Event) > kKeptCapacity)
        std::vector<Event>().swap(m_events);
}

void CStanzaBuffer::Replay(void* userData)
{
    std::vector<const XML_Char*> attributes;
    for (const Event& event : m_events) {
        const XML_Char* text = m_texts.data() + event.at;
        switch (event.kind) {
        case etKind::Start: {
            attributes.clear();
            const XML_Char* next = text + std::strlen(text) + 1;
            for (size_t i = 0; i < 2 * event.count; ++i) {
                attributes.push_back(next);
                next += std::strlen(next) + 1;
            }
            attributes.push_back(nullptr);
            if (m_start)
                m_start(userData, text, attributes.data());
            break;
        }
        case etKind::End:
            if (m_end)
                m_end(userData, text);
            break;
        case etKind::Text:
            if (m_text)
                m_text(userData, text, static_cast<int>(event.count));
            break;
        }
    }
}

const char* CStanzaBuffer::Describe(etRefusal refusal)
{
    switch (refusal) {
    case etRefusal::None:
        break;
    case etRefusal::TooManyChildren:
        return "an element with more than 1024 children";
    case etRefusal::TooManyAttributes:
        return "an element with more than 64 attributes";
    case etRefusal::TooDeep:
        return "elements nested deeper than 256";
    }
    return "";
}

} // namespace Strophe
