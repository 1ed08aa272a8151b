/*
 * Adds the JSON form and the kind test to the presence, comparison and copying of the base
 * template.
 */
#pragma once
// A JSON string value (UTF-8).
#include "core/json/OptionalJSONSerializableValue.h"
#include "core/base/StringA.h"

namespace Utils {

class COptionalJSONSerializableString
    : public COptionalJSONSerializableValue<CStringA, &IOptionalJSONSerializable::IsString> {
public:
    void ToJSON(Json::Value& value) const override;
    void FromJSON(const Json::Value& value) override;
    // The base casts on this answer, so no other kind may give it.
    bool IsString() const override { return true; }
};

} // namespace Utils
