#pragma once
// Helpers of the record tests: whole documents built from their lines, and
// a write-then-read check of every field.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Serializable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace RecordTesting {

// A document as the writer lays it out: the root start tag with the
// namespace, one line per element, each line ending in CR LF.
inline std::wstring Document(const std::wstring& root, std::initializer_list<const wchar_t*> lines)
{
    std::wstring text = L"<" + root + L" xmlns=\"http://www.qelto.com/endpointAPI\">\r\n";
    for (const wchar_t* line : lines)
        text += std::wstring(line) + L"\r\n";
    return text + L"</" + root + L">\r\n";
}

inline std::vector<std::wstring> Strings(const Utils::CArray<Utils::CStringW>& list)
{
    std::vector<std::wstring> out;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        out.emplace_back(list.GetAt(static_cast<int>(i))->GetString());
    return out;
}

// Writes the record, reads the document back into a default record with
// the validating read, and compares every field.
template <class R>
void ExpectRoundTrip(const R& record)
{
    const Utils::CStringW document = record.Serialize();
    R back;
    Utils::CSerializationError error;
    EXPECT_TRUE(back.Deserialize(document, error)) << error.text.GetString();
    EXPECT_TRUE(back.IsEqual(record)) << std::wstring(document.GetString()) << L"\nread back as\n"
                                      << std::wstring(back.Serialize().GetString());
}

} // namespace RecordTesting
