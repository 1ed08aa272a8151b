#pragma once
// A JSON boolean value, written either as a JSON boolean or, with the as-text
// option fixed at creation, as the JSON string "true" or "false".
#include "core/OptionalJSONSerializable.h"

namespace Utils {

class COptionalJSONSerializableBool : public IOptionalJSONSerializable {
public:
    explicit COptionalJSONSerializableBool(bool asText = false) : m_bAsText(asText) {}

    void ToJSON(Json::Value& value) const override;
    // Accepts a JSON boolean, or a JSON string that lower-cased is "true" or
    // "false".
    void FromJSON(const Json::Value& value) override;
    bool IsSet() const override { return m_bSet; }
    void Clear() override;
    bool Equals(const IOptionalJSONSerializable& other) const override;
    void CopyFrom(const IOptionalJSONSerializable& other) override;
    bool IsBool() const override { return true; }

    bool GetValue() const { return m_bValue; }
    // Sets the value and marks it present.
    void SetValue(bool value);

private:
    const bool m_bAsText;
    bool m_bSet = false;
    bool m_bValue = false;
};

} // namespace Utils
