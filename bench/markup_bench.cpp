// The XML reader and writer beside pugixml and expat, on two documents built
// the same way every run:
//   small: a capabilities event of about 90 elements (about 3.7 KB);
//   large: a contact list of about 5,600 elements (about 207 KB).
// Write: CMarkup builds the document and hands over its text; pugixml builds
// its tree and saves it to a string. Read: parse, then walk every element and
// take its name and value; CMarkup reads from wide text and from UTF-8,
// pugixml and expat from UTF-8.
#include <benchmark/benchmark.h>

#include <expat.h>
#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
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

Node ContactList()
{
    static const wchar_t* const kFirst[] = {L"Anna", L"Bernd", L"Chloé", L"Dmitri", L"Eva", L"Farid", L"Greta"};
    static const wchar_t* const kLast[] = {L"Müller", L"O'Neil", L"Smith & Sons", L"Nakamura", L"Fischer"};
    Node root{L"GetContactListResponse", {}, {{L"xmlns", L"http://www.qelto.com/endpointAPI"}}, {}};
    root.children.push_back(Leaf(L"requestId", L"42"));
    Node list{L"contactList", {}, {}, {}};
    for (uint32_t i = 0; i < 700; ++i) {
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

const Node& Document(int which)
{
    static const Node small = CapabilitiesEvent();
    static const Node large = ContactList();
    return which ? large : small;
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

void Count(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_MarkupWrite(benchmark::State& state)
{
    const Node& root = Document(static_cast<int>(state.range(0)));
    size_t length = 0;
    for (auto _ : state) {
        Utils::CStringW text = MarkupText(root);
        length = static_cast<size_t>(text.GetLength());
        benchmark::DoNotOptimize(text.GetString());
    }
    Count(state, length);
}

void BM_MarkupReadWide(benchmark::State& state)
{
    const Utils::CStringW text = MarkupText(Document(static_cast<int>(state.range(0))));
    int64_t sum = 0;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(text);
        WalkMarkup(xml, sum);
    }
    benchmark::DoNotOptimize(sum);
    Count(state, static_cast<size_t>(text.GetLength()));
}

void BM_MarkupReadUtf8(benchmark::State& state)
{
    const Utils::CStringA utf8 = Utils::WideToUtf8(MarkupText(Document(static_cast<int>(state.range(0)))));
    int64_t sum = 0;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(utf8.GetString());
        WalkMarkup(xml, sum);
    }
    benchmark::DoNotOptimize(sum);
    Count(state, static_cast<size_t>(utf8.GetLength()));
}

// --- pugixml -----------------------------------------------------------------

std::string Utf8(const std::wstring& text)
{
    const Utils::CStringA bytes = Utils::WideToUtf8(Utils::CStringW(text.c_str()));
    return std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
}

// The documents in UTF-8, which is what pugixml stores.
struct Utf8Node {
    std::string name, text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Utf8Node> children;
};

Utf8Node ToUtf8(const Node& node)
{
    Utf8Node out{Utf8(node.name), Utf8(node.text), {}, {}};
    for (const auto& [name, value] : node.attributes)
        out.attributes.emplace_back(Utf8(name), Utf8(value));
    for (const Node& child : node.children)
        out.children.push_back(ToUtf8(child));
    return out;
}

const Utf8Node& Utf8Document(int which)
{
    static const Utf8Node small = ToUtf8(Document(0));
    static const Utf8Node large = ToUtf8(Document(1));
    return which ? large : small;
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
    const Utf8Node& root = Utf8Document(static_cast<int>(state.range(0)));
    size_t length = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        BuildPugi(doc, root);
        StringWriter writer;
        doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
        length = writer.text.size();
        benchmark::DoNotOptimize(writer.text.data());
    }
    Count(state, length);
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
    const std::string utf8 = Utf8(MarkupText(Document(static_cast<int>(state.range(0)))).GetString());
    int64_t sum = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(utf8.data(), utf8.size());
        WalkPugi(doc, sum);
    }
    benchmark::DoNotOptimize(sum);
    Count(state, utf8.size());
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
    const std::string utf8 = Utf8(MarkupText(Document(static_cast<int>(state.range(0)))).GetString());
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
    Count(state, utf8.size());
}

// glibc raises its mmap and trim thresholds the first time it frees a large
// block; until then every large buffer is new memory and every iteration pays
// its page faults. Each workload runs once before any is measured, so that
// all of them meet the allocator in the steady state that a long-running
// process is in, whichever runs first.
bool WarmUp()
{
    for (int which = 0; which < 2; ++which) {
        const Utils::CStringW text = MarkupText(Document(which));
        XML::CMarkup xml;
        xml.SetDoc(text);
        xml.SetDoc(Utils::WideToUtf8(text).GetString());
        pugi::xml_document doc;
        BuildPugi(doc, Utf8Document(which));
        StringWriter writer;
        doc.save(writer);
        doc.load_buffer(writer.text.data(), writer.text.size());
    }
    return true;
}
const bool kWarmedUp = WarmUp();

// Argument 0 is the small document, 1 the large one.
BENCHMARK(BM_MarkupWrite)->Arg(0)->Arg(1);
BENCHMARK(BM_PugiWrite)->Arg(0)->Arg(1);
BENCHMARK(BM_MarkupReadWide)->Arg(0)->Arg(1);
BENCHMARK(BM_MarkupReadUtf8)->Arg(0)->Arg(1);
BENCHMARK(BM_PugiRead)->Arg(0)->Arg(1);
BENCHMARK(BM_ExpatRead)->Arg(0)->Arg(1);

} // namespace
