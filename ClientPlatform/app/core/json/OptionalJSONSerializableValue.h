#pragma once
// A single optional JSON value of type T: presence, value, comparison and
// copy. The deriving class reads and writes its JSON form and answers true to
// the kind test IsKind, which Equals and CopyFrom use to recognise a value of
// the same class.
#include "core/json/OptionalJSONSerializable.h"

namespace Utils {

template <typename T, bool (IOptionalJSONSerializable::*IsKind)() const>
class COptionalJSONSerializableValue : public IOptionalJSONSerializable {
public:
    bool IsSet() const override { return m_bSet; }

    void Clear() override
    {
        m_bSet = false;
        m_value = T();
    }

    bool Equals(const IOptionalJSONSerializable& other) const override
    {
        if (!(other.*IsKind)())
            return false;
        const auto& o = static_cast<const COptionalJSONSerializableValue&>(other);
        return m_bSet == o.m_bSet && m_value == o.m_value;
    }

    void CopyFrom(const IOptionalJSONSerializable& other) override
    {
        if (!(other.*IsKind)())
            return;
        const auto& o = static_cast<const COptionalJSONSerializableValue&>(other);
        m_bSet = o.m_bSet;
        m_value = o.m_value;
    }

    const T& GetValue() const { return m_value; }
    // Sets the value and marks it present.
    void SetValue(const T& value)
    {
        m_value = value;
        m_bSet = true;
    }

protected:
    bool m_bSet = false;
    T m_value = T();
};

} // namespace Utils
