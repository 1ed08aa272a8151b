// CLineSet: finding the line a response from the network belongs to, by its
// Call-ID and tags, with the tie-breaks for several matching lines.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/support/AgentPassword.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// The most lines a response can match; further matches are logged and
// passed over.
constexpr int32_t kMaxCandidates = 5;

const char* OrNa(const char* text)
{
    return text != nullptr && *text != '\0' ? text : "N/A";
}

// The text for a log line, cut before an agent password parameter.
std::string Loggable(const char* text)
{
    const std::string whole = OrNa(text);
    return whole.substr(0, FindAgentPassword(whole.c_str(), whole.size()));
}

// Waits for the final response of its INVITE and has no request of its own
// outstanding in the dialog.
bool AwaitsInviteFinal(const SessionCtxt& line)
{
    const int32_t state = line.mLineState;
    return (state == LINESTATE_OUTBOUNDNEGOTIATION || state == LINESTATE_CANCELPENDING ||
            state == LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD || state == LINESTATE_WAITINGFORPRACKRESPONSE) &&
           line.mPendingRequest == nullptr;
}

// Whether the line can take a response with these tags and this code.
// `inviteAnswer`: a 2xx to an INVITE, which may come from another branch of
// the line's forked INVITE.
bool IsCandidate(const SessionCtxt& line, const char* fromTag, const char* toTag, int32_t code, bool inviteAnswer)
{
    const bool hasToTag = toTag != nullptr && *toTag != '\0';
    if (fromTag == nullptr || *fromTag == '\0') {
        if (hasToTag && line.mRemoteTag.IsEqual(toTag) && line.mLocalTag.IsEmpty()) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::IdentifyResponseTarget: Found match: Local tag is empty, but remote Tag "
                               "matches an existing session context.\n");
            return true;
        }
        if (line.mRemoteTag.IsEmpty() && line.mLocalTag.IsEmpty()) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::IdentifyResponseTarget: Found match : session context's local tag is "
                               "empty, remote tag matches an existing session context.\n");
            return true;
        }
        return false;
    }
    if (code >= 200 && AwaitsInviteFinal(line)) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::IdentifyResponseTarget: Found match: INVITE dialog associated with final "
                           "response has been identified.\n");
        return true;
    }
    if (line.mLocalTag.IsEqual(fromTag)) {
        // Early dialogs of a forked INVITE all reach the line, and so do the
        // 2xx of its other branches once it was answered: the line ends them.
        if ((code >= 180 && code <= 183) || (inviteAnswer && hasToTag && CLineSet::HoldsAnsweredInvite(line)))
            return true;
        if (hasToTag && !line.mRemoteTag.IsEmpty() && line.mRemoteTag.IsEqual(toTag)) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::IdentifyResponseTarget: All tags match. Found the session context (id= "
                               "%d).\n",
                               line.mLineID);
            return true;
        }
        if (line.mRemoteTag.IsEmpty()) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::IdentifyResponseTarget: Remote tag is empty, but local tag matches. Found "
                               "the session context (id= %d).\n",
                               line.mLineID);
            return true;
        }
    }
    return false;
}

struct SCandidate {
    int32_t lineId;
    CStr remoteTag;
    CStr remoteContact;
};

} // namespace

int32_t CLineSet::IdentifyResponseTarget(const char* callId, const char* fromTag, const char* toTag, const char* method,
                                         int32_t code, const char* remoteUser)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::IdentifyResponseTarget: method = '%s',\n\tCall-ID= '%s',\n\tFrom-Tag= "
                       "'%s',\n\tTo-Tag= '%s',\n\tResponse Code= %d,\n\tRemote User= %s.\n",
                       OrNa(method), OrNa(callId), OrNa(fromTag), OrNa(toTag), static_cast<int>(code),
                       Loggable(remoteUser).c_str());
    if (callId == nullptr || *callId == '\0')
        return 0;

    // The walk copies what the tie-breaks read, so the list lock is held
    // for the walk only.
    const bool inviteAnswer = method != nullptr && std::strcmp(method, "INVITE") == 0 && code >= 200 && code < 300;
    SCandidate candidates[kMaxCandidates];
    int32_t count = 0;
    for (auto* line = static_cast<SessionCtxt*>(mLines.GetFirst()); line != nullptr;
         line = static_cast<SessionCtxt*>(mLines.GetNext())) {
        if (!line->mCallID.IsEqual(callId))
            continue;
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::IdentifyResponseTarget: sessionCtxt=\n\tLine Id= %d,\n\tremote tag= "
                           "%s,\n\tremote address= %s\n",
                           line->mLineID, line->mRemoteTag.GetText(), Loggable(line->mRemoteAddress.GetText()).c_str());
        if (!IsCandidate(*line, fromTag, toTag, code, inviteAnswer))
            continue;
        if (count == kMaxCandidates) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::IdentifyResponseTarget: more than %d matches; line %d passed over.\n",
                                kMaxCandidates, line->mLineID);
            continue;
        }
        candidates[count++] = {line->mLineID, line->mRemoteTag, line->mRemoteContact};
    }
    mLines.EndIteration();

    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::IdentifyResponseTarget: %d dialog matches are found.\n", count);
    if (count == 0) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::IdentifyResponseTarget: Unable to locate session context. Returning -1 as "
                           "the dialog (line) identifier.\n");
        return -1;
    }
    if (count == 1) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::IdentifyResponseTarget: Matched session id= %d.\n",
                           candidates[0].lineId);
        return candidates[0].lineId;
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::IdentifyResponseTarget: Multiple dialog matches.\n");
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::IdentifyResponseTarget: Trying to find a match with Call-ID, From-Tag and "
                       "To-Tag...\n");
    for (int32_t i = 0; i < count; ++i) {
        if (!candidates[i].remoteTag.IsEmpty() && candidates[i].remoteTag.IsEqual(toTag))
            return candidates[i].lineId;
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::IdentifyResponseTarget: Trying to find a match with Remote User URI...\n");
    for (int32_t i = 0; i < count; ++i) {
        if (candidates[i].remoteContact.IsEqual(remoteUser)) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::IdentifyResponseTarget: Matched the To-URI address. Matched session is "
                               "not blank= %d.\n",
                               candidates[i].lineId);
            return candidates[i].lineId;
        }
    }
    LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::IdentifyResponseTarget: No Matching Session Found !\n");
    return 0;
}

} // namespace ZHSIP
