// libFuzzer target for the XML reader: any input must parse without a crash
// or hang, read back element by element, and when it parses, be written
// again into a new document and stay a well-formed document after writer
// edits, with the index kept in step both ways.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/xml/Markup.h"
#include "testing/MarkupDump.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "markup_fuzz: %s\n", what);
        std::abort();
    }
}

void ReadAll(XML::CMarkup& xml)
{
    while (xml.FindElem()) {
        xml.GetDataInt();
        xml.GetDataByte();
        xml.GetDataBool();
        xml.GetAttribInt(L"a");
        xml.GetElemAttrib(L"b");
        xml.FindChildElem(L"c");
        xml.GetChildData();
        xml.IntoElem();
        ReadAll(xml);
        xml.OutOfElem();
    }
}

// Writes what was read into a new document, which is written at its end.
void Copy(XML::CMarkup& from, XML::CMarkup& to)
{
    while (from.FindElem()) {
        const Utils::CStringW name = from.GetTagName();
        if (!to.AddElem(name.GetString(), from.GetElemData().GetString()))
            continue;  // a name the writer does not accept
        to.SetElemAttrib(L"x", from.GetElemAttrib(L"x").GetString());
        from.IntoElem();
        to.IntoElem();
        Copy(from, to);
        to.OutOfElem();
        from.OutOfElem();
    }
}

// One input: reading, then writer edits when it parsed.
void Exercise(XML::CMarkup& xml, bool ok)
{
    Check(ok == xml.GetError().IsEmpty(), "error text disagrees with the result");
    ReadAll(xml);
    xml.ResetPos();
    if (!ok)
        return;

    XML::CMarkup copy;
    Copy(xml, copy);
    xml.ResetPos();
    XML::CMarkup copyParsed;
    copyParsed.SetDoc(copy.GetDoc());
    Check(MarkupDump::Dump(copy) == MarkupDump::Dump(copyParsed), "written index out of step with the text");

    // Edits at the root, at its first child and after it.
    xml.FindElem();
    xml.SetElemAttrib(xml.GetMainPos(), L"x", L"<&\"'>");
    xml.AddElem(L"n", L"t", false, true);
    xml.IntoElem();
    xml.FindElem();
    xml.AddElemInt(L"i", INT32_MIN);
    xml.SetElemAttrib(xml.GetMainPos(), L"x", L"");

    XML::CMarkup parsed;
    Check(parsed.SetDoc(xml.GetDoc()), "edited document no longer parses");
    Check(MarkupDump::Dump(xml) == MarkupDump::Dump(parsed), "index out of step with the text");
}

} // namespace

// Each input is read twice: as UTF-8 bytes and as one character per byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    XML::CMarkup fromUtf8;
    Exercise(fromUtf8, fromUtf8.SetDoc(bytes.c_str()));
    const std::wstring text(data, data + size);
    XML::CMarkup fromWide;
    Exercise(fromWide, fromWide.SetDoc(text.c_str()));
    return 0;
}
