#include "sip/core/SipMemory.h"

#include <cstdlib>

namespace com { namespace qelto { namespace sip {

SipAllocFunction xSipAlloc = &std::malloc;
SipFreeFunction xSipFree = &std::free;

void* SipAlloc(size_t size) { return xSipAlloc(size); }

void SipFree(void* memory) { xSipFree(memory); }

}}} // namespace com::qelto::sip
