#include "core/data/Serializable.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/LogRedaction.h"
#include "core/data/TagName.h"
#include "core/xml/Markup.h"

#include <vector>

namespace Utils {

const wchar_t* const kEndpointApiNamespace = L"http://www.qelto.com/endpointAPI";

void CSerializationError::SetError(int errorCode, const CStringW& errorText)
{
    errorPath = path;
    text = errorText;
    code = errorCode;
}

CSerializable::CSerializable(const wchar_t* elementName) : CSerializable(nullptr, elementName) {}

CSerializable::CSerializable(const CStringW* shared, const wchar_t* elementName)
    : m_name(shared ? shared : &m_ownName), m_ownName(shared ? nullptr : elementName)
{
}

CSerializable::CSerializable(const CSerializable& other)
    : m_name(other.m_name == &other.m_ownName ? &m_ownName : other.m_name), m_ownName(other.m_ownName)
{
}

CSerializable& CSerializable::operator=(const CSerializable& other)
{
    m_ownName = other.m_ownName;
    m_name = other.m_name == &other.m_ownName ? &m_ownName : other.m_name;
    return *this;
}

bool CSerializable::operator==(const CSerializable& other) const
{
    return *m_name == *other.m_name;
}

bool CSerializable::operator!=(const CSerializable& other) const
{
    return !(*this == other);
}

CStringW CSerializable::Serialize() const
{
    XML::CMarkup markup;
    markup.AddElem(m_name->GetString());
    markup.SetElemAttrib(L"xmlns", kEndpointApiNamespace);
    markup.IntoElem();
    SerializeFields(markup);
    markup.OutOfElem();
    return markup.TakeDoc();
}

CStringW CSerializable::SerializeForLog() const
{
    return RedactXmlForLog(Serialize());
}

bool CSerializable::ReadDocument(XML::CMarkup& markup, const CStringW& text)
{
    markup.SetDoc(text);
    if (!markup.FindElem()) {
        CLogger::GetInstance()->LogInfo(LOG_CAT_CORE, L"CSerializable::Deserialize: xml document is empty.");
        return false;
    }
    markup.IntoElem();
    DeserializeFields(markup);
    return true;
}

bool CSerializable::Deserialize(const CStringW& text, CSerializationError& error)
{
    XML::CMarkup markup;
    if (!ReadDocument(markup, text)) {
        error.SetError(CSerializationError::eNO_ROOT_ELEMENT, CStringW());
        return false;
    }
    if (ValidateRequiredElements(markup, error))
        return true;
    // A failed check always leaves a code, so that a caller never mistakes
    // a failed validation for success.
    if (error.code == CSerializationError::eNONE)
        error.SetError(CSerializationError::eREQUIRED_ELEMENT_MISSING, CStringW());
    return false;
}

bool CSerializable::Deserialize(const CStringW& text)
{
    XML::CMarkup markup;
    return ReadDocument(markup, text);
}

void CSerializable::SerializeFields(XML::CMarkup&) const {}

void CSerializable::DeserializeFields(XML::CMarkup&) {}

bool CSerializable::ValidateRequiredElements(XML::CMarkup&, CSerializationError&)
{
    return true;
}

bool CSerializable::CheckRequiredElements(XML::CMarkup& markup, const CArray<CStringW>& names,
                                          CStringW& missing)
{
    missing = CStringW();
    std::vector<const CStringW*> remaining;
    for (unsigned i = 0; i < names.GetCount(); ++i)
        remaining.push_back(names.GetAt(static_cast<int>(i)));

    markup.ResetMainPos();
    CStringW tag;
    while (!remaining.empty() && markup.FindElem()) {
        markup.GetTagName(tag);
        for (auto it = remaining.begin(); it != remaining.end();) {
            if (Data::SameTag(tag.GetString(), (*it)->GetString()))
                it = remaining.erase(it);
            else
                ++it;
        }
    }
    if (remaining.empty())
        return true;
    missing = *remaining.front();
    return false;
}

} // namespace Utils
