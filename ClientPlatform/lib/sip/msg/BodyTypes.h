#pragma once
// Body kinds that live above the message layer (the session description)
// register a maker for their content type here, through an explicit call of
// their own library; a message makes received bytes of a type without a
// maker into unknown content, which keeps them as they came.
#include "sip/core/Tokens.h"

namespace com { namespace qelto { namespace sip {

class Content;
class _Message;

// Makes an empty body in the message's arena; null when the arena is full.
using BodyFactory = Content* (*)(_Message* message);

// Sets the maker of one content type's body (null removes it).
void RegisterBodyType(ContentType type, BodyFactory factory);

// The maker registered for the content type, or null.
BodyFactory FindBodyType(ContentType type);

}}} // namespace com::qelto::sip
