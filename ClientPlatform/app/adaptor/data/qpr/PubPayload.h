#pragma once
// The payload of a "PUB" button: the markup the server sends inside
// PUBPayload is kept as text, wrapped in its own start and end tags, and
// only the text between those tags is sent back.
#include "core/base/StringW.h"

namespace QPR {

// "<PUBPayload>" + content + "</PUBPayload>".
Utils::CStringW WrapPubPayload(const Utils::CStringW& content);

// The text between the end of the first "<PUBPayload>" and the start of the
// first "</PUBPayload>"; empty when either is missing or they are out of order.
Utils::CStringW PubPayloadText(const Utils::CStringW& payload);

} // namespace QPR
