// SessionCtxt: construction and destruction of a line.
#include "sipua/lineset/SessionCtxt.h"

namespace ZHSIP {

SessionCtxt::SessionCtxt(CLineSet* owner) : mOwner(owner) {}

SessionCtxt::~SessionCtxt() = default;

} // namespace ZHSIP
