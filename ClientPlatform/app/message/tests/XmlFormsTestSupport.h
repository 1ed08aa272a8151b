#pragma once
// Small helpers for tests of message documents: the expected text of a
// document, a read from a document body, and a validating read whose outcome
// is described as one text ("ok", or the missing name with the error path).
#include "core/StringW.h"
#include "core/TextConversion.h"
#include "core/data/Serializable.h"

#include <initializer_list>
#include <string>

namespace XmlFormsTest {

// The document the writer gives for a root and its child lines.
inline std::wstring Document(const std::wstring& root, std::initializer_list<const wchar_t*> children)
{
    const std::wstring start = L"<" + root + L" xmlns=\"" + Utils::kEndpointApiNamespace + L"\"";
    if (children.size() == 0)
        return start + L"/>\r\n";
    std::wstring doc = start + L">\r\n";
    for (const wchar_t* child : children)
        doc += std::wstring(child) + L"\r\n";
    return doc + L"</" + root + L">\r\n";
}

template <class M>
std::wstring Written(const M& message)
{
    return message.Serialize().GetString();
}

// A message read (plain read) from a document with the given children.
template <class M>
M Read(const std::wstring& body)
{
    M message;
    message.Deserialize((L"<Doc>" + body + L"</Doc>").c_str());
    return message;
}

// "ok" after a passing validating read, else "<missing> at <path>" with the
// error path's names joined by "/".
template <class M>
std::string Validated(const std::wstring& body)
{
    M message;
    Utils::CSerializationError error;
    if (message.Deserialize((L"<Doc>" + body + L"</Doc>").c_str(), error))
        return "ok";
    std::string outcome = Utils::WideToUtf8(error.text).GetString();
    outcome += " at ";
    for (unsigned i = 0; i < error.errorPath.GetCount(); ++i) {
        if (i > 0)
            outcome += "/";
        outcome += Utils::WideToUtf8(*error.errorPath.GetAt(static_cast<int>(i))).GetString();
    }
    return outcome;
}

} // namespace XmlFormsTest
