// The XML reader and writer beside pugixml and expat, on documents built the
// same way every run. The argument is the document's nominal size in KB:
//   4:     a capabilities event of about 90 elements (about 3.7 KB);
//   10 to 21000: a contact list of 8 elements per contact, 34 contacts
//          (about 10 KB), 700 (about 207 KB), 3,500 (about 1 MB) and 72,000
//          (about 21 MB).
// Bytes per second count the document's UTF-8 length on every side, so the
// cost per byte reads the same across sides and sizes.
// Write: CMarkup builds the document and hands over its text; pugixml builds
// the same tree and saves it to a string. CMarkup's text is wide (it leaves
// the UTF-8 encoding to whoever sends it) and has CR LF after each element;
// pugixml writes UTF-8 without line breaks. Read: parse, then walk every
// element and take its name and value; CMarkup reads from wide text and from
// UTF-8, pugixml and expat from UTF-8.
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
constexpr DocumentSize kSizes[] = {{4, 0}, {10, 34}, {200, 700}, {1000, 3500}, {21000, 72000}};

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

// --- CMarkup -----------------------------------------------------------------

void WriteMarkup(XML::CMarkup& xml, const Node& node)
{
    xml.AddElem(node.name.c_str(), node.text.c_str());
    for (const auto& [name, value] : node.attributes)
        xml.SetElemAttrib(name.c_str(), value.c_str());
    if (node.children.empty())
        return;
    xml.IntoElem();
    for (const Node& child : node.children)
        WriteMarkup(xml, child);
    xml.OutOfElem();
}

Utils::CStringW MarkupText(const Node& root)
{
    XML::CMarkup xml;
    WriteMarkup(xml, root);
    return xml.TakeDoc();
}

void WalkMarkup(XML::CMarkup& xml, int64_t& sum)
{
    while (xml.FindElem()) {
        sum += xml.GetTagName().GetLength() + xml.GetElemData().GetLength();
        xml.IntoElem();
        WalkMarkup(xml, sum);
        xml.OutOfElem();
    }
}

std::string Utf8(const wchar_t* text)
{
    const Utils::CStringA bytes = Utils::WideToUtf8(Utils::CStringW(text));
    return std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
}

// The written document of each size in UTF-8: what the readers read, and
// the byte count of every side.
const std::string& Utf8Text(int kilobytes)
{
    static std::map<int, std::string> cache;
    return Cached(cache, kilobytes, [kilobytes] { return Utf8(MarkupText(Document(kilobytes)).GetString()); });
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

void BM_MarkupWrite(benchmark::State& state)
{
    const Node& root = Document(DocumentSizeArg(state));
    for (auto _ : state) {
        Utils::CStringW text = MarkupText(root);
        benchmark::DoNotOptimize(text.GetString());
    }
    Count(state);
}

void BM_MarkupReadWide(benchmark::State& state)
{
    const Utils::CStringW text = MarkupText(Document(DocumentSizeArg(state)));
    int64_t sum = 0;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(text);
        WalkMarkup(xml, sum);
    }
    benchmark::DoNotOptimize(sum);
    Count(state);
}

void BM_MarkupReadUtf8(benchmark::State& state)
{
    const std::string& utf8 = Utf8Text(DocumentSizeArg(state));
    int64_t sum = 0;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(utf8.c_str());
        WalkMarkup(xml, sum);
    }
    benchmark::DoNotOptimize(sum);
    Count(state);
}

// --- pugixml -----------------------------------------------------------------

// The documents in UTF-8, which is what pugixml stores.
struct Utf8Node {
    std::string name, text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Utf8Node> children;
};

Utf8Node ToUtf8(const Node& node)
{
    Utf8Node out{Utf8(node.name.c_str()), Utf8(node.text.c_str()), {}, {}};
    for (const auto& [name, value] : node.attributes)
        out.attributes.emplace_back(Utf8(name.c_str()), Utf8(value.c_str()));
    for (const Node& child : node.children)
        out.children.push_back(ToUtf8(child));
    return out;
}

const Utf8Node& Utf8Document(int kilobytes)
{
    static std::map<int, Utf8Node> cache;
    return Cached(cache, kilobytes, [kilobytes] { return ToUtf8(Document(kilobytes)); });
}

void BuildPugi(pugi::xml_node parent, const Utf8Node& node)
{
    pugi::xml_node elem = parent.append_child(node.name.c_str());
    for (const auto& [name, value] : node.attributes)
        elem.append_attribute(name.c_str()).set_value(value.c_str());
    if (!node.text.empty())
        elem.text().set(node.text.c_str());
    for (const Utf8Node& child : node.children)
        BuildPugi(elem, child);
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void BM_PugiWrite(benchmark::State& state)
{
    const Utf8Node& root = Utf8Document(DocumentSizeArg(state));
    for (auto _ : state) {
        pugi::xml_document doc;
        BuildPugi(doc, root);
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
        const Utils::CStringW text = MarkupText(Document(size.kilobytes));
        XML::CMarkup xml;
        xml.SetDoc(text);
        xml.SetDoc(Utf8Text(size.kilobytes).c_str());
        pugi::xml_document doc;
        BuildPugi(doc, Utf8Document(size.kilobytes));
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

BENCHMARK(BM_MarkupWrite)->Apply(DocumentSizes);
BENCHMARK(BM_PugiWrite)->Apply(DocumentSizes);
BENCHMARK(BM_MarkupReadWide)->Apply(DocumentSizes);
BENCHMARK(BM_MarkupReadUtf8)->Apply(DocumentSizes);
BENCHMARK(BM_PugiRead)->Apply(DocumentSizes);
BENCHMARK(BM_ExpatRead)->Apply(DocumentSizes);

} // namespace
