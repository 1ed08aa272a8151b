#pragma once
// A JSON boolean value, written either as a JSON boolean or, with the as-text
// option fixed at creation, as the JSON string "true" or "false".
#include "core/json/OptionalJSONSerializableValue.h"

namespace Utils {

class COptionalJSONSerializableBool
    : public COptionalJSONSerializableValue<bool, &IOptionalJSONSerializable::IsBool> {
public:
    explicit COptionalJSONSerializableBool(bool asText = false) : m_bAsText(asText) {}

    void ToJSON(Json::Value& value) const override;
    // Accepts a JSON boolean, or a JSON string that lower-cased is "true" or
    // "false".
    void FromJSON(const Json::Value& value) override;
    bool IsBool() const override { return true; }

private:
    const bool m_bAsText;
};

} // namespace Utils
