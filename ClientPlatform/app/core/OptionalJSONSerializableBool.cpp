#include "core/OptionalJSONSerializableBool.h"

#include "core/StringA.h"

namespace Utils {

void COptionalJSONSerializableBool::ToJSON(Json::Value& value) const
{
    if (!m_bSet)
        value = Json::Value();
    else if (m_bAsText)
        value = Json::Value(m_bValue ? "true" : "false");
    else
        value = Json::Value(m_bValue);
}

void COptionalJSONSerializableBool::FromJSON(const Json::Value& value)
{
    if (value.isBool()) {
        SetValue(value.asBool());
        return;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.isString() || !value.getString(&begin, &end))
        return;
    CStringA text(begin, static_cast<int>(end - begin));
    text.MakeLower();
    if (text == "true")
        SetValue(true);
    else if (text == "false")
        SetValue(false);
}

void COptionalJSONSerializableBool::Clear()
{
    m_bSet = false;
    m_bValue = false;
}

bool COptionalJSONSerializableBool::Equals(const IOptionalJSONSerializable& other) const
{
    if (!other.IsBool())
        return false;
    const auto& o = static_cast<const COptionalJSONSerializableBool&>(other);
    return m_bSet == o.m_bSet && m_bValue == o.m_bValue;
}

void COptionalJSONSerializableBool::CopyFrom(const IOptionalJSONSerializable& other)
{
    if (!other.IsBool())
        return;
    const auto& o = static_cast<const COptionalJSONSerializableBool&>(other);
    m_bSet = o.m_bSet;
    m_bValue = o.m_bValue;
}

void COptionalJSONSerializableBool::SetValue(bool value)
{
    m_bValue = value;
    m_bSet = true;
}

} // namespace Utils
