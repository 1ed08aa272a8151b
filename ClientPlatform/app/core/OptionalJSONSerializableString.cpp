#include "core/OptionalJSONSerializableString.h"

namespace Utils {

void COptionalJSONSerializableString::ToJSON(Json::Value& value) const
{
    if (m_bSet)
        value = Json::Value(m_text.GetString(), m_text.GetString() + m_text.GetLength());
    else
        value = Json::Value();
}

void COptionalJSONSerializableString::FromJSON(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.isString() || !value.getString(&begin, &end))
        return;
    m_text.AssignBuffer(begin, static_cast<int>(end - begin));
    m_bSet = true;
}

void COptionalJSONSerializableString::Clear()
{
    m_bSet = false;
    m_text.Empty();
}

bool COptionalJSONSerializableString::Equals(const IOptionalJSONSerializable& other) const
{
    if (!other.IsString())
        return false;
    const auto& o = static_cast<const COptionalJSONSerializableString&>(other);
    return m_bSet == o.m_bSet && m_text == o.m_text;
}

void COptionalJSONSerializableString::CopyFrom(const IOptionalJSONSerializable& other)
{
    if (!other.IsString())
        return;
    const auto& o = static_cast<const COptionalJSONSerializableString&>(other);
    m_bSet = o.m_bSet;
    m_text = o.m_text;
}

void COptionalJSONSerializableString::SetValue(const CStringA& text)
{
    m_text = text;
    m_bSet = true;
}

} // namespace Utils
