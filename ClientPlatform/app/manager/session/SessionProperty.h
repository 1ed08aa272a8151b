#pragma once
// A named value that handlers attach to a session.
#include "core/base/StringW.h"

#include <vector>

namespace Control {

class CSessionProperty {
public:
    CSessionProperty() = default;
    CSessionProperty(const Utils::CStringW& name, const Utils::CStringW& value) : m_name(name), m_value(value) {}

    const Utils::CStringW& GetName() const { return m_name; }
    const Utils::CStringW& GetValue() const { return m_value; }
    void SetValue(const Utils::CStringW& value) { m_value = value; }

private:
    Utils::CStringW m_name;
    Utils::CStringW m_value;
};

using CSessionPropertyList = std::vector<CSessionProperty>;

// The index of the first pair whose value equals the text; -1 for an empty
// text or when no value matches.
int IndexOfValue(const CSessionPropertyList& list, const Utils::CStringW& value);

} // namespace Control
