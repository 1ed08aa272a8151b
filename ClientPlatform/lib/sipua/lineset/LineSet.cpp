// CLineSet: construction and destruction.
#include "sipua/lineset/LineSet.h"

namespace ZHSIP {

CLineSet::CLineSet(int32_t index) : mIndex(index) {}

CLineSet::~CLineSet() = default;

void CLineSet::Cleanup()
{
    mLineSetName.Assign(nullptr);
    mLocalAddress.Assign(nullptr);
    mSipServer.reset();
}

} // namespace ZHSIP
