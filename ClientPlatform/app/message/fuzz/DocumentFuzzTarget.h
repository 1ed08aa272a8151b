#pragma once
// One input of the desk phone's documents: the message the document holds
// (root name, type id, factory, plain read), then the validating read of
// the same text into another object of that class. Whatever was read must
// be written as a document that parses and reads back to the same text. A
// broken rule aborts, so that the fuzzer and the tests that replay inputs
// both stop on it.
#include "core/xml/Markup.h"
#include "core/base/StringW.h"
#include "core/base/TextConversion.h"
#include "message/MessageDocument.h"
#include "message/MessageFactory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace DocumentFuzz {

// Bodies above this size are not tried: the receiver caps what it accepts.
constexpr size_t kMaxDocumentBytes = 256 * 1024;

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "document fuzz: %s\n", what);
        std::abort();
    }
}

inline std::unique_ptr<Msg::CBaseMessage> Create(int typeId)
{
    return std::unique_ptr<Msg::CBaseMessage>(CMessageFactory::Create(typeId));
}

inline int RunInput(const uint8_t* data, size_t size)
{
    if (size > kMaxDocumentBytes)
        return 0;
    const Utils::CStringW text =
        Utils::MultiByteToWideString(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::unique_ptr<Msg::CBaseMessage> message = Msg::CreateMessageFromDocument(text);
    if (!message)
        return 0;

    const std::unique_ptr<Msg::CBaseMessage> checked = Create(message->typeId);
    Utils::CSerializationError error;
    if (!checked->Deserialize(text, error))
        Check(error.code == Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING && !error.text.IsEmpty(),
              "a failed check without the missing name");
    Check(checked->Serialize() == message->Serialize(), "the two reads of one document differ");

    const Utils::CStringW written = message->Serialize();
    XML::CMarkup parsed;
    Check(parsed.SetDoc(written), "a written document does not parse");
    const std::unique_ptr<Msg::CBaseMessage> again = Create(message->typeId);
    Check(again->Deserialize(written), "a written document has no root");
    Check(again->Serialize() == written, "a written document reads back to another text");
    return 0;
}

} // namespace DocumentFuzz
