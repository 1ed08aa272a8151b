#pragma once
// QPR::CBodyWriter: writes the fields a generated Fields() list names, one
// element each, at the document's current level (the body encoding rules:
// texts escaped by the document, integers in decimal, booleans "true" or
// "false", lists as SOAP-encoded arrays of "item" elements).
#include "adaptor/data/qpr/BodyEncoding.h"
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/xml/Markup.h"

#include <cstdint>
#include <type_traits>

namespace QPR {

class CBodyWriter {
public:
    explicit CBodyWriter(XML::CMarkup& xml) : m_xml(xml) {}

    void Text(const wchar_t* name, const Utils::CStringW& value, unsigned flags);
    void Int(const wchar_t* name, int32_t value, unsigned flags);
    void Bool(const wchar_t* name, bool value, unsigned flags);
    void Tri(const wchar_t* name, const CQPRTriState& value, unsigned flags);
    // The address as read; its extension is taken from it when read.
    void Address(const wchar_t* name, const Utils::CStringW& address, const Utils::CStringW& /*extension*/)
    {
        Text(name, address, 0);
    }
    // Only for the button type "PUB": the text inside the stored payload's markers.
    void PubPayload(const wchar_t* name, const Utils::CStringW& payload, const Utils::CStringW& buttonType);

    template <class R>
    void Record(const wchar_t* name, const R& record, unsigned flags)
    {
        if (flags & Field::NoWrite)
            return;
        m_xml.AddElem(name);
        WriteRecordChildren(m_xml, record);
    }

    // A list as an array element with the element type made from `format`
    // and the count; `alt` is a reader's second name, never written.
    template <class T>
    void List(const wchar_t* name, const Utils::CArray<T>& list, const wchar_t* format, unsigned flags,
              const wchar_t* /*alt*/)
    {
        if (!BeginArray(name, list.GetCount(), format, flags))
            return;
        for (unsigned i = 0; i < list.GetCount(); ++i)
            WriteItem(*list.GetAt(static_cast<int>(i)));
        m_xml.OutOfElem();
    }

    // The count of a list, before the list.
    template <class T>
    void Count(const wchar_t* name, const Utils::CArray<T>& list)
    {
        m_xml.AddElemInt(name, static_cast<int32_t>(list.GetCount()));
    }

    // An element holding further fields.
    template <class Fn>
    void Group(const wchar_t* name, ReadStyle /*style*/, unsigned flags, Fn&& fields)
    {
        if (flags & Field::NoWrite)
            return;
        m_xml.AddElem(name);
        m_xml.IntoElem();
        fields(*this);
        m_xml.OutOfElem();
    }

    // Fills the element the caller has just added with the record's fields.
    template <class R>
    static void WriteRecordChildren(XML::CMarkup& xml, const R& record)
    {
        xml.IntoElem();
        CBodyWriter writer(xml);
        R::Fields(writer, record);
        xml.OutOfElem();
    }

private:
    // Adds the array element and enters it; false when nothing is written.
    bool BeginArray(const wchar_t* name, unsigned count, const wchar_t* format, unsigned flags);
    void WriteItem(const Utils::CStringW& text) { m_xml.AddElem(L"item", text.GetString()); }
    template <class R>
    void WriteItem(const R& record)
    {
        m_xml.AddElem(L"item");
        WriteRecordChildren(m_xml, record);
    }

    XML::CMarkup& m_xml;
};

// A record's Serialize and a body's SerializeBody.
template <class R>
void WriteRecord(XML::CMarkup& xml, const R& record)
{
    CBodyWriter::WriteRecordChildren(xml, record);
}

template <class B>
void WriteChildren(XML::CMarkup& xml, const B& body)
{
    CBodyWriter writer(xml);
    B::Fields(writer, body);
}

} // namespace QPR
