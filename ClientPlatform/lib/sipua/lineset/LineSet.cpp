// CLineSet: construction and destruction.
#include "sipua/lineset/LineSet.h"

namespace ZHSIP {

CLineSet::CLineSet(int32_t index) : mIndex(index) {}

CLineSet::~CLineSet() = default;

} // namespace ZHSIP
