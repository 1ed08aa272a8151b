#pragma once
// The 8-bit (UTF-8) forms of the wide texts that the call operations hand
// to the line manager: one text, null when it is empty, and a list of texts
// as the array of pointers the line manager takes.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/TextConversion.h"

#include <cstdint>
#include <vector>

class CNarrowText {
public:
    explicit CNarrowText(const Utils::CStringW& text) : m_text(Utils::WideToUtf8(text)) {}

    const char* Get() const { return m_text.GetString(); }
    // Null for an empty text: the line manager then leaves the value out.
    const char* OrNull() const { return m_text.IsEmpty() ? nullptr : m_text.GetString(); }

private:
    Utils::CStringA m_text;
};

class CNarrowTexts {
public:
    explicit CNarrowTexts(const Utils::CArray<Utils::CStringW>& texts)
    {
        for (unsigned i = 0; i < texts.GetCount(); ++i)
            m_texts.push_back(Utils::WideToUtf8(*texts.GetAt(static_cast<int>(i))));
        for (const Utils::CStringA& text : m_texts)
            m_pointers.push_back(text.GetString());
    }
    CNarrowTexts(const CNarrowTexts&) = delete;
    CNarrowTexts& operator=(const CNarrowTexts&) = delete;

    // Null for an empty list.
    const char* const* Data() const { return m_pointers.empty() ? nullptr : m_pointers.data(); }
    int32_t Count() const { return static_cast<int32_t>(m_pointers.size()); }
    const char* At(size_t index) const { return m_pointers[index]; }

private:
    std::vector<Utils::CStringA> m_texts;
    std::vector<const char*> m_pointers;
};
