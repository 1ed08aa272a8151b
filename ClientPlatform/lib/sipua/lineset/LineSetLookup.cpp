// CLineSet: finding lines by ID, dialog, entity tag and registration, and
// recognising the line set's own addresses. Every walk of the line list holds
// the list's lock for the walk only.
#include "sipua/lineset/LineSet.h"

#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>

namespace ZHSIP {

namespace {

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// Whether the line's tags match the ones a dialog lookup was given.
bool TagsMatch(const SessionCtxt& line, const char* localTag, const char* remoteTag)
{
    if (*localTag == '\0') {
        if (*remoteTag == '\0')
            return line.mRemoteTag.IsEmpty();
        return line.mRemoteTag.IsEqual(remoteTag);
    }
    if (line.mLocalTag.IsEmpty() || !line.mLocalTag.IsEqual(localTag))
        return false;
    return line.mRemoteTag.IsEmpty() || (*remoteTag != '\0' && line.mRemoteTag.IsEqual(remoteTag));
}

} // namespace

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

int32_t CLineSet::LineState(int32_t lineId)
{
    int32_t state = -1;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (lineId >= 1 && line->mLineID == lineId) {
            state = line->mLineState;
            break;
        }
    }
    mLines.EndIteration();
    return state;
}

int32_t CLineSet::FindLineByDialog(const char* callId, const char* localTag, const char* remoteTag)
{
    if (callId == nullptr || *callId == '\0')
        return 0;
    localTag = TextOrEmpty(localTag);
    remoteTag = TextOrEmpty(remoteTag);
    int32_t found = -1;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (!line->mCallID.IsEmpty() && line->mCallID.IsEqual(callId) && TagsMatch(*line, localTag, remoteTag)) {
            found = line->mLineID;
            break;
        }
    }
    mLines.EndIteration();
    return found;
}

SessionCtxt* CLineSet::FindLineByEntityTag(const char* entityTag)
{
    // An empty tag would pick any line that holds no publication.
    if (entityTag == nullptr || *entityTag == '\0')
        return nullptr;
    SessionCtxt* found = nullptr;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (line->mEntityTag.IsEqual(entityTag)) {
            found = line;
            break;
        }
    }
    mLines.EndIteration();
    return found;
}

bool CLineSet::IsOwnAddress(const char* address)
{
    if (address == nullptr || *address == '\0')
        return false;
    if (mLineSetName.IsEqual(address))
        return true;
    bool own = false;
    for (auto* name = static_cast<CStr*>(mAlternateNames.GetFirst()); name != nullptr;
         name = static_cast<CStr*>(mAlternateNames.GetNext())) {
        if (!name->IsEmpty() && std::strncmp(address, name->GetText(), name->GetLength()) == 0) {
            own = true;
            break;
        }
    }
    mAlternateNames.EndIteration();
    return own;
}

SessionCtxt* CLineSet::GetActiveRegistration(const char* registrar, const char* contact, const char* host, int32_t port)
{
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::GetActiveRegistration  contact = %p\n",
                                           static_cast<const void*>(contact));
    if (registrar == nullptr || *registrar == '\0')
        return nullptr;
    host = TextOrEmpty(host);
    SessionCtxt* found = nullptr;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (line->mRemoteAddress.IsEqual(registrar) && line->mRemoteHost.IsEqual(host) && line->mRemotePort == port) {
            found = line;
            break;
        }
    }
    mLines.EndIteration();
    return found;
}

} // namespace ZHSIP
