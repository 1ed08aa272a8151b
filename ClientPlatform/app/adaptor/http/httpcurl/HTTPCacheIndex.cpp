#include "adaptor/http/httpcurl/HTTPCacheIndex.h"

#include "core/xml/Markup.h"

#include <cwctype>

using Utils::CStringW;

namespace {

const wchar_t* const kTimeFormat = L"%Y-%m-%dT%H:%M:%SZ";
const wchar_t* const kObject = L"object";

// The data of the current element's first child of that name; empty when
// there is none.
CStringW ChildText(XML::CMarkup& markup, const wchar_t* name)
{
    markup.ResetMainPos();
    return markup.FindElem(name) ? markup.GetElemData() : CStringW();
}

// Reads the children of the current element as one entry.
CachedObject ReadObject(XML::CMarkup& markup)
{
    CachedObject object;
    if (!markup.IntoElem())
        return object;
    object.url = ChildText(markup, L"url");
    object.localPath = ChildText(markup, L"localPath");
    object.entityTag = ChildText(markup, L"entityTag");
    const CStringW time = ChildText(markup, L"modifiedTime");
    if (!time.IsEmpty())
        object.modifiedTime.Parse(time);
    markup.OutOfElem();
    return object;
}

bool IsNameStart(wchar_t c)
{
    return std::iswalpha(static_cast<wint_t>(c)) || c == L'_' || c == L':';
}

// Where the start tag of an element begins, "<" and a name, at or after the
// position; -1 when there is none.
int FindAnyStartTag(const CStringW& text, int position)
{
    for (int at = text.Find(L'<', position); at >= 0; at = text.Find(L'<', at + 1)) {
        if (IsNameStart(text.GetAt(at + 1)))
            return at;
    }
    return -1;
}

// Where the next "object" start tag begins, at or after the position; -1
// when there is none. A longer tag name that begins with it does not count.
int FindObjectTag(const CStringW& text, int position)
{
    const CStringW open = CStringW(L"<") + kObject;
    for (int at = text.Find(open, position); at >= 0; at = text.Find(open, at + 1)) {
        const wchar_t next = text.GetAt(at + open.GetLength());
        if (next == L'>' || next == L'/' || std::iswspace(static_cast<wint_t>(next)))
            return at;
    }
    return -1;
}

// Reads each "object" element that is complete in itself: the text from
// one object's start tag to the next one's is parsed alone, and the markup
// keeps its first element when it closes before the damage.
void ReadDamaged(const CStringW& text, int rootStart, Utils::CArray<CachedObject>& entries)
{
    int start = FindObjectTag(text, rootStart + 1);
    while (start >= 0) {
        const int next = FindObjectTag(text, start + 1);
        const CStringW piece = text.Mid(start, (next < 0 ? text.GetLength() : next) - start);
        XML::CMarkup markup;
        markup.SetDoc(piece);
        if (markup.FindElem(kObject))
            entries.Add(ReadObject(markup));
        start = next;
    }
}

} // namespace

Utils::CStringA BuildCacheIndexText(const Utils::CArray<CachedObject>& entries)
{
    XML::CMarkup markup;
    markup.AddElem(L"objects");
    markup.IntoElem();
    for (unsigned i = 0; i < entries.GetCount(); ++i) {
        const CachedObject& entry = *entries.GetAt(static_cast<int>(i));
        markup.AddElem(kObject);
        markup.IntoElem();
        markup.AddElem(L"url", entry.url.GetString());
        markup.AddElem(L"localPath", entry.localPath.GetString());
        markup.AddElem(L"entityTag", entry.entityTag.GetString());
        markup.AddElem(L"modifiedTime", entry.modifiedTime.FormatUtc(kTimeFormat).GetString());
        markup.OutOfElem();
    }
    markup.OutOfElem();
    return markup.GetDocUtf8();
}

CacheIndexRead ReadCacheIndexText(const CStringW& text, Utils::CArray<CachedObject>& entries, CStringW& error)
{
    XML::CMarkup markup;
    if (markup.SetDoc(text) && markup.FindElem()) {
        markup.IntoElem();
        while (markup.FindElem())
            entries.Add(ReadObject(markup));
        return CacheIndexRead::Complete;
    }
    error = markup.GetError();
    const int rootStart = FindAnyStartTag(text, 0);
    if (rootStart < 0)
        return CacheIndexRead::NoRoot;
    ReadDamaged(text, rootStart, entries);
    return CacheIndexRead::Damaged;
}
