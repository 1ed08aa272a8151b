#pragma once
// A JSON string value (UTF-8).
#include "core/OptionalJSONSerializable.h"
#include "core/StringA.h"

namespace Utils {

class COptionalJSONSerializableString : public IOptionalJSONSerializable {
public:
    void ToJSON(Json::Value& value) const override;
    void FromJSON(const Json::Value& value) override;
    bool IsSet() const override { return m_bSet; }
    void Clear() override;
    bool Equals(const IOptionalJSONSerializable& other) const override;
    void CopyFrom(const IOptionalJSONSerializable& other) override;
    bool IsString() const override { return true; }

    const CStringA& GetValue() const { return m_text; }
    // Sets the text and marks the value present.
    void SetValue(const CStringA& text);

private:
    bool m_bSet = false;
    CStringA m_text;
};

} // namespace Utils
