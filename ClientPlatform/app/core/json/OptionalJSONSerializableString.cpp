/*
 * Converts the string to and from JSON by pointer and length instead of relying on a terminating
 * zero.
 */
#include "core/json/OptionalJSONSerializableString.h"

namespace Utils {

void COptionalJSONSerializableString::ToJSON(Json::Value& value) const
{
    if (m_bSet)
        value = Json::Value(m_value.GetString(), m_value.GetString() + m_value.GetLength());
    else
        value = Json::Value();
}

void COptionalJSONSerializableString::FromJSON(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    // Other kinds, null included, change neither text nor presence: reading 5 over "old" keeps
    // "old".
    if (!value.isString() || !value.getString(&begin, &end))
        return;
    m_value.AssignBuffer(begin, static_cast<int>(end - begin));
    m_bSet = true;
}

} // namespace Utils
