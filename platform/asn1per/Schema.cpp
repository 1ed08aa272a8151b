#include "asn1per/Schema.h"

namespace asn1per {

const TypeInfo* Schema::Find(std::string_view module, std::string_view name) const
{
    for (size_t i = 0; i < m_count; ++i)
        if (name == m_types[i].name && module == m_types[i].module)
            return &m_types[i];
    return nullptr;
}

int32_t Schema::ComponentIndex(const TypeInfo& type, std::string_view name) const
{
    for (uint32_t i = 0; i < type.ComponentCount(); ++i)
        if (name == m_components[type.first + i].name)
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace asn1per
