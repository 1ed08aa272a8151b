#pragma once
// The bytes of a message body that the SIP adaptor hands to the line
// manager, and the line manager's body record over them.
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "sipua/lineset/LineRequests.h"

// The body text as bytes for the content type: UTF-8 when the content type
// names no charset ("charset=" and the rest of the text) or names "utf-8"
// in any case; empty, logged, for any other charset.
Utils::CStringA EncodeAttachment(const Utils::CStringW& contentType, const Utils::CStringW& body);

// A body record of the line manager over the content type (none when null
// or empty) and the bytes; both must outlive it.
ZHSIP::sLMContent BodyRecord(const char* contentType, const Utils::CStringA& bytes);
ZHSIP::sLMContent BodyRecord(const char* contentType, Utils::CStringA&& bytes) = delete;
