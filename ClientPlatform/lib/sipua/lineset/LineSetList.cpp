// CLineSet: adding lines to the list and taking them out, the end of a line
// with the lines linked to it, and the lines' reaction to the network link.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <memory>

namespace ZHSIP {

void CLineSet::AddLine(SessionCtxt* line)
{
    if (line != nullptr)
        mLines.Insert(line, -1);
}

void CLineSet::RemoveLine(SessionCtxt* line)
{
    if (line != nullptr)
        mLines.Remove(line);
}

void CLineSet::TakeOverLine(SessionCtxt* line)
{
    if (line == nullptr || line->mOwner == this)
        return;
    if (line->mOwner != nullptr)
        line->mOwner->RemoveLine(line);
    line->mOwner = this;
    AddLine(line);
}

uint32_t CLineSet::DestroyLine(int32_t lineId)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        Utils::CLogger::GetInstance()->LogError(
            Utils::LOG_CAT_ZHSIP, "CLineSet::DestroyLine: No session context found for lineID <%d>\n", lineId);
        return LineSetFailure(kLineSetInternalError);
    }
    ResetLine(line);
    return kSuccessCode;
}

void CLineSet::ResetLine(SessionCtxt* line)
{
    // Each pass takes a line out of the list, so a chain that links back to
    // a line already ended stops there.
    while (line != nullptr) {
        const int32_t lineId = line->mLineID;
        const int32_t linkedLineId = line->mLinkedLineID;
        if (mLines.Remove(line) == 0)
            delete line;
        Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ResetLine -> %d has been cleaned up\n",
                                               lineId);
        line = FindLine(linkedLineId);
    }
}

void CLineSet::UpdateLinkState(uint8_t linkDown)
{
    const uint8_t down = linkDown != 0 ? 1 : 0;
    if (down == mLinkDown)
        return;
    mLinkDown = down;
    std::shared_ptr<ISIPServer> server = mSipServer;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (down != 0) {
            StopTimer(line);
        } else if (server) {
            // The connection held from before the loss is of no use now.
            if (line->mConnection != nullptr)
                server->CloseConnection(line->mConnection);
            line->mConnection =
                server->OpenConnection(line->mRemoteHost.GetText(), line->mRemotePort, line->mTransport, mIndex);
        }
    }
    mLines.EndIteration();
}

} // namespace ZHSIP
