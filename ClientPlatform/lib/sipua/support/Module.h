#pragma once
// ZHSIP::CModule: one entry of the module registry, the text table of one
// module and sub-module of the result codes.
#include "sipua/support/ListElement.h"

#include <cstdint>

namespace ZHSIP {

class CModule : public CListElement {
public:
    // Neither the name nor the table is copied: both must outlive the module
    // (they are constant tables).
    CModule(const char* name, uint8_t module, uint8_t subModule, const char* const* texts, uint32_t textCount);

    // 0 when the low 16 bits of the key are sub-module * 256 + module.
    int32_t Compare(intptr_t key, intptr_t secondKey) const override;

    // The text of the reason number; null when the number is not below the
    // text count or the table holds no text there.
    const char* GetText(uint32_t number) const;
    const char* GetName() const { return m_name; }

    // The key that Compare matches for a module and sub-module.
    static intptr_t MakeKey(uint32_t module, uint32_t subModule)
    {
        return static_cast<intptr_t>(((subModule & 0xFF) << 8) | (module & 0xFF));
    }

private:
    const char* m_name;
    uint8_t m_module;
    uint8_t m_subModule;
    const char* const* m_texts;
    uint32_t m_textCount;
};

} // namespace ZHSIP
