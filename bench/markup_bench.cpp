// Writing and reading an XML document of about 300 elements: a root with 50
// records of five fields each, the shape of a message with a list.
#include <benchmark/benchmark.h>

#include "core/xml/Markup.h"

namespace {

constexpr int kRecords = 50;

void Write(XML::CMarkup& xml)
{
    xml.AddElem(L"GetContactListResponse");
    xml.SetElemAttrib(xml.GetMainPos(), L"xmlns", L"urn:qelto:endpoint");
    xml.IntoElem();
    xml.AddElem(L"contactList");
    xml.IntoElem();
    for (int i = 0; i < kRecords; ++i) {
        xml.AddElem(L"contact");
        xml.IntoElem();
        xml.AddElemUInt(L"id", 4000000000u + static_cast<uint32_t>(i));
        xml.AddElem(L"displayName", L"Agent <Smith> & \"Sons\"");
        xml.AddElem(L"number", L"+49 30 1234567");
        xml.AddElemInt(L"state", -i);
        xml.AddElemBool(L"favourite", i % 2 == 0);
        xml.OutOfElem();
    }
    xml.OutOfElem();
    xml.OutOfElem();
}

void BM_MarkupWrite(benchmark::State& state)
{
    for (auto _ : state) {
        XML::CMarkup xml;
        Write(xml);
        benchmark::DoNotOptimize(xml.GetDoc());
    }
    state.SetItemsProcessed(state.iterations() * (2 + kRecords * 6));
}
BENCHMARK(BM_MarkupWrite);

void BM_MarkupRead(benchmark::State& state)
{
    XML::CMarkup source;
    Write(source);
    const Utils::CStringW text = source.GetDoc();
    int64_t sum = 0;
    for (auto _ : state) {
        XML::CMarkup xml;
        xml.SetDoc(text);
        xml.FindElem();
        xml.IntoElem();
        xml.FindElem(L"contactList");
        xml.IntoElem();
        while (xml.FindElem(L"contact")) {
            xml.IntoElem();
            while (xml.FindElem()) {
                Utils::CStringW tag = xml.GetTagName();
                tag.MakeLower();
                if (tag == L"displayname" || tag == L"number")
                    sum += xml.GetElemData().GetLength();
                else
                    sum += xml.GetDataInt();
            }
            xml.OutOfElem();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * (2 + kRecords * 6));
    state.SetBytesProcessed(state.iterations() * text.GetLength() * static_cast<int64_t>(sizeof(wchar_t)));
}
BENCHMARK(BM_MarkupRead);

} // namespace
