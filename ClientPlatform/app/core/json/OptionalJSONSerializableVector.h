#pragma once
// A JSON array of values made by an element maker.
#include <functional>
#include <memory>
#include <vector>

#include "core/json/OptionalJSONSerializable.h"

namespace Utils {

class COptionalJSONSerializableVector : public IOptionalJSONSerializable {
public:
    using Element = std::shared_ptr<IOptionalJSONSerializable>;
    using Elements = std::vector<Element>;
    // Makes a new, absent element for each array entry read.
    using ElementMaker = std::function<Element()>;

    explicit COptionalJSONSerializableVector(ElementMaker maker) : m_maker(std::move(maker)) {}

    // Present: a JSON array of the elements' values, null values left out.
    void ToJSON(Json::Value& value) const override;
    // A JSON array replaces the elements, one made and read per entry.
    void FromJSON(const Json::Value& value) override;
    bool IsSet() const override { return m_bSet; }
    void Clear() override;
    bool Equals(const IOptionalJSONSerializable& other) const override;
    // Copies the other's elements into new elements of this vector's maker.
    void CopyFrom(const IOptionalJSONSerializable& other) override;
    bool IsArray() const override { return true; }

    const Elements& GetElements() const { return m_elements; }
    // Replaces the elements and marks the value present.
    void SetElements(const Elements& elements);

private:
    ElementMaker m_maker;
    bool m_bSet = false;
    Elements m_elements;
};

} // namespace Utils
