// CLineSet: publishing event state.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"

#include <cstring>

namespace ZHSIP {

namespace {

// From and To of a publication: the destination's user at our own host,
// with the destination's scheme.
void PublicationAddress(const char* destination, const char* localUri, CStr& address)
{
    CStr user;
    CStr host;
    const bool secure = SplitUri(destination, user, host) == kSchemeSips;
    CStr localUser;
    CStr localHost;
    SplitUri(localUri, localUser, localHost);
    address.Assign(secure ? "sips:" : "sip:");
    address.Append(user.GetText());
    address.AppendChar('@');
    address.Append(localHost.GetText());
}

} // namespace

uint32_t CLineSet::Publish(int32_t lineId, const char* destination, int32_t expires, const char* package,
                           const sLMContent* bodies, int32_t count, uint8_t kind)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Publish: line %d, destination= %s.\n", lineId,
                       destination != nullptr ? destination : "");
    if (IsBlank(destination))
        return LineSetFailure(kInvalidCallParameters);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (line->mLineState != LINESTATE_RESERVED && line->mLineState != LINESTATE_PUBLISHACTIVE) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::Publish: line %d. Incorrect state. Destination= %s. Current state= %s.\n",
                            lineId, destination, GetLineStateName(line->mLineState));
        return LineSetFailure(kLineStateMismatch);
    }
    if (mLinkDown != 0) {
        ResetLine(line);
        return LineSetFailure(kServerLinkError);
    }
    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }

    const int32_t number = NextRequestNumber();
    GenerateCallID(*line, "_P");
    line->mRequestUri.Assign(destination);
    CompleteUri(line->mRequestUri, mProxyHost.GetText(), mProxyPort, "sip:");
    CStr address;
    PublicationAddress(destination, line->mLocalUri.GetText(), address);
    line->mLocalCSeq = number;
    CSipMessage* publish = NewLineRequest(*line, "PUBLISH", line->mRequestUri.GetText(), address.GetText(),
                                          address.GetText(), number, nullptr);
    if (publish == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    SetNewBranch(*line, *publish, "_P");
    SetOwnContact(*publish, line->mTransport, std::strstr(destination, "sips:") != nullptr);
    // Every PUBLISH starts a transaction of its own, not a dialog.
    line->mLocalTag.Assign(nullptr);
    line->mRemoteTag.Assign(nullptr);
    SetNewFromTag(*line, *publish);
    if (!IsBlank(package))
        publish->SetEventInfo(package);
    publish->SetExpiresInfo(expires < 1 ? 0 : expires);
    if (!line->mEntityTag.IsEmpty())
        publish->SetSipIfMatchHeader(line->mEntityTag.GetText());
    if (!AddBodies(*publish, bodies, count, nullptr)) {
        CSipMessage::DeleteSipMessage(publish);
        return LineSetFailure(kCannotCreateRequest);
    }
    line->mPublicationKind = kind;

    if (SendRequest(line, publish, 0) == -1) {
        CSipMessage::DeleteSipMessage(publish);
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    line->mDialogType = DIALOGTYPE_PUBLISH;
    line->mLineState = LINESTATE_PUBLISHPENDING;
    line->SetDialogRequest(publish);
    return kSuccessCode;
}

} // namespace ZHSIP
