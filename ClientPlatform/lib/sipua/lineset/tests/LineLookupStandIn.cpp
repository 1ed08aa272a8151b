// Test-only definitions of the line lookup and of the state names, which the
// line-state code of this library provides once it is built; this file goes
// when that code is in the library (a second definition fails the link).
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"

namespace ZHSIP {

SessionCtxt* CLineSet::FindLine(int32_t lineId)
{
    if (lineId < 1)
        return nullptr;
    SessionCtxt* found = nullptr;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (line->mLineID == lineId) {
            found = line;
            break;
        }
    }
    mLines.EndIteration();
    return found;
}

const char* CLineSet::GetLineStateName(int32_t state)
{
    return state == LINESTATE_RESERVED ? "LINESTATE_RESERVED" : "LINESTATE_UNKNOWN";
}

} // namespace ZHSIP
