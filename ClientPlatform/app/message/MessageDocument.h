#pragma once
// Messages that arrive as XML document texts (from a desk phone under shared
// control): the root element's name names the message class, whose object
// then reads the document's children.
#include "core/base/StringW.h"
#include "manager/message/BaseMessage.h"

#include <memory>

namespace Msg {

// The message the document holds: its root element's name, spelled exactly
// as the type-name table has it, gives the type id; the factory builds the
// object and the plain read fills it (child names match in any letter case;
// an XML declaration or comments before the root are skipped). Null, with a
// log line saying why, for a malformed document, one without an element and
// one whose root names no catalogue message.
std::unique_ptr<CBaseMessage> CreateMessageFromDocument(const Utils::CStringW& document);

} // namespace Msg
