#pragma once
// What the reader sees of a document, as one text: tag, attribute "x", data
// and content of every element in document order. Two markups that dump the
// same read the same. Shared by the tests and the fuzz target.
#include <string>

#include "testing/TestText.h"
#include "core/xml/Markup.h"

namespace MarkupDump {

using TestText::Str;

inline void DumpLevel(XML::CMarkup& xml, std::wstring& out)
{
    while (xml.FindElem()) {
        out += L"<" + Str(xml.GetTagName()) + L" x=" + Str(xml.GetElemAttrib(L"x")) + L">";
        out += L"[" + Str(xml.GetElemData()) + L"|" + Str(xml.GetElemContent()) + L"]";
        xml.IntoElem();
        DumpLevel(xml, out);
        xml.OutOfElem();
        out += L"</>";
    }
}

// Walks a copy, so the caller's cursor stays where it is.
inline std::wstring Dump(XML::CMarkup xml)
{
    xml.ResetPos();
    std::wstring out;
    DumpLevel(xml, out);
    return out;
}

} // namespace MarkupDump
