// CLineSet: construction, the end of a line set, and its request counter.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

#include <limits>

namespace ZHSIP {

CLineSet::CLineSet(int32_t index) : mIndex(index) {}

CLineSet::~CLineSet()
{
    Cleanup();
}

void CLineSet::Cleanup()
{
    mLineSetName.Assign(nullptr);
    mLocalAddress.Assign(nullptr);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Cleanup - begin\n");
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Cleanup - clearing lines list with <%d> elements\n",
                       mLines.GetCount());
    // The lines go before the transport: resetting a line closes its
    // connection through it.
    while (auto* line = static_cast<SessionCtxt*>(mLines.RemoveAt(0))) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Cleanup - deleting line <%d> \n", line->mLineID);
        delete line;
    }
    mSipServer.reset();
    while (auto* name = static_cast<CStr*>(mAlternateNames.RemoveAt(0)))
        delete name;
    delete mCredentials;
    mCredentials = nullptr;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Cleanup - complete\n");
}

int32_t CLineSet::NextRequestNumber()
{
    mCSeqCounter = mCSeqCounter == std::numeric_limits<int32_t>::max() ? 1 : mCSeqCounter + 1;
    return mCSeqCounter;
}

} // namespace ZHSIP
