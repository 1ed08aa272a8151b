#include "adaptor/data/qpr/BodyWriter.h"

#include "adaptor/data/qpr/PubPayload.h"

namespace QPR {

const wchar_t kSoapEncodingNamespace[] = L"http://schemas.xmlsoap.org/soap/encoding/";
const wchar_t kSchemaInstanceNamespace[] = L"http://www.w3.org/2001/XMLSchema-instance";

void CBodyWriter::Text(const wchar_t* name, const Utils::CStringW& value, unsigned flags)
{
    if ((flags & Field::NoWrite) || ((flags & Field::OmitEmpty) && value.IsEmpty()))
        return;
    m_xml.AddElem(name, value.GetString());
    if ((flags & Field::NilAlways) || ((flags & Field::NilWhenEmpty) && value.IsEmpty()))
        m_xml.SetElemAttrib(L"xsi:nil", L"true");
}

void CBodyWriter::Int(const wchar_t* name, int32_t value, unsigned flags)
{
    if (!(flags & Field::NoWrite))
        m_xml.AddElemInt(name, value);
}

void CBodyWriter::Bool(const wchar_t* name, bool value, unsigned flags)
{
    if (!(flags & Field::NoWrite))
        m_xml.AddElemBool(name, value);
}

void CBodyWriter::Tri(const wchar_t* name, const CQPRTriState& value, unsigned flags)
{
    if (flags & Field::NoWrite)
        return;
    if (value.present)
        m_xml.AddElemBool(name, value.value);
    else if (!(flags & Field::OnlyPresent))
        m_xml.AddElem(name, L"ignore");
}

void CBodyWriter::PubPayload(const wchar_t* name, const Utils::CStringW& payload, const Utils::CStringW& buttonType)
{
    if (buttonType == L"PUB")
        m_xml.AddElem(name, PubPayloadText(payload).GetString());
}

bool CBodyWriter::BeginArray(const wchar_t* name, unsigned count, const wchar_t* format, unsigned flags)
{
    if ((flags & Field::NoWrite) || ((flags & Field::OmitEmpty) && count == 0))
        return false;
    m_xml.AddElem(name);
    Utils::CStringW arrayType;
    arrayType.Format(format, static_cast<int>(count));
    if (flags & Field::DeclaresNamespaces) {
        m_xml.SetElemAttrib(L"xmlns:soapenc", kSoapEncodingNamespace);
        m_xml.SetElemAttrib(L"xmlns:xsi", kSchemaInstanceNamespace);
    }
    if (flags & (Field::ArrayTypeFirst | Field::DeclaresNamespaces)) {
        m_xml.SetElemAttrib(L"soapenc:arrayType", arrayType.GetString());
        m_xml.SetElemAttrib(L"xsi:type", L"soapenc:Array");
    } else {
        m_xml.SetElemAttrib(L"xsi:type", L"soapenc:Array");
        m_xml.SetElemAttrib(L"soapenc:arrayType", arrayType.GetString());
    }
    m_xml.IntoElem();
    return true;
}

} // namespace QPR
