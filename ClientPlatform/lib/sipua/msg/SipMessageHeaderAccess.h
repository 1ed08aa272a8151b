#pragma once
// The accessors' common reach into the stack message: the header of a type
// at an index (the first by default), and the first one made when there is
// none yet.
#include "sip/msg/Message.h"

namespace ZHSIP {

template <class T>
T* HeaderAt(const com::qelto::sip::_Message& message, com::qelto::sip::Header::Type type, int32_t index = 0)
{
    return static_cast<T*>(message.getHeader(type, index));
}

// Null when the message's store is exhausted.
template <class T>
T* FirstOrNewHeader(com::qelto::sip::_Message& message, com::qelto::sip::Header::Type type)
{
    com::qelto::sip::Header* header = message.getHeader(type);
    if (header == nullptr)
        header = message.createHeader(type);
    return static_cast<T*>(header);
}

} // namespace ZHSIP
