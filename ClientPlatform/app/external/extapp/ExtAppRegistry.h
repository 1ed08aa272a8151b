#pragma once
// The process-wide registry of the 87 type names (ExtAppMessageTable.h,
// generated from defs/messagetypes.def): each name makes a new message of its
// class, code and version. Built on first use and never changed; read from
// any thread.
#include "external/extapp/ExtAppEvents.h"
#include "external/extapp/ExtAppMessageTable.h"
#include "external/extapp/ExtAppResponses.h"

namespace ExtAppAPI {

// The table entry of a registered name; null for any other.
const MessageTable::SEntry* FindMessageType(const Utils::CStringA& typeName);
// A new message of a registered name, no member present; empty otherwise.
MessagePtr CreateMessage(const Utils::CStringA& typeName);

// The message of a received body: empty (logged) for a null or non-object
// body; the unknown message for a name that is not registered (its body is
// not read); otherwise the registered message with its members read.
MessagePtr DeserializeMessage(const Utils::CStringA& typeName, const Json::Value& body);

// The error of that name with its three members set; empty when the name
// makes no error.
std::shared_ptr<CExternalAppError> CreateError(const Utils::CStringA& typeName, unsigned errorCode,
                                               const Utils::CStringA& errorMessage,
                                               const Utils::CStringA& displayMessage);
std::shared_ptr<CExternalAppResponse> CreateResponse(const Utils::CStringA& typeName);
std::shared_ptr<CExternalAppEvent> CreateEvent(const Utils::CStringA& typeName);

} // namespace ExtAppAPI
