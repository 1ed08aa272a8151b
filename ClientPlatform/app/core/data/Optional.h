#pragma once
// A member with a presence flag beside its value. The flag starts cleared and
// the value at the default the holder gives; copies keep both. Writers put
// the element out only while the flag is set; readers set it.

namespace Utils {

template <class T>
class COptional {
public:
    COptional() = default;
    // The value a holder starts with; the flag stays cleared.
    explicit COptional(const T& initial) : m_value(initial) {}

    bool IsSet() const { return m_set; }
    const T& Get() const { return m_value; }
    // Access to the value for changing it in place; the flag is untouched.
    T& Value() { return m_value; }

    // Stores a value and marks it present.
    void Set(const T& value)
    {
        m_value = value;
        m_set = true;
    }
    // Marks the current value present.
    void SetPresent() { m_set = true; }
    // Clears the flag; the value stays as it is.
    void Clear() { m_set = false; }

    bool operator==(const COptional& other) const { return m_set == other.m_set && m_value == other.m_value; }
    bool operator!=(const COptional& other) const { return !(*this == other); }

private:
    T m_value{};
    bool m_set = false;
};

} // namespace Utils
