#include "adaptor/data/qpr/BodyReader.h"

#include "adaptor/data/qpr/AddressSplit.h"
#include "adaptor/data/qpr/PubPayload.h"

namespace QPR {

namespace {

bool IsTrue(const Utils::CStringW& text, unsigned flags)
{
    if (flags & Field::ExactTrue)
        return text == L"true";
    Utils::CStringW lower = text;
    return lower.MakeLower() == L"true";
}

} // namespace

bool CBodyReader::Take(const wchar_t* name, unsigned flags, const wchar_t* alt)
{
    if (flags & Field::NoRead)
        return false;
    switch (m_style) {
    case ReadStyle::Visit:
        if (m_taken || !(m_tag == name || (alt && m_tag == alt)))
            return false;
        m_taken = true;
        return true;
    case ReadStyle::First:
        m_xml.ResetMainPos();
        if (m_xml.FindElem(name))
            return true;
        m_xml.ResetMainPos();
        return alt && m_xml.FindElem(alt);
    case ReadStyle::Sequence:
        return m_xml.FindElem(name);
    }
    return false;
}

void CBodyReader::Text(const wchar_t* name, Utils::CStringW& value, unsigned flags)
{
    if (Take(name, flags))
        value = m_xml.GetElemData();
}

void CBodyReader::Int(const wchar_t* name, int32_t& value, unsigned flags)
{
    if (Take(name, flags))
        value = (flags & Field::EmptyIsMinusOne) ? m_xml.GetDataInt() : m_xml.GetDataIntOrZero();
}

void CBodyReader::Bool(const wchar_t* name, bool& value, unsigned flags)
{
    if (!Take(name, flags))
        return;
    value = (flags & Field::NonZero) ? m_xml.GetDataIntOrZero() != 0 : IsTrue(m_xml.GetElemData(), flags);
}

void CBodyReader::Tri(const wchar_t* name, CQPRTriState& value, unsigned flags)
{
    if (Take(name, flags))
        value.Set(IsTrue(m_xml.GetElemData(), flags));
}

void CBodyReader::Address(const wchar_t* name, Utils::CStringW& address, Utils::CStringW& extension)
{
    if (!Take(name, 0))
        return;
    address = m_xml.GetElemData();
    SplitAddressAndExtension(address, extension);
}

void CBodyReader::PubPayload(const wchar_t* name, Utils::CStringW& payload, const Utils::CStringW& /*buttonType*/)
{
    if (Take(name, 0))
        payload = WrapPubPayload(m_xml.GetElemContent());
}

} // namespace QPR
