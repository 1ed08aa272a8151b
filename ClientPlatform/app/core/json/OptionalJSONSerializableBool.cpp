/*
 * Converts an optional boolean to and from JSON: an absent value is written as null, text is read
 * in any letter case, so "TRUE" sets true, and any other input, null included, leaves both
 * presence and value unchanged.
 */
#include "core/json/OptionalJSONSerializableBool.h"

#include "core/base/StringA.h"

namespace Utils {

void COptionalJSONSerializableBool::ToJSON(Json::Value& value) const
{
    if (!m_bSet)
        value = Json::Value();
    else if (m_bAsText)
        value = Json::Value(m_value ? "true" : "false");
    else
        value = Json::Value(m_value);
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

} // namespace Utils
