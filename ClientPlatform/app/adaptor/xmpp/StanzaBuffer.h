#pragma once
// Strophe::CStanzaBuffer: the parser's events of the stanza being read,
// held until its end and then handed to the library's handlers in one go,
// so that the library builds only stanzas it can build in time linear in
// their size. It appends each child by walking its parent's children and
// keeps an element's attributes in a table of a few buckets that never
// grows, so an element may hold at most kMaxChildren children (a run of
// text between two of them is one too) and kMaxAttributes attributes; and
// it joins each piece of an element's text to the text before it by
// searching for its end, so the pieces of a text (the parser's cut at each
// line and each reference) are joined here first and passed as one.
// Elements nest at most kMaxDepth deep, the stream's element counted, so
// that the library's recursive walks of a tree stay shallow.
//
// The stream's own element and its end pass at once. A stanza that breaks
// a bound is not built: from the event that broke it to its end nothing
// of it is kept or passed on, and the event that broke it tells the
// refusal (once). Text between the stanzas passes at once.
#include <cstddef>
#include <expat.h>
#include <string>
#include <vector>

namespace Strophe {

class CStanzaBuffer {
public:
    static constexpr size_t kMaxChildren = 1024;
    static constexpr size_t kMaxAttributes = 64;
    static constexpr size_t kMaxDepth = 256;

    enum class etRefusal { None, TooManyChildren, TooManyAttributes, TooDeep };

    // The library's handlers of the stream being read.
    void SetElementHandlers(XML_StartElementHandler start, XML_EndElementHandler end);
    void SetTextHandler(XML_CharacterDataHandler text);

    etRefusal OnStart(void* userData, const XML_Char* name, const XML_Char** attributes);
    void OnEnd(void* userData, const XML_Char* name);
    etRefusal OnText(void* userData, const XML_Char* text, int length);

    // A new stream: nothing of the old one is kept, its handlers neither.
    void Reset() { *this = CStanzaBuffer(); }

    static const char* Describe(etRefusal refusal);

private:
    enum class etKind { Start, End, Text };
    struct Event {
        etKind kind;
        // Where its texts begin in m_texts: the name with the attributes'
        // names and values after it, each ended by a zero; or the text.
        size_t at;
        // The attributes (Start) or the text's length (Text).
        size_t count;
    };

    bool Reading() const { return m_depth >= 2; }
    void Keep(const XML_Char* text);
    void Drop();
    // The stanza breaks a bound: it is skipped to its end.
    etRefusal Cut(etRefusal refusal);
    void Replay(void* userData);

    XML_StartElementHandler m_start = nullptr;
    XML_EndElementHandler m_end = nullptr;
    XML_CharacterDataHandler m_text = nullptr;
    // Elements open, the stream's own counted.
    size_t m_depth = 0;
    // The stanza being read broke a bound: it is skipped to its end.
    bool m_cut = false;
    std::vector<Event> m_events;
    std::string m_texts;
    // The children so far of each element open inside the stanza.
    std::vector<size_t> m_children;
};

} // namespace Strophe
