#pragma once
// One input of the desk phone's documents: the root element's name, taken
// as the shared control takes it (after an "encoding=\"utf-8\"?>" declaration,
// from the first "<" to the first ">" or blank), gives the type id; the
// factory makes an object of that class, which reads the document with the
// validating read. Whatever it read must be written as a document that
// parses and reads back to the same text. A broken rule aborts, so that the
// fuzzer and the tests that replay inputs both stop on it.
#include "core/Markup.h"
#include "core/StringW.h"
#include "core/TextConversion.h"
#include "message/MessageFactory.h"
#include "message/MessageTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace DocumentFuzz {

// Bodies above this size are refused before parsing, as the receiver does.
constexpr size_t kMaxDocumentBytes = 256 * 1024;

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "document fuzz: %s\n", what);
        std::abort();
    }
}

inline Utils::CStringW RootName(const std::wstring& text)
{
    static const std::wstring declarationEnd = L"encoding=\"utf-8\"?>";
    size_t from = text.find(declarationEnd);
    from = from == std::wstring::npos ? 0 : from + declarationEnd.size();
    const size_t open = text.find(L'<', from);
    if (open == std::wstring::npos)
        return Utils::CStringW();
    const size_t end = text.find_first_of(L"> ", open + 1);
    return text.substr(open + 1, end == std::wstring::npos ? std::wstring::npos : end - open - 1).c_str();
}

inline std::unique_ptr<Msg::CBaseMessage> Create(int typeId)
{
    return std::unique_ptr<Msg::CBaseMessage>(CMessageFactory::Create(typeId));
}

inline int RunInput(const uint8_t* data, size_t size)
{
    if (size > kMaxDocumentBytes)
        return 0;
    const Utils::CStringW text = Utils::MultiByteToWideString(reinterpret_cast<const char*>(data),
                                                             static_cast<int>(size));
    const int typeId = Msg::GetMessageTypeId(RootName(text.GetString()));
    if (typeId == 0)
        return 0;
    std::unique_ptr<Msg::CBaseMessage> message = Create(typeId);
    Check(message != nullptr, "a named type id without a class");

    Utils::CSerializationError error;
    if (!message->Deserialize(text, error))
        Check(error.code == Utils::CSerializationError::eNO_ROOT_ELEMENT ||
                  (error.code == Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING && !error.text.IsEmpty()),
              "a failed read without its code");

    const Utils::CStringW written = message->Serialize();
    XML::CMarkup parsed;
    Check(parsed.SetDoc(written), "a written document does not parse");
    std::unique_ptr<Msg::CBaseMessage> again = Create(typeId);
    Check(again->Deserialize(written), "a written document has no root");
    Check(again->Serialize() == written, "a written document reads back to another text");
    return 0;
}

} // namespace DocumentFuzz
