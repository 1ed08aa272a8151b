#include "sipua/support/Module.h"

namespace ZHSIP {

CModule::CModule(const char* name, uint8_t module, uint8_t subModule, const char* const* texts, uint32_t textCount)
    : m_name(name), m_module(module), m_subModule(subModule), m_texts(texts), m_textCount(textCount)
{
}

int32_t CModule::Compare(intptr_t key, intptr_t /*secondKey*/) const
{
    return (key & 0xFFFF) == MakeKey(m_module, m_subModule) ? 0 : 1;
}

const char* CModule::GetText(uint32_t number) const
{
    if (m_texts == nullptr || number >= m_textCount)
        return nullptr;
    return m_texts[number];
}

} // namespace ZHSIP
