#pragma once
// The stack's memory hooks. Every arena block, builder buffer and hash table
// of the stack is taken through SipAlloc and given back through SipFree; an
// embedding program may point the hooks elsewhere before it creates any
// stack object.
#include <cstddef>

namespace com { namespace qelto { namespace sip {

using SipAllocFunction = void* (*)(size_t size);
using SipFreeFunction = void (*)(void* memory);

extern SipAllocFunction xSipAlloc;  // initially malloc
extern SipFreeFunction xSipFree;    // initially free

void* SipAlloc(size_t size);
void SipFree(void* memory);

}}} // namespace com::qelto::sip
