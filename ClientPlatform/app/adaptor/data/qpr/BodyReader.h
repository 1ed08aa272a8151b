#pragma once
// QPR::CBodyReader: reads the fields a generated Fields() list names from
// the children of the document's current parent, in one of the read styles
// of BodyEncoding.h. Texts are the element data as it stands, numbers the
// decimal reading of it (0 without digits), booleans true for "true" in
// any letter case unless a flag says otherwise, lists the "item" children
// of their array element, appended. A reader never fails: a missing or
// unknown element leaves the fields as they are.
#include "adaptor/data/qpr/BodyEncoding.h"
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/xml/Markup.h"

#include <cstdint>

namespace QPR {

class CBodyReader {
public:
    CBodyReader(XML::CMarkup& xml, ReadStyle style) : m_xml(xml), m_style(style) {}

    void Text(const wchar_t* name, Utils::CStringW& value, unsigned flags);
    void Int(const wchar_t* name, int32_t& value, unsigned flags);
    void Bool(const wchar_t* name, bool& value, unsigned flags);
    void Tri(const wchar_t* name, CQPRTriState& value, unsigned flags);
    // The address, then split into address and extension.
    void Address(const wchar_t* name, Utils::CStringW& address, Utils::CStringW& extension);
    // The element's whole content, child markup as text, wrapped in its tags.
    void PubPayload(const wchar_t* name, Utils::CStringW& payload, const Utils::CStringW& /*buttonType*/);

    template <class R>
    void Record(const wchar_t* name, R& record, unsigned flags)
    {
        if (Take(name, flags))
            ReadRecordChildren(m_xml, record);
    }

    template <class T>
    void List(const wchar_t* name, Utils::CArray<T>& list, const wchar_t* /*format*/, unsigned flags,
              const wchar_t* alt)
    {
        if (!Take(name, flags, alt))
            return;
        EnterCurrent(m_xml);
        while (m_xml.FindElem(L"item"))
            ReadItem(list);
        m_xml.OutOfElem();
    }

    // A count written before a list; the list readers do not need it.
    template <class T>
    void Count(const wchar_t* /*name*/, const Utils::CArray<T>& /*list*/)
    {
    }

    template <class Fn>
    void Group(const wchar_t* name, ReadStyle style, unsigned flags, Fn&& fields)
    {
        if (!Take(name, flags))
            return;
        EnterCurrent(m_xml);
        ReadLevel(m_xml, style, fields);
        m_xml.OutOfElem();
    }

    // Reads the children of the current parent with the fields `fields`
    // names, in the given style.
    template <class Fn>
    static void ReadLevel(XML::CMarkup& xml, ReadStyle style, Fn&& fields)
    {
        CBodyReader reader(xml, style);
        if (style != ReadStyle::Visit) {
            fields(reader);
            return;
        }
        while (xml.FindElem()) {
            reader.m_tag = xml.GetTagName();
            reader.m_taken = false;
            fields(reader);
        }
    }

    // Reads a record from its element, which is current and stays current.
    template <class R>
    static void ReadRecordChildren(XML::CMarkup& xml, R& record)
    {
        EnterCurrent(xml);
        ReadLevel(xml, R::kReadStyle, [&record](CBodyReader& f) { R::Fields(f, record); });
        xml.OutOfElem();
    }

private:
    // Makes the field's element current when the style finds it; false
    // when the field is not read now.
    bool Take(const wchar_t* name, unsigned flags, const wchar_t* alt = nullptr);
    // Enters the current element, before its first child.
    static void EnterCurrent(XML::CMarkup& xml)
    {
        xml.IntoElem();
        xml.ResetMainPos();
    }
    void ReadItem(Utils::CArray<Utils::CStringW>& list) { list.Add(m_xml.GetElemData()); }
    template <class R>
    void ReadItem(Utils::CArray<R>& list)
    {
        R item;
        ReadRecordChildren(m_xml, item);
        list.Add(item);
    }

    XML::CMarkup& m_xml;
    ReadStyle m_style;
    Utils::CStringW m_tag; // Visit: the child being dispatched
    bool m_taken = false;  // Visit: a field has read that child
};

// A record's Deserialize and a body's DeserializeBody.
template <class R>
void ReadRecord(XML::CMarkup& xml, R& record)
{
    CBodyReader::ReadRecordChildren(xml, record);
}

template <class B>
void ReadChildren(XML::CMarkup& xml, B& body)
{
    xml.ResetMainPos();
    CBodyReader::ReadLevel(xml, B::kReadStyle, [&body](CBodyReader& f) { B::Fields(f, body); });
}

} // namespace QPR
