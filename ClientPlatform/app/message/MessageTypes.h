#pragma once
// The catalogue's type ids and names. Every catalogue message has a type id
// from 1 to 834 (116 is reserved) and a name text, the class name without
// its leading C; the table below holds them, with "Undefined" at 0.
#include "core/base/StringW.h"
#include "message/MessageTypeIds.h"

namespace Msg {

// Entries of the name table: type ids 0 to 834.
constexpr unsigned kMessageTypeCount = 835;

// The name text of a type id; the empty text for any id above 834, and so
// for every negative id passed in.
Utils::CStringW GetMessageTypeName(unsigned typeId);

// The type id whose name text equals the text exactly (case-sensitive);
// 0 when none does, so "Undefined", the empty text and unknown names all
// give 0.
int GetMessageTypeId(const Utils::CStringW& name);

// The type id of the response class that answers a request type id; 0 for
// a request without a response class and for every id that is no request.
int GetResponseTypeId(int requestTypeId);

} // namespace Msg
