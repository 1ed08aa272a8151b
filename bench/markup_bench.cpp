// The XML reader and writer beside pugixml and expat, on documents built the
// same way every run. The argument is the document's nominal size in KB:
//   2:     a capabilities event of about 90 elements (2.4 KB);
//   10 to 21000: a contact list of 8 elements per contact, 34 contacts
//          (10.1 KB), 700 (207 KB), 3,500 (1.04 MB) and 72,000 (21.6 MB).
// Bytes per second count the document's UTF-8 length on every side, so the
// cost per byte reads the same across sides and sizes.
// Write: CMarkup builds the document and gives its UTF-8 text, straight
// (GetDocUtf8) and as the conversion of its wide text (WideToUtf8 of
// TakeDoc); pugixml builds the same tree and saves it to a string in UTF-8.
// Both read the tree from the same layout, its strings pooled in their
// character type. CMarkup's text has CR LF after each element; pugixml's has
// no line breaks. Read: parse, then walk every
// element and take its name and value; CMarkup reads from wide text and from
// UTF-8, pugixml and expat from UTF-8. pugixml hands out its name and value
// where they stand in its tree and makes no string for them; CMarkup's walk
// copies them into two strings it keeps for the whole walk, as its getters
// that return a new string would make two per element. Neither walk reads
// attributes: pugixml parses them into its tree while loading, CMarkup
// checks them while parsing and reads one only when asked for it.
#include <benchmark/benchmark.h>

#include <expat.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/base/TextConversion.h"
#include "core/xml/Markup.h"

namespace {

// --- the documents, as a list of nodes ----------------------------------------

struct Node {
    std::wstring name;
    std::wstring text;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<Node> children;
};

Node Leaf(const wchar_t* name, std::wstring text)
{
    return Node{name, std::move(text), {}, {}};
}

std::wstring Number(uint32_t value)
{
    return std::to_wstring(value);
}

Node CapabilitiesEvent()
{
    static const wchar_t* const kFeatures[] = {
        L"hold", L"transfer", L"conference", L"park", L"pickup", L"forward", L"dnd", L"record",
        L"mute", L"dtmf", L"video", L"chat", L"presence", L"voicemail", L"callback", L"intercom",
        L"barge", L"whisper", L"monitor", L"wrapup", L"ready", L"notReady", L"login", L"logout",
        L"consult", L"alternate", L"reconnect", L"redial",
    };
    Node root{L"CapabilitiesChangedEvent", {}, {{L"xmlns", L"http://www.qelto.com/endpointAPI"}}, {}};
    root.children.push_back(Leaf(L"lineId", L"3"));
    root.children.push_back(Leaf(L"sessionId", L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    root.children.push_back(Leaf(L"station", L"sip:agent.4711@pbx.example.test;transport=tls"));
    root.children.push_back(Leaf(L"reason", L"state <changed> & updated"));
    Node list{L"capabilities", {}, {}, {}};
    uint32_t n = 0;
    for (const wchar_t* feature : kFeatures) {
        Node item{L"capability", {}, {}, {}};
        item.children.push_back(Leaf(L"name", feature));
        item.children.push_back(Leaf(L"enabled", ++n % 3 ? L"true" : L"false"));
        list.children.push_back(std::move(item));
    }
    root.children.push_back(std::move(list));
    return root;
}

Node ContactList(uint32_t contacts)
{
    static const wchar_t* const kFirst[] = {L"Anna", L"Bernd", L"Chloé", L"Dmitri", L"Eva", L"Farid", L"Greta"};
    static const wchar_t* const kLast[] = {L"Müller", L"O'Neil", L"Smith & Sons", L"Nakamura", L"Fischer"};
    Node root{L"GetContactListResponse", {}, {{L"xmlns", L"http://www.qelto.com/endpointAPI"}}, {}};
    root.children.push_back(Leaf(L"requestId", L"42"));
    Node list{L"contactList", {}, {}, {}};
    for (uint32_t i = 0; i < contacts; ++i) {
        const std::wstring first = kFirst[i % 7], last = kLast[i % 5];
        Node contact{L"contact", {}, {{L"type", i % 4 ? L"personal" : L"directory"}}, {}};
        contact.children.push_back(Leaf(L"id", Number(4000000000u - i * 7919u)));
        contact.children.push_back(Leaf(L"displayName", first + L" " + last + L" <" + Number(i) + L">"));
        contact.children.push_back(Leaf(L"number", L"+49 30 " + Number(1000000 + i * 37)));
        contact.children.push_back(Leaf(L"email", first + L"." + Number(i) + L"@contacts.example.test"));
        contact.children.push_back(Leaf(L"company", L"Department " + Number(i % 23) + L", Building " + Number(i % 5)));
        contact.children.push_back(Leaf(L"favourite", i % 2 ? L"true" : L"false"));
        contact.children.push_back(Leaf(L"presence", Number(i % 9)));
        list.children.push_back(std::move(contact));
    }
    root.children.push_back(std::move(list));
    return root;
}

// The documents by nominal size in KB; 0 contacts is the capabilities event.
struct DocumentSize {
    int kilobytes;
    uint32_t contacts;
};
constexpr DocumentSize kSizes[] = {{2, 0}, {10, 34}, {200, 700}, {1000, 3500}, {21000, 72000}};

// Built on first use and kept: the large ones take a while to build.
template <typename T, typename Make>
const T& Cached(std::map<int, T>& cache, int kilobytes, Make make)
{
    auto it = cache.find(kilobytes);
    if (it == cache.end())
        it = cache.emplace(kilobytes, make()).first;
    return it->second;
}

const Node& Document(int kilobytes)
{
    static std::map<int, Node> cache;
    return Cached(cache, kilobytes, [kilobytes] {
        for (const DocumentSize& size : kSizes) {
            if (size.kilobytes == kilobytes)
                return size.contacts ? ContactList(size.contacts) : CapabilitiesEvent();
        }
        return Node{};
    });
}

std::string Utf8(const wchar_t* text)
{
    const Utils::CStringA bytes = Utils::WideToUtf8(Utils::CStringW(text));
    return std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
}

// --- the documents as the writers read them ------------------------------------
//
// A document's strings in one pool, in the writer's character type, and its
// elements in document order, so that both writers read their input alike:
// kept in the nodes, each wide string (three characters fit inline) would be
// a block of its own and most UTF-8 ones would not, and the wide writer
// alone would wait on its input.

struct PooledElem {
    uint32_t name = 0, text = 0; // offsets into the pool
    uint32_t attributes = 0;     // first of its name and value offsets
    uint32_t attributeCount = 0;
    uint32_t size = 0; // elements in its subtree, itself included
};

template <typename Char>
struct PooledDocument {
    std::basic_string<Char> pool;     // every string, each ended by NUL
    std::vector<uint32_t> attributes; // name and value offsets, in pairs
    std::vector<PooledElem> elems;    // in document order
    const Char* At(uint32_t offset) const { return pool.c_str() + offset; }
};

template <typename Char, typename Convert>
uint32_t Store(PooledDocument<Char>& doc, const std::wstring& text, Convert convert)
{
    const uint32_t offset = static_cast<uint32_t>(doc.pool.size());
    doc.pool += convert(text);
    doc.pool += Char(0);
    return offset;
}

template <typename Char, typename Convert>
void Pool(PooledDocument<Char>& doc, const Node& node, Convert convert)
{
    const size_t index = doc.elems.size();
    doc.elems.emplace_back();
    PooledElem elem;
    elem.name = Store(doc, node.name, convert);
    elem.text = Store(doc, node.text, convert);
    elem.attributes = static_cast<uint32_t>(doc.attributes.size());
    elem.attributeCount = static_cast<uint32_t>(node.attributes.size());
    for (const auto& [name, value] : node.attributes) {
        doc.attributes.push_back(Store(doc, name, convert));
        doc.attributes.push_back(Store(doc, value, convert));
    }
    for (const Node& child : node.children)
        Pool(doc, child, convert);
    elem.size = static_cast<uint32_t>(doc.elems.size() - index);
    doc.elems[index] = elem;
}

const PooledDocument<wchar_t>& WideDocument(int kilobytes)
{
    static std::map<int, PooledDocument<wchar_t>> cache;
    return Cached(cache, kilobytes, [kilobytes] {
        PooledDocument<wchar_t> doc;
        Pool(doc, Document(kilobytes), [](const std::wstring& text) -> const std::wstring& { return text; });
        return doc;
    });
}

// UTF-8, which is what pugixml stores.
const PooledDocument<char>& Utf8Document(int kilobytes)
{
    static std::map<int, PooledDocument<char>> cache;
    return Cached(cache, kilobytes, [kilobytes] {
        PooledDocument<char> doc;
        Pool(doc, Document(kilobytes), [](const std::wstring& text) { return Utf8(text.c_str()); });
        return doc;
    });
}

// --- CMarkup -----------------------------------------------------------------

void WriteMarkup(XML::CMarkup& xml, const PooledDocument<wchar_t>& doc, size_t index)
{
    const PooledElem& elem = doc.elems[index];
    xml.AddElem(doc.At(elem.name), doc.At(elem.text));
    for (uint32_t a = elem.attributes; a < elem.attributes + 2 * elem.attributeCount; a += 2)
        xml.SetElemAttrib(doc.At(doc.attributes[a]), doc.At(doc.attributes[a + 1]));
    if (elem.size == 1)
        return;
    xml.IntoElem();
    for (size_t child = index + 1; child < index + elem.size; child += doc.elems[child].size)
        WriteMarkup(xml, doc, child);
    xml.OutOfElem();
}

Utils::CStringW MarkupText(const PooledDocument<wchar_t>& doc)
{
    XML::CMarkup xml;
    WriteMarkup(xml, doc, 0);
    return xml.TakeDoc();
}

// The walk's strings: each element's name and data are copied into them, in
// the storage they already have.
struct MarkupWalk {
    Utils::CStringW name, data;
    int64_t sum = 0;
};

void WalkMarkup(XML::CMarkup& xml, MarkupWalk& walk)
{
    while (xml.FindElem()) {
        xml.GetTagName(walk.name);
        xml.GetElemData(walk.data);
        walk.sum += walk.name.GetLength() + walk.data.GetLength();
        xml.IntoElem();
        WalkMarkup(xml, walk);
        xml.OutOfElem();
    }
}

// The written document of each size, built once like the other inputs: a
// reader's input made again before each run would leave the run the
// memory that the making touched last.
const Utils::CStringW& WideText(int kilobytes)
{
    static std::map<int, Utils::CStringW> cache;
    return Cached(cache, kilobytes, [kilobytes] { return MarkupText(WideDocument(kilobytes)); });
}

// The same in UTF-8: what the other readers read, and the byte count of
// every side.
const std::string& Utf8Text(int kilobytes)
{
    static std::map<int, std::string> cache;
    return Cached(cache, kilobytes, [kilobytes] { return Utf8(WideText(kilobytes).GetString()); });
}

int DocumentSizeArg(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

void Count(benchmark::State& state)
{
    const size_t bytes = Utf8Text(DocumentSizeArg(state)).size();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// The UTF-8 text, taken straight from the markup: what a sender sends.
void BM_MarkupWriteUtf8(benchmark::State& state)
{
    const PooledDocument<wchar_t>& doc = WideDocument(DocumentSizeArg(state));
    for (auto _ : state) {
        XML::CMarkup xml;
        WriteMarkup(xml, doc, 0);
        const Utils::CStringA text = xml.GetDocUtf8();
        benchmark::DoNotOptimize(text.GetString());
    }
    Count(state);
}

// The wide text converted afterwards, as a sender that holds the wide
// document does.
void BM_MarkupWriteWideThenUtf8(benchmark::State& state)
{
    const PooledDocument<wchar_t>& doc = WideDocument(DocumentSizeArg(state));
    for (auto _ : state) {
        const Utils::CStringA text = Utils::WideToUtf8(MarkupText(doc));
        benchmark::DoNotOptimize(text.GetString());
    }
    Count(state);
}

void BM_MarkupReadWide(benchmark::State& state)
{
    const Utils::CStringW& text = WideText(DocumentSizeArg(state));
    MarkupWalk walk;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(text);
        WalkMarkup(xml, walk);
    }
    benchmark::DoNotOptimize(walk.sum);
    Count(state);
}

void BM_MarkupReadUtf8(benchmark::State& state)
{
    const std::string& utf8 = Utf8Text(DocumentSizeArg(state));
    MarkupWalk walk;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(utf8.c_str());
        WalkMarkup(xml, walk);
    }
    benchmark::DoNotOptimize(walk.sum);
    Count(state);
}

// --- pugixml -----------------------------------------------------------------

void BuildPugi(pugi::xml_node parent, const PooledDocument<char>& doc, size_t index)
{
    const PooledElem& elem = doc.elems[index];
    pugi::xml_node node = parent.append_child(doc.At(elem.name));
    for (uint32_t a = elem.attributes; a < elem.attributes + 2 * elem.attributeCount; a += 2)
        node.append_attribute(doc.At(doc.attributes[a])).set_value(doc.At(doc.attributes[a + 1]));
    if (*doc.At(elem.text))
        node.text().set(doc.At(elem.text));
    for (size_t child = index + 1; child < index + elem.size; child += doc.elems[child].size)
        BuildPugi(node, doc, child);
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_PugiWrite(benchmark::State& state)
{
    const PooledDocument<char>& input = Utf8Document(DocumentSizeArg(state));
    for (auto _ : state) {
        pugi::xml_document doc;
        BuildPugi(doc, input, 0);
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
        benchmark::DoNotOptimize(writer.text.data());
    }
    Count(state);
}

void WalkPugi(pugi::xml_node node, int64_t& sum)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        sum += static_cast<int64_t>(std::strlen(child.name()) + std::strlen(child.child_value()));
        WalkPugi(child, sum);
    }
}

void BM_PugiRead(benchmark::State& state)
{
    const std::string& utf8 = Utf8Text(DocumentSizeArg(state));
    int64_t sum = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(utf8.data(), utf8.size());
        WalkPugi(doc, sum);
    }
    benchmark::DoNotOptimize(sum);
    Count(state);
}

// --- expat -------------------------------------------------------------------

struct ExpatSum {
    int64_t sum = 0;
};

void XMLCALL ExpatStart(void* data, const XML_Char* name, const XML_Char**)
{
    static_cast<ExpatSum*>(data)->sum += static_cast<int64_t>(std::strlen(name));
}

void XMLCALL ExpatEnd(void*, const XML_Char*) {}

void XMLCALL ExpatText(void* data, const XML_Char*, int length)
{
    static_cast<ExpatSum*>(data)->sum += length;
}

void BM_ExpatRead(benchmark::State& state)
{
    const std::string& utf8 = Utf8Text(DocumentSizeArg(state));
    ExpatSum sum;
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &sum);
        XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
        XML_SetCharacterDataHandler(parser, ExpatText);
        XML_Parse(parser, utf8.data(), static_cast<int>(utf8.size()), 1);
        XML_ParserFree(parser);
    }
    benchmark::DoNotOptimize(sum.sum);
    Count(state);
}

// glibc raises its mmap and trim thresholds the first time it frees a large
// block; until then every large buffer is new memory and every iteration pays
// its page faults. Each workload runs once before any is measured, so that
// all of them meet the allocator in the steady state that a long-running
// process is in, whichever runs first.
bool WarmUp()
{
    for (const DocumentSize& size : kSizes) {
        MarkupText(WideDocument(size.kilobytes));
        XML::CMarkup xml;
        xml.SetDoc(WideText(size.kilobytes));
        xml.SetDoc(Utf8Text(size.kilobytes).c_str());
        pugi::xml_document doc;
        BuildPugi(doc, Utf8Document(size.kilobytes), 0);
        StringWriter writer;
        doc.save(writer);
        doc.load_buffer(writer.text.data(), writer.text.size());
    }
    return true;
}
const bool kWarmedUp = WarmUp();

// The argument is the document's nominal size in KB (kSizes).
void DocumentSizes(benchmark::internal::Benchmark* bench)
{
    for (const DocumentSize& size : kSizes)
        bench->Arg(size.kilobytes);
}

BENCHMARK(BM_MarkupWriteUtf8)->Apply(DocumentSizes);
BENCHMARK(BM_MarkupWriteWideThenUtf8)->Apply(DocumentSizes);
BENCHMARK(BM_PugiWrite)->Apply(DocumentSizes);
BENCHMARK(BM_MarkupReadWide)->Apply(DocumentSizes);
BENCHMARK(BM_MarkupReadUtf8)->Apply(DocumentSizes);
BENCHMARK(BM_PugiRead)->Apply(DocumentSizes);
BENCHMARK(BM_ExpatRead)->Apply(DocumentSizes);

} // namespace
