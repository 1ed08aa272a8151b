// CLineSet: reserving lines, the links between lines, the line timer's
// cancel and the state check of the user-side operations.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"
#include "sipua/support/UrlEscape.h"

#include <memory>
#include <string>

namespace ZHSIP {

namespace {

// The local URI of a new line: the given URI with its user percent-encoded
// (a leading "+" kept) and its parameters; a bare word becomes a user at
// the default domain.
void MakeLocalUri(const char* uri, const char* defaultDomain, CStr& output)
{
    // A station reserves its lines with the same URI: the thread keeps the
    // last one it made.
    thread_local struct {
        bool made = false;
        std::string uri;
        std::string domain;
        std::string local;
    } last;
    const char* domain = defaultDomain != nullptr ? defaultDomain : "";
    if (last.made && last.uri == uri && last.domain == domain) {
        output.Assign(last.local.c_str());
        return;
    }
    CSipAddress address;
    address.SetAddress(uri);
    if (address.GetUser().IsEmpty() && !IsBlank(defaultDomain)) {
        CStr completed(uri);
        CompleteUri(completed, defaultDomain, 0, "sip:");
        address.SetAddress(completed.GetText());
    }
    CStr user(address.GetUser());
    EscapeUserPart(user);
    address.SetUser(user.GetText());
    address.Format(output, 2);
    last.made = true;
    last.uri = uri;
    last.domain = domain;
    last.local = output.GetText();
}

} // namespace

uint32_t CLineSet::Reserve(int32_t* lineId, const char* uri, const char* displayName)
{
    if (lineId == nullptr)
        return LineSetFailure(kLineManagerError);
    *lineId = -1;
    auto line = std::make_unique<SessionCtxt>(this);
    // A line set used before its initialisation still hands out valid IDs.
    line->mLineID = mNextLineId < kFirstLineId ? kFirstLineId : mNextLineId;
    mNextLineId = line->mLineID >= kLastLineId ? kFirstLineId : line->mLineID + 1;

    line->mRemoteHost = mProxyHost;
    line->mRemotePort = mProxyPort;
    if (!IsBlank(mProxyHost.GetText())) {
        std::shared_ptr<ISIPServer> server = mSipServer;
        if (!server || !server->ResolveDNSName(line->mRemoteHost, line->mRemotePort)) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Reserve Error ->Cannot resolve proxy\n");
            return LineSetFailure(kIpAddressError);
        }
    }

    if (uri != nullptr)
        MakeLocalUri(uri, mProxyHost.GetText(), line->mLocalUri);
    else
        line->mLocalUri = mLineSetName;
    line->mTransport = mTransport;
    line->mDisplayName.Assign(displayName);
    line->mLineState = LINESTATE_RESERVED;
    *lineId = line->mLineID;
    mLines.Insert(line.release(), 0);
    return kSuccessCode;
}

uint32_t CLineSet::SetCorrelatedLineID(int32_t correlatedLineId, int32_t lineId)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::SetCorrelatedLineID: Unable to locate session context (id= %d).\n", lineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    line->mCorrelatedLineID = correlatedLineId;
    return kSuccessCode;
}

uint32_t CLineSet::SetObservingLineID(int32_t observedLineId, int32_t observingLineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::SetObservingLineID(observed line ID= %d, observing line ID= %d)\n", observedLineId,
                       observingLineId);
    SessionCtxt* line = FindLine(observedLineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::SetObservingLineID: Unable to locate session context (id= %d).\n",
                            observedLineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    line->mObservingLineID = observingLineId;
    return kSuccessCode;
}

uint32_t CLineSet::CancelSessionTimeout(SessionCtxt* line)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::CancelSessionTimeout\n");
    if (line == nullptr || line->mTimer == nullptr)
        return kGeneralFailureCode;
    const uint32_t result = EventMgr_CancelEvent(line->mTimer->eventId);
    if (IsSuccess(result)) {
        delete line->mTimer;
        line->mTimer = nullptr;
    } else {
        line->mTimer->eventId = 0;
    }
    return result;
}

bool CLineSet::IsStateAllowed(const SessionCtxt& line, const CAllowedStates& allowed, const char* refusalFormat)
{
    if (allowed.Contains(line.mLineState))
        return true;
    LineLog()->LogError(Utils::LOG_CAT_ZHSIP, refusalFormat, line.mLineID, GetLineStateName(line.mLineState));
    return false;
}

} // namespace ZHSIP
